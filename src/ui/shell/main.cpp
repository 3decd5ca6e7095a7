#include <QApplication>
#include <QIcon>

#include "ui/kit/Symbols.h"
#include "ui/shell/TarnwickApp.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarnwick"));
    QApplication::setOrganizationDomain(QStringLiteral("tarnwick.local"));
    QIcon::setThemeName(QString::fromUtf8(Symbols::themeName));

    TarnwickApp tarnwick;
    tarnwick.openWindow(TarnwickApp::WindowID::workspace);
    return QApplication::exec();
}
