/*
 * Drives the help window through the application as a user would: it builds a `TarnwickApp` around
 * the fixture's workspace, opens the main window, and triggers Help from the menu bar. `openHelp`
 * returns the window's `TarnwickHelpView` once the window is exposed, and each test works through
 * that view. The tests cover the opening topic, screenshots of chosen pages and example panels,
 * and whether the guide's shortcut mentions match this platform's File menu. They also check that
 * two keys close the help window from either of its focusable parts.
 */
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <functional>

#include "app/ReleaseStatus.h"
#include "app/WorkspaceTesting.h"
#include "support/qt/Pointer.h"
#include "support/qt/QtPrinters.h"
#include "support/qt/Screenshot.h"
#include "ui/help/GraphReadingExamples.h"
#include "ui/help/HelpExampleView.h"
#include "ui/help/TarnwickHelpView.h"
#include "ui/kit/PlainButton.h"
#include "ui/shell/TarnwickApp.h"

namespace {

// A `ReleaseStatus` whose `check` does nothing, so creating the application in tests triggers no
// release check.
class SilentReleaseStatus final : public ReleaseStatus {
public:
    void check(bool) override {}
};

// The help window as the application opens it from its Help menu.
class HelpWindowTest : public WorkspaceTest {
protected:
    // Builds the application from the base fixture's preferences, backend and chooser, then opens
    // the workspace window whose menu bar the tests search.
    void SetUp() override {
        parkPointer();
        // `followsActivation` is set to false in the options passed here.
        app = std::make_unique<TarnwickApp>(preferences,
                                            std::make_unique<Workspace>(preferences, backend, chooser),
                                            std::make_unique<SilentReleaseStatus>(),
                                            TarnwickApp::Options{.followsActivation = false});
        app->openWindow(TarnwickApp::WindowID::workspace);
        // Out of the help window's way.
        app->mainWindow()->move(2000, 0);
    }

    // The application is destroyed first because it was built from objects the base fixture owns,
    // and those must outlive it.
    void TearDown() override {
        app.reset();
        WorkspaceTest::TearDown();
    }

    // Looks up a top-level menu by its exact text, mnemonic ampersand included. A missing menu
    // records a failure and returns null.
    QMenu* menu(const QString& title) const {
        for (QAction* top : app->mainWindow()->menuBar()->actions())
            if (top->text() == title) return top->menu();
        ADD_FAILURE() << "no menu " << title.toStdString();
        return nullptr;
    }

    // Triggers every action labelled "Help" in the Help menu, then waits for the help window to be
    // exposed. Returns null when no window appeared or it never became exposed, so callers assert
    // on the result.
    TarnwickHelpView* openHelp() {
        for (QAction* action : menu(QStringLiteral("&Help"))->actions())
            if (action->text() == QStringLiteral("Help")) action->trigger();
        QWidget* window = app->helpWindow();
        if (!window || !QTest::qWaitForWindowExposed(window)) return nullptr;
        return window->findChild<TarnwickHelpView*>();
    }

    // Scrolls the shown page so that `widget` is in view, and lets it paint.
    static void reveal(TarnwickHelpView* view, QWidget* widget) {
        // Margins of 0 horizontally and 24 vertically leave some space above and below the widget.
        // Processing events lets the scroll and repaint finish before a screenshot.
        view->page()->ensureWidgetVisible(widget, 0, 24);
        QApplication::processEvents();
    }

    std::unique_ptr<TarnwickApp> app;
};

}  // namespace

// The first topic shown must be "Start here". The later selections only feed screenshots of two
// other topics.
TEST_F(HelpWindowTest, HelpMenuOpensTheGuideOnStartHere) {
    TarnwickHelpView* view = openHelp();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(app->helpWindow()->windowTitle(), QStringLiteral("Tarnwick Help"));
    EXPECT_EQ(view->shownTopic()->title, QStringLiteral("Start here"));
    saveScreenshot(app->helpWindow(), QStringLiteral("help-start-here"));

    view->setSelection(QStringLiteral("Read the graph and inspect a commit"));
    saveScreenshot(app->helpWindow(), QStringLiteral("help-graph-topic"));
    view->setSelection(QStringLiteral("Save, apply, pop and delete stashes"));
    saveScreenshot(app->helpWindow(), QStringLiteral("help-stashes-topic"));
}

// Where the guide names a File command with its keys, they are the keys the
// menu has on this platform.
TEST_F(HelpWindowTest, GuideNamesTheMenuShortcutsOfThisPlatform) {
    // All section bodies are joined with spaces, so a mention counts wherever it appears in the
    // guide.
    QStringList bodies;
    for (const HelpTopic& topic : helpTopics())
        for (const HelpSection& section : topic.sections) bodies << section.body;
    const QString guide = bodies.join(QLatin1Char(' '));
    int named = 0;
    for (QAction* action : menu(QStringLiteral("&File"))->actions()) {
        // Only actions with a shortcut are checked, and the Quit action is skipped even when it
        // has one.
        if (action->shortcut().isEmpty() || action->menuRole() == QAction::QuitRole) continue;
        ++named;
        // The expected form is the action's text followed by its shortcut in native text inside
        // brackets, for instance "Open (Ctrl+O)" on a platform that writes Ctrl.
        const QString mention = action->text() + QStringLiteral(" (") +
                                action->shortcut().toString(QKeySequence::NativeText) + QLatin1Char(')');
        EXPECT_TRUE(guide.contains(mention)) << mention.toStdString();
    }
    // Guards against a menu change that leaves fewer actions with shortcuts, which would otherwise
    // pass with nothing checked.
    EXPECT_EQ(named, 2);
#ifndef Q_OS_MACOS
    // Outside macOS, no section may show the Command symbol or name the Command key.
    EXPECT_FALSE(guide.contains(QStringLiteral("⌘")));
    EXPECT_FALSE(guide.contains(QStringLiteral("Command-")));
#endif
}

TEST_F(HelpWindowTest, LessonsAndExamplesInTheWindow) {
    TarnwickHelpView* view = openHelp();
    ASSERT_NE(view, nullptr);

    view->setSelection(QStringLiteral("Read the graph and inspect a commit"));
    auto* stepper = view->page()->findChild<GraphReadingExamples*>();
    ASSERT_NE(stepper, nullptr);
    // Indexes are zero-based while the counter is one-based, so index 7 reads as "8 of 11".
    stepper->picker()->setCurrentIndex(7);
    EXPECT_EQ(stepper->counter()->text(), QStringLiteral("8 of 11"));
    reveal(view, stepper);
    saveScreenshot(app->helpWindow(), QStringLiteral("help-lesson-feature-merged"));
    saveScreenshot(stepper->parentWidget(), QStringLiteral("help-lesson-panel"));

    const std::vector<std::pair<QString, QString>> panels{
        {QStringLiteral("Start here"), QStringLiteral("Find your way around")},
        {QStringLiteral("Stage files and commit"), QStringLiteral("Stage changes")},
        {QStringLiteral("Save, apply, pop and delete stashes"), QStringLiteral("Pop a stash")},
    };
    for (const auto& [topic, section] : panels) {
        view->setSelection(topic);
        // Each section block is found by an object name equal to the section title. The same name,
        // lowercased with spaces as hyphens, names the screenshot, for instance
        // "help-example-pop-a-stash".
        auto* block = view->page()->widget()->findChild<QWidget*>(section);
        ASSERT_NE(block, nullptr) << section.toStdString();
        auto* panel = block->findChild<HelpExampleView*>();
        ASSERT_NE(panel, nullptr);
        reveal(view, panel);
        // Only some panels have a staging button. For those, a click must flip the panel into its
        // staged state before the screenshot is taken.
        if (panel->stagingButton()) {
            QTest::mouseClick(panel->stagingButton(), Qt::LeftButton);
            EXPECT_TRUE(panel->staged());
            QApplication::processEvents();
        }
        saveScreenshot(panel, QStringLiteral("help-example-") + block->objectName().toLower().replace(' ', '-'));
    }
    saveScreenshot(app->helpWindow(), QStringLiteral("help-stash-examples"));
}

// Ctrl+W and Escape close the help window wherever its keyboard is, and leave
// the main window open.
TEST_F(HelpWindowTest, CtrlWAndEscapeCloseTheWindow) {
    // Two key presses, each paired below with two focus targets, so the loop runs four times and
    // opens a fresh help window each time.
    const struct {
        const char* keys;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {{"Ctrl+W", Qt::Key_W, Qt::ControlModifier},
                {"Escape", Qt::Key_Escape, Qt::NoModifier}};
    // Focus is placed on each of these in turn, so closing must work whether the search field or
    // the topic list has the keyboard.
    const std::function<QWidget*(TarnwickHelpView*)> focused[] = {
        [](TarnwickHelpView* view) -> QWidget* { return view->searchField(); },
        [](TarnwickHelpView* view) -> QWidget* { return view->topicList(); },
    };
    for (const auto& k : keys) {
        for (const auto& part : focused) {
            SCOPED_TRACE(k.keys);
            TarnwickHelpView* view = openHelp();
            ASSERT_NE(view, nullptr);
            // A guarded pointer becomes null when the window is destroyed. The wait below
            // therefore requires the window to be deleted, not merely hidden.
            QPointer<QWidget> window = app->helpWindow();
            window->activateWindow();
            // Key clicks only reach the window reliably once it is active, so activation is
            // confirmed before focus is set.
            ASSERT_TRUE(QTest::qWaitForWindowActive(window));
            QWidget* target = part(view);
            target->setFocus();
            ASSERT_EQ(QApplication::focusWidget(), target);
            QTest::keyClick(target, k.key, k.modifiers);
            // Closing ends the window.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !window; }))
                << target->objectName().toStdString();
            // Closing the help window must not close or hide the main window.
            EXPECT_TRUE(app->mainWindow()->isVisible());
        }
    }
}
