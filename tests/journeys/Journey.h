#pragma once

#include <gmock/gmock.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Background.h"
#include "app/FakeFolderChooser.h"
#include "app/Preferences.h"
#include "app/ReleaseStatus.h"
#include "app/Workspace.h"
#include "app/WorkspaceBackend.h"
#include "support/FixtureRepository.h"
#include "support/qt/Pointer.h"
#include "support/qt/QtPrinters.h"
#include "support/qt/Screenshot.h"
#include "ui/history/GraphToolbar.h"
#include "ui/kit/Sheet.h"
#include "ui/kit/TruncatingLabel.h"
#include "ui/shell/TarnwickApp.h"
#include "ui/workspace/WorkspaceView.h"

class BranchTreeView;
class CommitGraphView;
class MergeResolutionView;
class PlainButton;
class RowActions;

// The whole application as a person meets it: the real application object
// with its main window over repositories that git reads and writes, driven
// only by what a person does (menu commands, clicks, keys, typing, sheet
// buttons) and judged by what the screen shows. The folder panel is the one
// part played by the test. Every helper that acts waits for the screen to
// allow the act, and every reading waits for the screen to show it: nothing
// waits a fixed time (pictures taken on a real display alone let a popup
// reach it first).
class Journey : public testing::Test {
public:
    // How long any one step may take, under load.
    static constexpr int patience = 30000;

    // Waits for `condition`; the failure names `what`.
    static testing::AssertionResult waitUntil(const std::string& what,
                                              const std::function<bool()>& condition,
                                              int timeout = patience);

protected:
    using Assertion = testing::AssertionResult;

    void TearDown() override;

    // Starts the application with `listed` on its repository list and
    // `active` active, and opens its main window.
    void launch(const std::vector<Repository>& listed = {},
                const std::optional<Repository>& active = std::nullopt);

    QMainWindow* window() const { return app ? app->mainWindow() : nullptr; }

    // ----- waiting

    // Waits for `read` to give `expected`; the failure shows what it gave last.
    template <typename Read, typename T>
    static Assertion shows(Read read, const T& expected, int timeout = patience) {
        if (QTest::qWaitFor([&] { return read() == expected; }, timeout))
            return testing::AssertionSuccess();
        return testing::AssertionFailure()
               << "the screen shows " << testing::PrintToString(read()) << ", not "
               << testing::PrintToString(expected);
    }

    // Until no git call of the application runs.
    static Assertion settled();

    // ----- what is on screen

    // The shown widget of that type (and name) inside the main window, not
    // in its sheets; panes replaced a moment ago may linger hidden.
    template <typename T = QWidget>
    T* shown(const char* name = nullptr) const {
        QMainWindow* main = window();
        if (!main) return nullptr;
        const auto all = name ? main->findChildren<T*>(QString::fromUtf8(name))
                              : main->findChildren<T*>();
        for (T* widget : all)
            if (widget->isVisibleTo(main) && widget->window() == main) return widget;
        return nullptr;
    }

    // The visible window (a sheet, an alert, the help window) of that type.
    template <typename T>
    static T* shownWindow() {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<T*>(top); found && found->isVisible()) return found;
        return nullptr;
    }

    // The text of the label or truncating label of that name inside `inside`.
    static QString textOf(const QWidget* inside, const char* name);
    // The button inside `inside` that says `text`.
    static QAbstractButton* button(const QWidget* inside, const QString& text);

    // The repository list's rows: each name, "*" after the active one.
    QStringList repositoryRows() const;
    // The header's repository name and the branch under it.
    QString headerName() const;
    QString headerBranch() const;
    // The commit graph, when shown; its rows as a screen reader reads them.
    CommitGraphView* graph() const;
    QStringList graphRows() const;
    // The row whose text holds `subject`; -1 when none does.
    int graphRow(const QString& subject) const;
    GraphToolbar* toolbar() const;
    // The browser's branch tree while its Branches page shows, and the row
    // of the branch `reference` ("refs/heads/main") in it.
    BranchTreeView* branchTree() const;
    QModelIndex branchRow(const std::string& reference) const;
    // The files the conflict resolver lists, and the path of the file it shows.
    static QStringList unresolved(const MergeResolutionView* resolver);
    static QString resolving(const MergeResolutionView* resolver);

    // The rows of an item view, as the view shows them (display text),
    // depth first for trees.
    static QStringList rowTexts(const QAbstractItemView* view);
    // The row of `view` whose display text is `text`.
    static QModelIndex rowWithText(const QAbstractItemView* view, const QString& text);

    // ----- what a person does

    // Opens the main window's menu of that title and chooses the command.
    Assertion chooseCommand(const QString& menuTitle, const QString& command);
    // Opens the context menu of `at` in `widget` and chooses the command.
    Assertion chooseFromContextMenu(QWidget* widget, QPoint at, const QString& command);
    // The same on the branch tree's row of `reference`.
    Assertion chooseFromBranchMenu(const std::string& reference, const QString& command);
    // Clicks `button`, which opens `menu`, and chooses the command there.
    static Assertion chooseFromButtonMenu(QAbstractButton* button, QMenu* menu, const QString& command);
    // Clicks a button once it is shown and enabled; refuses one whose middle
    // its window does not show.
    static Assertion click(QAbstractButton* button);
    // Clicks the row of `index` in `view` (scrolled into view first).
    static Assertion clickRow(QAbstractItemView* view, const QModelIndex& index);
    static Assertion doubleClickRow(QAbstractItemView* view, const QModelIndex& index);
    // Drags the row `from` of `view` onto the row `to`: presses on it and
    // moves past the drag distance, so that the view starts its own drag,
    // then carries what it dragged to `to` and drops it there, as the window
    // system does. Fails unless the view takes the drop and, offscreen, unless
    // it starts a drag (a real display's drag would wait for the real pointer,
    // so there the row's data is carried as its drag would carry it).
    static Assertion dragRow(QAbstractItemView* view, const QModelIndex& from, const QModelIndex& to);
    // Double-clicks `button` as a person does when git is quicker than their
    // finger: the first click; then, once `condition` (told as `between`)
    // holds and an enabled button stands at that spot (the same, or one a
    // reload brought there), the second press, which the window system
    // reports as a double click, and its release, on that button.
    static Assertion doubleClick(QAbstractButton* button, const std::string& between,
                                 const std::function<bool()>& condition);
    // Points at the row of `index` until `button` of the hover buttons
    // `actions` bring onto it shows.
    static Assertion pointAtRowButton(QAbstractItemView* view, const QModelIndex& index,
                                      RowActions& actions, QAbstractButton* button);
    // The same, then clicks the button.
    static Assertion clickRowButton(QAbstractItemView* view, const QModelIndex& index,
                                    RowActions& actions, QAbstractButton* button);
    // Clicks the commit graph's row that holds `subject`.
    Assertion clickGraphRow(const QString& subject);
    // Moves the main window until `widget` lies on the screen (as much of it
    // as the screen holds, from its top left corner), where the pointer
    // reaches it through the window system and popups open beside it as on a
    // real display: the offscreen screen is smaller than the window.
    Assertion bringOntoScreen(const QWidget* widget) const;
    // Uses the toolbar's `tool` once it is enabled, as a person does: clicks
    // its button, or chooses it under "»" when the bar is too narrow to show it.
    Assertion useTool(GraphToolbar::Tool tool);
    // Replaces the field's text by typing.
    static Assertion type(QWidget* field, const QString& text);

    // What the screen shows now, saved as <name>.png in TARNWICK_SCREENSHOTS:
    // the screen itself where there is one, else the main window and any
    // sheet over it.
    void picture(const QString& name) const;

    Sheet::ScopedVisibleArea area{{1600, 900}};
    std::shared_ptr<MemoryPreferences> preferences = std::make_shared<MemoryPreferences>();
    std::shared_ptr<FakeFolderChooser> chooser = std::make_shared<FakeFolderChooser>();
    std::unique_ptr<TarnwickApp> app;
};

// What git says, trimmed of its final line break.
std::string git(const FixtureRepository& repository, const std::vector<std::string>& arguments);
std::string git(const std::filesystem::path& folder, const std::vector<std::string>& arguments);
