/*
 * Tests Git::hunkPatch, which cuts one hunk out of a file diff, given the index of its "@@" header
 * line. It keeps the file header except for mode lines and rewrites the hunk header so the hunk
 * can be applied on its own. The tests then stage single hunks through Git::updateIndex with
 * StageHunk in fixture repositories. They check that the index takes only that hunk while the
 * working file stays the same, and that each refusal leaves the index untouched.
 */
#include "git/command/HunkStaging.h"

#include <algorithm>
#include <filesystem>
#include <functional>

#include <gmock/gmock.h>

#include "git/command/IndexUpdate.h"
#include "git/command/WorkingDiff.h"
#include "platform/Text.h"
#include "support/Changes.h"
#include "support/Failures.h"
#include "support/FixtureRepository.h"
#include "support/StagingState.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// The file header is four lines, so in these cases the hunk header sits at line index 4.
const std::string fileHeader =
    "diff --git a/f b/f\nindex 1111111..2222222 100644\n--- a/f\n+++ b/f\n";

// Lines 1 to `count`, one number a line.
std::string numberedLines(int count) {
    std::string text;
    for (int line = 1; line <= count; ++line) text += std::to_string(line) + "\n";
    return text;
}

// Returns the index of the first line equal to `line` when the text is split on "\n", or the
// number of lines when no line matches.
std::size_t lineIndexOf(const std::string& text, const std::string& line) {
    const auto lines = Text::components(text, "\n");
    return static_cast<std::size_t>(std::find(lines.begin(), lines.end(), line) - lines.begin());
}

}  // namespace

TEST(HunkPatch, HeaderRewrittenOntoTheOldStart) {
    // The new start becomes the old start because no earlier hunk is applied with this one: -10,4
    // +12,6 becomes +10,6, and "@@ -5 +7 @@" becomes +5. Ranges with a zero count keep their
    // start. Extra spaces before and between the ranges collapse to one, while the text from the
    // spaces after the new range onward stays as it was.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"@@ -10,4 +12,6 @@ int main()", "@@ -10,4 +10,6 @@ int main()"},
        {"@@ -5,2 +4,0 @@", "@@ -5,2 +4,0 @@"},
        {"@@ -5,0 +6,2 @@", "@@ -5,0 +6,2 @@"},
        {"@@ -0,0 +1,3 @@", "@@ -0,0 +1,3 @@"},
        {"@@ -5 +7 @@", "@@ -5 +5 @@"},
        {"@@  -8,1  +9,1  @@  two  spaces", "@@ -8,1 +8,1  @@  two  spaces"},
    };
    for (const auto& [header, rewritten] : cases) {
        EXPECT_EQ(Git::hunkPatch(fileHeader + header + "\n-a\n+b\n", 4),
                  fileHeader + rewritten + "\n-a\n+b\n")
            << header;
    }
}

TEST(HunkPatch, CutsOneHunkWithoutModeChanges) {
    // The lines are numbered from 0, so index 10 is the second "@@" line and index 15 the third.
    // The old and new mode lines are dropped from the output header.
    const std::string diff =
        "diff --git a/f b/f\nold mode 100644\nnew mode 100755\nindex 1111111..2222222\n"
        "--- a/f\n+++ b/f\n"
        "@@ -1,2 +1,3 @@\n a\n+b\n c\n"
        "@@ -10,3 +11,3 @@ section\n j\n-k\n+K\n \n"
        "@@ -20,2 +21,2 @@\n t\n-u\n+U\n\\ No newline at end of file\n";
    const std::string header = "diff --git a/f b/f\nindex 1111111..2222222\n--- a/f\n+++ b/f\n";
    // The hunk ends where the next "@@" line begins, and its new start, 11, becomes 10.
    EXPECT_EQ(Git::hunkPatch(diff, 10), header + "@@ -10,3 +10,3 @@ section\n j\n-k\n+K\n \n");
    EXPECT_EQ(Git::hunkPatch(diff, 15),
              header + "@@ -20,2 +20,2 @@\n t\n-u\n+U\n\\ No newline at end of file\n");
}

TEST(HunkPatch, Refusals) {
    // Index 2 is the "---" line, 6 is "+b", 7 is the empty text after the last newline, and 99 is
    // past the end, so none of them is a hunk header. A header without its closing "@@" is
    // invalid, and so is a missing or non-numeric range.
    const std::vector<std::tuple<std::string, std::size_t, std::string>> cases{
        {fileHeader + "@@ -1 +1 @@\n-a\n+b\n", 6, "This hunk is no longer available."},
        {fileHeader + "@@ -1 +1 @@\n-a\n+b\n", 7, "This hunk is no longer available."},
        {fileHeader + "@@ -1 +1 @@\n-a\n+b\n", 99, "This hunk is no longer available."},
        {fileHeader + "@@ -1 +1 @@\n-a\n+b\n", 2, "This hunk is no longer available."},
        {fileHeader + "@@ -1,1 +1,1\n-a\n+b\n", 4, "Invalid hunk header."},
        {fileHeader + "@@ -x,1 +1,1 @@\n-a\n+b\n", 4, "Invalid hunk range."},
        {fileHeader + "@@ - +1,1 @@\n-a\n+b\n", 4, "Invalid hunk range."},
        {fileHeader + "@@ -1,1 +, @@\n-a\n+b\n", 4, "Invalid hunk range."},
    };
    for (const auto& [diff, headerLine, message] : cases) {
        EXPECT_EQ(failureOf([&] { Git::hunkPatch(diff, headerLine); }), message)
            << diff << headerLine;
    }
}

TEST(HunkStaging, StagesTheMiddleOfThreeHunksOnly) {
    const auto fixture = FixtureRepository::create();
    fixture.commitFile("f", numberedLines(30), "base");
    std::string working = numberedLines(30);
    working.replace(working.find("\n2\n"), 3, "\n2a\n2b\n");
    working.replace(working.find("\n15\n"), 4, "\nFIFTEEN\n");
    working.replace(working.find("\n28\n"), 4, "\n");
    fixture.write("f", working);
    // This snapshot shows later that staging never writes the working file.
    const auto before = workingFileState(fixture, "f");

    const auto change = changeWithId(fixture, "unstaged:f");
    const auto diff = Git::diff(change, fixture.repository());
    // Because of the extra line in the first hunk, the middle header's new start is 13, and once
    // staged on its own it reads +12.
    const auto middle = lineIndexOf(diff, "@@ -12,7 +13,7 @@");
    Git::updateIndex(Git::StageHunk{change, diff, middle}, fixture.repository());

    const auto cached = fixture.git({"diff", "--cached"});
    EXPECT_THAT(cached, ::testing::EndsWith(
                            " 100644\n--- a/f\n+++ b/f\n"
                            "@@ -12,7 +12,7 @@\n 12\n 13\n 14\n-15\n+FIFTEEN\n 16\n 17\n 18\n"));
    // Nothing from the mode header lines is staged.
    EXPECT_THAT(cached, ::testing::StartsWith("diff --git a/f b/f\nindex "));
    const auto unstaged = fixture.git({"diff"});
    EXPECT_THAT(unstaged, HasSubstr("\n+2a\n"));
    EXPECT_THAT(unstaged, HasSubstr("\n-28\n"));
    EXPECT_THAT(unstaged, Not(HasSubstr("\n+FIFTEEN\n")));
    EXPECT_EQ(workingFileState(fixture, "f"), before);
}

TEST(HunkStaging, AModeChangeStaysOutOfTheIndex) {
    const auto fixture = FixtureRepository::create();
    fixture.commitFile("f", numberedLines(5), "base");
    fixture.write("f", "1\n2\nTHREE\n4\n5\n");
    // Adding owner execute makes the unstaged diff carry a change to mode 100755.
    std::filesystem::permissions(fixture.path() / "f", std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
    const auto before = workingFileState(fixture, "f");

    const auto change = changeWithId(fixture, "unstaged:f");
    const auto diff = Git::diff(change, fixture.repository());
    ASSERT_THAT(diff, HasSubstr("\nnew mode 100755\n"));
    Git::updateIndex(Git::StageHunk{change, diff, lineIndexOf(diff, "@@ -1,5 +1,5 @@")},
                     fixture.repository());

    // The content is staged while the index keeps mode 100644, and only the mode change remains
    // unstaged.
    EXPECT_THAT(fixture.git({"ls-files", "-s", "f"}), ::testing::StartsWith("100644 "));
    EXPECT_EQ(fixture.git({"cat-file", "-p", ":f"}), "1\n2\nTHREE\n4\n5\n");
    EXPECT_EQ(fixture.git({"diff"}),
              "diff --git a/f b/f\nold mode 100644\nnew mode 100755\n");
    EXPECT_EQ(workingFileState(fixture, "f"), before);
}

TEST(HunkStaging, RefusalsLeaveTheIndexUntouched) {
    const std::string changedFile =
        "The file changed or the preview cannot represent its original bytes. Review the "
        "current diff before staging.";
    const std::string notModification = "Select an unstaged modification to stage a hunk.";
    // A step that does nothing, for cases that need no setup or no change after the diff.
    const auto nothing = [](const FixtureRepository&) {};
    const auto firstHeader = [](const std::string& diff) {
        return lineIndexOf(diff, "@@ -1,3 +1,3 @@");
    };
    struct Case {
        std::string name;
        std::function<void(const FixtureRepository&)> setup;
        std::string changeId;
        std::function<std::size_t(const std::string&)> headerLine;
        std::function<void(const FixtureRepository&)> afterDiff;
        std::string message;
    };
    // setup runs before the diff is read, headerLine picks the header index from that diff, and
    // afterDiff changes the repository after the diff was taken, so that the diff no longer
    // matches it.
    const std::vector<Case> cases{
        {"a stale diff", nothing, "unstaged:f", firstHeader,
         [](auto& f) { f.write("f", "1\nTWO\n3\nfour\n"); }, changedFile},
        {"the index entry moved under the same working file", nothing, "unstaged:f", firstHeader,
         [](auto& f) { setIndexContent(f, "f", "1\n2\n"); },
         changedFile},
        {"bytes that are not UTF-8", [](auto& f) { f.write("f", "1\nTW\xd2\n3\n"); }, "unstaged:f",
         firstHeader, nothing, changedFile},
        {"a header index on a context line", nothing, "unstaged:f",
         [](const std::string& diff) { return lineIndexOf(diff, " 1"); }, nothing,
         "This hunk is no longer available."},
        {"an untracked file", [](auto& f) { f.write("new", "n\n"); }, "untracked:new",
         [](const std::string& diff) { return lineIndexOf(diff, "@@ -0,0 +1 @@"); }, nothing,
         notModification},
        {"a staged modification", [](auto& f) { f.git({"add", "f"}); }, "staged:f", firstHeader,
         nothing, notModification},
        {"an unstaged deletion", [](auto& f) { f.remove("f"); }, "unstaged:f",
         [](const std::string& diff) { return lineIndexOf(diff, "@@ -1,3 +0,0 @@"); }, nothing,
         notModification},
    };
    for (const auto& c : cases) {
        const auto fixture = unstagedChangeToF();
        // Catching here lets a case that fails during setup report its name, and the loop goes on
        // to the next case.
        try {
            c.setup(fixture);
            const auto change = changeWithId(fixture, c.changeId);
            const auto diff = Git::diff(change, fixture.repository());
            const auto headerLine = c.headerLine(diff);
            c.afterDiff(fixture);

            expectStagingRefused(
                fixture, change.path,
                [&] {
                    Git::updateIndex(Git::StageHunk{change, diff, headerLine},
                                     fixture.repository());
                },
                c.message, c.name);
        } catch (const std::exception& error) {
            ADD_FAILURE() << c.name << ": " << error.what();
        }
    }
}
