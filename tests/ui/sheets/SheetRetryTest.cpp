/*
 * Checks where the keyboard goes after a sheet refuses an attempt, inside the browser fixture.
 * Each case in the table opens the repository, makes one sheet fail and returns that sheet with
 * the field the person was editing. The loop then types into whatever has focus, with no click or
 * Tab, and compares the field's content. The keys therefore land only if focus went back to that
 * field. Sheets that close to make room for a toolbar alert are reopened after dismissAlert.
 * activeSheet, press and dismissAlert each poll, because sheets, buttons and alerts appear
 * asynchronously.
 */
#include <gmock/gmock.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <string>

#include "support/qt/QtPrinters.h"
#include "support/qt/ShownText.h"
#include "ui/browser/BrowserFixture.h"
#include "ui/browser/CreateTagSheet.h"
#include "ui/clone/CloneRepositorySheet.h"
#include "ui/history/CreateBranchSheet.h"
#include "ui/history/FirstPushSheet.h"
#include "ui/history/GraphToolbar.h"
#include "ui/kit/PlainButton.h"

namespace {

// What a refused attempt leaves: the sheet (open again, for one that closed
// to let the alert speak) and the field the person goes on with.
struct Refused {
    // Both stay null when the sheet never appeared; the loop asserts on them before typing.
    QDialog* sheet = nullptr;
    QWidget* field = nullptr;
};

// What a field holds as a person sees it.
QString content(const QWidget* field) {
    // Any other widget gives a marker that matches no expected value, so returning the wrong kind
    // of field fails the comparison.
    if (const auto* edit = qobject_cast<const QLineEdit*>(field)) return edit->text();
    if (const auto* box = qobject_cast<const QCheckBox*>(field))
        return box->isChecked() ? QStringLiteral("checked") : QStringLiteral("unchecked");
    return QStringLiteral("(not a field)");
}

// Types into whatever has the keyboard, as a person does.
void typeKeys(const QString& keys) {
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr) << "the keyboard went nowhere";
    // A lone space is sent as Key_Space, the key that toggles a focused check box.
    if (keys == QStringLiteral(" ")) return QTest::keyClick(focused, Qt::Key_Space);
    QTest::keyClicks(focused, keys);
}

class SheetRetryTest : public BrowserTest {
protected:
    void TearDown() override {
        // Rejects any alert left visible by a failed case before the base fixture tears down.
        for (auto* box : QApplication::topLevelWidgets())
            if (auto* alert = qobject_cast<QMessageBox*>(box); alert && alert->isVisible())
                alert->reject();
        BrowserTest::TearDown();
    }

    // The visible sheet of that type, once it takes the keyboard.
    template <typename T>
    T* activeSheet() const {
        T* found = nullptr;
        const bool shown = QTest::qWaitFor([&] {
            // Reset on every poll, so a sheet hidden since the last poll is dropped. found ends as
            // the last visible match, and it is returned only once it is the active window.
            found = nullptr;
            for (auto* sheet : view->findChildren<T*>())
                if (sheet->isVisible()) found = sheet;
            if (found && QApplication::activeWindow() != found) found->activateWindow();
            return found && QApplication::activeWindow() == found;
        });
        return shown ? found : nullptr;
    }

    GraphToolbar* toolbar() const {
        // The first toolbar visible relative to the view, or null when none is.
        for (auto* each : view->findChildren<GraphToolbar*>())
            if (each->isVisibleTo(view.get())) return each;
        return nullptr;
    }

    // Presses a toolbar button once the bar allows it.
    void press(GraphToolbar::Tool tool) const {
        // Background work drains first, then the button gets qWaitFor's default time to enable; it
        // is clicked either way, and a failed expectation reports why.
        EXPECT_TRUE(settle());
        auto* button = toolbar()->button(tool);
        EXPECT_TRUE(QTest::qWaitFor([&] { return button->isEnabled(); }));
        button->click();
    }

    // Waits for the toolbar's alert and closes it, as a person reads it and moves on.
    bool dismissAlert() const {
        QMessageBox* shown = nullptr;
        if (!QTest::qWaitFor([&] {
                for (auto* box : view->findChildren<QMessageBox*>())
                    if (box->isVisible()) shown = box;
                return shown != nullptr;
            }))
            return false;
        QTest::keyClick(shown, Qt::Key_Escape);
        // Waits until the workspace clears its toolbar error, so the next press meets no pending
        // alert; false if either wait timed out.
        return QTest::qWaitFor([&] { return !workspace->toolbarError(); });
    }

    static void chooseSource(QDialog* sheet, const QString& title) {
        // Clicks every PlainButton whose text equals title, and does nothing when none does.
        for (auto* button : sheet->findChildren<PlainButton*>())
            if (button->text() == title) QTest::mouseClick(button, Qt::LeftButton);
    }

    BrowsedRepositories repositories;
};

// Every sheet that can fail: after a refused attempt the keys a person types
// go into the field they were editing (its text selected where the whole of
// it was refused), without a click or Tab first.
TEST_F(SheetRetryTest, AfterARefusalTypingGoesOnInTheEditedField) {
    const struct {
        const char* sheet;
        std::function<Refused()> refuse;
        // Typed after the refusal into whatever then has focus.
        QString keys;
        QString field;  // what the field holds afterwards
    } cases[] = {
        {"rename to an existing name",
         [this]() -> Refused {
             choose(groups(), row("refs/heads/topic"), QStringLiteral("Rename Branch…"));
             auto* sheet = activeSheet<BranchRenameSheet>();
             if (!sheet) return {};
             auto* name = sheet->findChild<QLineEdit*>(QStringLiteral("newName"));
             name->selectAll();
             // "main" already exists, so the rename is refused; typing "topic-2" afterwards gives
             // exactly "topic-2" only if the refused text is selected, otherwise "maintopic-2".
             typeKeys(QStringLiteral("main"));
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
             EXPECT_TRUE(QTest::qWaitFor([&] { return !shownText(sheet, "error").isEmpty(); }));
             return {sheet, name};
         },
         QStringLiteral("topic-2"), QStringLiteral("topic-2")},
        {"delete an unmerged branch",
         [this]() -> Refused {
             choose(groups(), row("refs/heads/topic"), QStringLiteral("Delete Branch…"));
             auto* sheet = activeSheet<BranchDeleteSheet>();
             if (!sheet) return {};
             QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("deleteBranch")),
                               Qt::LeftButton);
             EXPECT_TRUE(QTest::qWaitFor([&] { return !shownText(sheet, "error").isEmpty(); }));
             // Focus must land on the allowUnmerged check box, where the space typed next turns it
             // checked.
             return {sheet, sheet->findChild<QCheckBox*>(QStringLiteral("allowUnmerged"))};
         },
         QStringLiteral(" "), QStringLiteral("checked")},
        {"create a tag with a leading dash",
         [this]() -> Refused {
             // Opens the tag sheet on the commit in the graph's first row.
             view->requestTag(workspace->graph()->value().rows.at(0).commit);
             auto* sheet = activeSheet<CreateTagSheet>();
             if (!sheet) return {};
             // A leading dash is refused; "v2" typed next must replace "-bad", not give "-badv2".
             typeKeys(QStringLiteral("-bad"));
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
             EXPECT_TRUE(QTest::qWaitFor([&] { return !shownText(sheet, "error").isEmpty(); }));
             return {sheet, sheet->nameField()};
         },
         QStringLiteral("v2"), QStringLiteral("v2")},
        {"create a branch git refuses",
         [this]() -> Refused {
             press(GraphToolbar::Tool::branch);
             auto* sheet = activeSheet<CreateBranchSheet>();
             if (!sheet) return {};
             // git ref names may not contain "..", so creation fails and the toolbar shows an
             // alert.
             typeKeys(QStringLiteral("bad..name"));
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
             // The sheet gives way to the alert; the person asks again.
             EXPECT_TRUE(dismissAlert());
             press(GraphToolbar::Tool::branch);
             sheet = activeSheet<CreateBranchSheet>();
             // Null when the sheet did not come back; the loop's assertion then stops this case.
             return {sheet, sheet ? sheet->nameField() : nullptr};
         },
         QStringLiteral("good-name"), QStringLiteral("good-name")},
        {"first push under a main branch name git refuses",
         [this]() -> Refused {
             // A new repository with one branch, opened in place of the shared one for this case.
             const auto alone = FixtureRepository::create("main", "alone");
             alone.commitFile("a", "1\n", "First");
             open(alone);
             press(GraphToolbar::Tool::push);
             auto* sheet = activeSheet<FirstPushSheet>();
             if (!sheet) return {};
             chooseSource(sheet, QStringLiteral("Remote URL"));
             // Typed into whatever has focus after choosing the source, which the second test
             // checks is the address field.
             typeKeys(QStringLiteral("/srv/alone.git"));
             sheet->mainBranchField()->selectAll();
             // Typed straight into the main-branch field, because focus stays in the address
             // field.
             QTest::keyClicks(sheet->mainBranchField(), QStringLiteral("bad..name"));
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
             EXPECT_TRUE(dismissAlert());
             press(GraphToolbar::Tool::push);
             sheet = activeSheet<FirstPushSheet>();
             // After the retry, typing "/srv/shared/alone.git" must give exactly that; any
             // unselected text left in the URL field would end up before it.
             return {sheet, sheet ? sheet->urlField() : nullptr};
         },
         QStringLiteral("/srv/shared/alone.git"), QStringLiteral("/srv/shared/alone.git")},
        {"clone from an address that is none",
         [this]() -> Refused {
             // The workspace shows the clone sheet; activeSheet then waits for it to take the
             // keyboard.
             workspace->setShowCloneSheet(true);
             auto* sheet = activeSheet<CloneRepositorySheet>();
             if (!sheet) return {};
             chooseSource(sheet, QStringLiteral("Remote URL"));
             typeKeys(QStringLiteral("no address"));
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
             EXPECT_TRUE(QTest::qWaitFor([&] { return !shownText(sheet, "error").isEmpty(); }));
             return {sheet, sheet->findChild<QLineEdit*>(QStringLiteral("remoteAddress"))};
         },
         QStringLiteral("https://example.com/tool.git"),
         QStringLiteral("https://example.com/tool.git")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sheet);
        // Each case starts from the shared repository, since earlier cases may have opened
        // another.
        open(repositories.repo);
        const Refused refused = c.refuse();
        ASSERT_NE(refused.sheet, nullptr);
        ASSERT_NE(refused.field, nullptr);
        ASSERT_TRUE(refused.sheet->isVisible());
        // No click or Tab first: focus alone decides where the keys go.
        typeKeys(c.keys);
        EXPECT_EQ(content(refused.field), c.field);
        // Closes the sheet and waits for background work, so the next case starts with no sheet
        // open.
        refused.sheet->reject();
        ASSERT_TRUE(settle());
    }
}

// Choosing where an address comes from puts the keyboard in that address's
// field, in the clone sheet and in the first push's.
TEST_F(SheetRetryTest, ChoosingRemoteURLAndTypingFillsTheAddress) {
    const auto alone = FixtureRepository::create("main", "alone");
    alone.commitFile("a", "1\n", "First");
    open(alone);
    const QString address = QStringLiteral("https://example.com/team/tool.git");

    workspace->setShowCloneSheet(true);
    auto* clone = activeSheet<CloneRepositorySheet>();
    ASSERT_NE(clone, nullptr);
    chooseSource(clone, QStringLiteral("Remote URL"));
    typeKeys(address);
    EXPECT_EQ(clone->findChild<QLineEdit*>(QStringLiteral("remoteAddress"))->text(), address);
    EXPECT_EQ(clone->form().address, address.toStdString());
    // The folder name follows the address's last segment without ".git", e.g. ".../team/tool.git"
    // gives "tool".
    EXPECT_EQ(clone->form().folderName, "tool");
    // And back: the picker's field takes the keys.
    chooseSource(clone, QStringLiteral("GitHub"));
    EXPECT_EQ(QApplication::focusWidget(),
              clone->findChild<QLineEdit*>(QStringLiteral("repository")));
    clone->reject();

    press(GraphToolbar::Tool::push);
    auto* push = activeSheet<FirstPushSheet>();
    ASSERT_NE(push, nullptr);
    chooseSource(push, QStringLiteral("Remote URL"));
    typeKeys(address);
    EXPECT_EQ(push->urlField()->text(), address);
    // A typed address alone is enough to enable pushing.
    EXPECT_TRUE(push->pushButton()->isEnabled());
    push->reject();
}

}  // namespace
