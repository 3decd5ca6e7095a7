/*
 * Starts the program: web view preparation before the QApplication exists, application setup after
 * it, then the contact sheet maker and the main window before the event loop.
 */
#include <QApplication>

#include "ui/shell/TarnwickApp.h"
#include "ui/support/contact/ContactSheet.h"

int main(int argc, char* argv[]) {
    ContactForm::prepareProcess();
    QApplication application(argc, argv);
    TarnwickApp::prepareProcess();

    TarnwickApp tarnwick;
    tarnwick.setContactSheetMaker([](QWidget* window, std::shared_ptr<Preferences> preferences) {
        return new ContactSheet(std::move(preferences), window);
    });
    tarnwick.openWindow(TarnwickApp::WindowID::workspace);
    return QApplication::exec();
}
