/*
 * Tests the merge-conflict resolution sheet against real git repositories, checking both what the
 * sheet shows and what git records afterwards. The file-level helpers build a one-file conflict
 * with chosen line endings, retype an editor's contents, read a side's cover label and filter
 * unmerged index entries by path. The fixture opens each sheet as a child of a fresh top-level
 * window and records the owner's callbacks in `calls`. Tests that loop over cases destroy the
 * window and wait for events to settle before the next case. Some tests replace the sheet's git
 * operations to throw failures, count reads or hold a resolution open.
 */
#include <gmock/gmock.h>

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/Preferences.h"
#include "support/Conflicts.h"
#include "support/Gate.h"
#include "support/qt/Pointer.h"
#include "support/qt/QtPrinters.h"
#include "support/qt/Screenshot.h"
#include "support/qt/ShownText.h"
#include "ui/comparison/ComparisonPane.h"
#include "ui/comparison/ComparisonTables.h"
#include "ui/comparison/ConflictFileView.h"
#include "ui/comparison/MergeResolutionView.h"
#include "ui/comparison/ResolverTesting.h"
#include "ui/kit/ColumnResizeHandle.h"
#include "ui/kit/StatePane.h"
#include "ui/kit/Tooltip.h"
#include "ui/kit/TruncatingLabel.h"

using namespace ResolverTesting;

namespace {

// "notes.txt" in conflict between main and feature, every line ending in
// `ending`.
ConflictFixture mergeWithLineEndings(const std::string& ending) {
    // Appends `ending` after every line, the last one included, so for "\r\n" the text
    // {"a","b","c"} becomes "a\r\nb\r\nc\r\n" and the file ends with its own line ending.
    const auto lines = [&](const std::vector<std::string>& text) {
        std::string joined;
        for (const auto& line : text) joined += line + ending;
        return joined;
    };
    // Both branches change only the third line from the same base, so the merge below must stop
    // with one conflicted hunk in notes.txt.
    auto fixture = FixtureRepository::create("main");
    const auto base = fixture.commitFile("notes.txt", lines({"a", "b", "c"}), "Base");
    fixture.switchToNewBranch("feature");
    const auto featureTip = fixture.commitFile("notes.txt", lines({"a", "b", "feature"}), "Feature");
    fixture.checkout("main");
    const auto mainTip = fixture.commitFile("notes.txt", lines({"a", "b", "main"}), "Main");
    // git merge exits with status 1 when it stops on conflicts; any other status means the fixture
    // is not in the state the tests need.
    if (fixture.gitStatus({"merge", "--no-edit", "feature"}) != 1)
        throw std::runtime_error("expected a conflict");
    // The feature branch is the incoming side (source) and main, which is checked out, is the
    // destination, with the base commit as their common ancestor.
    Git::BranchComparison comparison{
        .request = {fixture.repository(), "feature", "refs/heads/feature", "main"},
        .sourceTip = featureTip,
        .destinationTip = mainTip,
        .base = base};
    return {fixture, comparison};
}

// Types `lines` in place of the editor's text, each followed by Return.
void typeLines(QPlainTextEdit* editor, const std::vector<QString>& lines) {
    // Ctrl+A then Delete clears the whole document first, so the typed lines replace the text
    // rather than being added to it.
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Delete);
    for (const auto& line : lines) {
        QTest::keyClicks(editor, line);
        // Because every line, the last included, is followed by Return, the editor ends on an
        // empty line; {"1","2","both"} leaves "1\n2\nboth\n" with the caret after it.
        QTest::keyClick(editor, Qt::Key_Return);
    }
}

// Returns an empty QString when the pane has no "sideCover" label, which matches the `{}` cover
// fields in the cases table below.
QString coverText(ConflictFileView* file, int side) {
    auto* cover = file->tables()->pane(side)->findChild<QLabel*>(QStringLiteral("sideCover"));
    return cover ? cover->text() : QString();
}

// The unmerged entries of every path but `path`.
std::set<std::string> entriesBesides(const std::set<std::string>& entries, const std::string& path) {
    // Each entry's path is taken as everything after its first tab. If an entry has no tab, npos +
    // 1 wraps to 0 and the whole entry is compared against the path.
    std::set<std::string> rest;
    for (const auto& entry : entries)
        if (entry.substr(entry.find('\t') + 1) != path) rest.insert(entry);
    return rest;
}

// The fixture owns one top-level window at a time; the sheet is its child, so destroying or
// replacing the window also destroys the sheet.
class MergeResolutionViewTest : public testing::Test {
protected:
    // Destroying the window before settling lets deferred deletions and pending work of the last
    // sheet run inside the test that created it.
    void TearDown() override {
        window.reset();
        EXPECT_TRUE(settle());
    }

    // Each call makes a new window. Assigning it to `window` destroys the previous window and its
    // sheet, so a reference returned by an earlier call must not be used afterwards. The owner
    // callbacks only append their names, so tests can check both which callbacks ran and their
    // order.
    MergeResolutionView& open(const Git::ConflictContext& context,
                              MergeResolutionView::Operations operations = {}) {
        // Moves the pointer out of the way before the window appears.
        parkPointer();
        window = std::make_unique<QWidget>();
        window->resize(400, 300);
        window->show();
        sheet = new MergeResolutionView(
            context, preferences,
            {.didFinish = [this] { calls.push_back("didFinish"); },
             .close = [this] { calls.push_back("close"); }},
            window.get(), std::move(operations));
        // The sheet is opened and the event loop settled before returning, so tests start with the
        // paths read and the first file shown.
        sheet->open();
        EXPECT_TRUE(settle());
        return *sheet;
    }

    QPushButton* button(const char* name) const { return named<QPushButton>(sheet, name); }
    QString heading() const { return named<QLabel>(sheet, "fileHeading")->text(); }
    StatePane* editorColumn() const { return named<StatePane>(sheet, "editorColumn"); }

    // Constructed with a 1440 by 900 size before any sheet is opened.
    Sheet::ScopedVisibleArea area{{1440, 900}};
    // A single in-memory preferences object is passed to every sheet this fixture opens, so a
    // width stored by one sheet is read by the next.
    std::shared_ptr<MemoryPreferences> preferences = std::make_shared<MemoryPreferences>();
    std::unique_ptr<QWidget> window;
    // QPointer becomes null once the sheet is deleted, whether by the window's destruction or by
    // `delete`.
    QPointer<MergeResolutionView> sheet;
    std::vector<std::string> calls;
};

// Each choice on each kind of conflict is written and staged for that path
// alone, and the path leaves the list.
TEST_F(MergeResolutionViewTest, EachChoiceResolvesItsPathInGit) {
    const QString deleted = QStringLiteral("File deleted");
    const QString nonText = QStringLiteral("Non-text file");
    const struct {
        std::string path;
        const char* button;
        QString oursCover;
        QString theirsCover;
        bool editor;
        std::vector<QString> typed;
        std::string working;  // what workingFile() reads afterwards
        // Modes 100644, 100755, 120000 and 160000 are git's regular, executable, symlink and
        // gitlink modes; the executable, link and submodule cases therefore check that the chosen
        // side's mode is staged, not just its content.
        std::string index;    // how the stage 0 entry begins; empty for none
    } cases[] = {
        {"shared", "useOurs", {}, {}, true, {}, "1\n2\nmain\n", "100644 "},
        {"shared", "useTheirs", {}, {}, true, {}, "1\n2\nfeature\n", "100644 "},
        {"tool.sh", "useTheirs", {}, {}, true, {}, "executable: " + toolScript("feature"), "100755 "},
        {"tool.sh", "useEdited", {}, {}, true, {"#!/bin/sh", "echo both"},
         "executable: #!/bin/sh\necho both\n", "100755 "},
        {"gone", "useTheirs", {}, deleted, true, {}, "missing", ""},
        {"gone", "useOurs", {}, deleted, true, {}, "gone on main\n", "100644 "},
        {"kept", "useOurs", deleted, {}, true, {}, "missing", ""},
        {"kept", "useTheirs", deleted, {}, true, {}, "kept by feature\n", "100644 "},
        {"image.bin", "useTheirs", nonText, nonText, false, {}, std::string("\0feature\n", 9),
         "100644 "},
        {"latin1.txt", "useOurs", nonText, nonText, false, {}, "caf\xE9 main\n", "100644 "},
        {"caf\xE9", "useTheirs", {}, {}, true, {}, "feature\n", "100644 "},
        {"link", "useTheirs", nonText, nonText, false, {}, "link to feature-target", "120000 "},
        {"sub", "useTheirs", nonText, nonText, false, {}, "folder", "160000 " + featureSubmodule},
    };
    // Every case starts from a newly created pending merge and a new sheet, because each click
    // resolves a path in that repository.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + " " + c.button);
        const auto conflict = pendingMerge();
        const auto& fixture = conflict.fixture;
        auto& view = open(conflict.context);
        clickRow(view, c.path);
        ConflictFileView* file = view.fileView();
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(file->conflict().path, c.path);
        EXPECT_EQ(coverText(file, 0), c.oursCover);
        EXPECT_EQ(coverText(file, 1), c.theirsCover);
        // A side whose cover reads "File deleted" offers "Use deletion" instead of "Use this
        // version"; the other side's button keeps the usual text.
        EXPECT_EQ(file->sideButton(0)->text(),
                  c.oursCover == deleted ? QStringLiteral("Use deletion") : QStringLiteral("Use this version"));
        EXPECT_EQ(file->sideButton(1)->text(),
                  c.theirsCover == deleted ? QStringLiteral("Use deletion") : QStringLiteral("Use this version"));
        EXPECT_EQ(file->editor() != nullptr, c.editor);
        QCoreApplication::processEvents();  // pending layouts, for the picture
        // `&c - cases` is the case's index in the table, so each case gets its own numbered
        // screenshot.
        saveScreenshot(sheet, QStringLiteral("conflict-resolver-case-%1").arg(&c - cases));
        if (!c.typed.empty()) typeLines(file->editor(), c.typed);

        // These two values are read before the click so that the checks after it can require that
        // exactly this path, and no other, left git's unmerged entries and the sheet's list.
        const auto entries = fixture.unmergedEntries();
        const auto listed = view.paths().size();
        click(named(file, c.button));

        EXPECT_EQ(unmerged(fixture, c.path), "");
        EXPECT_EQ(fixture.unmergedEntries(), entriesBesides(entries, c.path));
        EXPECT_THAT(view.paths(), testing::Not(testing::Contains(c.path)));
        EXPECT_EQ(view.paths().size(), listed - 1);
        // The heading's count follows the list: with `listed` paths before the click, it must read
        // listed - 1 afterwards.
        EXPECT_EQ(heading(), QStringLiteral("Unresolved files · %1").arg(listed - 1));
        EXPECT_EQ(workingFile(fixture, c.path), c.working);
        const auto entry = staged(fixture, c.path);
        if (c.index.empty()) EXPECT_EQ(entry, "");
        else EXPECT_TRUE(entry.starts_with(c.index)) << entry;
        // What was staged is what the working tree holds.
        EXPECT_EQ(fixture.gitStatus({"diff", "--quiet", "--", c.path}), 0);
        // gtest evaluates the streamed message only when the check fails, so `*view.error()` is
        // dereferenced only when an error is present.
        EXPECT_FALSE(view.error()) << view.error()->toStdString();
        window.reset();
        ASSERT_TRUE(settle());
    }
}

// "Use edited result" waits until no conflict marker is left, also in a
// file with CRLF line endings, and writes the edit with the file's endings.
TEST_F(MergeResolutionViewTest, EditedResultIsRefusedWhileMarkersRemain) {
    // Runs the same steps once with LF and once with CRLF endings, each against a new repository.
    for (const std::string ending : {"\n", "\r\n"}) {
        SCOPED_TRACE(testing::PrintToString(ending));
        const auto conflict = mergeWithLineEndings(ending);
        open(conflict.context);
        ConflictFileView* file = sheet->fileView();
        ASSERT_NE(file, nullptr);
        ASSERT_NE(file->editor(), nullptr);
        // In the conflicted working text the marker line ends with the file's own ending, for
        // example "<<<<<<< HEAD\r\n" in the CRLF run.
        ASSERT_NE(file->conflict().workingText->find("<<<<<<< HEAD" + ending), std::string::npos);
        EXPECT_FALSE(file->useEditedButton()->isEnabled());
        EXPECT_TRUE(file->markerNote()->isVisible());
        EXPECT_EQ(file->markerNote()->text(),
                  QStringLiteral("Remove the conflict markers before applying your edit."));

        // A "=======" line alone still counts as a conflict marker, so the button stays disabled.
        typeLines(file->editor(), {"a", "b", "=======", "both"});
        EXPECT_FALSE(file->useEditedButton()->isEnabled());
        typeLines(file->editor(), {"a", "b", "both"});
        EXPECT_TRUE(file->useEditedButton()->isEnabled());
        EXPECT_FALSE(file->markerNote()->isVisible());
        click(file->useEditedButton());

        EXPECT_EQ(unmerged(conflict.fixture, "notes.txt"), "");
        // The editor's text uses line feeds, yet the written file uses the file's ending
        // throughout, including after the final line.
        EXPECT_EQ(conflict.fixture.read("notes.txt"), "a" + ending + "b" + ending + "both" + ending);
        // `:notes.txt` names the stage-0 blob, so this checks that the index holds the same bytes
        // as the working tree.
        EXPECT_EQ(conflict.fixture.git({"show", ":notes.txt"}), conflict.fixture.read("notes.txt"));
        window.reset();
        ASSERT_TRUE(settle());
    }
}

// The editor reads line endings back as line feeds and a lone carriage
// return as a new line: unedited, the file's own bytes are applied; edited,
// the file's endings and final-newline state come back and characters the
// editor would otherwise rewrite are kept.
TEST_F(MergeResolutionViewTest, AppliesTheWorkingBytesUnlessEdited) {
    // The resolved text mixes CRLF endings, a lone carriage return, two multi-byte UTF-8 sequences
    // and no final newline; these are all things the editor would not reproduce when it reads the
    // text back.
    const std::string resolved = "first\r\nno\xC2\xA0" "break\xE2\x80\xA8" "separator\r\nlone\rreturn\r\nlast";
    const struct {
        const char* name;
        bool edit;
        std::string written;
    } cases[] = {
        {"unedited", false, resolved},
        {"edited", true,
         "first!\r\nno\xC2\xA0" "break\xE2\x80\xA8" "separator\r\nlone\r\nreturn\r\nlast"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto conflict = mergeWithLineEndings("\r\n");
        conflict.fixture.write("notes.txt", resolved);
        open(conflict.context);
        ConflictFileView* file = sheet->fileView();
        ASSERT_NE(file, nullptr);
        ASSERT_NE(file->editor(), nullptr);
        if (c.edit) {
            file->editor()->setFocus();
            QTest::keyClick(file->editor(), Qt::Key_Home, Qt::ControlModifier);
            QTest::keyClick(file->editor(), Qt::Key_End);
            QTest::keyClicks(file->editor(), QStringLiteral("!"));
        }
        // Merely opening the file, without a keystroke, must not count as an edit; the unedited
        // case then applies the working bytes unchanged.
        EXPECT_EQ(file->edited(), c.edit);
        click(file->useEditedButton());

        EXPECT_EQ(unmerged(conflict.fixture, "notes.txt"), "");
        EXPECT_EQ(conflict.fixture.read("notes.txt"), c.written);
        EXPECT_EQ(conflict.fixture.git({"show", ":notes.txt"}), c.written);
        window.reset();
        ASSERT_TRUE(settle());
    }
}

// A refused "Use edited result" gives the keyboard back to the merged result,
// in a merge and in a stash restore: what is typed next goes on there.
TEST_F(MergeResolutionViewTest, AfterARefusalTypingGoesOnInTheMergedResult) {
    const struct {
        const char* name;
        // Each case names the fixture factory that builds its kind of conflict.
        ConflictFixture (*conflict)();
    } cases[] = {{"merge", pendingMerge}, {"stash", stashRestoreConflict}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto conflict = c.conflict();
        auto& view = open(conflict.context);
        // Waits until the window is active, so that keyboard focus and the focus check further
        // down can take effect.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
        clickRow(view, "shared");
        ConflictFileView* file = view.fileView();
        ASSERT_NE(file, nullptr);
        typeLines(file->editor(), {"1", "2", "both"});
        // Resolved behind the sheet's back.
        conflict.fixture.git({"add", "shared"});

        click(file->useEditedButton());
        ASSERT_TRUE(view.error());
        EXPECT_EQ(*view.error(), QStringLiteral("This file is already resolved."));
        // After the refusal, focus has to be back in the editor, not left on the button that was
        // clicked.
        EXPECT_EQ(QApplication::focusWidget(), file->editor());
        if (QWidget* focused = QApplication::focusWidget())
            QTest::keyClicks(focused, QStringLiteral("and more"));
        // typeLines left the caret on an empty last line, so "and more" continues from there:
        // "1\n2\nboth\n" followed by "and more".
        EXPECT_EQ(file->editor()->toPlainText(), QStringLiteral("1\n2\nboth\nand more"));
        saveScreenshot(&view, QStringLiteral("resolver-refused-%1").arg(c.name));
        window.reset();
        ASSERT_TRUE(settle());
    }
}

// A long incoming name is cut in its heading and never widens its side: each
// "Use this version" stays under its own pane, and the right one takes the
// incoming version.
TEST_F(MergeResolutionViewTest, EachSidesButtonStaysUnderItsPaneWithALongName) {
    auto conflict = pendingMerge();
    // "feature/" plus 292 characters makes a 300-character branch name, far wider than a pane.
    const std::string name = "feature/" + std::string(292, 'n');
    // std::get throws std::bad_variant_access if the context does not hold a BranchComparison.
    std::get<Git::BranchComparison>(conflict.context).request.source = name;
    auto& view = open(conflict.context);
    clickRow(view, "shared");
    ConflictFileView* file = view.fileView();
    ASSERT_NE(file, nullptr);
    for (int side : {0, 1}) {
        SCOPED_TRACE(side);
        const QWidget* pane = file->tables()->pane(side);
        const QRect paneRect(pane->mapTo(file, QPoint()), pane->size());
        const QPushButton* use = file->sideButton(side);
        const QRect buttonRect(use->mapTo(file, QPoint()), use->size());
        EXPECT_GE(buttonRect.left(), paneRect.left());
        EXPECT_LE(buttonRect.right(), paneRect.right());
        const auto* heading =
            named<TruncatingLabel>(file, side == 0 ? "oursHeading" : "theirsHeading");
        // Each heading starts at the same x as its side's button, and both must stay within that
        // side's pane.
        EXPECT_EQ(heading->x(), buttonRect.left());
        EXPECT_LE(heading->geometry().right(), paneRect.right());
    }
    EXPECT_TRUE(named<TruncatingLabel>(file, "theirsHeading")->isClipped());
    saveScreenshot(&view, QStringLiteral("resolver-long-name"));
    // Side 1 is the incoming side, so the file receives feature's version.
    click(file->sideButton(1));
    EXPECT_EQ(conflict.fixture.read("shared"), "1\n2\nfeature\n");
}

// Resolving file after file shrinks the list to the completion view; then
// "Finish merge" commits the merge and the owner hears of it.
TEST_F(MergeResolutionViewTest, FinishMergeCommitsOnceEveryFileIsResolved) {
    const auto conflict = pendingMerge();
    const auto& fixture = conflict.fixture;
    const auto& comparison = std::get<Git::BranchComparison>(conflict.context);
    auto& view = open(conflict.context);
    EXPECT_EQ(named<QLabel>(&view, "title")->text(), QStringLiteral("Resolve merge conflicts"));
    EXPECT_EQ(shownText(&view, "subtitle"), QStringLiteral("feature → main"));
    EXPECT_EQ(named<QLabel>(&view, "stashNote"), nullptr);
    EXPECT_EQ(button("finish")->text(), QStringLiteral("Finish merge"));
    ASSERT_NE(view.fileView(), nullptr);
    EXPECT_EQ(declaredTooltip(view.fileView()->sideButton(0))->text, QStringLiteral("Use the version from main"));
    EXPECT_EQ(declaredTooltip(view.fileView()->sideButton(1))->text, QStringLiteral("Use the version from feature"));

    auto remaining = view.paths().size();
    // The pending merge built by the fixture has nine conflicted paths.
    ASSERT_EQ(remaining, 9u);
    while (remaining > 0) {
        EXPECT_FALSE(button("finish")->isEnabled());
        ASSERT_TRUE(view.selection());
        // The selection has moved to the first path left.
        EXPECT_EQ(*view.selection(), view.paths().front());
        ASSERT_NE(view.fileView(), nullptr);
        // Each round always takes side 0 (main's version) for the selected file; after each
        // resolution, the list shrinks by exactly one and the selection moves to the new first
        // path.
        click(view.fileView()->sideButton(0));
        ASSERT_EQ(view.paths().size(), --remaining);
    }
    EXPECT_EQ(heading(), QStringLiteral("Unresolved files · 0"));
    // With no path left, the editor column shows its completion message, and no owner callback has
    // run yet.
    EXPECT_EQ(editorColumn()->state(), StatePane::State::unavailable);
    EXPECT_EQ(editorColumn()->text(), QStringLiteral("Ready to finish the merge"));
    EXPECT_TRUE(calls.empty());

    click(button("finish"));
    EXPECT_FALSE(mergeInProgress(fixture));
    // The merge commit's first parent is main's tip and its second parent is feature's tip.
    EXPECT_EQ(fixture.revParse("HEAD^1"), comparison.destinationTip);
    EXPECT_EQ(fixture.revParse("HEAD^2"), comparison.sourceTip);
    EXPECT_EQ(fixture.git({"status", "--porcelain"}), "");
    // The owner is told the merge finished before it is asked to close the sheet.
    EXPECT_THAT(calls, testing::ElementsAre("didFinish", "close"));
    EXPECT_FALSE(view.isVisible());
}

// "Abort merge…" asks first: Cancel changes nothing; "Abort merge" drops
// the merge with the resolutions made so far.
TEST_F(MergeResolutionViewTest, AbortMergeRestoresThePreMergeStateAfterConfirmation) {
    const auto conflict = pendingMerge();
    const auto& fixture = conflict.fixture;
    const auto& comparison = std::get<Git::BranchComparison>(conflict.context);
    auto& view = open(conflict.context);
    clickRow(view, "shared");
    click(view.fileView()->sideButton(1));
    ASSERT_EQ(fixture.read("shared"), "1\n2\nfeature\n");

    // Return is never the destructive answer.
    for (const QString& answer : {QStringLiteral("Cancel"), QStringLiteral("Return"), QStringLiteral("Abort merge")}) {
        SCOPED_TRACE(answer.toStdString());
        click(button("abortMerge"));
        // The pointer becomes null when the box is destroyed, which the Return branch waits for.
        QPointer<QMessageBox> box = nullptr;
        for (auto* shown : view.findChildren<QMessageBox*>())
            if (shown->isVisible()) box = shown;
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), QStringLiteral("Abort this merge and discard its resolutions?"));
        if (answer == QStringLiteral("Return")) {
            QTest::keyClick(box, Qt::Key_Return);
            ASSERT_TRUE(QTest::qWaitFor([&] { return box.isNull(); }));
        } else {
            QAbstractButton* chosen = nullptr;
            for (auto* offered : box->buttons())
                if (offered->text() == answer) chosen = offered;
            click(chosen);
        }
        if (answer != QStringLiteral("Abort merge")) {
            EXPECT_TRUE(mergeInProgress(fixture));
            // Eight paths remain because "shared" was resolved before the dialog was first opened.
            EXPECT_EQ(view.paths().size(), 8u);
            EXPECT_TRUE(calls.empty());
            EXPECT_TRUE(view.isVisible());
        }
    }
    EXPECT_FALSE(mergeInProgress(fixture));
    EXPECT_EQ(fixture.head(), comparison.destinationTip);
    // Aborting brings back main's content of "shared", discarding the incoming version chosen
    // before the abort.
    EXPECT_EQ(fixture.read("shared"), "1\n2\nmain\n");
    EXPECT_EQ(fixture.unmergedEntries(), std::set<std::string>{});
    EXPECT_EQ(fixture.git({"status", "--porcelain", "--untracked-files=no"}), "");
    EXPECT_THAT(calls, testing::ElementsAre("didFinish", "close"));
    EXPECT_FALSE(view.isVisible());
}

// A merge that is no longer pending: the message stands under an empty list
// and nothing can be finished; "Reload" tries again.
TEST_F(MergeResolutionViewTest, AFailedReadingShowsItsMessageAndReloadRetries) {
    const auto conflict = pendingMerge();
    const auto& fixture = conflict.fixture;
    // With the merge aborted before the sheet opens, there is no pending merge to read, and the
    // sheet shows its error.
    fixture.git({"merge", "--abort"});
    auto& view = open(conflict.context);
    ASSERT_TRUE(view.error());
    EXPECT_EQ(*view.error(),
              QStringLiteral("The merge changed outside Tarnwick. Close and refresh the repository."));
    EXPECT_TRUE(named<QWidget>(&view, "error")->isVisible());
    EXPECT_TRUE(view.paths().empty());
    EXPECT_FALSE(view.loaded());
    EXPECT_FALSE(button("finish")->isEnabled());
    EXPECT_EQ(view.fileView(), nullptr);
    // The empty list must not show the "ready to finish" state that normally follows when every
    // file has been resolved.
    EXPECT_NE(editorColumn()->state(), StatePane::State::unavailable);

    // Re-running the merge recreates the conflicts, so Reload should find all nine paths again.
    ASSERT_EQ(fixture.gitStatus({"merge", "--no-edit", "feature"}), 1);
    click(button("reload"));
    EXPECT_FALSE(view.error());
    EXPECT_FALSE(named<QWidget>(&view, "error")->isVisible());
    EXPECT_EQ(view.paths().size(), 9u);
    EXPECT_NE(view.fileView(), nullptr);
}

// git's message shows as git's messages do wherever the resolver shows one:
// its lines kept, its other controls as escapes.
TEST_F(MergeResolutionViewTest, GitsMessagesShowTheirControlsAsEscapes) {
    const auto conflict = pendingMerge();
    // Accepts any arguments and throws, which lets it replace the resolve operation whatever its
    // parameters are.
    const auto fail = [](auto&&...) { throw Git::Failure{gitMessageWithControls}; };
    const struct {
        const char* where;
        std::function<void(MergeResolutionView::Operations&)> operations;
        std::function<void(MergeResolutionView&)> act;
    } cases[] = {
        {"reading the paths",
         [&](auto& operations) {
             operations.conflictPaths = [](const auto&) -> std::vector<std::string> {
                 throw Git::Failure{gitMessageWithControls};
             };
         },
         [](auto&) {}},
        {"reading a file",
         [&](auto& operations) {
             operations.conflict = [](const auto&, const auto&) -> Git::MergeConflict {
                 throw Git::Failure{gitMessageWithControls};
             };
         },
         [](auto&) {}},
        {"a resolution", [&](auto& operations) { operations.resolve = fail; },
         [](MergeResolutionView& view) {
             ASSERT_NE(view.fileView(), nullptr);
             // The resolution runs without blocking the click, so the test settles the event loop
             // before checking the error text.
             view.fileView()->sideButton(1)->click();
             ASSERT_TRUE(settle());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        // Each case starts from a default Operations value and replaces only the one operation
        // that should fail.
        MergeResolutionView::Operations operations;
        c.operations(operations);
        auto& view = open(conflict.context, operations);
        c.act(view);
        // The error label has to show the message exactly as git messages are shown elsewhere in
        // the resolver.
        EXPECT_EQ(shownText(&view, "error").toStdString(), shownGitMessage.toStdString());
        window.reset();
        ASSERT_TRUE(settle());
    }
}

// The subtitle shows a stash's message as git's messages show, its
// backslashes as they are, and a branch's name as the lists show it.
TEST_F(MergeResolutionViewTest, TheSubtitleShowsTheControlsOfAStashsMessageAndOfANameAsEscapes) {
    const Git::StashConflict stash{"/r", "main", "t", "s", "C:\\dir bidi\u202Eevil", {}};
    EXPECT_EQ(MergeResolutionView::incoming(stash), QStringLiteral("Stash · C:\\dir bidi\\u202Eevil"));
    Git::BranchComparison comparison;
    comparison.request.source = "C:\\dir nel\u0085line";
    EXPECT_EQ(MergeResolutionView::incoming(comparison), QStringLiteral("C:\\\\dir nel\\u0085line"));
}

// While a resolution runs everything is disabled; if the sheet is closed or
// gone before it ends, its outcome is dropped: no reading, no message, no
// call to the owner.
TEST_F(MergeResolutionViewTest, NothingIsAppliedAfterTheSheetCloses) {
    // The first run closes the sheet with done(), the second deletes it, and the resolution is
    // still waiting in both runs.
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "closed");
        const auto conflict = mergeWithLineEndings("\n");
        // The gate is shared with the resolve operation, which blocks in wait() until the test
        // calls open(), so the resolution stays running while the sheet is closed or deleted.
        auto gate = std::make_shared<Gate>();
        // Counts calls that read the conflicted paths; it is atomic so the count stays
        // well-defined even if the call is made from another thread.
        auto reads = std::make_shared<std::atomic<int>>(0);
        MergeResolutionView::Operations operations;
        operations.conflictPaths = [reads](const Git::ConflictContext& context) {
            ++*reads;
            return Git::conflictPaths(context);
        };
        operations.resolve = [gate](const Git::MergeConflict& seen, const Git::Resolution& resolution,
                                    const Git::ConflictContext& context) {
            gate->wait();
            Git::resolve(seen, resolution, context);
        };
        auto& view = open(conflict.context, operations);
        ASSERT_NE(view.fileView(), nullptr);
        QTest::mouseClick(view.fileView()->sideButton(0), Qt::LeftButton);
        // While the resolution waits on the gate, the sheet reports itself busy and disables its
        // content, "Continue later" and "Reload".
        EXPECT_TRUE(view.busy());
        EXPECT_FALSE(named<QWidget>(&view, "content")->isEnabled());
        EXPECT_FALSE(button("continueLater")->isEnabled());
        EXPECT_FALSE(button("reload")->isEnabled());
        // Any re-read of the paths after the resolution finishes would raise the count above this
        // value.
        const int readsBefore = *reads;

        // Once the sheet is deleted, `view` refers to a destroyed object, so the checks that use
        // it run only in the closed case.
        if (destroy) delete sheet.data();
        else sheet->done(QDialog::Accepted);
        gate->open();
        ASSERT_TRUE(settle());
        EXPECT_EQ(*reads, readsBefore);
        EXPECT_TRUE(calls.empty());
        if (!destroy) {
            EXPECT_FALSE(view.error());
            // The list still holds its single notes.txt entry, because the resolution's outcome
            // was not read back into the closed sheet.
            EXPECT_EQ(view.paths().size(), 1u);
        }
        window.reset();
        ASSERT_TRUE(settle());
    }
}

// Checks the two width functions directly, without opening a sheet.
TEST(MergeResolutionViewLayout, FileListWidthLeavesTheEditorItsRoom) {
    const struct {
        double stored;
        double area;
        double shown;
    } cases[] = {
        {160, 1000, 160}, {160, 400, 120}, {500, 400, 120}, {500, 700, 332}, {50, 700, 120},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MergeResolutionView::fileListWidth(c.stored, c.area), c.shown)
            << c.stored << " in " << c.area;
    }
    const struct {
        double dragged;
        double area;
        double stored;
    } drags[] = {{200, 1000, 200}, {900, 1000, 632}, {300, 400, 120}};
    for (const auto& c : drags) {
        EXPECT_EQ(MergeResolutionView::storedFileWidth(c.dragged, c.area), c.stored)
            << c.dragged << " in " << c.area;
    }
}

// The stored width is what the handle was dragged to; a later sheet shows it.
TEST_F(MergeResolutionViewTest, DraggingTheHandleStoresTheFileListWidth) {
    const auto conflict = mergeWithLineEndings("\n");
    auto& view = open(conflict.context);
    auto* files = named<QWidget>(&view, "fileColumn");
    // With nothing stored yet, the file list is 160 wide.
    EXPECT_EQ(files->width(), 160);
    auto* handle = view.findChild<ColumnResizeHandle*>();
    ASSERT_NE(handle, nullptr);
    // Pressing at the handle's centre, moving 70 pixels right and releasing there widens the list
    // from 160 to 230.
    const QPoint start = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, start);
    QTest::mouseMove(handle, start + QPoint(70, 0));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, start + QPoint(70, 0));
    EXPECT_EQ(preferences->value(MergeResolutionView::fileWidthKey).toDouble(), 230);
    EXPECT_EQ(files->width(), 230);

    // The second sheet reads the same preferences object, so it opens with the stored width of
    // 230.
    open(conflict.context);
    EXPECT_EQ(named<QWidget>(sheet, "fileColumn")->width(), 230);
}

}  // namespace
