/*
 * Builds Alert and ErrorAlert boxes over a shown window, acts on them as a user would, and checks
 * what they show and what they answer. The first test runs a table of contents and actions through
 * Alert::present; each alert must pass exactly one button index to its callback and then be
 * destroyed. Alert::reflowed is checked against git's hint and error output. ErrorAlert is driven
 * by a getter that supplies git's message and a callback that drops it, so answering the box can
 * be seen to clear the message.
 */
#include <gmock/gmock.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "support/qt/Screenshot.h"
#include "ui/kit/Alert.h"
#include "ui/kit/ErrorAlert.h"
#include "ui/kit/WrappedText.h"

namespace {

// Returns the box's button with exactly this text. An unknown text records a non-fatal failure and
// returns null, so a mistyped label is reported under the case's trace.
QAbstractButton* buttonOf(QMessageBox* box, const QString& text) {
    for (QAbstractButton* button : box->buttons())
        if (button->text() == text) return button;
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
}

// Each case presents an alert, checks its look before any answer, runs `act`, waits until the box
// is destroyed, and then expects one answer holding the case's button index (0 is the first
// button).
TEST(Alert, ShowsItsContentAndAnswersOnceWithTheChosenButton) {
    struct Case {
        const char* name;
        Alert::Content content;
        std::function<void(QMessageBox*)> act;
        int expected;
    };
    // The fields are message, detail and buttons. The fourth field, set to true for the deletion,
    // marks it destructive, which moves the default button from the first to the last (Cancel), as
    // the check on the default button expects.
    const Alert::Content offer{"Tarnwick 1.5 is available", "", {"Download update", "Later"}};
    const Alert::Content deletion{"Delete this stash?", "stash@{0} · WIP", {"Delete", "Cancel"}, true};
    const Case cases[] = {
        {"Return chooses the default", offer, [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); }, 0},
        {"Return in a destructive alert cancels", deletion,
         [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); }, 1},
        {"Return cancels also with the destructive button focused", deletion,
         [](QMessageBox* box) {
             // Pressing Return with Delete focused checks that the destructive alert still answers
             // Cancel (index 1), even when the key goes to the destructive button itself.
             QAbstractButton* destroy = buttonOf(box, QStringLiteral("Delete"));
             destroy->setFocus();
             QTest::keyClick(destroy, Qt::Key_Return);
         },
         1},
        {"a click on the destructive button", deletion,
         [](QMessageBox* box) { buttonOf(box, QStringLiteral("Delete"))->click(); }, 0},
        {"Escape chooses the last", offer, [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); }, 1},
        {"a click",
         {"Couldn’t check for updates.", "The answer held <b>markup</b>.", {"OK"}},
         [](QMessageBox* box) { buttonOf(box, QStringLiteral("OK"))->click(); }, 0},
        {"gone unanswered with its window: the last", offer, [](QMessageBox* box) { delete box; }, 1},
    };
    // Every box is parented to this window, and the window is shown so each box can appear modally
    // above it.
    QWidget window;
    window.show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Records each callback call. ElementsAre(c.expected) at the end catches a missing answer
        // as well as a second one.
        std::vector<int> answers;
        QMessageBox* box = Alert::present(&window, c.content, Qt::ApplicationModal,
                                          [&](int button) { answers.push_back(button); });
        ASSERT_TRUE(box->isVisible());
        EXPECT_EQ(box->parentWidget(), &window);
        EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
        EXPECT_EQ(box->text(), c.content.message);
        EXPECT_EQ(box->informativeText(), c.content.detail);
        // A detail is shown in a WrappedText named alertDetail. The markup case only passes if
        // that text stays plain, with its tags shown literally.
        if (!c.content.detail.isEmpty()) {
            auto* detail = box->findChild<WrappedText*>(QStringLiteral("alertDetail"));
            ASSERT_NE(detail, nullptr);
            EXPECT_EQ(detail->text(), c.content.detail);  // plain text, markup and all
            EXPECT_TRUE(detail->isVisible());
            EXPECT_TRUE(detail->textInteractionFlags() & Qt::TextSelectableByMouse);
        }
        // Default button rule: for the offer it is "Download update" (the first), for the deletion
        // it is "Cancel" (the last).
        EXPECT_EQ(box->defaultButton()->text(),
                  c.content.destructive ? c.content.buttons.back() : c.content.buttons.front());
        EXPECT_TRUE(answers.empty());

        // The QPointer becomes null once the box is destroyed, so the wait below ends only on
        // deletion, not on hiding. qWaitFor keeps the event loop running until then or until it
        // times out.
        QPointer<QMessageBox> shown = box;
        c.act(box);
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown.isNull(); }));
        EXPECT_THAT(answers, testing::ElementsAre(c.expected));
    }
}

// Consecutive "hint:" prose lines are joined with a space. Empty hint lines, indented command
// lines and non-hint lines keep their breaks, and one trailing line feed is dropped.
TEST(Alert, ReflowJoinsGitsHintParagraphsAndKeepsOtherLines) {
    struct Case {
        const char* name;
        QString message;
        QString shown;
    };
    const Case cases[] = {
        {"hint prose joined, trailing line feed gone",
         "hint: Updates were rejected because the tip of your current branch is behind\n"
         "hint: its remote counterpart.\n",
         "hint: Updates were rejected because the tip of your current branch is behind its remote "
         "counterpart."},
        {"an empty hint line and indented commands keep their lines",
         "hint: You can do so by running one of the following commands sometime before\n"
         "hint: your next pull:\nhint:\nhint:   git config pull.rebase false  # merge\n"
         "hint:   git config pull.rebase true   # rebase\nhint: or --ff-only on the command line.",
         "hint: You can do so by running one of the following commands sometime before your next pull:\n"
         "hint:\nhint:   git config pull.rebase false  # merge\nhint:   git config pull.rebase true   # rebase\n"
         "hint: or --ff-only on the command line."},
        {"lines that are not hints stay as git wrote them",
         "error: Your local changes to the following files would be overwritten by checkout:\n"
         "\tnotes.txt\nPlease commit your changes or stash them before you switch branches.\nAborting\n",
         "error: Your local changes to the following files would be overwritten by checkout:\n"
         "\tnotes.txt\nPlease commit your changes or stash them before you switch branches.\nAborting"},
        {"empty", "", ""},
    };
    // The case name is appended to any failure so the failing row is identified.
    for (const auto& c : cases) EXPECT_EQ(Alert::reflowed(c.message), c.shown) << c.name;
}

// Error alerts look like the alerts that ask: the icon, a bold title, and a
// detail column wide enough to read git's lines.
TEST(ErrorAlert, ShowsTheTitleInBoldOverTheMessageAtAReadableWidth) {
    // A plain 64×64 application icon lets the check on iconPixmap below expect a non-null pixmap.
    // It is reset at the end so later tests start without it.
    QPixmap icon(64, 64);
    icon.fill(Qt::darkGreen);
    QApplication::setWindowIcon(QIcon(icon));
    QWidget window;
    window.resize(1000, 700);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    struct Case {
        QString title;
        std::string message;
    };
    // 300 file lines plus the surrounding text make a message taller than a screen. This checks
    // that the box, its scrolling detail and its button still fit the available height.
    std::string manyFiles = "error: Your local changes to the following files would be overwritten by checkout:\n";
    for (int file = 0; file < 300; ++file) manyFiles += "\tsrc/generated/file-" + std::to_string(file) + ".txt\n";
    manyFiles += "Please commit your changes or stash them before you switch branches.\nAborting\n";
    const Case cases[] = {
        {QStringLiteral("Couldn’t switch branch"),
         "error: Your local changes to the following files would be overwritten by checkout:\n"
         "\tsrc/ui/kit/a-rather-long/path/to/Alert.cpp\n"
         "Please commit your changes or stash them before you switch branches.\nAborting\n"},
        {QStringLiteral("Couldn’t update staged files"),
         "error: patch failed: notes.txt:12\nerror: notes.txt: patch does not apply\n"},
        {QStringLiteral("Couldn’t switch branch"), manyFiles},
        {QStringLiteral("Couldn’t add repository"),
         "fatal: not a git repository (or any of the parent directories): .git\n"},
        {QStringLiteral("Couldn’t switch branch"),
         "fatal: invalid reference: feature/" + std::string(260, 'x') + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        // The getter returns this optional and the second callback resets it. The nullopt check
        // after Return therefore shows that answering the box ran the clearing callback.
        std::optional<std::string> message = c.message;
        ErrorAlert alert(&window, c.title, [&] { return message; }, [&] { message.reset(); });
        alert.sync();
        // The box is looked up by an object name equal to the alert's title.
        QMessageBox* box = window.findChild<QMessageBox*>(c.title);
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
        EXPECT_EQ(box->text(), c.title);
        EXPECT_TRUE(box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->font().bold());
        EXPECT_FALSE(box->iconPixmap().isNull());
        // informativeText lacks git's trailing line feed, so appending one must give back the
        // exact message.
        EXPECT_EQ(box->informativeText().toStdString() + "\n", c.message);
        // Wide enough to read, and nothing of the message lies beyond the box.
        auto* detail = box->findChild<WrappedText*>(QStringLiteral("alertDetail"));
        ASSERT_NE(detail, nullptr);
        EXPECT_GE(detail->width(), 480);
        // Maps the detail's bottom-right corner into box coordinates; its x must not pass the
        // box's width.
        EXPECT_LE(detail->mapTo(box, QPoint(detail->width(), detail->height())).x(), box->width());
        // A heightForWidth no greater than the actual height means no wrapped line is cut off at
        // the bottom.
        EXPECT_LE(detail->heightForWidth(detail->width()), detail->height());
        // However long git's list, the box and its button stay on the screen.
        EXPECT_LE(box->frameGeometry().height(), box->screen()->availableGeometry().height());
        // The document's ideal width fits the viewport, so long lines such as the 260-character
        // reference wrap instead of overflowing sideways.
        EXPECT_LE(detail->document()->idealWidth(), detail->viewport()->width());
        // Names the shot by case index (pointer difference from `cases`) and the title without its
        // first word, spaces turned into hyphens: case 0 becomes error-alert-0-switch-branch.
        saveScreenScreenshot(QStringLiteral("error-alert-%1-%2").arg(&c - cases).arg(c.title.section(QLatin1Char(' '), 1).replace(QLatin1Char(' '), QLatin1Char('-'))));
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(message, std::nullopt);
    }
    // Restores an empty application icon so later tests don't inherit the green one.
    QApplication::setWindowIcon(QIcon());
}

}  // namespace
