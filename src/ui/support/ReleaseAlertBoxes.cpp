#include "ui/support/ReleaseAlertBoxes.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

ReleaseAlertBoxes::ReleaseAlertBoxes(std::function<QWidget*()> window) : window_(std::move(window)) {}

void ReleaseAlertBoxes::present(const Alert& alert, std::function<void(std::size_t)> answered) {
    QWidget* parent = QApplication::activeModalWidget();
    if (!parent && window_) parent = window_();
    auto* box = new QMessageBox(parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    box->setTextFormat(Qt::PlainText);
    // Like the system's own alerts, these carry the application's icon.
    if (!QApplication::windowIcon().isNull()) box->setIconPixmap(QApplication::windowIcon().pixmap(64, 64));
    box->setText(QString::fromStdString(alert.message));
    if (!alert.detail.empty()) box->setInformativeText(QString::fromStdString(alert.detail));
    std::vector<QAbstractButton*> buttons;
    for (std::size_t index = 0; index < alert.buttons.size(); ++index) {
        const auto role = index == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole;
        buttons.push_back(box->addButton(QString::fromStdString(alert.buttons[index]), role));
    }
    if (!buttons.empty()) {
        box->setDefaultButton(static_cast<QPushButton*>(buttons.front()));
        box->setEscapeButton(buttons.back());
    }
    // Exactly one answer, also when the box goes with its window unanswered
    // (as its last button), so that the check waiting for it always ends.
    const std::size_t last = buttons.empty() ? 0 : buttons.size() - 1;
    auto answer = std::make_shared<std::function<void(std::size_t)>>(std::move(answered));
    const auto reply = [answer](std::size_t button) {
        if (auto pending = std::exchange(*answer, nullptr)) pending(button);
    };
    QObject::connect(box, &QMessageBox::finished, box, [box, buttons, last, reply] {
        const auto chosen = std::find(buttons.begin(), buttons.end(), box->clickedButton());
        reply(chosen == buttons.end() ? last : static_cast<std::size_t>(chosen - buttons.begin()));
    });
    QObject::connect(box, &QObject::destroyed, [last, reply] { reply(last); });
    box->show();
}

void ReleaseAlertBoxes::openAddress(const std::string& address) {
    QDesktopServices::openUrl(QUrl(QString::fromStdString(address)));
}
