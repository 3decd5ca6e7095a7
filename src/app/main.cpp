/*
 * Starts the Qt application, names it, shows the main window and runs the event loop until the
 * application quits.
 */
#include <QApplication>

#include "app/TarnwickApp.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarnwick"));
    QApplication::setOrganizationDomain(QStringLiteral("tarnwick.local"));

    TarnwickApp tarnwick;
    tarnwick.showMainWindow();
    return QApplication::exec();
}
