/*
 * Checks line staging. A FileComparison preview is taken for a change, the caller picks row
 * indexes, and Git::updateIndex with StageLines writes only those rows to the index. The helpers
 * pick rows by their text and confirm after each staging that the working file is untouched. Tests
 * cover the content built from selected rows and the exact bytes of whole-file patches. They also
 * check agreement with git apply --cached on hand-written hunks, and cover file modes, deletions,
 * line endings and odd paths. Finally they check the refusals raised when the selection or the
 * repository changed after the preview.
 */
#include "git/command/LineStaging.h"

#include <filesystem>
#include <functional>

#include <gmock/gmock.h>

#include "git/command/IndexUpdate.h"
#include "git/command/WorkingComparison.h"
#include "support/Changes.h"
#include "support/Failures.h"
#include "support/FixtureRepository.h"
#include "support/StagingState.h"

namespace {

// The changed rows that show one of `texts` on either side.
std::set<std::size_t> rowsShowing(const FileComparison& comparison,
                                  const std::set<std::string, std::less<>>& texts) {
    // A row counts only if it is changed, so a selection by text never picks a context line that
    // shows the same text.
    std::set<std::size_t> rows;
    for (std::size_t index = 0; index < comparison.rows.size(); ++index) {
        const auto& row = comparison.rows[index];
        const bool shows = (row.before && texts.contains(row.before->text)) ||
                           (row.after && texts.contains(row.after->text));
        if (row.changed && shows) rows.insert(index);
    }
    return rows;
}

using Select = std::function<std::set<std::size_t>(const FileComparison&)>;

// Captures the texts by value so the returned Select stays valid after the caller's set is gone.
Select showing(std::set<std::string, std::less<>> texts) {
    return [texts](const FileComparison& comparison) { return rowsShowing(comparison, texts); };
}

// Every changed row, for cases that stage a change in full.
std::set<std::size_t> changedRows(const FileComparison& comparison) {
    std::set<std::size_t> rows;
    for (std::size_t index = 0; index < comparison.rows.size(); ++index) {
        if (comparison.rows[index].changed) rows.insert(index);
    }
    return rows;
}

// Previews `changeId`, stages the rows `select` picks and checks that the
// working file did not change.
void stageRows(const FixtureRepository& fixture, const std::string& changeId, const Select& select) {
    // The preview is taken right before staging, so nothing changes in between. The refusal test
    // does these steps itself to change the repository after the preview.
    const auto change = changeWithId(fixture, changeId);
    const auto path = change.path;
    // Recorded before staging; staging lines must touch only the index, never the working file.
    const auto working = workingFileState(fixture, path);
    const auto preview = Git::comparison(change, fixture.repository());
    Git::updateIndex(Git::StageLines{change, preview, select(preview)}, fixture.repository());
    EXPECT_EQ(workingFileState(fixture, path), working) << changeId;
}

}  // namespace

// Builds content straight from a comparison, with no repository. Selected rows take their after
// side and unselected rows their before side, each with its own line ending.
TEST(StagedContent, EachRowTakesItsSideAndKeepsItsLineEnding) {
    struct Case {
        std::string name;
        std::string before;
        std::string after;
        std::set<std::string, std::less<>> selected;
        std::string content;
    };
    // In the "x" → "x\ny" cases the x row is itself changed, since its line feed differs.
    // Selecting only y still gives x a line feed because a line now follows it. Selecting x alone
    // takes the after side's "x\n".
    const std::vector<Case> cases{
        {"nothing selected: the before version", "a\nb\n", "a\nB\nc", {}, "a\nb\n"},
        {"a last line without line feed gets one when a line follows", "x", "x\ny", {"y"},
         "x\ny"},
        {"an unselected insertion after it adds nothing", "x", "x\ny", {}, "x"},
        {"a selected pair takes the line ending of the after side", "x", "x\ny", {"x"}, "x\n"},
        {"a selected removal drops the line", "a\nb\nc\n", "a\nc\n", {"b"}, "a\nc\n"},
        {"carriage returns stay part of their lines", "a\r\nb\r\n", "a\r\nB\nc\r\n", {"B"},
         "a\r\nB\n"},
        {"empty lines are lines", "a\n\nb\n", "a\n\n\nb\n", {""}, "a\n\n\nb\n"},
    };
    for (const auto& c : cases) {
        const FileComparison comparison(c.before, c.after, true);
        EXPECT_EQ(comparison.content(rowsShowing(comparison, c.selected)), c.content) << c.name;
    }
}

// Each byte of a path, ASCII letters included, is written as a three-digit octal escape inside
// quotes ("a b" gives \141\040\142). Hunk headers keep an explicit count of 1, and a missing final
// line feed is flagged after its line on each side.
TEST(WholeFilePatch, ExactBytes) {
    struct Case {
        std::string name;
        std::string path;
        std::string oldBytes;
        std::string newBytes;
        Git::WholeFilePatchOptions options;
        std::string patch;
    };
    const std::vector<Case> cases{
        {"a last line without line feed on both sides", "a b", "x", "x\ny", {},
         "diff --git \"a/\\141\\040\\142\" \"b/\\141\\040\\142\"\n"
         "--- \"a/\\141\\040\\142\"\n"
         "+++ \"b/\\141\\040\\142\"\n"
         "@@ -1,1 +1,2 @@\n"
         "-x\n"
         "\\ No newline at end of file\n"
         "+x\n"
         "+y\n"
         "\\ No newline at end of file\n"},
        {"a new executable file with an empty line", "d/\xe9", "", "1\n\n2\n",
         {.newFileMode = "100755"},
         "diff --git \"a/\\144\\057\\351\" \"b/\\144\\057\\351\"\n"
         "new file mode 100755\n"
         "--- /dev/null\n"
         "+++ \"b/\\144\\057\\351\"\n"
         "@@ -0,0 +1,3 @@\n"
         "+1\n"
         "+\n"
         "+2\n"},
        {"a deletion", "f", "1\n", "", {.deletedFileMode = "100644"},
         "diff --git \"a/\\146\" \"b/\\146\"\n"
         "deleted file mode 100644\n"
         "--- \"a/\\146\"\n"
         "+++ /dev/null\n"
         "@@ -1,1 +0,0 @@\n"
         "-1\n"},
    };
    for (const auto& c : cases) {
        // newFileMode turns the old side into /dev/null and deletedFileMode the new side, each
        // adding its mode line after the diff line.
        EXPECT_EQ(Git::wholeFilePatch(c.path, c.oldBytes, c.newBytes, c.options), c.patch)
            << c.name;
    }
}

// Each selection must leave the index exactly as git's own apply of the
// equivalent hand-written hunk does.
TEST(LineStaging, AgreesWithApplyingTheEquivalentPatch) {
    struct Case {
        std::string name;
        std::string index;
        std::string working;
        std::set<std::string, std::less<>> selected;
        std::string hunk;
    };
    // In "replacement pairs", a/A, b/B and c/C pair up and C2 is a lone insertion. Selecting B and
    // C2 leaves A and C at their index text, as the hunk does. In the last case the working file
    // is empty but still exists, so the entry keeps empty content rather than being removed.
    const std::vector<Case> cases{
        {"first line", "a\nb\nc\n", "A\nb\nc\nd\n", {"A"},
         "@@ -1,3 +1,3 @@\n-a\n+A\n b\n c\n"},
        {"last line without line feed", "a\nb", "a\nb\nc", {"c"},
         "@@ -1,2 +1,3 @@\n a\n-b\n\\ No newline at end of file\n+b\n+c\n"
         "\\ No newline at end of file\n"},
        {"deletion only", "a\nb\nc\nd\n", "a\nd\n", {"b"}, "@@ -1,4 +1,3 @@\n a\n-b\n c\n d\n"},
        {"insertion only", "a\nc\n", "a\nb\nc\nd\n", {"d"}, "@@ -1,2 +1,3 @@\n a\n c\n+d\n"},
        {"replacement pairs, one of each kept", "a\nb\nc\nz\n", "A\nB\nC\nC2\nz\n",
         {"B", "C2"}, "@@ -1,4 +1,5 @@\n a\n-b\n+B\n c\n+C2\n z\n"},
        {"non-ASCII and combining characters", "Grüße\nnaïve\n日本\n",
         "Grüße!\nnai\u0308ve\u0301\n日本語\n", {"nai\u0308ve\u0301", "日本語"},
         "@@ -1,3 +1,3 @@\n Grüße\n-naïve\n-日本\n+nai\u0308ve\u0301\n+日本語\n"},
        {"CRLF lines keep their carriage returns", "a\r\nb\r\nc\r\n", "a\r\nB\r\nc\r\nd\r\n",
         {"B"}, "@@ -1,3 +1,3 @@\n a\r\n-b\r\n+B\r\n c\r\n"},
        {"every line of a file that stays", "a\nb\n", "", {"a", "b"},
         "@@ -1,2 +0,0 @@\n-a\n-b\n"},
    };
    for (const auto& c : cases) {
        // A fresh repository per case, so one case's index never carries into the next.
        const auto fixture = FixtureRepository::create();
        fixture.commitFile("f", c.index, "base");
        fixture.write("f", c.working);
        try {
            stageRows(fixture, "unstaged:f", showing(c.selected));
            // The index as line staging left it: mode, blob id, stage and path per entry.
            const auto staged = fixture.git({"ls-files", "-s"});

            // reset -q puts the index back to the committed c.index, so the hand-written hunk
            // applies to the same starting point.
            fixture.git({"reset", "-q"});
            // The hunk goes in on standard input behind a minimal diff header for f.
            fixture.git({"apply", "--cached", "-"},
                        "diff --git a/f b/f\n--- a/f\n+++ b/f\n" + c.hunk);
            // Equal listings mean the same mode and the same blob bytes.
            EXPECT_EQ(staged, fixture.git({"ls-files", "-s"})) << c.name;
            // Neither route may touch the working file.
            EXPECT_EQ(fixture.read("f"), c.working) << c.name;
        } catch (const std::exception& error) {
            // Catching per case names the case in the failure and lets the remaining cases run.
            ADD_FAILURE() << c.name << ": " << error.what();
        }
    }
}

TEST(LineStaging, TheRowAfterALastLineWithoutLineFeed) {
    const auto fixture = FixtureRepository::create();
    fixture.commitFile("f", "x", "base");
    fixture.write("f", "x\ny");
    // Only the inserted y is selected, yet the unchanged-looking x must gain a line feed for y to
    // follow it; the staged blob still has no final line feed.
    stageRows(fixture, "unstaged:f", showing({"y"}));
    EXPECT_EQ(fixture.git({"cat-file", "-p", ":f"}), "x\ny");
}

TEST(LineStaging, OneOfTwoChangedLines) {
    const auto fixture = FixtureRepository::create();
    fixture.commitFile("f.txt", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n", "base");
    // Two CRLF lines change (2 and 7), and only the second is staged.
    fixture.write("f.txt", "1\r\nTWO\r\n3\r\n4\r\n5\r\n6\r\nSEVEN\r\n8\r\n");
    stageRows(fixture, "unstaged:f.txt", showing({"SEVEN"}));
    // With --unified=0 only changed lines appear, so the staged diff ends with the single 7 →
    // SEVEN change, carriage returns kept.
    const auto cached = fixture.git({"diff", "--cached", "--unified=0"});
    EXPECT_THAT(cached, ::testing::EndsWith("@@ -7 +7 @@\n-7\r\n+SEVEN\r\n"));
    // SEVEN is gone from the unstaged diff, so it was staged in full; TWO stays unstaged.
    EXPECT_EQ(fixture.git({"diff", "--unified=0"}).find("SEVEN"), std::string::npos);
}

TEST(LineStaging, NewFilesKeepTheirModeAndDeletionsRemoveTheEntry) {
    const auto fixture = FixtureRepository::create();
    fixture.commitFile("gone", "1\n2\n", "base");
    fixture.write("tool", "#!/bin/sh\necho hi\n");
    // Sets the executable bit, so the untracked file should be staged as 100755.
    std::filesystem::permissions(fixture.path() / "tool", std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
    fixture.write("plain", "a\nb\n");
    fixture.remove("gone");

    // Only "echo hi" is selected: the staged blob lacks the first line but keeps the executable
    // mode of the working file.
    stageRows(fixture, "untracked:tool", showing({"echo hi"}));
    stageRows(fixture, "untracked:plain", changedRows);
    stageRows(fixture, "unstaged:gone", changedRows);
    // substr(0, 40) drops the line feed after each printed hash. "gone" is absent, so staging all
    // of a deletion removes its entry.
    EXPECT_EQ(fixture.git({"ls-files", "-s"}),
              "100644 " + fixture.git({"hash-object", "plain"}).substr(0, 40) + " 0\tplain\n" +
                  "100755 " + fixture.git({"hash-object", "--stdin"}, "echo hi\n").substr(0, 40) +
                  " 0\ttool\n");
}

TEST(LineStaging, PartOfADeletionKeepsTheFile) {
    const auto fixture = FixtureRepository::create();
    fixture.write("tool", "1\n2\n");
    std::filesystem::permissions(fixture.path() / "tool", std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
    fixture.commit("base");
    fixture.remove("tool");
    // Selecting only the removal of "1" leaves "2\n" staged under the original 100755 mode, rather
    // than deleting the entry.
    stageRows(fixture, "unstaged:tool", showing({"1"}));
    EXPECT_EQ(fixture.git({"ls-files", "-s"}),
              "100755 " + fixture.git({"hash-object", "--stdin"}, "2\n").substr(0, 40) +
                  " 0\ttool\n");
}

// Each case picks a change and rows and may alter the repository between preview and staging. It
// then expects one specific refusal message.
TEST(LineStaging, RefusalsLeaveTheIndexUntouched) {
    const std::string notStageable = "Select changed lines in an unstaged text file.";
    const std::string statusChanged =
        "The file’s staging status changed. Review the updated comparison.";
    const std::string fileChanged =
        "The file changed. Review the updated comparison and select the lines again.";
    const std::string indexEntryChanged = "The index entry changed. Refresh and review the file.";
    const auto nothing = [](const FixtureRepository&) {};
    const Select allChanged = changedRows;
    struct Case {
        std::string name;
        std::function<void(const FixtureRepository&)> setup;
        std::string changeId;
        Select select;
        std::function<void(const FixtureRepository&)> afterPreview;
        std::string message;
    };
    // Rows 0 and 99 of the second and third cases are refused with the same message as an empty
    // selection, as are staged changes and untracked links. Status changes after the preview give
    // statusChanged. Content changes give fileChanged, even when only the index content moved
    // under an unchanged status. A changed entry type gives indexEntryChanged.
    const std::vector<Case> cases{
        {"empty selection", nothing, "unstaged:f", [](auto&) { return std::set<std::size_t>{}; },
         nothing, notStageable},
        {"an unchanged row", nothing, "unstaged:f",
         [](auto&) { return std::set<std::size_t>{0, 1}; }, nothing, notStageable},
        {"a row past the end", nothing, "unstaged:f",
         [](auto&) { return std::set<std::size_t>{1, 99}; }, nothing, notStageable},
        {"a staged change", [](auto& f) { f.git({"add", "f"}); }, "staged:f", allChanged, nothing,
         notStageable},
        {"an untracked symbolic link",
         [](auto& f) { std::filesystem::create_symlink("f", f.path() / "link"); },
         "untracked:link", allChanged, nothing, notStageable},
        {"the file staged elsewhere after the preview", nothing, "unstaged:f", allChanged,
         [](auto& f) { f.git({"add", "f"}); }, statusChanged},
        {"an untracked file added elsewhere after the preview",
         [](auto& f) { f.write("new", "n\n"); }, "untracked:new", allChanged,
         [](auto& f) { f.git({"add", "-N", "new"}); }, statusChanged},
        {"the file edited after the preview", nothing, "unstaged:f", allChanged,
         [](auto& f) { f.write("f", "1\nTWO\n3\nfour\n"); }, fileChanged},
        {"the index changed under an unchanged status after the preview", nothing, "unstaged:f",
         allChanged, [](auto& f) { setIndexContent(f, "f", "1\n2\n3\nx\n"); },
         fileChanged},
        {"the index entry replaced by a symbolic link after the preview",
         [](auto& f) { f.git({"config", "core.symlinks", "false"}); }, "unstaged:f", allChanged,
         [](auto& f) { setIndexContent(f, "f", "1\n2\n3\n", "120000"); },
         indexEntryChanged},
        {"a tracked symbolic link",
         [](auto& f) {
             std::filesystem::create_symlink("f", f.path() / "link");
             f.commit("link");
             std::filesystem::remove(f.path() / "link");
             std::filesystem::create_symlink("g", f.path() / "link");
         },
         "unstaged:link", allChanged, nothing, indexEntryChanged},
    };
    for (const auto& c : cases) {
        // unstagedChangeToF gives each case a fresh repository with an unstaged change to f.
        const auto fixture = unstagedChangeToF();
        try {
            c.setup(fixture);
            const auto change = changeWithId(fixture, c.changeId);
            const auto preview = Git::comparison(change, fixture.repository());
            const auto rows = c.select(preview);
            // Runs after the preview and before staging, like another program changing the
            // repository in between.
            c.afterPreview(fixture);

            expectStagingRefused(
                fixture, change.path,
                [&] {
                    Git::updateIndex(Git::StageLines{change, preview, rows},
                                     fixture.repository());
                },
                c.message, c.name);
        } catch (const std::exception& error) {
            ADD_FAILURE() << c.name << ": " << error.what();
        }
    }
}

TEST(LineStaging, EveryRowStagesTheFileInTheFormTheIndexHolds) {
    const auto fixture = FixtureRepository::create();
    // With core.autocrlf the working file keeps CRLF while the index holds LF.
    fixture.git({"config", "core.autocrlf", "true"});
    fixture.commitFile("f", "a\r\nb\r\n", "base");
    fixture.write("f", "a\r\nB\r\nc\r\n");
    stageRows(fixture, "unstaged:f", changedRows);
    // Staging every row writes the LF form the index holds, not the working file's CRLF bytes.
    EXPECT_EQ(fixture.git({"cat-file", "-p", ":f"}), "a\nB\nc\n");
    // "M  f" means the change is staged and nothing is left unstaged.
    EXPECT_EQ(fixture.git({"status", "--porcelain"}), "M  f\n");
}

TEST(LineStaging, OddPaths) {
    const auto fixture = FixtureRepository::create();
    fixture.commitFile("base", "base\n", "base");
    // A space, a quote and a backslash, a line feed, a byte that is not UTF-8, a leading dash, a
    // ref-like name and a colon below a folder, each run through an untracked and then an unstaged
    // staging.
    for (const std::string path :
         {"with space", "quote\"d\\", "new\nline", "caf\xe9", "-dash", "HEAD", "dir/a:b"}) {
        fixture.write(path, "1\n2\n");
        // Only "2" is selected, so the new entry holds just "2\n".
        stageRows(fixture, "untracked:" + path, showing({"2"}));
        // ":" + path names the blob at stage 0 of the index.
        EXPECT_EQ(fixture.git({"cat-file", "-p", ":" + path}), "2\n") << path;
        fixture.commit("next");
        fixture.write(path, "x\n1\n2\ny\n");
        // Only the inserted x is selected; the trailing y stays unstaged.
        stageRows(fixture, "unstaged:" + path, showing({"x"}));
        EXPECT_EQ(fixture.git({"cat-file", "-p", ":" + path}), "x\n1\n2\n") << path;
    }
}
