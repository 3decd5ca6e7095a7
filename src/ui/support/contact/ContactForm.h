#pragma once

#include <QJsonValue>
#include <QString>
#include <QWidget>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ui/support/contact/ContactPage.h"
#include "ui/support/contact/ContactSubmission.h"

class Preferences;
class QJsonArray;
class QJsonObject;
class QWebEngineProfile;
class QWebEngineView;

// The contact page in a web view, and the application's side of it: fills in
// the diagnostics and the name and e-mail address last typed after every
// finished load, stores those two as the page reports them ("contactIdentity"),
// and sends the page's form to the support endpoint ("contact"), telling the
// page the outcome through its global finished(success, feedback).
//
// Values reach the page only as JSON-encoded arguments, never as script text.
class ContactForm final : public QWidget {
    Q_OBJECT
public:
    struct Options {
        // The page file; none, or a missing file, leaves the form unavailable.
        std::optional<std::filesystem::path> page;
        // The support endpoint; without one a submission fails at once.
        std::optional<std::string> endpoint;
        std::chrono::milliseconds timeout = ContactSubmission::timeout;
        ContactPage::ImageChooser chooseImage = ContactPage::chooseImageFile;

        // The bundle's Contents/Resources/Contact.html and its support host.
        static Options bundled();
    };

    ContactForm(std::shared_ptr<Preferences> preferences, Options options, QWidget* parent = nullptr);
    ~ContactForm() override;

    // Once, before the QApplication is made. The web view shares the
    // application's graphics contexts. Chromium refuses its sandbox to root
    // and then ends the whole process, so as root WebEngine starts without it:
    // the form loads nothing but its own page.
    static void prepareProcess();

    // Set once, when the form is made.
    const QString& diagnostics() const { return diagnostics_; }
    // True from the moment the page's form arrives until the page has been
    // told how the sending went; every message is ignored meanwhile.
    bool sending() const { return sending_; }
    // The page is missing, it failed to load, or its renderer ended.
    bool unavailable() const { return unavailable_; }

    QWebEngineView* view() const { return view_; }
    ContactPage* page() const { return page_; }

    // One message the page posted under `name` ("contact" or "contactIdentity").
    void receive(const QString& name, const QJsonValue& body);

    // Asks the page whether it holds a typed message or an image, which
    // closing would lose; `answer` hears later, not after the form is gone.
    void holdsDraft(std::function<void(bool)> answer);

signals:
    // The page asked to close.
    void closeRequested();
    void sendingChanged(bool sending);
    void becameUnavailable();

private:
    void fillIn();
    void storeIdentity(const QJsonValue& body);
    void submit(const QJsonObject& form);
    void finish(const ContactSubmission::Outcome& outcome);
    void setSending(bool sending);
    void setUnavailable();
    // Calls the page's `function` with `arguments`, each encoded as JSON.
    void call(const QString& function, const QJsonArray& arguments);

    std::shared_ptr<Preferences> preferences_;
    Options options_;
    QString diagnostics_;
    bool sending_ = false;
    bool unavailable_ = false;

    QWebEngineView* view_ = nullptr;
    QWebEngineProfile* profile_ = nullptr;
    ContactPage* page_ = nullptr;
};
