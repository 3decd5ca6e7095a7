#include "ui/browser/OperationSheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/kit/BusyLine.h"
#include "ui/kit/PlainLabel.h"
#include "ui/kit/SheetControls.h"
#include "ui/kit/ShownText.h"

namespace {

constexpr int inset = 20;
constexpr int spacing = 12;

}  // namespace

QLabel* OperationSheet::plainLabel(const QString& text, const char* name) {
    QLabel* label = ::plainLabel(text);
    label->setWordWrap(true);
    if (name) label->setObjectName(QString::fromLatin1(name));
    return label;
}

OperationSheet::OperationSheet(int width, QWidget* parent) : Sheet(parent) {
    column_ = SheetControls::makeContent(this, content_, inset, spacing);
    column_->setContentsMargins(inset, inset, inset, 0);
    layout()->setSpacing(spacing);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    content_->setFixedWidth(width);
}

void OperationSheet::finish(QPushButton* action, const OperationFooter& footer) {
    errorArea_ = SheetControls::errorArea(nullptr, {.selectable = footer.selectableError});
    column_->addWidget(errorArea_);

    // Beside the content, so that the busy line is not disabled with it.
    auto* bar = new QWidget(this);
    bar->setFixedWidth(content_->width());
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(inset, 0, inset, inset);
    if (!footer.busy.isEmpty()) {
        busy_ = makeBusyLine(footer.busy);
        busy_->setObjectName(QStringLiteral("busy"));
        row->addWidget(busy_);
    }
    row->addStretch();
    buttons_ = new QWidget(bar);
    auto* pair = new QHBoxLayout(buttons_);
    pair->setContentsMargins(0, 0, 0, 0);
    QPushButton* cancel = SheetControls::button(QStringLiteral("Cancel"), "cancel");
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    pair->addWidget(cancel);
    pair->addWidget(action);
    row->addWidget(buttons_);
    layout()->addWidget(bar);
}

void OperationSheet::run(const std::function<void(OperationCompletion done)>& operation) {
    if (saving_) return;
    saving_ = true;
    render();
    operation([sheet = QPointer(this)](Result<std::monostate> result) {
        if (sheet) sheet->ended(result);
    });
}

void OperationSheet::ended(const Result<std::monostate>& result) {
    saving_ = false;
    // The message stays through a new attempt, until its outcome.
    if (!result.hasValue()) error_ = result.error();
    render();
    if (result.hasValue()) accept();
}

void OperationSheet::render() {
    lockContent({content_, buttons_}, saving_);
    setDismissalBlocked(saving_);
    if (busy_) busy_->setVisible(saving_);
    SheetControls::setError(errorArea_, message());
}

std::optional<QString> OperationSheet::message() const {
    if (!error_) return std::nullopt;
    return shownMessage(*error_);
}

void OperationSheet::clearError() {
    if (!error_) return;
    error_.reset();
    render();
}
