#include "ui/kit/ErrorAlert.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

ErrorAlert::ErrorAlert(QWidget* window, QString title,
                       std::function<std::optional<std::string>()> message,
                       std::function<void()> clear)
    : window_(window), title_(std::move(title)), message_(std::move(message)),
      clear_(std::move(clear)) {}

ErrorAlert::~ErrorAlert() { dismiss(); }

void ErrorAlert::sync() {
    const auto message = message_();
    if (!message) return dismiss();
    if (!box_) {
        box_ = new QMessageBox(window_);
        box_->setObjectName(title_);
        box_->setWindowTitle(title_);
        box_->setText(title_);
        box_->setTextFormat(Qt::PlainText);
        box_->setWindowModality(Qt::WindowModal);
        QPushButton* ok = box_->addButton(QStringLiteral("OK"), QMessageBox::RejectRole);
        box_->setDefaultButton(ok);
        box_->setEscapeButton(ok);
        QObject::connect(box_, &QMessageBox::finished, box_, [this] {
            box_->deleteLater();
            box_ = nullptr;
            clear_();
        });
        showMessage(*message);
        box_->open();
    } else {
        showMessage(*message);
    }
}

// Messages come from git and the file system: never read as markup.
void ErrorAlert::showMessage(const std::string& message) {
    box_->setInformativeText(QString::fromStdString(message));
    if (auto* label = box_->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        label->setTextFormat(Qt::PlainText);
}

// Closes the alert without touching the message.
void ErrorAlert::dismiss() {
    if (!box_) return;
    QMessageBox* box = box_;
    box_ = nullptr;
    box->disconnect();
    box->close();
    box->deleteLater();
}
