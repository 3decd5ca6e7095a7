#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDragEnterEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "app/Background.h"
#include "app/FakeFolderChooser.h"
#include "app/FakeWorkspaceBackend.h"
#include "app/Preferences.h"
#include "app/Workspace.h"
#include "app/WorkspaceBackend.h"
#include "support/FixtureRepository.h"
#include "support/qt/Pointer.h"
#include "ui/browser/BranchGroups.h"
#include "ui/browser/BranchTreeModel.h"
#include "ui/browser/BranchTreeView.h"
#include "ui/browser/BrowserListPage.h"
#include "ui/browser/RepositoryBrowser.h"
#include "ui/kit/RowActions.h"
#include "ui/workspace/WorkspaceView.h"

// A working repository cloned from the bare "origin", with a second bare
// remote "upstream":
//   local   feature/login (tracks origin), main (checked out, one commit
//           ahead of origin/main), topic (two unpublished commits)
//   origin  feature/api/orders, feature/login, main
//   upstream main
// main and topic have both moved on since topic left main.
struct BrowsedRepositories {
    FixtureRepository origin = FixtureRepository::createBare("main", "origin.git");
    FixtureRepository upstream = FixtureRepository::createBare("main", "upstream.git");
    FixtureRepository repo = FixtureRepository::publishedClone(origin, [](const auto& work) {
        work.switchToNewBranch("feature/login");
        work.commitFile("login", "form\n", "Login form");
        work.checkout("main");
        work.createBranch("feature/api/orders");
    });

    BrowsedRepositories() {
        repo.git({"branch", "-q", "--track", "feature/login", "origin/feature/login"});
        repo.switchToNewBranch("topic");
        repo.commitFile("topic", "1\n", "Topic one");
        repo.commitFile("topic", "2\n", "Topic two");
        repo.checkout("main");
        repo.commitFile("main", "more\n", "Main moves on");
        repo.addRemote("upstream", upstream.url());
        repo.git({"push", "-q", "upstream", "main"});
    }
};

// The main window's content over a repository, with the browser column.
class BrowserTest : public testing::Test {
protected:
    void TearDown() override {
        if (fake) fake->releaseAll();
        view.reset();
        workspace.reset();
        EXPECT_TRUE(settle());
    }

    static bool settle() {
        return QTest::qWaitFor([] { return Background::jobsInFlight() == 0; }, 30000);
    }

    // Shows the window over `repository` and reads it; with `backend` (a
    // fake) the test answers git's calls itself.
    void open(const FixtureRepository& repository,
              std::shared_ptr<WorkspaceBackend> backend = std::make_shared<GitWorkspaceBackend>()) {
        preferences->setStringList("repositories", {repository.path().string()});
        workspace = std::make_unique<Workspace>(preferences, std::move(backend), chooser);
        view = std::make_unique<WorkspaceView>(*workspace, preferences);
        view->resize(1400, 800);
        parkPointer();
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        workspace->refresh();
        ASSERT_TRUE(settle());
    }

    // A fake git seam that runs git unless a test holds a function.
    std::shared_ptr<FakeWorkspaceBackend> useFake() {
        fake = std::make_shared<FakeWorkspaceBackend>();
        fake->useGit();
        return fake;
    }

    RepositoryBrowser* browser() const {
        for (auto* each : view->findChildren<RepositoryBrowser*>())
            if (each->isVisibleTo(view.get())) return each;
        return nullptr;
    }
    BranchGroups& groups() const { return *browser()->branchGroups(); }
    BranchTreeView& tree() const { return *groups().view(); }
    BranchTreeModel& model() const { return groups().model(); }
    QModelIndex row(const std::string& reference) const {
        return model().indexOfReference(reference);
    }

    QPoint centre(const QModelIndex& index) const {
        tree().scrollTo(index);
        return tree().visualRect(index).center();
    }
    void click(const QModelIndex& index) const {
        QTest::mouseClick(tree().viewport(), Qt::LeftButton, {}, centre(index));
    }
    void doubleClick(const QModelIndex& index) const {
        const QPoint at = centre(index);
        QTest::mouseClick(tree().viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(tree().viewport(), Qt::LeftButton, {}, at);
    }

    // Moves a drag of `data` over `target`; whether the row would take it.
    bool dragOver(const QMimeData& data, const QModelIndex& target) const {
        QWidget* viewport = tree().viewport();
        const QPoint at = centre(target);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &move);
        return move.isAccepted();
    }

    // Drops `data` on `target` the way a drag ends there; whether it was taken.
    bool drop(const QMimeData& data, const QModelIndex& target) const {
        QWidget* viewport = tree().viewport();
        const QPoint at = centre(target);
        dragOver(data, target);
        QDropEvent event(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &event);
        return event.isAccepted();
    }
    bool drop(const QModelIndex& source, const QModelIndex& target) const {
        const std::unique_ptr<QMimeData> data(model().mimeData({source}));
        return data && drop(*data, target);
    }

    // The rows a person sees, top to bottom: indented by depth, a branch's
    // badge as "^n" (or "^"), "*" on the one shown selected.
    std::vector<std::string> shownRows() const {
        std::vector<std::string> rows;
        for (QModelIndex index = model().index(0, 0); index.isValid();
             index = tree().indexBelow(index)) {
            std::string text(2 * index.data(BranchTreeModel::DepthRole).toInt(), ' ');
            text += index.data().toString().toStdString();
            if (index.data(BranchTreeModel::BadgeRole).toBool()) {
                const int outgoing = index.data(BranchTreeModel::OutgoingRole).toInt();
                text += " ^" + (outgoing > 0 ? std::to_string(outgoing) : std::string());
            }
            if (index.data(BranchTreeModel::SelectedRole).toBool()) text += " *";
            rows.push_back(text);
        }
        return rows;
    }

    // Rests the pointer on a row of the Stashes or Tags page until its hover
    // buttons stand in place.
    static void hoverRow(const BrowserListPage& page, int row) {
        QListView* list = page.view();
        const QModelIndex index = list->model()->index(row, 0);
        list->scrollTo(index);
        const QRect rect = list->visualRect(index);
        const QPoint at = rect.center() - QPoint(rect.width() / 4, 0);
        // Two moves: a pointer already resting at `at` (its row's buttons gone
        // while an alert was up) would otherwise get no move event at all.
        QTest::mouseMove(list->viewport(), at + QPoint(1, 0));
        QTest::mouseMove(list->viewport(), at);
        EXPECT_TRUE(QTest::qWaitFor([&] { return page.rowActions().shown() == 1; }, 5000))
            << "no hover buttons on row " << row;
    }
    static void clickRow(const BrowserListPage& page, int row) {
        QListView* list = page.view();
        const QModelIndex index = list->model()->index(row, 0);
        list->scrollTo(index);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
    }
    // The hover button named `name` on the row the pointer rests on.
    static QAbstractButton* rowButton(const BrowserListPage& page, const char* name) {
        return page.rowActions().bar()->findChild<QAbstractButton*>(QString::fromLatin1(name));
    }
    // Answers an alert with its button titled `title`.
    static void answer(QMessageBox* box, const QString& title) {
        ASSERT_NE(box, nullptr);
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() != title) continue;
            button->click();
            return;
        }
        FAIL() << "no button " << title.toStdString();
    }

    static std::string trimmed(std::string text) {
        while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
        return text;
    }

    std::shared_ptr<MemoryPreferences> preferences = std::make_shared<MemoryPreferences>();
    std::shared_ptr<FakeFolderChooser> chooser = std::make_shared<FakeFolderChooser>();
    std::shared_ptr<FakeWorkspaceBackend> fake;
    std::unique_ptr<Workspace> workspace;
    std::unique_ptr<WorkspaceView> view;
};

// The item of `menu` titled `title`; none when it has none.
inline QAction* menuAction(QMenu& menu, const QString& title) {
    for (QAction* action : menu.actions())
        if (action->text() == title) return action;
    return nullptr;
}

// Chooses an item of a branch row's context menu.
inline void choose(BranchGroups& groups, const QModelIndex& row, const QString& title) {
    QMenu* menu = groups.contextMenu(row);
    ASSERT_NE(menu, nullptr);
    QAction* action = menuAction(*menu, title);
    ASSERT_NE(action, nullptr) << title.toStdString();
    action->trigger();
    delete menu;
}
