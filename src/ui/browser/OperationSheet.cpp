#include "ui/browser/OperationSheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/kit/PlainLabel.h"
#include "ui/kit/SheetControls.h"

namespace {

constexpr int inset = 20;

}  // namespace

QLabel* OperationSheet::plainLabel(const QString& text, const char* name) {
    QLabel* label = ::plainLabel(text);
    label->setWordWrap(true);
    if (name) label->setObjectName(QString::fromLatin1(name));
    return label;
}

OperationSheet::OperationSheet(int width, QWidget* parent) : Sheet(parent) {
    column_ = SheetControls::makeContent(this, content_, inset, 12);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    content_->setFixedWidth(width);
}

void OperationSheet::finish(QPushButton* action, bool selectableError) {
    errorLabel_ = SheetControls::errorLabel();
    errorLabel_->setObjectName(QStringLiteral("error"));
    if (!selectableError) errorLabel_->setTextInteractionFlags(Qt::NoTextInteraction);
    column_->addWidget(errorLabel_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* cancel = SheetControls::button(QStringLiteral("Cancel"), "cancel");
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
