#include <QApplication>

#include "ui/shell/TarnwickApp.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarnwick"));
    QApplication::setOrganizationDomain(QStringLiteral("tarnwick.local"));

    TarnwickApp tarnwick;
    tarnwick.openWindow(TarnwickApp::WindowID::workspace);
    return QApplication::exec();
}
