#include <QApplication>
#include <QIcon>

#include "platform/Bundle.h"
#include "ui/shell/TarnwickApp.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarnwick"));
    QApplication::setOrganizationDomain(QStringLiteral("tarnwick.local"));
    if (const auto bundle = Bundle::folder())
        QApplication::setWindowIcon(
            QIcon(QString::fromStdString((*bundle / "Contents" / "Resources" / "Tarnwick.svg").string())));

    TarnwickApp tarnwick;
    tarnwick.openWindow(TarnwickApp::WindowID::workspace);
    return QApplication::exec();
}
