#include <gtest/gtest.h>

#include <QMimeData>
#include <memory>

#include "support/qt/QtPrinters.h"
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
