#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "support/qt/ManualClock.h"
#include "support/qt/Pointer.h"
#include "support/qt/QtPrinters.h"
#include "ui/kit/Sheet.h"
#include "ui/kit/TooltipContainer.h"

using namespace std::chrono_literals;

namespace {

// A sheet with Cancel and the default OK.
class TestSheet final : public Sheet {
public:
    explicit TestSheet(QWidget* parent) : Sheet(parent) {
        auto* layout = new QVBoxLayout(this);
        cancel = new QPushButton(QStringLiteral("Cancel"));
        ok = new QPushButton(QStringLiteral("OK"));
        layout->addWidget(cancel);
        layout->addWidget(ok);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        setDefaultButton(ok);
    }

    QPushButton* cancel;
    QPushButton* ok;
};

class SheetTest : public testing::Test {
protected:
    void SetUp() override {
        window.resize(600, 400);
        parkPointer();
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    QWidget window;
};

TEST(SheetFrame, FitsTheLargestSizeIntoTheVisibleAreaLessItsMargins) {
    struct Case {
        QSize visible;
        QSize size;
    };
    for (const auto& c : {Case{{1440, 900}, {1060, 740}}, Case{{1200, 900}, {1060, 740}},
                          Case{{1000, 700}, {936, 604}}, Case{{1100, 900}, {1036, 740}}})
        EXPECT_EQ(Sheet::fittedSize({1060, 740}, {64, 96}, c.visible), c.size) << c.visible.width();
}

TEST_F(SheetTest, TakesItsFrameFromTheInjectedVisibleArea) {
    const Sheet::ScopedVisibleArea area({1000, 700});
    TestSheet sheet(&window);
    sheet.fitToVisibleArea({1060, 740}, {64, 96});
    EXPECT_EQ(sheet.size(), QSize(936, 604));
    EXPECT_EQ(sheet.windowModality(), Qt::WindowModal);
}

TEST_F(SheetTest, ASecondSheetWaitsUntilTheFirstCloses) {
    auto* first = new TestSheet(&window);
    auto* second = new TestSheet(&window);
    auto* third = new TestSheet(&window);
    first->open();
    second->open();
    third->open();
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(second->isVisible());
    EXPECT_TRUE(second->isWaiting());

    delete second;  // gone before its turn
    first->accept();
    EXPECT_FALSE(first->isVisible());
    EXPECT_TRUE(third->isVisible());
    EXPECT_FALSE(third->isWaiting());

    third->reject();
    auto* fourth = new TestSheet(&window);
    fourth->open();
    EXPECT_TRUE(fourth->isVisible());
}

TEST_F(SheetTest, DismissalIsRefusedWhileBlockedButClosingByCodeWorks) {
    TestSheet sheet(&window);
    QSignalSpy finished(&sheet, &QDialog::finished);
    sheet.open();
    sheet.setDismissalBlocked(true);
    QTest::keyClick(&sheet, Qt::Key_Escape);
    sheet.close();
    QTest::mouseClick(sheet.cancel, Qt::LeftButton);
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_EQ(finished.count(), 0);

    sheet.setDismissalBlocked(false);
    QTest::keyClick(&sheet, Qt::Key_Escape);
    EXPECT_FALSE(sheet.isVisible());
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.at(0).at(0).toInt(), QDialog::Rejected);

    sheet.open();
    sheet.setDismissalBlocked(true);
    sheet.accept();
    EXPECT_FALSE(sheet.isVisible());
}

TEST_F(SheetTest, OnlyTheDefaultButtonAnswersReturn) {
    // Return on a focused other button: one the sheet was built with, and one
    // it gained while it was up.
    for (const bool addedLater : {false, true}) {
        TestSheet sheet(&window);
        sheet.open();
        sheet.activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &sheet; }));
        QPushButton* focused = sheet.cancel;
        if (addedLater) {
            focused = new QPushButton(QStringLiteral("Show Details"), &sheet);
            focused->show();
        }
        QSignalSpy pressed(focused, &QPushButton::clicked);
        focused->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), focused);
        QTest::keyClick(focused, Qt::Key_Return);
        EXPECT_EQ(pressed.count(), 0) << addedLater;
        EXPECT_FALSE(sheet.isVisible()) << addedLater;
        EXPECT_EQ(sheet.result(), QDialog::Accepted) << addedLater;
    }
}

TEST_F(SheetTest, TooltipsInsideShowInTheSheetsOwnContainer) {
    auto clock = std::make_shared<ManualClock>();
    TestSheet sheet(&window);
    sheet.resize(300, 200);
    sheet.tooltips()->setClock(clock);
    appTooltip(sheet.ok, QStringLiteral("Revert the commit"));
    sheet.open();
    sheet.move(window.geometry().right() + 50, 0);  // off its parent, for the pointer
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    movePointer(sheet.ok);
    clock->advance(450ms);
    ASSERT_TRUE(sheet.tooltips()->shown());
    EXPECT_EQ(sheet.tooltips()->shown()->content.text, QStringLiteral("Revert the commit"));
    EXPECT_EQ(TooltipContainer::of(sheet.ok), sheet.tooltips());
}

}  // namespace
