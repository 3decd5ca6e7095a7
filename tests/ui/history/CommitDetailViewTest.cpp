/*
 * Tests for CommitDetailView, which shows one commit's metadata and changed files in a panel. Each
 * test builds the panel through the fixture's show(), whose actions only record what they are
 * handed into `historyAsked`, `selected` and `closed`. The read of a commit runs as a background
 * job, so every check of loaded content comes after settle() has waited for Background to report
 * no job in flight. With no read supplied, the panel's fields and files are compared against git's
 * own output for a fixture repository. HeldRead lets a test choose when a read ends and whether it
 * fails.
 */
#include "ui/history/CommitDetailView.h"

#include <gmock/gmock.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QTest>
#include <future>
#include <memory>
#include <set>
#include <sstream>

#include "app/Background.h"
#include "git/command/Stashes.h"
#include "support/Commits.h"
#include "support/FixtureRepository.h"
#include "support/qt/QtPrinters.h"
#include "support/qt/ShownText.h"
#include "ui/history/CommitFilesModel.h"
#include "ui/kit/CopyCommitButton.h"
#include "ui/kit/FileChangeRow.h"
#include "ui/kit/PlainButton.h"
#include "ui/kit/Tooltip.h"
#include "ui/kit/TruncatingLabel.h"
#include "ui/kit/WrappedText.h"
#include "support/qt/Screenshot.h"

namespace {

using File = Git::CommitDetails::File;

// Polls until no background job is in flight, giving up after 20000 ms. It returns false on
// timeout so callers can ASSERT on it.
bool settle() {
    return QTest::qWaitFor([] { return Background::jobsInFlight() == 0; }, 20000);
}

// Only trailing newlines go, because git ends its output with one: "Start\n" becomes "Start",
// while newlines inside a body stay.
std::string trimmed(std::string text) {
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

// Returns "(none)" both when no child has that object name and when it is hidden relative to the
// panel, so one string asserts absence. "(not a text)" marks a widget of another kind, which never
// equals an expected text.
QString labelText(const QWidget& panel, const char* name) {
    auto* shown = panel.findChild<QWidget*>(QString::fromUtf8(name));
    if (!shown || !shown->isVisibleTo(&panel)) return QStringLiteral("(none)");
    if (auto* label = qobject_cast<QLabel*>(shown)) return label->text();
    if (auto* label = qobject_cast<TruncatingLabel*>(shown)) return label->text();
    if (auto* text = qobject_cast<WrappedText*>(shown)) return text->text();
    return QStringLiteral("(not a text)");
}

// "letter<TAB>original<TAB>path" for each line of git's --name-status output.
std::multiset<std::string> gitChanges(const std::string& output) {
    std::multiset<std::string> changes;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty()) continue;
        std::vector<std::string> fields;
        std::istringstream parts(line);
        for (std::string field; std::getline(parts, field, '\t');) fields.push_back(field);
        // Three fields mean a rename or copy, whose status carries a score.
        // "R100\told.txt\trenamed.txt" becomes "R\told.txt\trenamed.txt", and "M\tnotes.txt"
        // becomes "M\t\tnotes.txt". The multiset keeps duplicates, so counts are compared as well.
        const bool moved = fields.size() == 3;
        changes.insert(fields[0].substr(0, 1) + "\t" + (moved ? fields[1] : "") + "\t" +
                       fields.back());
    }
    return changes;
}

// Builds the same key from the model's roles, keeping only the status text's first letter so that,
// for example, "Added" becomes "A". A row without an original path yields an empty middle field,
// as gitChanges does.
std::multiset<std::string> shownChanges(const CommitDetailView& panel) {
    std::multiset<std::string> changes;
    const auto& model = panel.files();
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row);
        changes.insert(index.data(FileChangeRow::StatusRole).toString().left(1).toStdString() +
                       "\t" + index.data(FileChangeRow::OriginalPathRole).toString().toStdString() +
                       "\t" + index.data(FileChangeRow::PathRole).toString().toStdString());
    }
    return changes;
}

// A history with a root commit, an ordinary commit with a body that renames,
// changes and deletes, a merge, and a stash that saved an untracked file.
struct History {
    FixtureRepository fixture = FixtureRepository::create();
    std::string root, ordinary, merge;

    // Six lines keep old.txt's content unchanged across `git mv`, so `-M` reports a rename. The
    // side and main branches each add a file before the merge, so the merge is not a fast-forward.
    // `-u` makes the stash save the untracked file under scratch/ as well as the change to
    // notes.txt.
    History() {
        fixture.write("notes.txt", "one\ntwo\nthree\nfour\nfive\n");
        fixture.write("old.txt", "a\nb\nc\nd\ne\nf\n");
        fixture.write("gone.txt", "bye\n");
        root = fixture.commit("Start");
        fixture.git({"mv", "old.txt", "renamed.txt"});
        fixture.remove("gone.txt");
        fixture.write("notes.txt", "one\ntwo\nTHREE\nfour\nfive\n");
        ordinary = fixture.commit("Rework notes\n\nThe third line was wrong.\nThe old file had a poor name.");
        fixture.switchToNewBranch("side");
        fixture.commitFile("side.txt", "side\n", "Side work");
        fixture.checkout("main");
        fixture.commitFile("main.txt", "main\n", "Main work");
        merge = fixture.merge("side", "Merge branch 'side'");
        fixture.write("notes.txt", "changed in the stash\n");
        fixture.write("scratch/untracked.txt", "untracked\n");
        fixture.git({"stash", "push", "-q", "-u", "-m", "Half done"});
    }

    // The newest stash is at index 0, and it is the only one here.
    Git::Stash stash() const { return Git::stashes(fixture.repository()).at(0); }

    // The subject comes from git's %s, so the panel's subject field is checked against git's own
    // text.
    CommitGraph::Commit commit(const std::string& id) const {
        auto commit = commitAt(fixture, id);
        commit.subject = trimmed(fixture.git({"log", "-1", "--format=%s", id}));
        return commit;
    }

    // What git shows for `commit`'s metadata, in the panel's order.
    std::string show(const std::string& id, const std::string& format) const {
        // The date format has to match how the panel prints dates, or the strings would never
        // compare equal.
        return trimmed(fixture.git({"show", "-s", "--date=format:%d-%b-%y %I:%M",
                                    "--format=" + format, id}));
    }
};

// A read the test answers when it likes, from the pool thread that waits.
struct HeldRead {
    // The promise is held by shared_ptr and the future is shared, so the read lambda can be copied
    // freely. Every copy blocks on the same answer until the test calls set_value or
    // set_exception.
    std::shared_ptr<std::promise<Git::CommitDetails>> answer =
        std::make_shared<std::promise<Git::CommitDetails>>();
    std::shared_future<Git::CommitDetails> future = answer->get_future().share();

    CommitDetailView::Read read() const {
        return [future = future] { return future.get(); };
    }
};

class CommitDetailViewTest : public testing::Test {
protected:
    // Fails the test if a read is still running 20 s after it ends.
    void TearDown() override { EXPECT_TRUE(settle()); }

    // Assigning to `panel` destroys any panel a test showed before. Actions only record, so tests
    // inspect the vectors and the counter afterwards.
    CommitDetailView& show(const Repository& repository, const CommitGraph::Commit& commit,
                           CommitDetailView::Read read = {},
                           std::optional<std::string> selectedPath = std::nullopt) {
        panel = std::make_unique<CommitDetailView>(
            repository, commit, selectedPath,
            CommitDetailView::Actions{
                .showHistory = [this](const File& file) { historyAsked.push_back(file); },
                .select = [this](const File& file) { selected.push_back(file); },
                .close = [this] { ++closed; },
            },
            std::move(read));
        panel->resize(420, 900);
        panel->show();
        return *panel;
    }

    std::unique_ptr<CommitDetailView> panel;
    std::vector<File> historyAsked, selected;
    int closed = 0;
};

// Every field and every file the panel shows against what git shows for a
// root commit, an ordinary one, a merge (against its first parent) and a stash
// (with its untracked file).
TEST_F(CommitDetailViewTest, ShowsWhatGitShowsForEachKindOfCommit) {
    const History history;
    const auto stash = history.stash();
    struct Case {
        const char* name;
        CommitGraph::Commit commit;
        std::string gitFiles;
        const char* title;
        bool note;
    };
    const std::string nameStatus = "--name-status";
    // Each case asks git in the way that matches what the panel shows: `-M` so the rename reads as
    // R, first-parent for the merge, and `stash show --include-untracked` for the stash.
    const std::vector<Case> cases{
        {"root", history.commit(history.root),
         history.fixture.git({"show", "--format=", nameStatus, history.root}), "Commit details",
         false},
        {"ordinary", history.commit(history.ordinary),
         history.fixture.git({"show", "--format=", "-M", nameStatus, history.ordinary}),
         "Commit details", false},
        {"merge", history.commit(history.merge),
         history.fixture.git(
             {"show", "--format=", "--diff-merges=first-parent", nameStatus, history.merge}),
         "Commit details", true},
        {"stash", stash.commit,
         history.fixture.git({"stash", "show", "--include-untracked", nameStatus, "stash@{0}"}),
         "Stash details", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string& id = c.commit.id;
        auto& shown = show(history.fixture.repository(), c.commit);
        // Right after construction, before any job has finished, the subject and the ID already
        // show from the commit passed in.
        EXPECT_EQ(shown.displayState(), CommitDetailView::DisplayState::loading);
        EXPECT_EQ(labelText(shown, "subject").toStdString(), c.commit.subject);
        EXPECT_EQ(labelText(shown, "commitID").toStdString(), id);
        ASSERT_TRUE(settle());
        ASSERT_EQ(shown.displayState(), CommitDetailView::DisplayState::loaded)
            << *shown.errorMessage();

        EXPECT_EQ(labelText(shown, "title"), c.title);
        EXPECT_EQ(labelText(shown, "author").toStdString(), history.show(id, "%an <%ae>"));
        EXPECT_EQ(labelText(shown, "authored").toStdString(), history.show(id, "%ad"));
        EXPECT_EQ(labelText(shown, "committer").toStdString(), history.show(id, "%cn <%ce>"));
        EXPECT_EQ(labelText(shown, "committed").toStdString(), history.show(id, "%cd"));
        const std::string body = history.show(id, "%b");
        // The root commit has no body. Its hidden body label reads "(none)" through labelText.
        EXPECT_EQ(labelText(shown, "body").toStdString(), body.empty() ? "(none)" : body);

        const auto expected = gitChanges(c.gitFiles);
        // Guards against passing because both sets are empty.
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(shownChanges(shown), expected);
        EXPECT_EQ(labelText(shown, "filesHeader"),
                  QStringLiteral("Changed files · %1").arg(expected.size()));
        EXPECT_EQ(labelText(shown, "firstParentNote"),
                  c.note ? "Compared with the first parent" : "(none)");
        EXPECT_EQ(labelText(shown, "noFiles"), "(none)");
        EXPECT_EQ(shown.fileList()->model()->rowCount(), static_cast<int>(expected.size()));
    }
}

// Clicks and the context menu hand the whole file over, the stash's untracked
// file with the tree that holds it; the rows with the shown path are marked.
TEST_F(CommitDetailViewTest, FileActionsAndSelection) {
    const History history;
    const auto stash = history.stash();
    // A selected path of "notes.txt" should mark row 0 once the files load.
    auto& shown = show(history.fixture.repository(), stash.commit, {}, "notes.txt");
    ASSERT_TRUE(settle());
    QListView* list = shown.fileList();
    ASSERT_NE(list, nullptr);
    const auto& files = shown.files().files();
    ASSERT_EQ(files.size(), 2u);
    ASSERT_EQ(files[1].path, "scratch/untracked.txt");

    const auto selectedRows = [&] {
        std::vector<int> rows;
        for (int row = 0; row < shown.files().rowCount(); ++row)
            if (shown.files().index(row).data(FileChangeRow::SelectedRole).toBool())
                rows.push_back(row);
        return rows;
    };
    EXPECT_THAT(selectedRows(), testing::ElementsAre(0));
    shown.setSelectedPath("scratch/untracked.txt");
    EXPECT_THAT(selectedRows(), testing::ElementsAre(1));
    shown.setSelectedPath(std::nullopt);
    EXPECT_THAT(selectedRows(), testing::IsEmpty());

    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(shown.files().index(1)).center());
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0].status, "Added");
    // The untracked file's tree is the stash commit's third parent, which is where `stash -u`
    // keeps untracked files.
    EXPECT_EQ(selected[0].untrackedTree, stash.commit.parents.at(2));

    // The menu returned belongs to the caller, which deletes it after triggering its only action.
    QMenu* menu = shown.contextMenu(1);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), "Show File History…");
    menu->actions()[0]->trigger();
    ASSERT_EQ(historyAsked.size(), 1u);
    EXPECT_EQ(historyAsked[0], files[1]);
    delete menu;

    QTest::mouseClick(shown.findChild<PlainButton*>(QStringLiteral("close")), Qt::LeftButton);
    EXPECT_EQ(closed, 1);
}

// While the read runs and after it failed, the subject, the ID and its copy
// button stand; the failure's message shows in place of the details.
TEST_F(CommitDetailViewTest, CopiesTheIDWhileReadingAndShowsAFailedRead) {
    // No repository exists at "/nowhere". The held read keeps the panel loading, so the copy
    // button can be tried mid-read.
    const CommitGraph::Commit commit{.id = std::string(40, 'a'), .subject = "Lost"};
    HeldRead held;
    auto& shown = show(Repository{"/nowhere"}, commit, held.read());
    ASSERT_NE(shown.findChild<QWidget*>(QStringLiteral("reading")), nullptr);
    EXPECT_EQ(shown.displayState(), CommitDetailView::DisplayState::loading);

    // The clipboard is filled with other text first, so the check proves that the click wrote the
    // ID.
    QApplication::clipboard()->setText(QStringLiteral("something else"));
    QTest::mouseClick(shown.findChild<CopyCommitButton*>(), Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromStdString(commit.id));

    // The read fails with a Git::Failure, and the panel shows its message.
    held.answer->set_exception(std::make_exception_ptr(Git::Failure{"Couldn’t read commit metadata."}));
    ASSERT_TRUE(settle());
    EXPECT_EQ(shown.displayState(), CommitDetailView::DisplayState::failed);
    EXPECT_EQ(labelText(shown, "error"), "Couldn’t read commit metadata.");
    EXPECT_EQ(labelText(shown, "subject"), "Lost");
    EXPECT_EQ(labelText(shown, "commitID").toStdString(), commit.id);
    // A failed read shows no file list at all.
    EXPECT_EQ(shown.fileList(), nullptr);
}

// The subject and the body show as git's messages do, and so does a failed
// read's message: their lines, tabs and backslashes kept, every other
// control as an escape ("bidi" U+202E "evil" would read "bidilive"); the
// author's and committer's names as names.
TEST_F(CommitDetailViewTest, TheMessageAndAFailureShowTheirControlsAsEscapes) {
    const auto fixture = FixtureRepository::create();
    const auto id = fixture.commitFile(
        "a.txt", "1\n", "Merge branch 'bidi\u202Eevil'\n\nFrom nel\u0085line:\n\tC:\\dir \x1B[0m");
    auto commit = commitAt(fixture, id);
    commit.subject = trimmed(fixture.git({"log", "-1", "--format=%s", id}));
    auto& shown = show(fixture.repository(), commit);
    ASSERT_TRUE(settle());
    EXPECT_EQ(labelText(shown, "subject"), QStringLiteral("Merge branch 'bidi\\u202Eevil'"));
    EXPECT_EQ(labelText(shown, "body"), QStringLiteral("From nel\\u0085line:\n\tC:\\dir \\x1B[0m"));

    HeldRead held;
    // Showing again destroys the first panel. The held read then fails, with a message full of
    // control characters.
    auto& failed = show(fixture.repository(), commit, held.read());
    held.answer->set_exception(std::make_exception_ptr(Git::Failure{gitMessageWithControls}));
    ASSERT_TRUE(settle());
    EXPECT_EQ(labelText(failed, "error").toStdString(), shownGitMessage.toStdString());

    // The author and the committer are names: their controls show too.
    auto& named = show(fixture.repository(), commit, [] {
        return Git::CommitDetails{.author = "Ann\u202Enna <a@example.com>",
                                  .committer = "nel\u0085line <n@example.com>"};
    });
    ASSERT_TRUE(settle());
    EXPECT_EQ(labelText(named, "author"), QStringLiteral("Ann\\u202Enna <a@example.com>"));
    EXPECT_EQ(labelText(named, "committer"), QStringLiteral("nel\\u0085line <n@example.com>"));
}

// At the narrowest the inspector allows (and wider), the subject, the body
// and a failure wrap within the panel, breaking a long word; the ID is cut in
// the middle with its copy button beside it; names are cut at their end;
// each cut text is whole in its tooltip.
TEST_F(CommitDetailViewTest, EveryTextFitsTheNarrowestInspector) {
    const CommitGraph::Commit commit{
        .id = "4b825dc642cb6eb9a060e54bf8d69288fbee4904",
        .subject = "Read the whole history of a repository with thousands of branches at once"};
    const std::string url = "https://example.com/project/pull-requests/12345/files/changed";
    const Git::CommitDetails details{
        .author = "Maximiliane Alexandra Fürstenberg-Hohenlohe <maximiliane@example.com>",
        .authored = "Tue Nov 14 22:13:20 2023 +0000",
        .committer = "Maximiliane Alexandra Fürstenberg-Hohenlohe <maximiliane@example.com>",
        .committed = "Tue Nov 14 22:13:20 2023 +0000",
        .body = "See " + url + " for the discussion.",
        .files = {{.status = "Modified", .path = "src/deeply/nested/folder/with/a/long/name.cpp"}}};
    // Both widths run once with a successful read and once with a failing one.
    for (const int width : {210, 540}) {
        SCOPED_TRACE(width);
        for (const bool fails : {false, true}) {
            auto& shown = show(Repository{"/r"}, commit, [&]() -> Git::CommitDetails {
                if (fails) throw Git::Failure{"fatal: bad object " + url + "/" + commit.id};
                return details;
            });
            shown.resize(width, 700);
            ASSERT_TRUE(settle());
            // Lets the layout catch up with the resize before geometry is measured.
            QCoreApplication::processEvents();
            const auto inside = [&](const char* name) {
                auto* widget = shown.findChild<QWidget*>(QString::fromUtf8(name));
                if (!widget || !widget->isVisibleTo(&shown)) return false;
                // The allowed area is the panel less 14 points on the right.
                return QRect(0, 0, width - 14, 700).contains(
                    QRect(widget->mapTo(&shown, QPoint(0, 0)), widget->size()));
            };
            for (const char* name : {"subject", "commitID", "copyCommitID"})
                EXPECT_TRUE(inside(name)) << name;
            auto* id = shown.findChild<TruncatingLabel*>(QStringLiteral("commitID"));
            EXPECT_EQ(id->mode(), TruncationMode::middle);
            // The ID is cut only at the narrow width, and a cut ID carries the whole ID in its
            // tooltip.
            EXPECT_EQ(id->isClipped(), width == 210);
            if (id->isClipped()) {
                EXPECT_EQ(declaredTooltip(id)->text, QString::fromStdString(commit.id));
            }
            // Two lines at least where the subject is longer than one.
            auto* subject = shown.findChild<WrappedText*>(QStringLiteral("subject"));
            // A wrapped text never ends up shorter than the height its width needs, so no line is
            // cut off.
            EXPECT_GE(subject->height(), subject->heightForWidth(subject->width()));
            if (width == 210) {
                EXPECT_GT(subject->height(), 2 * subject->fontMetrics().height());
            }
            if (fails) {
                EXPECT_TRUE(inside("error"));
                auto* error = shown.findChild<WrappedText*>(QStringLiteral("error"));
                EXPECT_GE(error->height(), error->heightForWidth(error->width()));
            } else {
                EXPECT_TRUE(inside("body"));
                EXPECT_EQ(labelText(shown, "body").toStdString(), details.body);
                for (const char* name : {"author", "committer"}) {
                    EXPECT_TRUE(inside(name)) << name;
                    auto* line = shown.findChild<TruncatingLabel*>(QString::fromUtf8(name));
                    EXPECT_EQ(line->mode(), TruncationMode::tail);
                    if (width == 210) {
                        EXPECT_TRUE(line->isClipped()) << name;
                    }
                    if (line->isClipped()) {
                        // Author and committer hold the same string, so one expected tooltip
                        // serves both.
                        EXPECT_EQ(declaredTooltip(line)->text, QString::fromStdString(details.author));
                    }
                }
                for (const char* name : {"authored", "committed"}) {
                    EXPECT_TRUE(inside(name)) << name;
                    auto* date = shown.findChild<QLabel*>(QString::fromUtf8(name));
                    EXPECT_TRUE(date->wordWrap()) << name;
                    EXPECT_GE(date->height(), date->heightForWidth(date->width())) << name;
                }
                EXPECT_TRUE(inside("changedFiles"));
            }
            const QString picture = QStringLiteral("commit-details-%1%2").arg(width).arg(fails ? "-failed" : "");
            saveScreenshot(&shown, picture);
            // Destroys this panel before the next case shows its own.
            panel.reset();
        }
    }
}

// The window replaces the panel when another commit is selected while the
// first one's read runs: the late outcome lands nowhere, the new panel shows
// its own commit.
TEST_F(CommitDetailViewTest, ALateReadOfAReplacedPanelIsDropped) {
    HeldRead first;
    show(Repository{"/r"}, CommitGraph::Commit{.id = "first", .subject = "First"}, first.read());
    // Waits until the first read's job is running and blocked on the held answer.
    ASSERT_TRUE(QTest::qWaitFor([] { return Background::jobsInFlight() == 1; }));
    // The panel is deleted through the event loop while its read is still pending, as the window
    // does when it replaces a panel.
    panel.release()->deleteLater();

    auto& second = show(Repository{"/r"}, CommitGraph::Commit{.id = "second"}, [] {
        return Git::CommitDetails{.author = "Second <s@example.com>",
                                  .files = {{.status = "Added", .path = "second.txt"}}};
    });
    // The second read returns at once. One job in flight means only the first, still held,
    // remains.
    ASSERT_TRUE(QTest::qWaitFor([] { return Background::jobsInFlight() == 1; }));
    // The first panel is gone by now, so this late answer must not reach the second panel.
    first.answer->set_value(
        Git::CommitDetails{.author = "First <f@example.com>", .files = {{.status = "Added", .path = "first.txt"}}});
    ASSERT_TRUE(settle());

    EXPECT_EQ(labelText(second, "author"), "Second <s@example.com>");
    ASSERT_EQ(second.files().rowCount(), 1);
    EXPECT_EQ(second.files().file(0).path, "second.txt");
}

// The rows scroll with the rest of the panel: a wheel over them moves the
// panel's one scroll bar.
TEST_F(CommitDetailViewTest, TheRowsScrollWithThePanel) {
    Git::CommitDetails many;
    for (int n = 0; n < 300; ++n) many.files.push_back({.status = "Added", .path = std::to_string(n)});
    auto& shown = show(Repository{"/r"}, CommitGraph::Commit{.id = "c"}, [many] { return many; });
    shown.resize(420, 400);
    ASSERT_TRUE(settle());
    QApplication::processEvents();
    QScrollBar* bar = shown.findChild<QScrollArea*>()->verticalScrollBar();
    // With 300 rows the outer scroll range far exceeds 6000 points, so the list is laid out at
    // full height inside the one scroll area.
    ASSERT_GT(bar->maximum(), 300 * 20) << "one scroll bar for every row";
    EXPECT_FALSE(shown.fileList()->verticalScrollBar()->isVisible());

    QListView* list = shown.fileList();
    const QPoint at = list->viewport()->rect().topLeft() + QPoint(40, 10);
    // A delta of -120 is one wheel notch downward. It is sent to the list, and only the panel's
    // bar is expected to move.
    QWheelEvent wheel(at, list->viewport()->mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(list->viewport(), &wheel);
    EXPECT_GT(bar->value(), 0);
}

// A commit without file changes and without a body.
TEST_F(CommitDetailViewTest, EmptyCommit) {
    const auto fixture = FixtureRepository::create();
    fixture.commitFile("file", "1\n", "First");
    // The first commit gives HEAD a parent. `--allow-empty` then records a commit that changes no
    // file and has no body.
    fixture.git({"commit", "-q", "--allow-empty", "-m", "Nothing"});
    auto commit = commitAt(fixture, "HEAD");
    commit.subject = "Nothing";
    auto& shown = show(fixture.repository(), commit);
    ASSERT_TRUE(settle());

    // With no files, the header still counts zero and a "No file changes" label replaces the rows.
    EXPECT_EQ(labelText(shown, "filesHeader"), "Changed files · 0");
    EXPECT_EQ(labelText(shown, "noFiles"), "No file changes");
    EXPECT_EQ(labelText(shown, "body"), "(none)");
    EXPECT_EQ(shown.files().rowCount(), 0);
}

}  // namespace
