#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QStringList>

#include "git/command/Status.h"
#include "support/Changes.h"
#include "support/Conflicts.h"
#include "support/FixtureRepository.h"
#include "ui/kit/FileChangeRow.h"
#include "ui/workspace/WorkingChangesModel.h"

namespace {

Change unstaged(const std::string& path, char code = 'M') {
    return Change{.path = path, .code = code, .area = Change::Area::unstaged};
}

// Everything the model reports, in order, in a short notation:
// "insert 0-1", "remove 2-2", "move 3>0", "change 1", "reset".
class ReportLog {
public:
    explicit ReportLog(WorkingChangesModel& model) {
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, [this](const QModelIndex&, int first, int last) {
            entries << QStringLiteral("insert %1-%2").arg(first).arg(last);
        });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, [this](const QModelIndex&, int first, int last) {
            entries << QStringLiteral("remove %1-%2").arg(first).arg(last);
        });
        QObject::connect(&model, &QAbstractItemModel::rowsMoved,
                         [this](const QModelIndex&, int first, int, const QModelIndex&, int destination) {
                             entries << QStringLiteral("move %1>%2").arg(first).arg(destination);
                         });
        QObject::connect(&model, &QAbstractItemModel::dataChanged,
                         [this](const QModelIndex& from, const QModelIndex& to) {
                             EXPECT_EQ(from, to);
                             entries << QStringLiteral("change %1").arg(from.row());
                         });
        QObject::connect(&model, &QAbstractItemModel::modelReset,
                         [this] { entries << QStringLiteral("reset"); });
    }
    QStringList entries;
};

struct UpdateCase {
    const char* name;
    std::vector<Change> before;
    std::vector<Change> after;
    QStringList reports;
};

void PrintTo(const UpdateCase& c, std::ostream* out) { *out << c.name; }

class WorkingChangesModelUpdate : public testing::TestWithParam<UpdateCase> {};

// A new reading is applied in place: only what came, went, moved or changed
// is reported, and a row still listed keeps its persistent index (which is
// what keeps the view's selection and scroll position).
TEST_P(WorkingChangesModelUpdate, ReportsOnlyWhatChanged) {
    const UpdateCase& c = GetParam();
    WorkingChangesModel model(false);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setRows(c.before);
    std::vector<QPersistentModelIndex> kept;
    for (int row = 0; row < model.rowCount(); ++row) kept.emplace_back(model.index(row));

    ReportLog log(model);
    model.setRows(c.after);

    EXPECT_EQ(model.rows(), c.after);
    EXPECT_EQ(log.entries, c.reports);
    for (std::size_t row = 0; row < kept.size(); ++row) {
        const Change& was = c.before[row];
        const auto still = std::find_if(c.after.begin(), c.after.end(), [&](const Change& now) {
            return now.id() == was.id();
        });
        if (still == c.after.end()) {
            EXPECT_FALSE(kept[row].isValid()) << was.path;
        } else {
            ASSERT_TRUE(kept[row].isValid()) << was.path;
            EXPECT_EQ(model.change(kept[row]).id(), was.id());
        }
    }
}

const Change a = unstaged("a"), b = unstaged("b"), c = unstaged("c"), d = unstaged("d"),
             e = unstaged("e");

INSTANTIATE_TEST_SUITE_P(
    Cases, WorkingChangesModelUpdate,
    testing::Values(
        UpdateCase{"Unchanged", {a, b, c}, {a, b, c}, {}},
        UpdateCase{"CodeChanged", {a, b, c}, {a, unstaged("b", 'D'), c}, {"change 1"}},
        UpdateCase{"OneGone", {a, b, c}, {a, c}, {"remove 1-1"}},
        UpdateCase{"RunsGone", {a, b, c, d, e}, {c}, {"remove 3-4", "remove 0-1"}},
        UpdateCase{"RunsCome", {b, d}, {a, b, c, d, e}, {"insert 0-0", "insert 2-2", "insert 4-4"}},
        UpdateCase{"FromEmpty", {}, {a, b, c}, {"insert 0-2"}},
        UpdateCase{"ToEmpty", {a, b}, {}, {"remove 0-1"}},
        // The same path in another area is another row.
        UpdateCase{"AreaChanged",
                   {a, b},
                   {a, Change{.path = "b", .code = '?', .area = Change::Area::untracked}},
                   {"remove 1-1", "insert 1-1"}},
        UpdateCase{"Reordered", {a, b, c}, {c, a, b}, {"move 2>0"}},
        UpdateCase{"Mixed", {a, b, c, d}, {d, e, unstaged("a", 'A'), c},
                   {"remove 1-1", "move 2>0", "insert 1-1", "change 2"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WorkingChangesModel, SplitsARealReadingIntoTheTwoListsInStatusOrder) {
    const auto fixture = FixtureRepository::create();
    fixture.write("both.txt", "1\n");
    fixture.write("old.txt", "old\n");
    fixture.write("plain.txt", "1\n");
    fixture.commit("Base");
    fixture.write("both.txt", "2\n");
    fixture.git({"add", "both.txt"});
    fixture.write("both.txt", "3\n");
    fixture.git({"mv", "old.txt", "new.txt"});
    fixture.write("plain.txt", "2\n");
    fixture.write("untracked.txt", "new\n");
    const auto changes = Git::workingChanges(fixture.repository()).changes;

    const auto shown = [](const WorkingChangesModel& model) {
        QStringList rows;
        for (int row = 0; row < model.rowCount(); ++row) {
            const QModelIndex index = model.index(row);
            rows << index.data(FileChangeRow::StatusRole).toString() + QStringLiteral(" ") +
                        index.data().toString();
        }
        return rows;
    };
    WorkingChangesModel unstagedList(false), stagedList(true);
    unstagedList.update(changes);
    stagedList.update(changes);

    EXPECT_EQ(shown(unstagedList), (QStringList{"Modified both.txt", "Modified plain.txt",
                                                "Added untracked.txt"}));
    EXPECT_EQ(shown(stagedList), (QStringList{"Modified both.txt", "Renamed old.txt → new.txt"}));
    // The file listed in both is two rows, told apart by every field.
    EXPECT_EQ(unstagedList.rowOf(changeWithId(fixture, "unstaged:both.txt")), 0);
    EXPECT_EQ(unstagedList.rowOf(changeWithId(fixture, "staged:both.txt")), -1);
    EXPECT_EQ(stagedList.rowOf(changeWithId(fixture, "staged:both.txt")), 0);
}

TEST(WorkingChangesModel, ConflictsAreListedWithTheUnstagedChanges) {
    const auto fixture = FixtureRepository::create();
    mergeStoppedOnConflict(fixture, "shared.txt");

    WorkingChangesModel unstagedList(false), stagedList(true);
    const auto changes = Git::workingChanges(fixture.repository()).changes;
    unstagedList.update(changes);
    stagedList.update(changes);

    ASSERT_EQ(unstagedList.rowCount(), 1);
    EXPECT_EQ(unstagedList.index(0).data(FileChangeRow::StatusRole).toString(),
              QStringLiteral("Conflict"));
    ASSERT_EQ(stagedList.rowCount(), 1);
    EXPECT_EQ(stagedList.index(0).data().toString(), QStringLiteral("feature.txt"));
}

struct HistoryCase {
    const char* name;
    Change change;
    std::vector<Change> changes;
    std::string path;
};

void PrintTo(const HistoryCase& c, std::ostream* out) { *out << c.name; }

class HistoryPath : public testing::TestWithParam<HistoryCase> {};

TEST_P(HistoryPath, FollowsTheFileUnderItsNameBeforeARename) {
    EXPECT_EQ(historyPath(GetParam().change, GetParam().changes), GetParam().path);
}

const Change stagedRename{
    .path = "new", .originalPath = "old", .code = 'R', .area = Change::Area::staged};
const Change editOfRenamed = unstaged("new");
const Change stagedCopy{
    .path = "new", .originalPath = "source", .code = 'C', .area = Change::Area::staged};

INSTANTIATE_TEST_SUITE_P(
    Cases, HistoryPath,
    testing::Values(HistoryCase{"Plain", unstaged("a"), {unstaged("a")}, "a"},
                    HistoryCase{"StagedRename", stagedRename, {stagedRename}, "old"},
                    HistoryCase{"EditOfStagedRename", editOfRenamed, {stagedRename, editOfRenamed},
                                "old"},
                    // Only a rename carries the file's earlier name; a copy's
                    // source is another file.
                    HistoryCase{"EditOfStagedCopy", editOfRenamed, {stagedCopy, editOfRenamed},
                                "new"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
