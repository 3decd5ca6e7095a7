#include <gmock/gmock.h>

#include <QLocale>
#include <QSignalSpy>
#include <QTest>

#include "app/Background.h"
#include "app/FakeFolderChooser.h"
#include "app/Preferences.h"
#include "app/Workspace.h"
#include "app/WorkspaceBackend.h"
#include "support/FixtureRepository.h"
#include "ui/kit/Tooltip.h"
#include "ui/workspace/RepositoryListModel.h"

namespace {

std::vector<std::string> paths(const std::vector<Repository>& repositories) {
    std::vector<std::string> result;
    for (const auto& repository : repositories) result.push_back(repository.path);
    return result;
}

class RepositoryListModelTest : public testing::Test {
protected:
    void TearDown() override {
        filter.reset();
        model.reset();
        workspace.reset();
        EXPECT_TRUE(settle());
    }

    // A Workspace listing `list`; nothing is read until a test asks.
    void make(const std::vector<std::string>& list) {
        preferences->setStringList("repositories", list);
        workspace = std::make_unique<Workspace>(preferences, std::make_shared<GitWorkspaceBackend>(),
                                                std::make_shared<FakeFolderChooser>());
        model = std::make_unique<RepositoryListModel>(*workspace);
        filter = std::make_unique<RepositoryListFilter>(*model);
    }

    static bool settle() {
        return QTest::qWaitFor([] { return Background::jobsInFlight() == 0; }, 20000);
    }

    QModelIndex sourceRow(const std::string& path) const {
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->repository(row).path == path) return model->index(row);
        return {};
    }

    std::shared_ptr<MemoryPreferences> preferences = std::make_shared<MemoryPreferences>();
    std::unique_ptr<Workspace> workspace;
    std::unique_ptr<RepositoryListModel> model;
    std::unique_ptr<RepositoryListFilter> filter;
};

TEST_F(RepositoryListModelTest, OrdersByNameLikeAFileBrowserAndFiltersByNameOnly) {
    make({"/w/repo10", "/w/Repo2", "/w/repo1", "/Users/b/app", "/Users/c/APP", "/Users/a/app",
          "/w/Billing-API", "/work/api/server", "/w/my repo"});
    // The C locale, where a collator would compare digits one by one.
    ASSERT_EQ(QLocale().language(), QLocale::C);

    const std::vector<std::pair<QString, std::vector<std::string>>> cases{
        // Equal names (case ignored) stand in the order of their paths.
        {"", {"/Users/a/app", "/Users/b/app", "/Users/c/APP", "/w/Billing-API", "/w/my repo",
              "/w/repo1", "/w/Repo2", "/w/repo10", "/work/api/server"}},
        // Only the folder's name is searched, not the rest of the path.
        {"api", {"/w/Billing-API"}},
        {"REPO", {"/w/my repo", "/w/repo1", "/w/Repo2", "/w/repo10"}},
        // Taken as typed: a lone space is not trimmed away.
        {" ", {"/w/my repo"}},
        {"repo1", {"/w/repo1", "/w/repo10"}},
        {"nothing matches", {}},
        {"", {"/Users/a/app", "/Users/b/app", "/Users/c/APP", "/w/Billing-API", "/w/my repo",
              "/w/repo1", "/w/Repo2", "/w/repo10", "/work/api/server"}},
    };
    for (const auto& [search, expected] : cases) {
        filter->setSearch(search);
        EXPECT_EQ(paths(filter->visibleRepositories()), expected) << search.toStdString();
    }
}

// Folders whose names differ in a control character never look alike, in
// the row nor in its tooltip; none reorders the text around it.
TEST_F(RepositoryListModelTest, ShowsControlCharactersInNamesAsEscapes) {
    make({"/w/new\nline", "/w/newline", "/w/tab\tbed", "/w/bidi\u202Eevil", "/w/nel\u0085"});
    const struct {
        std::string path;
        QString name;
        QString shownPath;
    } cases[] = {
        {"/w/new\nline", QStringLiteral("new\\nline"), QStringLiteral("/w/new\\nline")},
        {"/w/newline", QStringLiteral("newline"), QStringLiteral("/w/newline")},
        {"/w/tab\tbed", QStringLiteral("tab\\tbed"), QStringLiteral("/w/tab\\tbed")},
        {"/w/bidi\u202Eevil", QStringLiteral("bidi\\u202Eevil"), QStringLiteral("/w/bidi\\u202Eevil")},
        {"/w/nel\u0085", QStringLiteral("nel\\u0085"), QStringLiteral("/w/nel\\u0085")},
    };
    for (const auto& c : cases) {
        const QModelIndex row = sourceRow(c.path);
        EXPECT_EQ(row.data(Qt::DisplayRole).toString(), c.name) << c.path;
        EXPECT_TRUE(row.data(TooltipRole).value<TooltipContent>().text.startsWith(c.shownPath)) << c.path;
    }
    // The search matches the name as it is, not its escapes.
    filter->setSearch(QStringLiteral("bidi\u202Eevil"));
    EXPECT_EQ(paths(filter->visibleRepositories()), std::vector<std::string>{"/w/bidi\u202Eevil"});
    filter->setSearch(QStringLiteral("u202E"));
    EXPECT_TRUE(filter->visibleRepositories().empty());
}

TEST_F(RepositoryListModelTest, TypingChangesOnlyTheRowsThatStartOrStopMatching) {
    make({"/w/alpha", "/w/beta", "/w/gamma", "/w/delta"});
    QSignalSpy resets(filter.get(), &QAbstractItemModel::modelReset);
    QSignalSpy layouts(filter.get(), &QAbstractItemModel::layoutChanged);
    QSignalSpy removed(filter.get(), &QAbstractItemModel::rowsRemoved);

    filter->setSearch("l");
    filter->setSearch("lt");
    filter->setSearch("l");

    EXPECT_EQ(paths(filter->visibleRepositories()),
              (std::vector<std::string>{"/w/alpha", "/w/delta"}));
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(layouts.count(), 0);
    EXPECT_GE(removed.count(), 1);
}

TEST(RepositoryListTexts, SummaryAndTooltipNameEachCountAboveZero) {
    const std::vector<std::tuple<int, int, QString>> cases{
        {0, 0, ""},
        {1, 0, "1 uncommitted file"},
        {3, 0, "3 uncommitted files"},
        {0, 1, "1 outgoing commit"},
        {0, 2, "2 outgoing commits"},
        {1, 1, "1 uncommitted file\n1 outgoing commit"},
        {2, 2, "2 uncommitted files\n2 outgoing commits"},
    };
    for (const auto& [uncommitted, outgoing, expected] : cases) {
        const QString summary = RepositoryListModel::summary(uncommitted, outgoing);
        EXPECT_EQ(summary, expected) << uncommitted << " " << outgoing;
        EXPECT_EQ(RepositoryListModel::tooltip("/w/r", summary),
                  expected.isEmpty() ? QString("/w/r") : "/w/r\n" + expected);
    }
}

// Badges come from git's own counts; a new count repaints that row alone.
TEST_F(RepositoryListModelTest, BadgesFollowTheCountsAndChangeOnlyTheirRow) {
    const auto busy = FixtureRepository::create("main", "busy");
    busy.commitFile("a.txt", "a\n", "First");  // no remote: one outgoing commit
    busy.write("b.txt", "b\n");
    const auto quiet = FixtureRepository::create("main", "quiet");
    make({quiet.path().string(), busy.path().string()});

    const QModelIndex row = sourceRow(busy.path().string());
    EXPECT_EQ(row.data(RepositoryListModel::SummaryRole).toString(), QString());
    EXPECT_EQ(row.data(TooltipRole).value<TooltipContent>().text,
              QString::fromStdString(busy.path().string()));

    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
    workspace->refreshRepositoryBadges(std::nullopt);
    ASSERT_TRUE(settle());

    EXPECT_EQ(row.data(RepositoryListModel::UncommittedRole).toInt(), 1);
    EXPECT_EQ(row.data(RepositoryListModel::OutgoingRole).toInt(), 1);
    EXPECT_EQ(row.data(RepositoryListModel::SummaryRole).toString(),
              QString("1 uncommitted file\n1 outgoing commit"));
    const QString tooltip =
        QString::fromStdString(busy.path().string()) + "\n1 uncommitted file\n1 outgoing commit";
    EXPECT_EQ(row.data(TooltipRole).value<TooltipContent>().text, tooltip);
    EXPECT_EQ(row.data(Qt::AccessibleDescriptionRole).toString(), tooltip);
    ASSERT_GE(changed.count(), 1);
    for (const auto& signal : changed) {
        EXPECT_EQ(signal[0].toModelIndex(), row);
        EXPECT_EQ(signal[1].toModelIndex(), row);
    }
}

TEST_F(RepositoryListModelTest, FollowsAdditionsRemovalsAndTheActiveRepositoryInPlace) {
    make({"/w/a", "/w/b", "/w/c"});
    QSignalSpy resets(model.get(), &QAbstractItemModel::modelReset);
    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);

    EXPECT_TRUE(sourceRow("/w/a").data(RepositoryListModel::ActiveRole).toBool());
    workspace->select(Repository{"/w/c"});
    EXPECT_FALSE(sourceRow("/w/a").data(RepositoryListModel::ActiveRole).toBool());
    EXPECT_TRUE(sourceRow("/w/c").data(RepositoryListModel::ActiveRole).toBool());
    EXPECT_EQ(changed.count(), 2);

    workspace->remove(Repository{"/w/b"});
    workspace->addAndSelect(Repository{"/w/0"});
    ASSERT_TRUE(settle());

    EXPECT_EQ(resets.count(), 0);
    std::vector<std::string> rows;
    for (int row = 0; row < model->rowCount(); ++row) rows.push_back(model->repository(row).path);
    EXPECT_EQ(rows, (std::vector<std::string>{"/w/a", "/w/c", "/w/0"}));
    EXPECT_EQ(paths(filter->visibleRepositories()),
              (std::vector<std::string>{"/w/0", "/w/a", "/w/c"}));
    EXPECT_TRUE(sourceRow("/w/0").data(RepositoryListModel::ActiveRole).toBool());
}

}  // namespace
