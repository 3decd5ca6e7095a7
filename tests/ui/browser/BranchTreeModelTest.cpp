#include <gtest/gtest.h>

#include <QMimeData>
#include <functional>
#include <memory>

#include "support/qt/QtPrinters.h"
#include "ui/browser/BranchRowDelegate.h"
#include "ui/browser/BranchTreeModel.h"

namespace {

TEST(BranchTreeModel, ANameThatIsNotUtf8IsShownDecodedKeepsItsBytesAndIsNoDragSource) {
    const std::string latin1 = "caf\xE9";
    BranchTreeModel model;
    model.setRepositoryPath("/r");
    model.setBranches(
        {.local = {{.tip = "1", .name = latin1}, {.tip = "2", .name = "main", .isCurrent = true}}});

    const QModelIndex odd = model.indexOfReference("refs/heads/" + latin1);
    ASSERT_TRUE(odd.isValid());
    EXPECT_EQ(odd.data().toString(), QStringLiteral("caf\uFFFD"));
    EXPECT_EQ(model.row(odd)->branch.name, latin1);
    EXPECT_TRUE(model.flags(odd).testFlag(Qt::ItemIsDropEnabled));
    EXPECT_FALSE(model.flags(odd).testFlag(Qt::ItemIsDragEnabled));
    EXPECT_EQ(model.mimeData({odd}), nullptr);

    const QModelIndex main = model.indexOfReference("refs/heads/main");
    EXPECT_TRUE(model.flags(main).testFlag(Qt::ItemIsDragEnabled));
    const std::unique_ptr<QMimeData> data(model.mimeData({main}));
    EXPECT_EQ(BranchDragItem::items(*data),
              (std::vector<BranchDragItem>{{"/r", "refs/heads/main"}}));
}

}  // namespace

namespace {

// Each row: its title and how far in its label starts (8 points of page
// padding, then the indentation).
std::vector<std::pair<QString, int>> rowsWithInsets(const BranchTreeModel& model) {
    std::vector<std::pair<QString, int>> rows;
    const std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        for (int row = 0; row < model.rowCount(parent); ++row) {
            const QModelIndex index = model.index(row, 0, parent);
            const auto layout = BranchRowDelegate::layout(QRect(0, 0, 400, 30), QFont(), index);
            rows.emplace_back(index.data().toString(), layout.label.left());
            walk(index);
        }
    };
    walk({});
    return rows;
}

TEST(BranchTreeModel, EmptyListsShowTheirLineOneStepInsideTheirHeader) {
    BranchTreeModel model;
    model.setBranches({});
    EXPECT_EQ(rowsWithInsets(model),
              (std::vector<std::pair<QString, int>>{{QStringLiteral("Local"), 8 + 18 + 4},
                                                    {QStringLiteral("No local branches"), 8 + 36},
                                                    {QStringLiteral("Remote"), 8 + 18 + 4},
                                                    {QStringLiteral("No remotes"), 8 + 36}}));

    // A remote's header carries its symbol in a second box.
    model.setBranches({.local = {{.tip = "1", .name = "main", .isCurrent = true}},
                       .remotes = {{"origin", {}}}});
    EXPECT_EQ(rowsWithInsets(model),
              (std::vector<std::pair<QString, int>>{{QStringLiteral("Local"), 8 + 18 + 4},
                                                    {QStringLiteral("main"), 8 + 36 + 18 + 4},
                                                    {QStringLiteral("Remote"), 8 + 18 + 4},
                                                    {QStringLiteral("origin"), 8 + 18 + 36 + 4},
                                                    {QStringLiteral("No tracked branches"), 8 + 54}}));
}

}  // namespace
