/*
 * Checks the commit form of a workspace window: its status line, its button and whether its fields
 * can be edited, in each state of the repository and of the work running on it. Each test builds
 * fixture repositories, opens them in the window and types through the form's widgets, which
 * CommitFormWindow finds by object name. Drafts and commit errors are checked both in the widgets
 * and in the workspace, each kept per repository. A pre-commit hook that always fails lets a test
 * produce commit errors at will and clear them by removing the hook.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "support/Conflicts.h"
#include "support/FixtureRepository.h"
#include "support/qt/Screenshot.h"
#include "ui/kit/WrappedText.h"
#include "ui/workspace/CommitForm.h"
#include "ui/workspace/WorkspaceViewFixture.h"

namespace {

// One edited file, not staged.
void unstagedEdit(const FixtureRepository& fixture) {
    // Commits a.txt and then edits it without staging, so nothing is staged.
    fixture.commitFile("a.txt", "a\n", "Base");
    fixture.write("a.txt", "edited\n");
}

// Two edited files staged, one untracked file.
void twoStaged(const FixtureRepository& fixture) {
    fixture.write("a.txt", "a\n");
    fixture.write("b.txt", "b\n");
    fixture.commit("Base");
    fixture.write("a.txt", "edited\n");
    fixture.write("b.txt", "edited\n");
    // The new file is left out of the index, so the staged count stays at two.
    fixture.git({"add", "a.txt", "b.txt"});
    fixture.write("new.txt", "new\n");
}

// A merge stopped on a conflict, with the file it brought in staged.
void conflictBesideStaged(const FixtureRepository& fixture) {
    mergeStoppedOnConflict(fixture, "shared.txt");
}

// A hook that refuses every commit with the text of the file "refusal" in
// the repository's git folder.
void refuseCommits(const FixtureRepository& fixture, const std::string& refusal) {
    const auto hook = fixture.path() / ".git" / "hooks" / "pre-commit";
    std::filesystem::create_directories(hook.parent_path());
    // The hook writes the refusal file's text to standard error and exits with 1, so git refuses
    // the commit and the text becomes its error.
    std::ofstream(hook) << "#!/bin/sh\ncat \"$(git rev-parse --git-dir)/refusal\" >&2\nexit 1\n";
    // Sets the owner's permissions to read, write and execute so git can run the hook.
    std::filesystem::permissions(hook, std::filesystem::perms::owner_all);
    // The text lives apart from the hook, so calling this again only replaces the text.
    std::ofstream(fixture.path() / ".git" / "refusal") << refusal;
}

class CommitFormWindow : public WorkspaceViewTest {
protected:
    CommitForm* form() const { return view->findChild<CommitForm*>(); }
    QLineEdit* message() const { return form()->findChild<QLineEdit*>("commitMessage"); }
    QPlainTextEdit* description() const {
        return form()->findChild<QPlainTextEdit*>("commitDescription");
    }
    QPushButton* commitButton() const { return form()->findChild<QPushButton*>("commitButton"); }
    QString status() const { return form()->findChild<QLabel*>("commitStatus")->text(); }
    WrappedText* errorBox() const { return form()->findChild<WrappedText*>("commitError"); }
    // Empty when the box is hidden, so a test can tell a hidden error from a shown one.
    QString errorText() const { return errorBox()->isVisibleTo(view.get()) ? errorBox()->text() : QString(); }
};

// Which kind of work is running when the form is checked, if any.
enum class Busy { none, staging, committingHere, committingElsewhere };

// make prepares the repository; the remaining fields are the expected status line, button title,
// button state and whether the fields can be edited.
struct FormCase {
    const char* name;
    void (*make)(const FixtureRepository&);
    std::string message;
    Busy busy;
    const char* status;
    const char* title;
    bool enabled;
    bool editable;
};

// Prints only the case name, so a failing case is named in the test output.
void PrintTo(const FormCase& c, std::ostream* out) { *out << c.name; }

class CommitFormStates : public CommitFormWindow, public testing::WithParamInterface<FormCase> {};

TEST_P(CommitFormStates, ShowTheStatusLineAndTheButton) {
    const FormCase& c = GetParam();
    const auto fixture = FixtureRepository::create();
    c.make(fixture);
    // A second repository with staged files, used as the other side when a commit runs elsewhere.
    const auto other = FixtureRepository::create("main", "other");
    twoStaged(other);
    open({fixture.repository(), other.repository()}, fixture.repository());

    switch (c.busy) {
        case Busy::none: break;
        case Busy::staging:
            backend->hold("updateIndex");
            workspace->updateIndex(Git::StageAll{});
            break;
        case Busy::committingHere:
            // The commit needs a message, so the draft is set before the held commit is submitted.
            workspace->setDraft(fixture.repository(), {.message = c.message});
            backend->hold("commitStaged");
            workspace->submitCommit(fixture.repository());
            break;
        case Busy::committingElsewhere:
            workspace->select(other.repository());
            ASSERT_TRUE(settle());
            // The commit is submitted in the other repository and held there, and then the first
            // repository is selected again.
            workspace->setDraft(other.repository(), {.message = "Other"});
            backend->hold("commitStaged");
            workspace->submitCommit(other.repository());
            workspace->select(fixture.repository());
            ASSERT_TRUE(settle(1));
            break;
    }
    // Setting the draft last gives every case its message, including cases where work began before
    // it.
    workspace->setDraft(fixture.repository(), {.message = c.message});

    ASSERT_NE(form(), nullptr);
    EXPECT_TRUE(form()->isVisibleTo(view.get()));
    EXPECT_EQ(status(), QString::fromUtf8(c.status));
    EXPECT_EQ(commitButton()->text(), QString::fromUtf8(c.title));
    EXPECT_EQ(commitButton()->isEnabled(), c.enabled);
    EXPECT_EQ(message()->isEnabled(), c.editable);
    EXPECT_EQ(description()->isEnabled(), c.editable);
}

// A blank message or running work disables the button; only a commit running in this repository
// also disables the fields and changes the title.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommitFormStates,
    testing::Values(
        FormCase{"NothingStaged", unstagedEdit, "Fix", Busy::none, "Stage files to commit",
                 "Commit", false, true},
        FormCase{"TwoStaged", twoStaged, "Fix", Busy::none, "2 staged", "Commit", true, true},
        FormCase{"BlankMessage", twoStaged, " \n\t ", Busy::none, "2 staged", "Commit", false,
                 true},
        FormCase{"Conflict", conflictBesideStaged, "Fix", Busy::none,
                 "Resolve conflicts to commit", "Commit", false, true},
        FormCase{"MergePending", mergeStoppedBeforeCommit, "Fix", Busy::none,
                 "Finish the merge to commit", "Commit", false, true},
        FormCase{"WhileStaging", twoStaged, "Fix", Busy::staging, "2 staged", "Commit", false,
                 true},
        FormCase{"WhileCommittingHere", twoStaged, "Fix", Busy::committingHere, "2 staged",
                 "Committing…", false, false},
        FormCase{"WhileCommittingElsewhere", twoStaged, "Fix", Busy::committingElsewhere,
                 "2 staged", "Commit", false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommitFormWindow, CommitsTheTypedDraftWithATrimmedMessageAndClearsIt) {
    const auto fixture = FixtureRepository::create();
    twoStaged(fixture);
    const std::string base = fixture.head();
    open({fixture.repository()}, fixture.repository());

    // Spaces around the message are kept in the draft and trimmed only in the commit.
    QTest::keyClicks(message(), "  Add two files  ");
    // Return in the message field does not commit.
    QTest::keyClick(message(), Qt::Key_Return);
    QTest::keyClicks(description(), "Why:");
    QTest::keyClick(description(), Qt::Key_Return);
    QTest::keyClicks(description(), "  both were stale");
    ASSERT_TRUE(settle());
    // Neither Return key commits anything, since HEAD has not moved.
    EXPECT_EQ(fixture.head(), base);
    EXPECT_EQ(workspace->draft(fixture.repository()).message, "  Add two files  ");
    EXPECT_EQ(workspace->draft(fixture.repository()).description, "Why:\n  both were stale");

    QTest::mouseClick(commitButton(), Qt::LeftButton);
    ASSERT_TRUE(settle());

    // The subject comes trimmed; %b keeps the body's own final newline, and log adds one more
    // after the entry.
    EXPECT_EQ(fixture.git({"log", "-1", "--format=%s%n--%n%b"}),
              "Add two files\n--\nWhy:\n  both were stale\n\n");
    EXPECT_EQ(fixture.git({"diff", "--cached", "--name-only"}), "");
    // A successful commit removes the repository's draft and empties both fields.
    EXPECT_FALSE(workspace->drafts().contains(fixture.repository()));
    EXPECT_EQ(message()->text(), QString());
    EXPECT_EQ(description()->toPlainText(), QString());
}

TEST_F(CommitFormWindow, AFailedCommitShowsItsErrorAndKeepsTheDraft) {
    const auto fixture = FixtureRepository::create();
    twoStaged(fixture);
    refuseCommits(fixture, "first refusal");
    const std::string base = fixture.head();
    open({fixture.repository()}, fixture.repository());
    EXPECT_FALSE(errorBox()->isVisibleTo(view.get()));

    QTest::keyClicks(message(), "Add two files");
    QTest::mouseClick(commitButton(), Qt::LeftButton);
    ASSERT_TRUE(settle());

    // The hook's standard error is shown as the error, and HEAD does not move.
    EXPECT_EQ(errorText(), QStringLiteral("first refusal"));
    EXPECT_EQ(fixture.head(), base);
    EXPECT_EQ(message()->text(), QStringLiteral("Add two files"));
    // The failed commit leaves the draft in the field and in the workspace.
    EXPECT_EQ(workspace->draft(fixture.repository()).message, "Add two files");

    // A second error replaces the first; a long one scrolls inside the box.
    std::string longRefusal;
    // Thirty lines, more than the box shows, so it must scroll.
    for (int line = 1; line <= 30; ++line) longRefusal += "line " + std::to_string(line) + "\n";
    // Only the refusal text changes; the hook still refuses.
    refuseCommits(fixture, longRefusal);
    QTest::mouseClick(commitButton(), Qt::LeftButton);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(errorText().startsWith(QStringLiteral("line 1\n")));
    EXPECT_TRUE(errorText().endsWith(QStringLiteral("line 30")));
    // The box stops at its maximum height and scrolls the rest.
    EXPECT_LE(errorBox()->height(), CommitForm::errorBoxMaximumHeight);
    EXPECT_GT(errorBox()->verticalScrollBar()->maximum(), 0);
    // Whole lines only, with no sliver of the next above the scroll bar.
    // The layout after the longer text, which settles over more than one
    // pass of the event loop: the box as tall as it asks to be.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return errorBox()->height() == errorBox()->heightForWidth(errorBox()->width()); }));
    // An unlimited copy with the box's font measures the height of one to ten short lines; the
    // viewport must match one of them exactly at a width of 300.
    WrappedText lines({.maxLines = std::nullopt});
    lines.setFont(errorBox()->font());
    bool whole = false;
    for (int count = 1; count <= 10 && !whole; ++count) {
        lines.setText(QStringList(count, QStringLiteral("line")).join(QLatin1Char('\n')));
        whole = lines.textHeight(300) == errorBox()->viewport()->height();
    }
    EXPECT_TRUE(whole) << errorBox()->viewport()->height();
    saveScreenshot(form(), QStringLiteral("commit-error-scrolling"));

    // Editing the draft leaves the error; the next accepted commit clears it.
    QTest::keyClicks(message(), "!");
    EXPECT_FALSE(errorText().isEmpty());
    // With the hook gone, the next commit goes through with the edited message.
    std::filesystem::remove(fixture.path() / ".git" / "hooks" / "pre-commit");
    QTest::mouseClick(commitButton(), Qt::LeftButton);
    ASSERT_TRUE(settle());
    EXPECT_EQ(fixture.git({"log", "-1", "--format=%s"}), "Add two files!\n");
    // The accepted commit removes the repository's error.
    EXPECT_FALSE(workspace->commitErrors().contains(fixture.repository()));
}

TEST_F(CommitFormWindow, EachRepositoryKeepsItsOwnDraftAndError) {
    const auto first = FixtureRepository::create("main", "first");
    twoStaged(first);
    refuseCommits(first, "refused");
    const auto second = FixtureRepository::create("main", "second");
    twoStaged(second);
    open({first.repository(), second.repository()}, first.repository());
    QTest::keyClicks(message(), "First draft");
    QTest::mouseClick(commitButton(), Qt::LeftButton);
    ASSERT_TRUE(settle());
    ASSERT_EQ(errorText(), QStringLiteral("refused"));

    workspace->select(second.repository());
    ASSERT_TRUE(settle());
    // The second repository starts with an empty draft and no error of its own.
    EXPECT_EQ(message()->text(), QString());
    EXPECT_EQ(errorText(), QString());
    QTest::keyClicks(description(), "Second description");

    workspace->select(first.repository());
    ASSERT_TRUE(settle());
    EXPECT_EQ(message()->text(), QStringLiteral("First draft"));
    // The first repository gets back its message and error, and the description typed in the
    // second stays with the second.
    EXPECT_EQ(description()->toPlainText(), QString());
    EXPECT_EQ(errorText(), QStringLiteral("refused"));
    EXPECT_EQ(workspace->draft(second.repository()).description, "Second description");
}

TEST_F(CommitFormWindow, DescriptionGrowsFromThreeToFiveLines) {
    const auto fixture = FixtureRepository::create();
    twoStaged(fixture);
    open({fixture.repository()}, fixture.repository());
    // Fills the description with the given number of lines and returns the field's height.
    const auto heightWith = [&](int lines) {
        QStringList text;
        for (int line = 1; line <= lines; ++line) text << QString::number(line);
        description()->setPlainText(text.join('\n'));
        return description()->height();
    };

    const int three = heightWith(3);
    // No text and one line both keep the three-line minimum height.
    EXPECT_EQ(heightWith(0), three);
    EXPECT_EQ(heightWith(1), three);
    const int four = heightWith(4);
    const int five = heightWith(5);
    EXPECT_GT(four, three);
    EXPECT_GT(five, four);
    // Nine lines stop at the five-line height, and the rest scroll.
    EXPECT_EQ(heightWith(9), five);
    EXPECT_GT(description()->verticalScrollBar()->maximum(), 0);
}

}  // namespace
