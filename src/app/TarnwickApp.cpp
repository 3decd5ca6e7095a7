#include "app/TarnwickApp.h"

#include <QMainWindow>

TarnwickApp::TarnwickApp(QObject* parent) : QObject(parent) {}

TarnwickApp::~TarnwickApp() = default;

void TarnwickApp::showMainWindow() {
    if (!mainWindow_) {
        mainWindow_ = std::make_unique<QMainWindow>();
        mainWindow_->setWindowTitle(QStringLiteral("Tarnwick"));
        mainWindow_->resize(1600, 680);
    }
    mainWindow_->show();
}
