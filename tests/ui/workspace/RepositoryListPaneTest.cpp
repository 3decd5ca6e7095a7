#include <gmock/gmock.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QTest>

#include "support/FixtureRepository.h"
#include "support/Process.h"
#include "ui/kit/PlainButton.h"
#include "ui/kit/Tooltip.h"
#include "ui/workspace/RepositoryListModel.h"
#include "ui/workspace/RepositoryListPane.h"
#include "ui/workspace/WorkspaceViewFixture.h"

namespace {

class RepositoryListPaneTest : public WorkspaceViewTest {
protected:
    RepositoryListPane* pane() const { return visible<RepositoryListPane>(); }

    // The centre of the shown row of `repository`.
    QPoint rowCentre(const Repository& repository) const {
        QListView* list = pane()->list();
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            const QModelIndex index = list->model()->index(row, 0);
            if (index.data(RepositoryListModel::PathRole).toString().toStdString() == repository.path)
                return list->visualRect(index).center();
        }
        ADD_FAILURE() << repository.path << " is not shown";
        return {};
    }

    // Opens the row's context menu, as a right click does.
    QMenu* contextMenu(const Repository& repository) const {
        QListView* list = pane()->list();
        const QPoint at = rowCentre(repository);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &event);
        return pane()->findChild<QMenu*>(QStringLiteral("repositoryMenu"));
    }

    static QStringList texts(const QMenu* menu) {
        QStringList result;
        for (const QAction* action : menu->actions()) result << action->text();
        return result;
    }

    // The repositories the list preference holds, as git-independent text.
    QStringList storedList() const {
        return preferences->value(QStringLiteral("repositories")).toStringList();
    }
};

TEST_F(RepositoryListPaneTest, AddMenuOpensCreatesOrClones) {
    const auto existing = FixtureRepository::create("main", "existing");
    std::filesystem::create_directories(existing.path() / "sub");
    make({});
    PlainButton* add = pane()->addButton();
    EXPECT_EQ(add->accessibleName(), QStringLiteral("Add repository"));
    EXPECT_EQ(declaredTooltip(add)->text, QStringLiteral("Open, create or clone a repository"));
    QTest::mouseClick(add, Qt::LeftButton);
    EXPECT_TRUE(pane()->addMenu()->isVisible());
    pane()->addMenu()->close();
    EXPECT_EQ(texts(pane()->addMenu()), (QStringList{QStringLiteral("Open Existing Repository…"),
                                                      QStringLiteral("Create Repository…"),
                                                      QStringLiteral("Clone Repository…")}));

    // Opening a subfolder adds the working tree's top-level folder.
    chooser->choices.push_back(FolderChoice{.folder = (existing.path() / "sub").string()});
    pane()->addMenu()->actions()[0]->trigger();
    ASSERT_TRUE(settle());
    const std::string topLevel = existing.git({"rev-parse", "--show-toplevel"});
    EXPECT_EQ(workspace->activeRepository()->path + "\n", topLevel);
    EXPECT_THAT(pane()->visibleRepositories(), testing::ElementsAre(Repository{existing.path()}));

    const auto folder = existing.path().parent_path() / "made";
    std::filesystem::create_directories(folder);
    chooser->choices.push_back(FolderChoice{.folder = folder.string(), .initialBranch = "trunk"});
    pane()->addMenu()->actions()[1]->trigger();
    ASSERT_TRUE(settle());
    ASSERT_EQ(chooser->openings.size(), 2u);
    EXPECT_FALSE(chooser->openings[0].create);
    EXPECT_TRUE(chooser->openings[1].create);
    EXPECT_EQ(runProcess({"git", "symbolic-ref", "HEAD"}, folder).output, "refs/heads/trunk\n");
    EXPECT_EQ(storedList().size(), 2);

    EXPECT_FALSE(workspace->showCloneSheet());
    pane()->addMenu()->actions()[2]->trigger();
    EXPECT_TRUE(workspace->showCloneSheet());
}

TEST_F(RepositoryListPaneTest, ClickingARowMakesItActiveAndTheHeaderFollows) {
    const auto first = FixtureRepository::create("main", "alpha");
    first.commitFile("a.txt", "a\n", "First");
    const auto second = FixtureRepository::create("main", "beta");
    second.commitFile("b.txt", "b\n", "First");
    make({first.repository(), second.repository()});
    ASSERT_TRUE(settle());

    QTest::mouseClick(pane()->list()->viewport(), Qt::LeftButton, {}, rowCentre(second.repository()));
    EXPECT_EQ(workspace->activeRepository(), second.repository());
    EXPECT_EQ(preferences->value(QStringLiteral("activeRepository")).toString().toStdString(),
              second.path().string());
    ASSERT_TRUE(settle());
    EXPECT_THAT(labels("repositoryHeader").toVector(), testing::Contains(QStringLiteral("beta")));

    // The active row again reads it again: its working changes are cleared first.
    QTest::mouseClick(pane()->list()->viewport(), Qt::LeftButton, {}, rowCentre(second.repository()));
    EXPECT_FALSE(workspace->workingChanges().has_value());
    ASSERT_TRUE(settle());
    EXPECT_TRUE(workspace->workingChanges().has_value());
}

TEST_F(RepositoryListPaneTest, RemoveFromListTakesOnlyThatRowOff) {
    const auto first = FixtureRepository::create("main", "alpha");
    const auto second = FixtureRepository::create("main", "beta");
    make({first.repository(), second.repository()});
    ASSERT_TRUE(settle());

    QMenu* menu = contextMenu(second.repository());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(texts(menu), QStringList{QStringLiteral("Remove from List")});
    menu->actions()[0]->trigger();

    EXPECT_THAT(pane()->visibleRepositories(), testing::ElementsAre(first.repository()));
    EXPECT_EQ(storedList(), QStringList{QString::fromStdString(first.path().string())});
    EXPECT_EQ(workspace->activeRepository(), first.repository());
    // Nothing on disk goes with it.
    EXPECT_TRUE(std::filesystem::exists(second.path() / ".git"));

    // The last one leaves the window in its empty state with the list beside it.
    delete menu;
    contextMenu(first.repository())->actions()[0]->trigger();
    ASSERT_TRUE(QTest::qWaitFor([this] { return visible("noRepository") != nullptr; }));
    EXPECT_TRUE(pane()->visibleRepositories().empty());
    EXPECT_FALSE(preferences->value(QStringLiteral("activeRepository")).isValid());
}

TEST_F(RepositoryListPaneTest, FilterTextFiltersPerKeystrokeAndOutlivesTheLayout) {
    const auto billing = FixtureRepository::create("main", "Billing-API");
    const auto server = FixtureRepository::create("main", "server");
    make({server.repository(), billing.repository()});
    ASSERT_TRUE(settle());
    EXPECT_THAT(pane()->visibleRepositories(),
                testing::ElementsAre(billing.repository(), server.repository()));

    QTest::keyClicks(pane()->filterField(), QStringLiteral("api"));
    EXPECT_THAT(pane()->visibleRepositories(), testing::ElementsAre(billing.repository()));
    EXPECT_EQ(view->search(), QStringLiteral("api"));

    // Removing the last listed repository builds a new pane: the text stays.
    contextMenu(billing.repository())->actions()[0]->trigger();
    workspace->remove(server.repository());
    ASSERT_TRUE(QTest::qWaitFor([this] { return visible("noRepository") != nullptr; }));
    EXPECT_EQ(pane()->filterField()->text(), QStringLiteral("api"));
    EXPECT_EQ(pane()->filterField()->placeholderText(), QStringLiteral("Find a repository"));
}

}  // namespace
