#include "ui/kit/Alert.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <memory>
#include <utility>

#include "ui/kit/WrappedText.h"

namespace Alert {

namespace {

// The detail's column: wide enough that git's lines mostly fit whole.
constexpr int readableWidth = 480;
const QString hint = QStringLiteral("hint: ");
const QString detailName = QStringLiteral("alertDetail");

}  // namespace

QMessageBox* present(QWidget* parent, const Content& content, Qt::WindowModality modality,
                     std::function<void(int)> answered) {
    auto* box = new QMessageBox(parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(modality);
    box->setTextFormat(Qt::PlainText);
    box->setText(content.message);
    style(box);
    if (!content.detail.isEmpty()) setDetail(box, content.detail);

    QList<QAbstractButton*> buttons;
    for (qsizetype index = 0; index < content.buttons.size(); ++index) {
        auto role = index == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole;
        if (index == 0 && content.destructive) role = QMessageBox::DestructiveRole;
        buttons.append(box->addButton(content.buttons[index], role));
    }
    if (!buttons.isEmpty()) {
        auto* chosen = static_cast<QPushButton*>(content.destructive ? buttons.back() : buttons.front());
        // Return belongs to the default alone, not to whichever button has focus.
        for (QAbstractButton* button : buttons) static_cast<QPushButton*>(button)->setAutoDefault(false);
        box->setDefaultButton(chosen);
        box->setEscapeButton(buttons.back());
    }

    const int last = std::max<int>(0, static_cast<int>(buttons.size()) - 1);
    auto pending = std::make_shared<std::function<void(int)>>(std::move(answered));
    const auto reply = [pending](int button) {
        if (auto answer = std::exchange(*pending, nullptr)) answer(button);
    };
    QObject::connect(box, &QMessageBox::finished, box, [box, buttons, last, reply] {
        const auto chosen = buttons.indexOf(box->clickedButton());
        reply(chosen < 0 ? last : static_cast<int>(chosen));
    });
    QObject::connect(box, &QObject::destroyed, [last, reply] { reply(last); });
    box->show();
    return box;
}

void style(QMessageBox* box) {
    if (!QApplication::windowIcon().isNull())
        box->setIconPixmap(QApplication::windowIcon().pixmap(64, 64));
    if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
        QFont emphasised = label->font();
        emphasised.setBold(true);
        label->setFont(emphasised);
    }
}

// The box's own detail label cannot break a token longer than its width
// (a long branch name or path ran out of the box): the detail is shown in
// its cell by a text that wraps anywhere, the label kept hidden beneath.
void setDetail(QMessageBox* box, const QString& detail) {
    const QString shown = reflowed(detail);
    auto* text = box->findChild<WrappedText*>(detailName);
    if (text) text->setText(shown);
    box->setInformativeText(shown);
    if (text) return;
    auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
    auto* grid = qobject_cast<QGridLayout*>(box->layout());
    if (!label || !grid) return;
    label->setTextFormat(Qt::PlainText);
    // git lists every file it refuses to overwrite: past a screenful the list
    // scrolls, so that the buttons stay on the screen.
    text = new WrappedText({.maxLines = 20}, box);
    text->setObjectName(detailName);
    text->setMinimumWidth(readableWidth);
    // git indents the paths it lists with a tab: four spaces' worth.
    text->setTabStopDistance(text->fontMetrics().horizontalAdvance(QLatin1Char(' ')) * 4);
    text->setText(shown);
    text->setContentsMargins(label->contentsMargins());
    int row = 0, column = 0, rows = 0, columns = 0;
    grid->getItemPosition(grid->indexOf(label), &row, &column, &rows, &columns);
    label->hide();
    grid->addWidget(text, row, column, rows, columns);
}

QString reflowed(const QString& message) {
    QStringList lines;
    // The last line kept is a hint's prose that the next hint line continues.
    bool continues = false;
    for (const QString& line : message.split(QLatin1Char('\n'))) {
        // Indented hint lines are commands or lists: each keeps its line.
        const bool prose = line.startsWith(hint) && line.size() > hint.size() && !line.at(hint.size()).isSpace();
        if (prose && continues) {
            lines.back() += QLatin1Char(' ') + line.mid(hint.size());
            continue;
        }
        lines << line;
        continues = prose;
    }
    QString joined = lines.join(QLatin1Char('\n'));
    while (joined.endsWith(QLatin1Char('\n'))) joined.chop(1);
    return joined;
}

}  // namespace Alert
