#include "ui/browser/OperationSheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/kit/InteractiveHover.h"
#include "ui/kit/Style.h"

namespace {

constexpr int inset = 20;

}  // namespace

QLabel* OperationSheet::plainLabel(const QString& text, const char* name) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (name) label->setObjectName(QString::fromLatin1(name));
    return label;
}

QPushButton* OperationSheet::button(const QString& title, const char* name) {
    auto* button = new QPushButton(title);
    button->setObjectName(QString::fromLatin1(name));
    InteractiveHover::attach(button);
    return button;
}

OperationSheet::OperationSheet(int width, QWidget* parent) : Sheet(parent) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(inset, inset, inset, inset);
    outer->setSizeConstraint(QLayout::SetFixedSize);
    content_ = new QWidget;
    content_->setFixedWidth(width - 2 * inset);
    outer->addWidget(content_);
    column_ = new QVBoxLayout(content_);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(12);
}

void OperationSheet::finish(QPushButton* action, bool selectableError) {
    errorLabel_ = plainLabel({}, "error");
    QPalette red = errorLabel_->palette();
    red.setColor(QPalette::WindowText, Style::red(red));
    errorLabel_->setPalette(red);
    if (selectableError) errorLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column_->addWidget(errorLabel_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* cancel = button(QStringLiteral("Cancel"), "cancel");
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    buttons->addWidget(action);
    column_->addLayout(buttons);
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
    content_->setEnabled(!saving_);
    setDismissalBlocked(saving_);
    const std::optional<QString> shown = message();
    errorLabel_->setVisible(shown.has_value());
    errorLabel_->setText(shown.value_or(QString()));
}

std::optional<QString> OperationSheet::message() const {
    if (!error_) return std::nullopt;
    return QString::fromStdString(*error_);
}

void OperationSheet::clearError() {
    if (!error_) return;
    error_.reset();
    render();
}
