/*
 * Keeps one window-modal message box in step with an optional error message. sync() opens the box
 * when a message appears, updates its detail while the message stays, and dismisses it once the
 * message is gone. Closing the box with its button deletes it and calls clear_; dismiss closes it
 * without calling clear_.
 */
#include "ui/kit/ErrorAlert.h"

#include <QMessageBox>
#include <QPushButton>

#include "ui/kit/Alert.h"
#include "ui/kit/ShownText.h"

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
        box_->setTextFormat(Qt::PlainText);
        box_->setText(title_);
        Alert::style(box_);
        box_->setWindowModality(Qt::WindowModal);
        QPushButton* ok = box_->addButton(QStringLiteral("OK"), QMessageBox::RejectRole);
        ok->setAutoDefault(false);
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

void ErrorAlert::showMessage(const std::string& message) {
    Alert::setDetail(box_, shownMessage(message));
}

// Closes the alert without touching the message.
void ErrorAlert::dismiss() {
    if (!box_) return;
    QMessageBox* box = box_;
    box_ = nullptr;
    // Disconnecting first keeps the finished handler from running on this close, so clear_ runs
    // only when the box is closed from its button.
    box->disconnect();
    box->close();
    box->deleteLater();
}
