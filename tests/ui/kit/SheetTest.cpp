/*
 * Tests Sheet, a window-modal dialog that sizes itself to the largest size that fits a visible
 * area less its margins. Sheets opened on the same parent wait in turn. A sheet can refuse
 * dismissal while keeping close-by-code. Return belongs to the default button alone. Tooltips
 * inside a sheet go to the sheet's own container. After lockContent is released, the keyboard is
 * handed back to a field. TestSheet wires Cancel to reject and OK to accept, with OK as the
 * default.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <functional>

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
        // The Return test relies on OK being the default: Return on any other focused button must
        // accept through it.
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
    // Margins are totals: 64 across and 96 down, with the largest size as a cap. For 1000x700 that
    // gives 1000−64 = 936 by 700−96 = 604. For 1440x900 it gives 1376 by 804, capped to 1060 by
    // 740.
    for (const auto& c : {Case{{1440, 900}, {1060, 740}}, Case{{1200, 900}, {1060, 740}},
                          Case{{1000, 700}, {936, 604}}, Case{{1100, 900}, {1036, 740}}})
        EXPECT_EQ(Sheet::fittedSize({1060, 740}, {64, 96}, c.visible), c.size) << c.visible.width();
}

TEST_F(SheetTest, TakesItsFrameFromTheInjectedVisibleArea) {
    // The injected area holds for this scope, so the sheet ignores the real screen and gets
    // 936x604 as in the table.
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

    // A waiting sheet deleted before its turn must leave the queue. Otherwise accepting the first
    // sheet would try to show a deleted one instead of the third.
    delete second;  // gone before its turn
    first->accept();
    EXPECT_FALSE(first->isVisible());
    EXPECT_TRUE(third->isVisible());
    EXPECT_FALSE(third->isWaiting());

    // Once the third sheet is rejected nothing is up, so a new sheet shows at once instead of
    // waiting.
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
    // While blocked, Escape, close() and a click on Cancel (which calls reject) all leave the
    // sheet up, and finished never fires. The later accept() shows that code can still close it.
    QTest::keyClick(&sheet, Qt::Key_Escape);
    sheet.close();
    QTest::mouseClick(sheet.cancel, Qt::LeftButton);
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_EQ(finished.count(), 0);

    sheet.setDismissalBlocked(false);
    QTest::keyClick(&sheet, Qt::Key_Escape);
    EXPECT_FALSE(sheet.isVisible());
    ASSERT_EQ(finished.count(), 1);
    // Escape, once allowed, ends the sheet as Rejected.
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
        // Key events go to the focus widget of the active window, so the test waits for the sheet
        // to become active.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &sheet; }));
        QPushButton* focused = sheet.cancel;
        if (addedLater) {
            // This button is created after open(). It checks that buttons gained later are also
            // kept from answering Return, just like Cancel.
            focused = new QPushButton(QStringLiteral("Show Details"), &sheet);
            focused->show();
        }
        QSignalSpy pressed(focused, &QPushButton::clicked);
        focused->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), focused);
        QTest::keyClick(focused, Qt::Key_Return);
        // In a plain QDialog a focused push button may take Return itself. Here it must not click,
        // and the sheet ends Accepted through OK.
        EXPECT_EQ(pressed.count(), 0) << addedLater;
        EXPECT_FALSE(sheet.isVisible()) << addedLater;
        EXPECT_EQ(sheet.result(), QDialog::Accepted) << addedLater;
    }
}

TEST_F(SheetTest, TooltipsInsideShowInTheSheetsOwnContainer) {
    auto clock = std::make_shared<ManualClock>();
    TestSheet sheet(&window);
    sheet.resize(300, 200);
    // With a manual clock, the test moves time forward itself instead of waiting on a real tooltip
    // delay.
    sheet.tooltips()->setClock(clock);
    appTooltip(sheet.ok, QStringLiteral("Revert the commit"));
    sheet.open();
    sheet.move(window.geometry().right() + 50, 0);  // off its parent, for the pointer
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    movePointer(sheet.ok);
    // 450 ms is enough for the container to show the tooltip, as the next assertion requires.
    clock->advance(450ms);
    ASSERT_TRUE(sheet.tooltips()->shown());
    EXPECT_EQ(sheet.tooltips()->shown()->content.text, QStringLiteral("Revert the commit"));
    // Looking up the container for a widget inside the sheet gives the sheet's own container.
    EXPECT_EQ(TooltipContainer::of(sheet.ok), sheet.tooltips());
}

}  // namespace

// While an operation runs its content is locked; when it ends the keyboard
// goes back where the person was, so that typing goes on.
TEST_F(SheetTest, AfterTheOperationTheKeyboardGoesBackToTheEditedField) {
    struct Parts {
        QWidget* content;
        QLineEdit* name;
        QLineEdit* note;
        QPushButton* action;
    };
    const struct {
        const char* what;
        // Where the keyboard is when the operation starts (and whether the
        // sheet names an edited field), and where it moves while it runs.
        std::function<QWidget*(const Parts&)> before;
        bool editedField;
        std::function<QWidget*(const Parts&)> during;
        std::function<QWidget*(const Parts&)> after;
        bool selected;  // the name's text
    } cases[] = {
        {"Return in the name", [](const Parts& p) { return p.name; }, true, {},
         [](const Parts& p) { return p.name; }, true},
        {"Return in the other field", [](const Parts& p) { return p.note; }, true, {},
         [](const Parts& p) { return p.note; }, false},
        {"a click on the action", [](const Parts& p) { return p.action; }, true, {},
         [](const Parts& p) { return p.name; }, true},
        {"a click without an edited field", [](const Parts& p) { return p.action; }, false, {},
         [](const Parts& p) { return p.action; }, false},
        {"moved to Cancel meanwhile", [](const Parts& p) { return p.name; }, true,
         [](const Parts& p) { return p.action; }, [](const Parts& p) { return p.action; }, false},
    };
    // Focus goes back to where it was when that was a field. From the action, it goes to the
    // edited field with its text selected. Without an edited field, it goes back to the action. If
    // focus was moved during the lock, it stays where it was moved.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Sheet sheet(&window);
        auto* layout = new QVBoxLayout(&sheet);
        Parts parts{new QWidget, new QLineEdit(QStringLiteral("Zeta")), new QLineEdit, nullptr};
        auto* fields = new QVBoxLayout(parts.content);
        fields->addWidget(parts.name);
        fields->addWidget(parts.note);
        parts.action = new QPushButton(QStringLiteral("Rename"));
        layout->addWidget(parts.content);
        layout->addWidget(parts.action);
        if (c.editedField) sheet.setEditedField(parts.name);
        sheet.open();
        sheet.activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &sheet; }));

        c.before(parts)->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), c.before(parts));
        // Locking takes the keyboard away entirely, so no widget has focus while the operation
        // runs.
        sheet.lockContent({parts.content, parts.action}, true);
        EXPECT_EQ(QApplication::focusWidget(), nullptr);
        if (c.during) {
            // setFocus has no effect on a disabled widget, so the action is enabled before the
            // move is made during the lock.
            parts.action->setEnabled(true);
            c.during(parts)->setFocus();
        }
        sheet.lockContent({parts.content, parts.action}, false);

        EXPECT_EQ(QApplication::focusWidget(), c.after(parts));
        EXPECT_EQ(parts.name->hasSelectedText(), c.selected);
        // Each case's sheet is closed before the next one opens on the same window. A sheet still
        // up would make the next one wait its turn.
        sheet.done(QDialog::Rejected);
    }
}
