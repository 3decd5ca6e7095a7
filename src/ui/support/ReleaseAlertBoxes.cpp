/*
 * Shows the update check's alerts as application-modal boxes and hands addresses to the system's
 * URL handler, choosing the parent anew at each alert.
 */
#include "ui/support/ReleaseAlertBoxes.h"

#include <QApplication>
#include <QDesktopServices>
#include <QUrl>

#include "ui/kit/Alert.h"

ReleaseAlertBoxes::ReleaseAlertBoxes(std::function<QWidget*()> window) : window_(std::move(window)) {}

// Application-modal, over an open sheet when there is one.
void ReleaseAlertBoxes::present(const Alert& alert, std::function<void(std::size_t)> answered) {
    // The active modal widget comes first so a box opens over an open sheet; the window callback,
    // which may return none, is the fallback.
    QWidget* parent = QApplication::activeModalWidget();
    if (!parent && window_) parent = window_();
    ::Alert::Content content{.message = QString::fromStdString(alert.message),
                           .detail = QString::fromStdString(alert.detail)};
    for (const auto& button : alert.buttons) content.buttons.append(QString::fromStdString(button));
    ::Alert::present(parent, content, Qt::ApplicationModal,
                     [answered = std::move(answered)](int button) {
                         answered(static_cast<std::size_t>(button));
                     });
}

bool ReleaseAlertBoxes::openAddress(const std::string& address) {
    return QDesktopServices::openUrl(QUrl(QString::fromStdString(address)));
}
