/*
 * Tests CopyCommitButton in a small shown window. A click runs the most recently set action and
 * does nothing when none is set. copyToClipboard replaces whatever the clipboard held with the
 * plain commit text alone. The hover tint appears only while the pointer is over the button and
 * its window is active.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>

#include "support/qt/Pointer.h"
#include "support/qt/QtPrinters.h"
#include "ui/kit/CopyCommitButton.h"

namespace {

const QString commitID = QStringLiteral("4f2c9e1d8b7a6f5e4d3c2b1a0f9e8d7c6b5a4f3e");

class CopyCommitButtonTest : public testing::Test {
protected:
    void SetUp() override {
        window.resize(120, 60);
        button->setGeometry(10, 10, 24, 24);
        parkPointer();
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    QWidget window;
    CopyCommitButton* button = new CopyCommitButton({}, &window);
};

TEST_F(CopyCommitButtonTest, ClickPutsTheTextAloneOnTheClipboard) {
    EXPECT_EQ(button->accessibleName(), QStringLiteral("Copy commit ID to clipboard"));
    // The earlier content holds both HTML and text. hasHtml() being false afterwards shows that
    // the clipboard's whole content was replaced, not just its text.
    auto* earlier = new QMimeData;
    earlier->setHtml(QStringLiteral("<b>earlier</b>"));
    earlier->setText(QStringLiteral("earlier"));
    QGuiApplication::clipboard()->setMimeData(earlier);

    button->setAction([] { copyToClipboard(commitID); });
    QTest::mouseClick(button, Qt::LeftButton);

    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    EXPECT_EQ(data->text(), commitID);
    EXPECT_FALSE(data->hasHtml());
}

TEST_F(CopyCommitButtonTest, RunsTheLatestActionAndNothingWithoutOne) {
    int first = 0;
    int second = 0;
    // This click comes before any action is set and must change no counter.
    QTest::mouseClick(button, Qt::LeftButton);  // no action yet
    button->setAction([&] { ++first; });
    QTest::mouseClick(button, Qt::LeftButton);
    button->setAction([&] { ++second; });
    QTest::mouseClick(button, Qt::LeftButton);
    // Each counter is 1: the first action ran once, and setAction replaced it before the third
    // click.
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

// The tint needs both the pointer over the button and an active window. It goes while another
// window is active, returns when this window is active again, and goes once the pointer moves to
// (100, 50), which lies outside the button's 10..34 square.
TEST_F(CopyCommitButtonTest, TintsOnHoverOnlyWhileItsWindowIsActive) {
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);
    movePointer(button);
    EXPECT_TRUE(button->showsHoverTint());

    QWidget other;
    other.setGeometry(600, 600, 50, 50);  // away from the pointer
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_FALSE(button->showsHoverTint());

    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_TRUE(button->showsHoverTint());
    movePointerInWindow(&window, {100, 50});
    EXPECT_FALSE(button->showsHoverTint());
}

}  // namespace
