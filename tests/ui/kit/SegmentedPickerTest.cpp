#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QSignalSpy>
#include <QTest>

#include "ui/kit/SegmentedPicker.h"

namespace {

// Only a person's choice of another segment is reported; the caller setting
// the choice, or a click on the chosen segment, is not.
TEST(SegmentedPicker, ReportsOnlyAnotherChoice) {
    SegmentedPicker picker(QStringLiteral("View"),
                           {QStringLiteral("Changes"), QStringLiteral("Side by Side")});
    picker.show();
    QSignalSpy changes(&picker, &SegmentedPicker::currentChanged);
    EXPECT_EQ(picker.current(), 0);
    EXPECT_EQ(picker.accessibleName(), "View");

    QTest::mouseClick(picker.segment(1), Qt::LeftButton);
    QTest::mouseClick(picker.segment(1), Qt::LeftButton);
    EXPECT_EQ(picker.current(), 1);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.front().front().toInt(), 1);

    picker.setCurrent(0);
    EXPECT_EQ(picker.current(), 0);
    EXPECT_TRUE(picker.segment(0)->isChecked());
    QTest::mouseClick(picker.segment(0), Qt::LeftButton);
    EXPECT_EQ(changes.count(), 1);
}

}  // namespace
