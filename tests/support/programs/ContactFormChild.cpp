// Starts as the application starts and opens the contact form on the page it
// is given, then prints how that came out and exits 0: "shown" once the page
// has loaded, "unavailable" when the form says it cannot show it. Whatever is
// done about WebEngine's sandbox here is what the application does.
//
//   tarnwick_contact_child <page>

#include <QApplication>
#include <QTimer>
#include <QWebEnginePage>
#include <chrono>
#include <cstdio>
#include <memory>

#include "app/Preferences.h"
#include "ui/support/contact/ContactSheet.h"

namespace {

void report(const char* outcome, int status) {
    std::puts(outcome);
    std::fflush(stdout);
    QApplication::exit(status);
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) return 2;
    ContactForm::prepareProcess();
    QApplication application(argc, argv);

    ContactSheet sheet(std::make_shared<MemoryPreferences>(), ContactForm::Options{.page = argv[1]},
                       nullptr);
    ContactForm* form = sheet.form();
    QObject::connect(form->page(), &QWebEnginePage::loadFinished, [](bool loaded) {
        if (loaded) report("shown", 0);
    });
    QObject::connect(form, &ContactForm::becameUnavailable, [] { report("unavailable", 0); });
    if (form->unavailable()) return 2;
    sheet.show();
    QTimer::singleShot(std::chrono::minutes(1), [] { report("no answer", 3); });
    return QApplication::exec();
}
