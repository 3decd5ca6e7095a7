/*
 * Owns the workspace model and the release checker (built here unless the caller passes them in),
 * creates the menu actions once, and opens the main and help windows on demand, at most one of
 * each. Opening the workspace window for the first time also starts the launch task: a refresh, a
 * background clean-up of run folders, and update checks repeated on a timer that belongs to that
 * window. The About and Contact sheets each keep a request flag and a guarded pointer, which
 * showSheet and the sheet's destruction keep in step. On quit the windows close, pending events
 * run, and only then is background work stopped.
 */
#include "ui/shell/TarnwickApp.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "app/Background.h"
#include "app/BundleInformation.h"
#include "app/ReleaseStatus.h"
#include "app/Workspace.h"
#include "app/WorkspaceBackend.h"
#include "git/command/RunFolders.h"
#include "platform/Bundle.h"
#include "ui/help/TarnwickHelpView.h"
#include "ui/kit/PopupDoubleClicks.h"
#include "ui/kit/SingleClickButtons.h"
#include "ui/support/AboutSheet.h"
#include "ui/support/ReleaseAlertBoxes.h"
#include "ui/workspace/RepositoryFolderDialog.h"
#include "ui/workspace/WorkspaceView.h"

namespace {

// The main window's default size, bounded by the screen in makeMainWindow; the content minimum
// keeps the workspace from being squeezed below 900×480.
constexpr QSize mainWindowSize{1600, 680};
constexpr QSize mainContentMinimum{900, 480};
constexpr QSize helpWindowSize{880, 580};

// The default size, made to fit the screen the window opens on.
QSize fitted(QSize size, const QWidget* window) {
    // A window may have no screen yet, and then the size stays as asked; otherwise 1600×680 on an
    // available area of 1440×900 becomes 1440×680.
    if (const QScreen* screen = window->screen())
        size = size.boundedTo(screen->availableGeometry().size());
    return size;
}

// The window is shown before it is raised and activated, so those act on a visible window.
void bringToFront(QWidget* window) {
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace

// The null model and release make the full constructor build the real ones.
TarnwickApp::TarnwickApp()
    : TarnwickApp(std::make_shared<SettingsPreferences>(), nullptr, nullptr, Options{}) {}

// The alert boxes ask for the main window each time they need a parent, so they follow whichever
// main window is open then, or get null.
TarnwickApp::TarnwickApp(std::shared_ptr<Preferences> preferences, std::unique_ptr<Workspace> model,
                         std::unique_ptr<ReleaseStatus> release, Options options)
    : preferences_(std::move(preferences)),
      model_(model ? std::move(model)
                   : std::make_unique<Workspace>(preferences_,
                                                 std::make_shared<GitWorkspaceBackend>(),
                                                 std::make_shared<RepositoryFolderDialog>())),
      release_(release ? std::move(release)
                       : std::make_unique<ReleaseStatus>(
                             preferences_, std::make_shared<ReleaseAlertBoxes>(
                                               [this]() -> QWidget* { return mainWindow_; }))),
      options_(options) {
    SingleClickButtons::install(this);
    PopupDoubleClicks::install(this);
    createActions();
    connect(qApp, &QCoreApplication::aboutToQuit, this, &TarnwickApp::prepareToQuit);
    // Only with this option does becoming the active application check for updates and refresh
    // badges again.
    if (options_.followsActivation)
        connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState state) {
                    if (state == Qt::ApplicationActive) applicationBecameActive();
                });
}

// The windows go first: their content observes the model.
TarnwickApp::~TarnwickApp() {
    delete mainWindow_;
    delete helpWindow_;
}

void TarnwickApp::prepareProcess() {
    QCoreApplication::setApplicationName(QStringLiteral("Tarnwick"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("tarnwick.local"));
    if (const auto bundle = Bundle::folder())
        QApplication::setWindowIcon(
            QIcon(QString::fromStdString((*bundle / "Contents" / "Resources" / "Tarnwick.svg").string())));
}

// Falls back to "Tarnwick" without a display name and appends " v" and the short version when
// there is one: a version string S gives "Name vS".
QString TarnwickApp::windowTitle() {
    const auto values = BundleInformation::textValues();
    const auto name = values.find("CFBundleDisplayName");
    QString title = name == values.end() ? QStringLiteral("Tarnwick")
                                         : QString::fromStdString(name->second);
    if (const auto version = values.find("CFBundleShortVersionString"); version != values.end())
        title += QStringLiteral(" v") + QString::fromStdString(version->second);
    return title;
}

// An open workspace window is only raised; the launch task runs only for a newly built one. The
// help window is built once and then raised on every request.
void TarnwickApp::openWindow(WindowID id) {
    switch (id) {
    case WindowID::workspace:
        if (mainWindow_) return bringToFront(mainWindow_);
        mainWindow_ = makeMainWindow();
        bringToFront(mainWindow_);
        return startLaunchTask();
    case WindowID::help:
        if (!helpWindow_) helpWindow_ = makeHelpWindow();
        return bringToFront(helpWindow_);
    }
}

// One refresh, then an automatic update-check request at once and after every
// pause, for as long as the main window is open: the timer goes with it.
// Beside them, the run folders that a killed process left behind go.
void TarnwickApp::startLaunchTask() {
    // The count of removed folders is ignored; the work runs at utility priority with this object
    // as its context.
    Background::run(
        this, [] { return Git::removeAbandonedRunFolders(); }, [](const Result<int>&) {},
        Background::Priority::utility);
    model_->refresh();
    release_->check(false);
    auto* timer = new QTimer(mainWindow_);
    timer->setObjectName(QStringLiteral("updateCheckTimer"));
    connect(timer, &QTimer::timeout, this, [this] { release_->check(false); });
    timer->start(options_.updateCheckPause);
}

// Null when no About sheet is open or it has been destroyed.
AboutSheet* TarnwickApp::aboutSheet() const { return qobject_cast<AboutSheet*>(aboutSheet_.data()); }

void TarnwickApp::setShowAbout(bool shown) {
    showSheet(shown, showAbout_, aboutSheet_,
              [this] { return new AboutSheet([this] { release_->check(true); }, mainWindow_); });
}

Sheet* TarnwickApp::contactSheet() const { return qobject_cast<Sheet*>(contactSheet_.data()); }

void TarnwickApp::setShowContact(bool shown) {
    // Without a factory for the Contact sheet, a request to show it becomes a request to hide it.
    if (!makeContactSheet_) shown = false;
    showSheet(shown, showContact_, contactSheet_,
              [this] { return makeContactSheet_(mainWindow_, preferences_); });
}

// The request flag records what was asked even when nothing can be shown: with no main window, or
// a sheet already up, only the flag changes.
void TarnwickApp::showSheet(bool present, bool& request, QPointer<QWidget>& shown,
                            const std::function<Sheet*()>& make) {
    request = present;
    if (!present) {
        if (shown) shown->close();
        shown = nullptr;
        return;
    }
    if (shown || !mainWindow_) return;
    Sheet* sheet = make();
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    shown = sheet;
    // Also when the main window closes and takes the sheet with it. A sheet
    // that was already replaced leaves the request alone.
    connect(sheet, &QObject::destroyed, this, [sheet, &request, &shown] {
        if (shown && shown.data() != sheet) return;
        shown = nullptr;
        request = false;
    });
    sheet->open();
}

// The windows delete themselves on close, so after this loop mainWindow_ and helpWindow_ must not
// be used as live windows.
void TarnwickApp::prepareToQuit() {
    for (QWidget* window : {static_cast<QWidget*>(mainWindow_), helpWindow_.data()}) {
        if (window) window->close();
    }
    // The closed windows leave the screen before the wait below.
    QCoreApplication::processEvents();
    // Runs only after the windows have left the screen, because it waits for the background work.
    Background::stopAll();
}

// Nothing is checked while no main window is open; the check here is the automatic kind, as on the
// timer.
void TarnwickApp::applicationBecameActive() {
    if (!mainWindow_) return;
    release_->check(false);
    model_->refreshRepositoryBadges(std::nullopt);
}

void TarnwickApp::createActions() {
    // The actions belong to the app, not to a window, so they outlive each main window and every
    // new menu bar reuses them.
    const auto action = [this](const QString& text, QKeySequence shortcut = {}) {
        auto* created = new QAction(text, this);
        created->setShortcut(shortcut);
        // Kept where they are listed: the platform would otherwise move
        // "About …" into an application menu.
        created->setMenuRole(QAction::NoRole);
        return created;
    };

    openRepository_ = action(QStringLiteral("Open Repository…"), QKeySequence(Qt::CTRL | Qt::Key_O));
    connect(openRepository_, &QAction::triggered, this, [this] { model_->openRepository(); });
    createRepository_ = action(QStringLiteral("Create Repository…"));
    connect(createRepository_, &QAction::triggered, this, [this] { model_->createRepository(); });
    cloneRepository_ = action(QStringLiteral("Clone Repository…"));
    connect(cloneRepository_, &QAction::triggered, this,
            [this] { model_->setShowCloneSheet(true); });
    refreshRepository_ = action(QStringLiteral("Refresh Repository"), QKeySequence(Qt::CTRL | Qt::Key_R));
    connect(refreshRepository_, &QAction::triggered, this, [this] { model_->refresh(); });
    // Refresh is enabled only while a repository is active; the direct call sets the state before
    // the first change arrives.
    const auto updateRefresh = [this] {
        refreshRepository_->setEnabled(model_->activeRepository().has_value());
    };
    connect(model_.get(), &Workspace::activeRepositoryChanged, this, updateRefresh);
    updateRefresh();

    // Where the platform has no application menu, its Quit item ends the File menu.
    quit_ = new QAction(QStringLiteral("Quit"), this);
    quit_->setShortcut(QKeySequence::Quit);
    quit_->setMenuRole(QAction::QuitRole);
    connect(quit_, &QAction::triggered, qGuiApp, &QGuiApplication::quit);

    contactUs_ = action(QStringLiteral("Contact Us…"));
    // The workspace window opens first because showSheet shows nothing without a main window.
    connect(contactUs_, &QAction::triggered, this, [this] {
        openWindow(WindowID::workspace);
        setShowContact(true);
    });
    checkForUpdates_ = action(QStringLiteral("Check for Updates…"));
    connect(checkForUpdates_, &QAction::triggered, this, [this] { release_->check(true); });
    help_ = action(QStringLiteral("Help"), QKeySequence(Qt::CTRL | Qt::Key_Question));
    connect(help_, &QAction::triggered, this, [this] { openWindow(WindowID::help); });
    about_ = action(QStringLiteral("About Tarnwick…"));
    connect(about_, &QAction::triggered, this, [this] {
        openWindow(WindowID::workspace);
        setShowAbout(true);
    });
}

// Each call builds a new window and a new WorkspaceView on the same model, so the model's state
// outlives the window.
QMainWindow* TarnwickApp::makeMainWindow() {
    auto* window = new QMainWindow;
    window->setObjectName(QStringLiteral("workspace"));
    // Closing ends the window's content and its launch task; opening it again
    // builds both anew.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(windowTitle());
    auto* content = new WorkspaceView(*model_, preferences_, window);
    content->setMinimumSize(mainContentMinimum);
    window->setCentralWidget(content);
    fillMenus(window->menuBar());
    window->resize(fitted(mainWindowSize, window));
    return window;
}

QWidget* TarnwickApp::makeHelpWindow() {
    auto* window = new QWidget;
    window->setObjectName(QStringLiteral("help"));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QStringLiteral("Tarnwick Help"));
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new TarnwickHelpView(window));
    window->resize(fitted(helpWindowSize, window));
    return window;
}

// Adds the shared action objects to the bar; the same actions appear in each new main window's
// menus.
void TarnwickApp::fillMenus(QMenuBar* bar) {
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->addAction(openRepository_);
    file->addAction(createRepository_);
    file->addAction(cloneRepository_);
    file->addAction(refreshRepository_);
    file->addSeparator();
    file->addAction(quit_);

    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    help->addAction(contactUs_);
    help->addSeparator();
    help->addAction(checkForUpdates_);
    help->addAction(help_);
    help->addSeparator();
    help->addAction(about_);
}
