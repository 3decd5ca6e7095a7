#pragma once

#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <string>

class QMessageBox;
class QWidget;

// One of a window's error alerts: shown while the model holds its message,
// closed when the message goes; closing it by any means clears the message.
// The alert is window-modal, named after its title, and shows the message as
// plain text.
class ErrorAlert final {
public:
    ErrorAlert(QWidget* window, QString title, std::function<std::optional<std::string>()> message,
               std::function<void()> clear);
    ~ErrorAlert();

    ErrorAlert(const ErrorAlert&) = delete;
    ErrorAlert& operator=(const ErrorAlert&) = delete;

    const QString& title() const { return title_; }

    // Opens, updates or closes the alert after the message.
    void sync();

private:
    void showMessage(const std::string& message);
    void dismiss();

    QWidget* window_;
    QString title_;
    std::function<std::optional<std::string>()> message_;
    std::function<void()> clear_;
    QPointer<QMessageBox> box_;
};
