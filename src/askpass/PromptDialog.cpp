#include "askpass/PromptDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTextLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "askpass/Prompt.h"

namespace AskPass {

namespace {

constexpr int fieldWidth = 340;

QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // Git's prompt holds a remote address: never let it pass for markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// Git's prompt as plain text wrapped to the field's width. A label breaks
// lines only between words and cut a long address at its edge; this breaks
// inside a word too long for a line.
class PromptText final : public QLabel {
public:
    PromptText(const QString& text, QWidget* parent) : QLabel(text, parent) {
        setTextFormat(Qt::PlainText);
        setFixedWidth(fieldWidth);
        QSizePolicy policy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return static_cast<int>(std::ceil(layOut(width, nullptr))); }
    QSize sizeHint() const override { return {fieldWidth, heightForWidth(fieldWidth)}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        layOut(width(), &painter);
    }

private:
    // The height of the text on lines `width` wide; draws it when given a painter.
    qreal layOut(int width, QPainter* painter) const {
        QTextLayout layout(text(), font());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        qreal height = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(std::max(1, width));
            line.setPosition(QPointF(0, height));
            height += line.height();
        }
        layout.endLayout();
        if (painter) layout.draw(painter, QPointF(0, 0));
        return height;
    }
};

}  // namespace

PromptDialog::PromptDialog(const QString& prompt, const QString& webHost, QWidget* parent)
    : QDialog(parent) {
    const Prompt kind = classify(prompt, webHost);
    const bool token = kind.kind == PromptKind::gitHubToken;
    const QString message = token ? QStringLiteral("GitHub personal access token")
                                  : QStringLiteral("Tarnwick · Git authentication");
    setWindowTitle(message);
    // Git starts us from an application in the background; the question must
    // come to the front and keep the keyboard.
    setWindowFlag(Qt::WindowStaysOnTopHint);

    auto* layout = new QVBoxLayout(this);

    auto* title = plainLabel(message, this);
    title->setObjectName(QStringLiteral("message"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);

    auto* informative = new PromptText(token ? tokenExplanation(kind.tokenUser) : prompt, this);
    informative->setObjectName(QStringLiteral("informative"));
    layout->addWidget(informative);

    // The field, and under it the token link when there is one.
    auto* entry = new QVBoxLayout;
    entry->setSpacing(8);
    layout->addLayout(entry);

    field_ = new QLineEdit(this);
    field_->setObjectName(QStringLiteral("field"));
    field_->setFixedWidth(fieldWidth);
    if (kind.kind != PromptKind::userName) field_->setEchoMode(QLineEdit::Password);
    entry->addWidget(field_);

    if (token) {
        field_->setPlaceholderText(QStringLiteral("Personal access token"));
        auto* link = new QLabel(this);
        link->setObjectName(QStringLiteral("tokenLink"));
        link->setTextFormat(Qt::RichText);
        link->setText(QStringLiteral("<a href=\"%1\">Manage tokens on GitHub…</a>")
                          .arg(tokenSettingsAddress(webHost).toString(QUrl::FullyEncoded)
                                   .toHtmlEscaped()));
        link->setTextInteractionFlags(Qt::TextBrowserInteraction);
        link->setOpenExternalLinks(true);
        entry->addWidget(link);
    }

    auto* buttons = new QDialogButtonBox(this);
    auto* continueButton = buttons->addButton(QStringLiteral("Continue"), QDialogButtonBox::AcceptRole);
    auto* cancelButton = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    continueButton->setDefault(true);
    cancelButton->setAutoDefault(false);
    // Escape rejects the dialog, which is the same as "Cancel".
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    field_->setFocus();
}

void PromptDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    raise();
    activateWindow();
}

int ask(const QString& prompt, const QString& webHost, std::FILE* output) {
    PromptDialog dialog(prompt, webHost);
    if (dialog.exec() != QDialog::Accepted) return 1;
    const QString text = dialog.field()->text();
    if (text.isEmpty()) return 1;
    const QByteArray line = text.toUtf8() + '\n';
    const auto size = static_cast<std::size_t>(line.size());
    if (std::fwrite(line.constData(), 1, size, output) != size || std::fflush(output) != 0) return 1;
    return 0;
}

}  // namespace AskPass
