/*
 * Drives the real application the way a person would, then reads back what its main window shows.
 * launch writes the repository list and active repository into the in-memory preferences, builds
 * the application and opens its 1600×900 window. TearDown destroys the application and waits for
 * background git work to drain. Readers such as textOf, repositoryRows, graphRows and rowTexts
 * walk the widget tree and item models. Actions such as chooseCommand, click, dragRow and type
 * send QTest mouse and key events and return a gtest assertion whose failure says what was
 * missing. Most steps poll through waitUntil instead of sleeping, and the git helpers run git in a
 * folder and fail the test when it exits nonzero.
 */
#include "journeys/Journey.h"

#include <QContextMenuEvent>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QGuiApplication>
#include <QLabel>
#include <QListView>
#include <QScreen>
#include <QTreeView>
#include <algorithm>

#include "support/Process.h"
#include "support/ui/LayoutCheck.h"
#include "ui/browser/BranchGroups.h"
#include "ui/browser/BranchTreeModel.h"
#include "ui/browser/BranchTreeView.h"
#include "ui/browser/RepositoryBrowser.h"
#include "ui/comparison/ConflictFileView.h"
#include "ui/comparison/MergeResolutionView.h"
#include "ui/history/CommitGraphView.h"
#include "ui/kit/PlainButton.h"
#include "ui/kit/RowActions.h"
#include "ui/kit/WrappedText.h"
#include "ui/support/contact/ContactSheet.h"
#include "ui/history/GraphToolbar.h"
#include "ui/workspace/RepositoryHeader.h"
#include "ui/workspace/RepositoryListModel.h"
#include "ui/workspace/RepositoryListPane.h"

namespace {

// Before the application exists, as its own main does: the contact form's
// web view shares the application's graphics contexts. Chromium's sandbox
// cannot start as root, nor in most containers; the page is the bundle's own.
const bool webViewReady = [] {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // An overwrite flag of 0 leaves any value already in the environment in place. The result is
    // true only when setenv succeeds, and launch checks it.
    return ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0) == 0;
}();

}  // namespace

void Journey::TearDown() {
    // The application is destroyed first, and only then must no background job be running. A test
    // that leaves git work behind therefore fails here instead of spilling that work into the next
    // test.
    app.reset();
    EXPECT_TRUE(settled());
}

// The preferences are written before the application is made, so they are already in place when it
// is built from them.
void Journey::launch(const std::vector<Repository>& listed, const std::optional<Repository>& active) {
    std::vector<std::string> paths;
    // Only the paths are stored, in the order given.
    for (const auto& repository : listed) paths.push_back(repository.path);
    preferences->setStringList("repositories", paths);
    // With no active repository, the key is left as the preferences already hold it.
    if (active) preferences->setString("activeRepository", active->path);
    // The application's own update check and alerts; its windows come to
    // the front without the activation the tests do not play.
    app = std::make_unique<TarnwickApp>(
        preferences,
        std::make_unique<Workspace>(preferences, std::make_shared<GitWorkspaceBackend>(), chooser),
        nullptr, TarnwickApp::Options{.followsActivation = false});
    EXPECT_TRUE(webViewReady);
    // Each call builds a contact sheet parented to the given window, sharing the preferences
    // passed in.
    app->setContactSheetMaker([](QWidget* window, std::shared_ptr<Preferences> preferences) {
        return new ContactSheet(std::move(preferences), window);
    });
    parkPointer();
    app->openWindow(TarnwickApp::WindowID::workspace);
    // This size matches the 1600×900 visible area the fixture declares for sheets.
    window()->setGeometry(0, 0, 1600, 900);
    // Waiting for exposure means later reads see a window that has been shown and laid out.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window()));
}

// ----- waiting

Journey::Assertion Journey::waitUntil(const std::string& what, const std::function<bool()>& condition,
                                      int timeout) {
    // qWaitFor keeps processing events while it polls `condition`, until it holds or `timeout`
    // milliseconds pass (30000 by default).
    if (QTest::qWaitFor(condition, timeout)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "never came: " << what;
}

Journey::Assertion Journey::settled() {
    return waitUntil("the end of every git call", [] { return Background::jobsInFlight() == 0; });
}

// ----- what is on screen

QString Journey::textOf(const QWidget* inside, const char* name) {
    // A null container gives a placeholder instead of crashing, so a `shows` failure names the
    // absence.
    if (!inside) return QStringLiteral("(nothing shown)");
    const QString objectName = QString::fromUtf8(name);
    // The search is recursive, and the first child of that name with a known text type wins. Other
    // widgets with that name, such as containers, are passed over.
    for (auto* widget : inside->findChildren<QWidget*>(objectName)) {
        if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
        if (auto* label = qobject_cast<TruncatingLabel*>(widget)) return label->text();
        if (auto* text = qobject_cast<WrappedText*>(widget)) return text->text();
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
        if (auto* field = qobject_cast<QLineEdit*>(widget)) return field->text();
    }
    // For example, a missing "branch" widget reads as "(no branch)".
    return QStringLiteral("(no ") + objectName + QStringLiteral(")");
}

QAbstractButton* Journey::button(const QWidget* inside, const QString& text) {
    if (!inside) return nullptr;
    // The text must match exactly, including any ampersand shortcut marker, and the first match
    // found is returned.
    for (auto* each : inside->findChildren<QAbstractButton*>())
        if (each->text() == text) return each;
    return nullptr;
}

QStringList Journey::repositoryRows() const {
    QStringList rows;
    auto* pane = shown<RepositoryListPane>();
    // With no repository list shown, the result is empty.
    if (!pane) return rows;
    const QAbstractItemModel* model = pane->list()->model();
    // Only top-level rows in column 0 are read.
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        // The active repository reads, for example, as "alpha *".
        rows << index.data().toString() +
                    (index.data(RepositoryListModel::ActiveRole).toBool() ? QStringLiteral(" *")
                                                                          : QString());
    }
    return rows;
}

QString Journey::headerName() const {
    return textOf(shown<RepositoryHeader>(), "repositoryName");
}

QString Journey::headerBranch() const {
    auto* header = shown<RepositoryHeader>();
    if (!header) return QStringLiteral("(no header)");
    auto* line = header->findChild<QWidget*>(QStringLiteral("branchLine"));
    // A hidden branch line gives an empty string, which is distinct from "(no header)". Visibility
    // is judged relative to the header itself.
    return line && line->isVisibleTo(header) ? textOf(header, "branch") : QString();
}

CommitGraphView* Journey::graph() const { return shown<CommitGraphView>("commitGraph"); }

QStringList Journey::graphRows() const {
    QStringList rows;
    // The number of rows comes from the view's row layout, and each row's text is its accessible
    // name.
    if (CommitGraphView* view = graph())
        for (int row = 0; row < view->rowLayout().count(); ++row) rows << view->accessibleName(row);
    return rows;
}

int Journey::graphRow(const QString& subject) const {
    const QStringList rows = graphRows();
    // This is a substring match and the first row wins. For example, "Add" finds "Add readme"
    // before a later "Add tests".
    for (int row = 0; row < rows.size(); ++row)
        if (rows[row].contains(subject)) return row;
    return -1;
}

GraphToolbar* Journey::toolbar() const { return shown<GraphToolbar>(); }

BranchTreeView* Journey::branchTree() const {
    auto* browser = shown<RepositoryBrowser>("branchesPane");
    BranchGroups* groups = browser ? browser->branchGroups() : nullptr;
    // The tree is returned only while the branch groups show within the browser. Otherwise it is
    // null, and branchRow then gives an invalid index.
    return groups && groups->isVisibleTo(browser) ? groups->view() : nullptr;
}

QModelIndex Journey::branchRow(const std::string& reference) const {
    BranchTreeView* tree = branchTree();
    // The tree's model, taken as a BranchTreeModel, resolves the reference to a row. With no tree,
    // the index is invalid.
    return tree ? static_cast<BranchTreeModel*>(tree->model())->indexOfReference(reference) : QModelIndex();
}

QStringList Journey::unresolved(const MergeResolutionView* resolver) {
    // A missing resolver gives a one-entry placeholder list, so the comparison fails with a
    // readable value.
    return resolver ? rowTexts(resolver->fileList()) : QStringList{QStringLiteral("(no resolver)")};
}

QString Journey::resolving(const MergeResolutionView* resolver) {
    // A missing resolver passes null on, which reads as "(nothing shown)".
    return textOf(resolver ? resolver->fileView() : nullptr, "conflictPath");
}

namespace {

// The shown rows under `parent`: a tree's closed rows hide their children.
void collectRows(const QAbstractItemView* view, const QModelIndex& parent,
                 std::vector<QModelIndex>& rows) {
    const QAbstractItemModel* model = view->model();
    const auto* tree = qobject_cast<const QTreeView*>(view);
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        // A hidden tree row is skipped together with all its children.
        if (tree && tree->isRowHidden(row, parent)) continue;
        // List views hide rows by row number alone, with no parent.
        if (const auto* list = qobject_cast<const QListView*>(view); list && list->isRowHidden(row))
            continue;
        rows.push_back(index);
        // Recursion goes only into expanded rows, depth first, so the order follows the screen
        // from top to bottom.
        if (tree && tree->isExpanded(index)) collectRows(view, index, rows);
    }
}

std::vector<QModelIndex> shownRows(const QAbstractItemView* view) {
    std::vector<QModelIndex> rows;
    // A null view or a view without a model gives no rows.
    if (view && view->model()) collectRows(view, {}, rows);
    return rows;
}

}  // namespace

QStringList Journey::rowTexts(const QAbstractItemView* view) {
    QStringList texts;
    // Each row contributes its display-role text.
    for (const QModelIndex& index : shownRows(view)) texts << index.data().toString();
    return texts;
}

QModelIndex Journey::rowWithText(const QAbstractItemView* view, const QString& text) {
    // The first shown row with exactly this text wins. The result is invalid when no row matches.
    for (const QModelIndex& index : shownRows(view))
        if (index.data().toString() == text) return index;
    return {};
}

// ----- what a person does

namespace {

// Clicks the enabled item `command` of the open `menu`.
testing::AssertionResult chooseIn(const QPointer<QMenu>& menu, const QString& command) {
    QAction* chosen = nullptr;
    // The loop does not stop at a match, so with duplicate texts the last action is chosen.
    for (QAction* each : menu->actions())
        if (each->text() == command) chosen = each;
    if (!chosen || !chosen->isEnabled()) {
        QStringList offered;
        for (QAction* each : menu->actions())
            if (each->isEnabled()) offered << each->text();
        // On failure the menu is closed so it does not stay open into the next step. The message
        // lists the enabled commands, for example "no enabled Pull among [\"Fetch\"]".
        menu->close();
        return testing::AssertionFailure() << "no enabled " << command.toStdString() << " among "
                                           << testing::PrintToString(offered);
    }
    // The click lands in the middle of the action's rectangle, in the menu's own coordinates.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
    // The QPointer lets a menu deleted on closing count as closed.
    return Journey::waitUntil("the menu closing", [&] { return !menu || !menu->isVisible(); });
}

}  // namespace

Journey::Assertion Journey::chooseCommand(const QString& menuTitle, const QString& command) {
    QMainWindow* main = window();
    if (!main) return testing::AssertionFailure() << "no main window";
    QMenuBar* bar = main->menuBar();
    QAction* top = nullptr;
    for (QAction* each : bar->actions())
        if (each->text() == menuTitle) top = each;
    if (!top || !top->menu()) return testing::AssertionFailure() << "no menu " << menuTitle.toStdString();
    // Clicking the title on the menu bar opens its menu, which is then awaited.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center());
    QPointer<QMenu> menu = top->menu();
    if (auto opened = waitUntil("the menu " + menuTitle.toStdString(),
                                [&] { return menu && menu->isVisible(); });
        !opened)
        return opened;
    return chooseIn(menu, command);
}

Journey::Assertion Journey::chooseFromContextMenu(QWidget* widget, QPoint at, const QString& command) {
    if (!widget) return testing::AssertionFailure() << "nothing to open a context menu on";
    // What a right click there makes the window system deliver.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    // The event is delivered synchronously. The menu it opens is then found as the application's
    // active popup, polled until it is visible.
    QApplication::sendEvent(widget, &event);
    QPointer<QMenu> menu;
    if (auto opened = waitUntil("a context menu", [&] {
            menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            return menu && menu->isVisible();
        });
        !opened)
        return opened;
    return chooseIn(menu, command);
}

Journey::Assertion Journey::chooseFromBranchMenu(const std::string& reference, const QString& command) {
    BranchTreeView* tree = branchTree();
    const QModelIndex row = branchRow(reference);
    if (!tree || !row.isValid()) return testing::AssertionFailure() << "no branch row " << reference;
    // The row is scrolled into view first, so its rectangle lies inside the viewport where the
    // event is sent.
    tree->scrollTo(row);
    return chooseFromContextMenu(tree->viewport(), tree->visualRect(row).center(), command);
}

Journey::Assertion Journey::chooseFromButtonMenu(QAbstractButton* button, QMenu* menu, const QString& command) {
    if (!menu) return testing::AssertionFailure() << "no menu";
    // click waits for the button to be visible, enabled and reachable before pressing it.
    if (auto clicked = click(button); !clicked) return clicked;
    QPointer<QMenu> opened = menu;
    if (auto shown = waitUntil("the menu", [&] { return opened && opened->isVisible(); }); !shown) return shown;
    return chooseIn(opened, command);
}

Journey::Assertion Journey::useTool(GraphToolbar::Tool tool) {
    GraphToolbar* bar = toolbar();
    if (!bar) return testing::AssertionFailure() << "no toolbar";
    QPointer<PlainButton> button = bar->button(tool);
    const std::string title = button->text().toStdString();
    if (auto ready = waitUntil("the tool " + title + " to be enabled",
                               [&] { return button && button->isEnabled(); });
        !ready)
        return ready;
    // A hidden tool is chosen from the overflow menu by the button's own text, so the menu entry
    // must carry the same text.
    if (button->isVisible()) return click(button);
    return chooseFromButtonMenu(bar->moreButton(), bar->moreMenu(), button->text());
}

Journey::Assertion Journey::click(QAbstractButton* button) {
    if (!button) return testing::AssertionFailure() << "no such button";
    // The QPointer turns a button deleted during the wait, such as by a reload, into a failure
    // instead of a dangling pointer.
    QPointer<QAbstractButton> guarded = button;
    if (auto ready = waitUntil("the button " + button->text().toStdString() + " to be enabled",
                               [&] { return guarded && guarded->isVisible() && guarded->isEnabled(); });
        !ready)
        return ready;
    // A person clicks what the window shows: the middle of a button cut by
    // its ancestors (a row too narrow, a scroll area that has not scrolled to
    // it) is out of their reach. A layout still settling gets a moment.
    const auto reachable = [&] {
        return guarded && LayoutCheck::visiblePart(guarded).contains(guarded->rect().center());
    };
    // Reachability is checked once straight away, then polled for up to one second.
    if (!reachable() && !QTest::qWaitFor(reachable, 1000)) {
        if (!guarded) return testing::AssertionFailure() << "the button went away";
        const QRect shown = LayoutCheck::visiblePart(guarded);
        return testing::AssertionFailure()
               << "the button " << guarded->text().toStdString()
               << " lies outside the visible part of its window: "
               << (shown.isEmpty() ? std::string("none of it") : "only " + testing::PrintToString(shown))
               << " of its " << testing::PrintToString(guarded->rect()) << " shows";
    }
    // With no position given, QTest clicks the middle of the widget.
    QTest::mouseClick(button, Qt::LeftButton);
    return testing::AssertionSuccess();
}

namespace {

QPoint rowCentre(QAbstractItemView* view, const QModelIndex& index) {
    // Scrolling comes first, so the rectangle returned lies in the viewport's current coordinates.
    view->scrollTo(index);
    return view->visualRect(index).center();
}

}  // namespace

Journey::Assertion Journey::clickRow(QAbstractItemView* view, const QModelIndex& index) {
    if (!view || !index.isValid()) return testing::AssertionFailure() << "no such row";
    // Item views take mouse events on their viewport, not on the view itself.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rowCentre(view, index));
    return testing::AssertionSuccess();
}

Journey::Assertion Journey::doubleClickRow(QAbstractItemView* view, const QModelIndex& index) {
    if (!view || !index.isValid()) return testing::AssertionFailure() << "no such row";
    const QPoint at = rowCentre(view, index);
    // The press and release of the first click, then the second press that
    // the window system reports as a double click, and its release.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at);
    return testing::AssertionSuccess();
}

Journey::Assertion Journey::dragRow(QAbstractItemView* view, const QModelIndex& from,
                                    const QModelIndex& to) {
    if (!view || !from.isValid() || !to.isValid()) return testing::AssertionFailure() << "no such rows";
    QWidget* viewport = view->viewport();
    const QPoint start = rowCentre(view, from);
    // The carried copy holds every format's bytes, so the drop events do not depend on the
    // lifetime of the view's drag object.
    QMimeData carried;
    const auto carry = [&](const QMimeData& data) {
        for (const QString& format : data.formats()) carried.setData(format, data.data(format));
    };
    if (QGuiApplication::platformName() == QStringLiteral("offscreen")) {
        QTest::mousePress(viewport, Qt::LeftButton, {}, start);
        // The pointer moves 4 pixels past the drag threshold. For example, a start distance of 10
        // moves it 14 pixels to the right, which is enough for the view to start its drag.
        QTest::mouseMove(viewport, start + QPoint(QApplication::startDragDistance() + 4, 0));
        // The platform has run the drag the view started; its object lingers
        // until events are processed again.
        const auto drags = view->findChildren<QDrag*>();
        // The newest QDrag child is taken as the drag just started.
        QPointer<QDrag> drag = drags.isEmpty() ? nullptr : drags.back();
        if (!drag || !drag->mimeData()) {
            // The button is released so no press is left held after the failure.
            QTest::mouseRelease(viewport, Qt::LeftButton, {}, start);
            return testing::AssertionFailure() << "the row started no drag";
        }
        carry(*drag->mimeData());
    } else {
        // A window system's drag runs until the real pointer lets go; what
        // the row hands its drag is carried instead.
        const std::unique_ptr<QMimeData> data(view->model()->mimeData({from}));
        if (!data) return testing::AssertionFailure() << "the row has nothing to drag";
        carry(*data);
        QTest::mousePress(viewport, Qt::LeftButton, {}, start);
    }
    // The target's centre is measured only after the source was pressed, because scrolling to `to`
    // can move the rows.
    const QPoint end = rowCentre(view, to);
    QDragEnterEvent enter(end, Qt::CopyAction, &carried, Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(end, Qt::CopyAction, &carried, Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &move);
    // Only a move the view accepts is followed by a drop; in either case the button is released
    // afterwards.
    const bool welcome = move.isAccepted();
    QDropEvent drop(QPointF(end), Qt::CopyAction, &carried, Qt::LeftButton, {});
    if (welcome) QApplication::sendEvent(viewport, &drop);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, end);
    if (!welcome) return testing::AssertionFailure() << "the row refused the drag";
    // A welcome drag whose drop is then refused is reported separately from a refused drag.
    if (!drop.isAccepted()) return testing::AssertionFailure() << "the row refused the drop";
    return testing::AssertionSuccess();
}

Journey::Assertion Journey::doubleClick(QAbstractButton* button, const std::string& between,
                                        const std::function<bool()>& condition) {
    if (!button) return testing::AssertionFailure() << "no such button";
    QWidget* window = button->window();
    // The spot is recorded in window coordinates before the first click, so a button that a reload
    // puts at the same place can be found afterwards.
    const QPoint spot = button->mapTo(window, button->rect().center());
    if (auto clicked = click(button); !clicked) return clicked;
    const auto buttonThere = [&] {
        // childAt returns the deepest widget there. It counts only when that widget is itself an
        // enabled button.
        auto* there = qobject_cast<QAbstractButton*>(window->childAt(spot));
        return there && there->isEnabled() ? there : nullptr;
    };
    if (auto came = waitUntil(between + ", and a button to press", [&] {
            return condition() && buttonThere();
        });
        !came)
        return came;
    // The button is looked up again after the wait, because it may be a new one, and the spot is
    // mapped into its own coordinates.
    QAbstractButton* second = buttonThere();
    const QPoint at = second->mapFrom(window, spot);
    QTest::mouseDClick(second, Qt::LeftButton, {}, at);
    QTest::mouseRelease(second, Qt::LeftButton, {}, at);
    return testing::AssertionSuccess();
}

Journey::Assertion Journey::pointAtRowButton(QAbstractItemView* view, const QModelIndex& index,
                                             RowActions& actions, QAbstractButton* button) {
    if (!view || !index.isValid() || !button) return testing::AssertionFailure() << "no such row or button";
    movePointer(view->viewport(), rowCentre(view, index));
    // The wait ends once the hover buttons report this row, `shown()` equals 1, and the given
    // button is visible.
    return waitUntil("the row's buttons", [&] {
        return actions.row() == index && actions.shown() == 1 && button->isVisible();
    });
}

Journey::Assertion Journey::clickRowButton(QAbstractItemView* view, const QModelIndex& index,
                                           RowActions& actions, QAbstractButton* button) {
    if (auto shown = pointAtRowButton(view, index, actions, button); !shown) return shown;
    return click(button);
}

Journey::Assertion Journey::bringOntoScreen(const QWidget* widget) const {
    if (!widget) return testing::AssertionFailure() << "nothing to bring onto the screen";
    // The target is the available part of the screen the main window is on.
    const QRect screen = window()->screen()->availableGeometry();
    const auto placed = [&] {
        // The size is capped at the screen's size, so a widget wider than the screen counts as on
        // screen once its top-left part fits.
        return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size().boundedTo(screen.size()));
    };
    // The platform may place the frame, not the window, where it is told:
    // each move measures again.
    for (int attempt = 0; attempt < 3 && !screen.contains(placed()); ++attempt) {
        const QRect now = placed();
        // clamp gives 0 when the widget already lies within the screen, and otherwise the least
        // shift that fits it. For example, on a screen spanning x 0 to 1279, a widget at -200 to
        // 1079 shifts by 200. Because the size is capped, the lower bound never exceeds the upper
        // one.
        const QPoint shift(std::clamp(0, screen.left() - now.left(), screen.right() - now.right()),
                           std::clamp(0, screen.top() - now.top(), screen.bottom() - now.bottom()));
        window()->move(window()->pos() + shift);
        (void)QTest::qWaitFor([&] { return placed() != now; }, 1000);
    }
    if (screen.contains(placed())) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the widget stays at " << testing::PrintToString(placed())
                                       << ", off the screen " << testing::PrintToString(screen);
}

Journey::Assertion Journey::clickGraphRow(const QString& subject) {
    CommitGraphView* view = graph();
    if (!view) return testing::AssertionFailure() << "no commit graph";
    const int row = graphRow(subject);
    if (row < 0) return testing::AssertionFailure() << "no graph row " << subject.toStdString();
    // The click goes to the middle of the row's rectangle; the view is not scrolled first.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->rowRect(row).center());
    return testing::AssertionSuccess();
}

Journey::Assertion Journey::type(QWidget* field, const QString& text) {
    if (!field) return testing::AssertionFailure() << "no field to type into";
    // A hidden or disabled field fails instead of silently ignoring keys.
    if (!field->isVisible() || !field->isEnabled())
        return testing::AssertionFailure() << "the field " << field->objectName().toStdString()
                                           << " takes no typing";
    // Focus is set first so the keys reach this field.
    field->setFocus(Qt::MouseFocusReason);
    // Select-all followed by Delete clears any existing text before typing.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
    // Lines are typed with Return between them, so "a\nb" becomes a, Return, b. A trailing newline
    // ends with Return.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype line = 0; line < lines.size(); ++line) {
        if (line > 0) QTest::keyClick(field, Qt::Key_Return);
        QTest::keyClicks(field, lines[line]);
    }
    return testing::AssertionSuccess();
}

void Journey::picture(const QString& name) const {
    // Without the environment variable, no picture is taken.
    if (!std::getenv("TARNWICK_SCREENSHOTS")) return;
    QCoreApplication::processEvents();  // pending layouts and paints
    // On a real display the whole screen is captured, popups included.
    if (QGuiApplication::platformName() != QStringLiteral("offscreen")) {
        saveScreenScreenshot(name);
        return;
    }
    if (window()) saveScreenshot(window(), name);
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && qobject_cast<Sheet*>(top)) saveScreenshot(top, name + "-sheet");
}

std::string git(const FixtureRepository& repository, const std::vector<std::string>& arguments) {
    return git(repository.path(), arguments);
}

std::string git(const std::filesystem::path& folder, const std::vector<std::string>& arguments) {
    std::vector<std::string> command{"git"};
    // The arguments follow "git" in order and run in `folder`.
    command.insert(command.end(), arguments.begin(), arguments.end());
    const ProcessResult result = runProcess(command, folder);
    if (result.status != 0) {
        // The failure is non-fatal; an empty string is returned so the test goes on to its own
        // checks.
        ADD_FAILURE() << "git failed in " << folder << ": " << result.error;
        return {};
    }
    std::string output = result.output;
    // Only one final line break is removed, so "abc\n\n" becomes "abc\n".
    if (!output.empty() && output.back() == '\n') output.pop_back();
    return output;
}
