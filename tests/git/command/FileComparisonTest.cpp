/*
 * Tests FileComparison, which splits two versions of a file into lines and aligns them into rows
 * with an optional before side and an optional after side. It marks changed rows, lists in
 * changeStarts the first row of each run of changed rows, and gives paired changed rows highlight
 * ranges. describe turns each row into a short string, so a case can compare the whole table at
 * once. Further tests cover line-ending trimming, refusal of non-UTF-8 input, rows that view the
 * comparison's own copy of the bytes after a copy or a move, and a rewrite of 3,000 lines.
 */
#include "git/command/FileComparison.h"

#include <functional>
#include <memory>

#include <gmock/gmock.h>

#include "support/Failures.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

// A row as "number text | number text", "-" for a missing side, and " *"
// when changed.
std::string describe(const FileComparison::Row& row) {
    // Renders one side as its line number and text, or "-" when that side has no line.
    const auto side = [](const std::optional<FileComparison::Line>& line) {
        return line ? std::to_string(line->number) + " " + std::string(line->text) : std::string("-");
    };
    return side(row.before) + " | " + side(row.after) + (row.changed ? " *" : "");
}

// One string per row, in row order.
std::vector<std::string> describe(const FileComparison& comparison) {
    std::vector<std::string> rows;
    for (const auto& row : comparison.rows) rows.push_back(describe(row));
    return rows;
}

}  // namespace

TEST(FileComparison, AlignsRowsAndChangeStarts) {
    struct Case {
        std::string name;
        std::string before;
        std::string after;
        std::vector<std::string> rows;
        std::vector<std::size_t> changeStarts;
    };
    // In "swapped", before is a,b and after is b,a. The b is kept as row "2 b | 1 b", the a is
    // deleted above it and inserted below it, so there are two runs of changes, starting at rows 0
    // and 2. In "replaced", a and b pair off with x and y in order while c stands alone, and all
    // of these form one run starting at row 1. A changed line ending alone marks a row changed,
    // but composed and decomposed forms of the same letter do not.
    const std::vector<Case> cases{
        {"the example of Myers' paper", "a\nb\nc\na\nb\nb\na\n", "c\nb\na\nb\na\nc\n",
         {"1 a | - *", "2 b | - *", "3 c | 1 c", "- | 2 b *", "4 a | 3 a", "5 b | 4 b",
          "6 b | - *", "7 a | 5 a", "- | 6 c *"},
         {0, 3, 6, 8}},
        {"both empty", "", "", {}, {}},
        {"empty before", "", "x\ny", {"- | 1 x *", "- | 2 y *"}, {0}},
        {"empty after", "x\ny\n", "", {"1 x | - *", "2 y | - *"}, {0}},
        {"identical", "p\nq\n", "p\nq\n", {"1 p | 1 p", "2 q | 2 q"}, {}},
        {"swapped", "a\nb\n", "b\na\n", {"1 a | - *", "2 b | 1 b", "- | 2 a *"}, {0, 2}},
        {"replaced lines pair off in order", "k\na\nb\nc\nk\n", "k\nx\ny\nk\n",
         {"1 k | 1 k", "2 a | 2 x *", "3 b | 3 y *", "4 c | - *", "5 k | 4 k"}, {1}},
        {"LF against CRLF", "x\n", "x\r\n", {"1 x | 1 x *"}, {0}},
        {"LF against none", "x\n", "x", {"1 x | 1 x *"}, {0}},
        {"composed against decomposed", "caf\u00E9\n", "cafe\u0301\n",
         {"1 caf\u00E9 | 1 cafe\u0301"}, {}},
        {"a lone line feed", "\n", "", {"1  | - *"}, {0}},
        {"a lone CR ends no line", "a\rb\n", "a\rb\n", {"1 a\rb | 1 a\rb"}, {}},
        {"CR CR LF keeps one CR", "x\r\r\n", "x\r\r\n", {"1 x\r | 1 x\r"}, {}},
    };
    // Each case checks the row table and the change starts together.
    for (const auto& c : cases) {
        const FileComparison comparison(c.before, c.after);
        EXPECT_THAT(describe(comparison), ElementsAreArray(c.rows)) << c.name;
        EXPECT_THAT(comparison.changeStarts, ElementsAreArray(c.changeStarts)) << c.name;
    }
}

TEST(FileComparison, LineTextLosesOneLineEnding) {
    // The last line of a version loses a final CR, VT, FF, NEL, LS or PS;
    // earlier lines lose only their LF or CR LF.
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases{
        {"a\r", {"a"}},
        {"a\v", {"a"}},
        {"a\f", {"a"}},
        {"a\u0085", {"a"}},
        {"a\u2028", {"a"}},
        {"a\u2029", {"a"}},
        {"a\u2029\u2029", {"a\u2029"}},
        {"a\u2028\nb\v\nc", {"a\u2028", "b\v", "c"}},
        {"a\r\n\r\n", {"a", ""}},
    };
    // Both sides get the same data, so reading the before texts is enough.
    for (const auto& [data, texts] : cases) {
        const FileComparison comparison(data, data);
        std::vector<std::string> before;
        for (const auto& row : comparison.rows) before.emplace_back(row.before->text);
        EXPECT_THAT(before, ElementsAreArray(texts)) << data;
    }
}

TEST(FileComparison, ChangedLineEndingAloneIsNotHighlighted) {
    // The two versions differ only in their line ending.
    const FileComparison comparison("same text\n", "same text\r\n");
    ASSERT_EQ(comparison.rows.size(), 1u);
    EXPECT_THAT(comparison.rows[0].before->highlights, IsEmpty());
    EXPECT_THAT(comparison.rows[0].after->highlights, IsEmpty());
}

TEST(FileComparison, OnlyPairedRowsGetHighlights) {
    // The middle row pairs a changed line, and the last row is a deletion with no partner.
    const FileComparison comparison("keep\nold one\ngone\n", "keep\nnew one\n");
    ASSERT_THAT(describe(comparison),
                ElementsAre("1 keep | 1 keep", "2 old one | 2 new one *", "3 gone | - *"));
    EXPECT_THAT(comparison.rows[0].before->highlights, IsEmpty());
    // The range covers the first three characters, "old" on one side and "new" on the other, where
    // the texts differ.
    EXPECT_THAT(comparison.rows[1].before->highlights,
                ElementsAre(FileComparison::Range{0, 3}));
    EXPECT_THAT(comparison.rows[1].after->highlights, ElementsAre(FileComparison::Range{0, 3}));
    // A row with only one side gets no highlights, even though it is changed.
    EXPECT_THAT(comparison.rows[2].before->highlights, IsEmpty());
}

TEST(FileComparison, KeepsTheBytesAndTheStagingFlag) {
    const std::string before = "a\r\nb";
    const std::string after = "a\nb\n";
    const FileComparison plain(before, after);
    // beforeData and afterData hold the input bytes unchanged, line endings included.
    EXPECT_EQ(plain.beforeData, before);
    EXPECT_EQ(plain.afterData, after);
    // allowsLineStaging is false unless the third constructor argument sets it.
    EXPECT_FALSE(plain.allowsLineStaging);
    EXPECT_TRUE(FileComparison(before, after, true).allowsLineStaging);
}

TEST(FileComparison, ACopyOrAMoveReadsItsOwnBytes) {
    // Short versions live inside the string objects themselves, so a row
    // that kept pointing at the original's would read freed memory.
    auto original = std::make_unique<FileComparison>("keep\nold\n", "keep\nnew\n");
    const auto expected = describe(*original);
    ASSERT_EQ(expected, (std::vector<std::string>{"1 keep | 1 keep", "2 old | 2 new *"}));
    const FileComparison copied(*original);
    FileComparison moved(std::move(*original));
    FileComparison assigned("x\n", "y\n");
    assigned = copied;
    original.reset();
    // The copy, the move and the assignment must each match the original table after the original
    // is gone.
    for (const FileComparison* comparison : std::vector<const FileComparison*>{&copied, &moved, &assigned}) {
        EXPECT_EQ(describe(*comparison), expected);
        const auto row = comparison->rows[1];
        // Tests whether the view lies wholly inside the string's buffer. std::less_equal<> is used
        // because it gives a total order even over pointers into unrelated objects.
        const auto inside = [](std::string_view text, const std::string& data) {
            return std::less_equal<>()(data.data(), text.data()) &&
                   std::less_equal<>()(text.data() + text.size(), data.data() + data.size());
        };
        EXPECT_TRUE(inside(row.before->text, comparison->beforeData));
        EXPECT_TRUE(inside(row.after->text, comparison->afterData));
    }
    // The highlights survive the move as well.
    EXPECT_EQ(moved.rows[1].after->highlights, (std::vector<FileComparison::Range>{{0, 3}}));
}

TEST(FileComparison, RefusesWhatIsNotUtf8Text) {
    // Each case puts a NUL byte or bytes that are not valid UTF-8 on one side, and every case
    // gives the same message.
    const std::vector<std::pair<std::string, std::string>> cases{
        {std::string("a\0b\n", 4), "a\n"},
        {"a\n", std::string("\0", 1)},
        {"caf\xFF\n", "cafe\n"},
        {"ok\n", "ok\xC3"},
        {"\xED\xA0\x80", ""},
    };
    for (const auto& [before, after] : cases) {
        EXPECT_EQ(failureOf([&] { (void)FileComparison(before, after); }),
                  "Side-by-side preview is available for UTF-8 text files.")
            << before << " / " << after;
    }
}

TEST(FileComparison, RewritePastTheBoundStillAlignsEveryLine) {
    // 3,000 lines replaced by 3,000 others need 6,000 edits.
    std::string before = "head\n";
    std::string after = "head\n";
    for (int i = 0; i < 3000; ++i) {
        before += "old " + std::to_string(i) + "\n";
        after += "new " + std::to_string(i) + "\n";
    }
    before += "tail\n";
    after += "tail\n";
    const FileComparison comparison(before, after);
    // The table has 3,002 rows: head, 3,000 paired rows, and tail.
    ASSERT_EQ(comparison.rows.size(), 3002u);
    EXPECT_EQ(describe(comparison.rows.front()), "1 head | 1 head");
    // Row i for i from 1 to 3,000 is line i+1 on both sides, so row 1500 pairs "old 1499" with
    // "new 1499".
    EXPECT_EQ(describe(comparison.rows[1500]), "1501 old 1499 | 1501 new 1499 *");
    EXPECT_EQ(describe(comparison.rows.back()), "3002 tail | 3002 tail");
    // All 3,000 changed rows form one run starting at row 1.
    EXPECT_THAT(comparison.changeStarts, ElementsAre(1u));
    EXPECT_THAT(comparison.rows[1500].after->highlights, ElementsAre(FileComparison::Range{0, 3}));
}
