#pragma once

#include <QMainWindow>
#include <QObject>
#include <QPointer>
#include <QString>
#include <array>
#include <chrono>
#include <functional>
#include <memory>

#include "app/Preferences.h"

class AboutSheet;
class QAction;
class QMenuBar;
class QWidget;
class ReleaseStatus;
class Sheet;
class Workspace;

// The application: owns the one Workspace and the one ReleaseStatus for the
// life of the process, opens the main ("workspace") and "help" windows, one of
// each at most, and carries the File and Help menu commands. It runs no git
// itself.
class TarnwickApp final : public QObject {
    Q_OBJECT
public:
    enum class WindowID { workspace, help };

    struct Options {
        // The pause between automatic update-check requests while the main
        // window is open.
        std::chrono::milliseconds updateCheckPause{std::chrono::seconds(60)};
        // Whether the application's coming to the front calls
        // applicationBecameActive(); tests call it themselves instead.
        bool followsActivation = true;
    };

    // The user's preferences, the system git and the folder panel.
    TarnwickApp();
    // The same over another preferences store, model and update check (tests);
    // `model` must use `preferences`.
    TarnwickApp(std::shared_ptr<Preferences> preferences, std::unique_ptr<Workspace> model,
                std::unique_ptr<ReleaseStatus> release, Options options);
    ~TarnwickApp() override;

    // Names the application and its settings store and gives its windows the
    // bundle's icon; once, right after the QApplication is made.
    static void prepareProcess();

    // The display name and " v" with the short version from the bundle's
    // information keys ("Tarnwick" when the name is missing, the name alone
    // when the version is).
    static QString windowTitle();

    // Opens the window, or brings it to the front when it is open.
    void openWindow(WindowID id);
    QMainWindow* mainWindow() const { return mainWindow_; }
    QWidget* helpWindow() const { return helpWindow_; }

    Workspace& model() const { return *model_; }
    ReleaseStatus& release() const { return *release_; }

    // Makes the contact sheet over the main window. The executable supplies
    // it: the sheet's web view lives in a library of its own, which the rest
    // of the interface does not link.
    using ContactSheetMaker = std::function<Sheet*(QWidget* window, std::shared_ptr<Preferences>)>;
    void setContactSheetMaker(ContactSheetMaker maker) { makeContactSheet_ = std::move(maker); }

    // Set by "About Tarnwick…" and "Contact Us…" once the main window is open.
    // True presents the sheet on the main window; dismissing the sheet (or
    // closing the window) sets it back. Without a maker there is no contact
    // sheet, and the request stays false.
    bool showAbout() const { return showAbout_; }
    void setShowAbout(bool shown);
    AboutSheet* aboutSheet() const;
    bool showContact() const { return showContact_; }
    void setShowContact(bool shown);
    Sheet* contactSheet() const;

    // The application came to the front: recount every repository's badges
    // and request an update check. Nothing while the main window is closed.
    void applicationBecameActive();

    // The application quits (it runs on aboutToQuit): the windows close at
    // once, readings and network work are stopped, and a local write git
    // has started (a commit, merge, switch, stash, staging) runs to its end
    // before this returns, so quitting never leaves a half-done repository.
    void prepareToQuit();

private:
    void createActions();
    QMainWindow* makeMainWindow();
    void startLaunchTask();
    QWidget* makeHelpWindow();
    void fillMenus(QMenuBar* bar);
    // Presents the sheet that `make` builds on the main window, or closes the
    // one shown, keeping `request` and `shown` in step with it.
    void showSheet(bool present, bool& request, QPointer<QWidget>& shown, const std::function<Sheet*()>& make);

    std::shared_ptr<Preferences> preferences_;
    std::unique_ptr<Workspace> model_;
    std::unique_ptr<ReleaseStatus> release_;
    Options options_;
    bool showAbout_ = false;
    bool showContact_ = false;

    QPointer<QMainWindow> mainWindow_;
    QPointer<QWidget> helpWindow_;
    // Held as widgets: a sheet's destroyed() comes from ~QWidget, when it is
    // a Sheet no more.
    QPointer<QWidget> aboutSheet_;
    QPointer<QWidget> contactSheet_;
    ContactSheetMaker makeContactSheet_;

    QAction* openRepository_ = nullptr;
    QAction* createRepository_ = nullptr;
    QAction* cloneRepository_ = nullptr;
    QAction* refreshRepository_ = nullptr;
    QAction* quit_ = nullptr;
    QAction* contactUs_ = nullptr;
    QAction* checkForUpdates_ = nullptr;
    QAction* help_ = nullptr;
    QAction* about_ = nullptr;
};
