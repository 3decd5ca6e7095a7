#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "support/qt/QtPrinters.h"
#include "ui/kit/EmptyState.h"

namespace {

TEST(EmptyState, ShowsOnlyWhatItIsGivenAndRunsItsAction) {
    EmptyState bare("", QStringLiteral("No commits yet"));
    EXPECT_EQ(bare.findChild<QLabel*>(QStringLiteral("symbol")), nullptr);
    EXPECT_EQ(bare.findChild<QLabel*>(QStringLiteral("description")), nullptr);
    EXPECT_EQ(bare.findChild<QPushButton*>(), nullptr);

    int opened = 0;
    EmptyState full("folder", QStringLiteral("Open a Git repository"), QStringLiteral("<b>not markup</b>"));
    QPushButton* action = full.addAction(QStringLiteral("Open Repository…"), [&] { ++opened; });
    EXPECT_NE(full.findChild<QLabel*>(QStringLiteral("symbol")), nullptr);
    EXPECT_EQ(full.findChild<QLabel*>(QStringLiteral("description"))->textFormat(), Qt::PlainText);
    EXPECT_TRUE(action->isDefault());
    QTest::mouseClick(action, Qt::LeftButton);
    EXPECT_EQ(opened, 1);
}

}  // namespace
