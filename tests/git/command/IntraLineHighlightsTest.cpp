/*
 * Checks the character-level highlights that FileComparison attaches to paired before/after rows,
 * and those that patchHighlights computes for the lines of a unified diff. Locations and lengths
 * are counted in UTF-16 units, and the expected ranges show whole user-perceived characters being
 * compared. The same table of one-line cases is rerun inside long shared ends to check that only
 * the marks move. Further tests pin the middle size at which marking becomes whole, and the point
 * where many rewritten lines of one file stop being compared character by character.
 */
#include <random>

#include <gmock/gmock.h>

#include "git/command/FileComparison.h"

using ::testing::ElementsAreArray;
using ::testing::Pair;
using ::testing::UnorderedElementsAre;
using Range = FileComparison::Range;
using Ranges = std::vector<Range>;

namespace {

// Highlights of the one paired row that two one-line versions make.
std::pair<Ranges, Ranges> highlights(const std::string& before, const std::string& after) {
    // Each side gets a trailing line feed so it forms exactly one line. A row holding both sides
    // is needed for both sides to carry highlights.
    const FileComparison comparison(before + "\n", after + "\n");
    if (comparison.rows.size() != 1 || !comparison.rows[0].before || !comparison.rows[0].after) {
        ADD_FAILURE() << "no single paired row for " << before << " / " << after;
        // Returning empty ranges after the recorded failure lets the caller's expectations fail
        // with their own messages instead of reading a row that is not there.
        return {};
    }
    return {comparison.rows[0].before->highlights, comparison.rows[0].after->highlights};
}

}  // namespace

namespace {

// One line pair with the ranges expected on the before side (removed) and on the after side
// (inserted), each as location and length.
struct Case {
    std::string before;
    std::string after;
    Ranges removed;
    Ranges inserted;
};

const std::vector<Case>& characterCases() {
    // Built once and shared by two tests; the second wraps each case in long shared ends. For
    // "hello world" / "hello there", the shared 'r' (index 8 before, 9 after) splits each side:
    // "wo" at 6 and "ld" at 9 are removed, and "the" at 6 and "e" at 10 are inserted.
    static const std::vector<Case> cases{
        {"hello world", "hello there", {{6, 2}, {9, 2}}, {{6, 3}, {10, 1}}},
        {"let x = 1", "let y = 2", {{4, 1}, {8, 1}}, {{4, 1}, {8, 1}}},
        {"foo(a, b)", "foo(a, c, b)", {}, {{7, 3}}},
        {"abc", "", {{0, 3}}, {}},
        {"", "abc", {}, {{0, 3}}},
        // Characters outside the Basic Multilingual Plane count two units.
        {"a\U0001F600b", "a\U0001F60Eb", {{1, 2}}, {{1, 2}}},
        // Whole user-perceived characters, not code points, differ.
        {"e\u0301!", "e\u0300!", {{0, 2}}, {{0, 2}}},
        {"a\U0001F468\u200D\U0001F469\u200D\U0001F467b",
         "a\U0001F468\u200D\U0001F469\u200D\U0001F466b", {{1, 8}}, {{1, 8}}},
        {"\U0001F1EB\U0001F1F7\U0001F1E9\U0001F1EA", "\U0001F1EB\U0001F1F7\U0001F1EE\U0001F1F9",
         {{4, 4}}, {{4, 4}}},
        // The shared prefix stops at equal characters of different lengths.
        {"\u00E9x", "e\u0301y", {{1, 1}}, {{2, 1}}},
        {"\u00E9 ab", "e\u0301 cd", {{2, 2}}, {{3, 2}}},
    };
    return cases;
}

}  // namespace

TEST(IntraLineHighlights, MarkTheCharactersThatDiffer) {
    for (const auto& c : characterCases()) {
        // Each case becomes a one-line file pair on its own, so its ranges start from location 0.
        const auto [removed, inserted] = highlights(c.before, c.after);
        EXPECT_THAT(removed, ElementsAreArray(c.removed)) << c.before << " / " << c.after;
        EXPECT_THAT(inserted, ElementsAreArray(c.inserted)) << c.before << " / " << c.after;
    }
}

TEST(IntraLineHighlights, LongSharedEndsOnlyMoveTheMarks) {
    // Only what lies between the shared ends is split into characters; the
    // marks must come out as without them, moved by the start's UTF-16 length.
    std::string start;
    std::string end = "|";
    for (int i = 0; i < 4000; ++i) {
        // Each repetition is x (1 unit), a precomposed é (1), a character outside the Basic
        // Multilingual Plane (2) and a space (1), which makes 5 UTF-16 units but more bytes.
        start += "x\u00E9\U0001F600 ";
        // The end uses e plus a combining mark, so its byte, code point and UTF-16 counts all
        // differ. It lies after the change and shifts nothing.
        end += " \U0001F600e\u0301y";
    }
    start += "|";
    // 5 units × 4000 repetitions, plus 1 for the closing "|", gives 20001.
    const std::size_t shift = 5 * 4000 + 1;
    // Takes the expected ranges by value and moves each location by the start's length; lengths
    // stay as they are.
    const auto moved = [shift](Ranges ranges) {
        for (Range& range : ranges) range.location += shift;
        return ranges;
    };
    for (const auto& c : characterCases()) {
        const auto [removed, inserted] = highlights(start + c.before + end, start + c.after + end);
        EXPECT_THAT(removed, ElementsAreArray(moved(c.removed))) << c.before << " / " << c.after;
        EXPECT_THAT(inserted, ElementsAreArray(moved(c.inserted))) << c.before << " / " << c.after;
    }
}

TEST(IntraLineHighlights, LongMiddlesAreMarkedWhole) {
    // Two middles of `length` characters that share everything but their ends.
    const auto middles = [](std::size_t length) {
        // length - 2 inner letters plus the differing first and last letters make a middle of
        // exactly `length` characters between the shared "<" and ">".
        const std::string inner(length - 2, 'm');
        return std::pair{"<x" + inner + "y>", "<z" + inner + "w>"};
    };
    {
        // At 2048 characters the middle is still split: only x at 1 and y at 1 + 2047 = 2048
        // differ.
        const auto [before, after] = middles(2048);
        const auto [removed, inserted] = highlights(before, after);
        EXPECT_THAT(removed, ElementsAreArray(Ranges{{1, 1}, {2048, 1}}));
        EXPECT_THAT(inserted, ElementsAreArray(Ranges{{1, 1}, {2048, 1}}));
    }
    {
        // One character more and the whole middle from location 1 is marked, 2049 units long.
        const auto [before, after] = middles(2049);
        const auto [removed, inserted] = highlights(before, after);
        EXPECT_THAT(removed, ElementsAreArray(Ranges{{1, 2049}}));
        EXPECT_THAT(inserted, ElementsAreArray(Ranges{{1, 2049}}));
    }
    {  // the larger middle decides
        // The shared prefix "<a" and suffix ">" leave 2049 letters against "b". The long side
        // alone makes both sides marked whole from location 2.
        const auto [removed, inserted] = highlights("<" + std::string(2050, 'a') + ">", "<ab>");
        EXPECT_THAT(removed, ElementsAreArray(Ranges{{2, 2049}}));
        EXPECT_THAT(inserted, ElementsAreArray(Ranges{{2, 1}}));
    }
}

// Removed and inserted lines are paired only within one run of '-' and '+' lines inside a hunk;
// the cases show which lines end such a run.
TEST(IntraLineHighlights, PatchLinesPairWithinABlock) {
    struct Case {
        std::string name;
        std::vector<std::string_view> lines;
        std::map<std::size_t, Ranges> highlights;
    };
    // Map keys index `lines`, and locations count the leading sign: in "-let x = 1" the x sits at
    // 5 and the 1 at 9. Surplus lines take no pair, so "-let z = 3" gets nothing. The one-sided
    // case's {8, 3} is the character case's {7, 3} moved by the sign.
    const Ranges xy{{5, 1}, {9, 1}};
    const std::vector<Case> cases{
        {"one replaced line",
         {"diff --git a/f b/f", "--- a/f", "+++ b/f", "@@ -1 +1 @@", "-let x = 1", "+let y = 2"},
         {{4, xy}, {5, xy}}},
        {"surplus removed lines stay unpaired",
         {"@@ -1,2 +1 @@", "-let x = 1", "-let z = 3", "+let y = 2"},
         {{1, xy}, {3, xy}}},
        {"a no-newline marker keeps the block",
         {"@@ -1 +1 @@", "-let x = 1", "\\ No newline at end of file", "+let y = 2",
          "\\ No newline at end of file"},
         {{1, xy}, {3, xy}}},
        {"a context line ends the block", {"@@ -1,2 +1,2 @@", "-let x = 1", " same", "+let y = 2"},
         {}},
        {"an empty line ends the block", {"@@ -1,2 +1,2 @@", "-let x = 1", "", "+let y = 2"}, {}},
        {"a new hunk ends the block",
         {"@@ -1 +1 @@", "-let x = 1", "@@ -9 +9 @@", "+let y = 2"}, {}},
        {"file headers are outside any hunk",
         {"@@ -1 +1 @@", "-let x = 1", "diff --git a/g b/g", "--- a/g", "+++ b/g", "@@ -1 +1 @@",
          "-let x = 1", "+let y = 2"},
         {{6, xy}, {7, xy}}},
        {"lines before the first hunk are ignored", {"-let x = 1", "+let y = 2"}, {}},
        {"equal texts give nothing", {"@@ -1 +1 @@", "-same", "+same"}, {}},
        {"one-sided change", {"@@ -1 +1 @@", "-foo(a, b)", "+foo(a, c, b)"}, {{2, {{8, 3}}}}},
    };
    for (const auto& c : cases) {
        // Compared as a whole map, so an extra highlighted line fails a case as surely as a
        // missing one.
        EXPECT_EQ(FileComparison::patchHighlights(c.lines), c.highlights) << c.name;
    }
}

TEST(IntraLineHighlights, PatchLocationsCountUtf16UnitsOfTheWholeLine) {
    // '-', two units for the character outside the Basic Multilingual Plane and a space put é at 4
    // and x at 5. In the second line, e and its combining mark take 4 and 5, so y is at 6. é and e
    // plus the mark count as equal, so only x and y are marked.
    const std::vector<std::string_view> lines{"@@ -1 +1 @@", "-\U0001F600 \u00E9x", "+\U0001F600 e\u0301y"};
    EXPECT_THAT(FileComparison::patchHighlights(lines),
                UnorderedElementsAre(Pair(1u, Ranges{{5, 1}}), Pair(2u, Ranges{{6, 1}})));
}

TEST(IntraLineHighlights, ManyLongRewrittenLinesShareABoundedSearch) {
    // 60 pairs of unrelated 1,000-letter lines: each pair alone is compared
    // character by character, but together they exceed what one file may
    // spend, so the last pairs are marked whole.
    std::mt19937 random(5);
    // The fixed seed makes the random lines, and so the first row's marks, the same on each run.
    std::uniform_int_distribution<int> letter('a', 'z');
    std::string oldLine;
    std::string newLine;
    for (int i = 0; i < 1000; ++i) {
        // Old and new letters are drawn alternately from one generator, so the two lines are
        // unrelated.
        oldLine += static_cast<char>(letter(random));
        newLine += static_cast<char>(letter(random));
    }
    // The angle brackets give each pair a shared prefix and suffix, so the differing middle starts
    // at location 1 and is 1000 units long.
    oldLine = "<" + oldLine + ">";
    newLine = "<" + newLine + ">";
    std::string before;
    std::string after;
    for (int i = 0; i < 60; ++i) {
        before += oldLine + "\n";
        after += newLine + "\n";
    }
    const FileComparison comparison(before, after);
    ASSERT_EQ(comparison.rows.size(), 60u);
    // More than one range on the first row shows it was split by character rather than marked
    // whole.
    EXPECT_GT(comparison.rows.front().before->highlights.size(), 1u);
    // The first row matches the same pair compared alone, so the file's shared budget had not cut
    // in yet.
    EXPECT_EQ(comparison.rows.front().after->highlights,
              highlights(oldLine, newLine).second);
    // By the last pair the budget is spent, so the whole 1000-letter middle is one range on each
    // side.
    EXPECT_THAT(comparison.rows.back().before->highlights, ElementsAreArray(Ranges{{1, 1000}}));
    EXPECT_THAT(comparison.rows.back().after->highlights, ElementsAreArray(Ranges{{1, 1000}}));
}
