/*
 * Tests the UTF-8 text helpers in Text: validation and lossy decoding, escaping of controls for
 * display, Unicode-aware trimming and line splitting, splitting into pieces, strict integer
 * parsing and UTF-16 length. Every helper takes UTF-8 in a std::string. Cases with invalid bytes
 * show that each helper either replaces or keeps such bytes and goes on, rather than failing.
 */
#include "platform/Text.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;

TEST(Text, Utf8Validation) {
    const std::vector<std::pair<std::string, bool>> cases{
        {"", true},
        {"plain ascii", true},
        {"caf\xC3\xA9 \xE2\x80\x99 \xF0\x9F\x98\x80", true},
        {"\xC0\xAF", false},          // overlong "/"
        {"\xE0\x80\xAF", false},      // overlong
        {"\xED\xA0\x80", false},      // surrogate
        {"\xF4\x90\x80\x80", false},  // above U+10FFFF
        {"\xC3", false},              // truncated
        {"a\xFF", false},
        {std::string("nul\0ok", 6), true},
    };
    for (const auto& [bytes, valid] : cases) EXPECT_EQ(Text::isValidUtf8(bytes), valid) << bytes;
}

TEST(Text, LossyDecodingReplacesEachMaximalSubpart) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"ok", "ok"},
        {"a\xFF" "b", "a\uFFFD" "b"},
        {"\xE2\x82", "\uFFFD"},             // one truncated sequence, one replacement
        {"\xE2\x82" "A", "\uFFFD" "A"},
        {"\xC0\xAF", "\uFFFD\uFFFD"},       // overlong: each byte is its own subpart
        {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},
        {"\xF0\x9F\x98", "\uFFFD"},
        {"x\xF0\x9F\x98\x80y", "x\U0001F600y"},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(Text::decodeLossy(bytes), text) << bytes;
        EXPECT_TRUE(Text::isValidUtf8(Text::decodeLossy(bytes)));
    }
}

TEST(Text, VisibleControlsTellEveryNameApart) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"notes.txt", "notes.txt"},
        {"caf\xC3\xA9 \xE2\x80\x99", "caf\xC3\xA9 \xE2\x80\x99"},
        {"new\nline.txt", "new\\nline.txt"},
        {"tab\there", "tab\\there"},
        {"\a\b\v\f\r", "\\a\\b\\v\\f\\r"},
        {std::string("nul\0.txt", 8), "nul\\x00.txt"},
        {"\x1B[31mred", "\\x1B[31mred"},
        {"del\x7F", "del\\x7F"},
        {"nel\xC2\x85", "nel\\u0085"},
        {"c1\xC2\x80\xC2\x9F", "c1\\u0080\\u009F"},
        {"\xC2\xA0nbsp", "\xC2\xA0nbsp"},  // past the C1 controls
        // Bidirectional controls would reorder what follows: "bidi" U+202E
        // "evil" must not read "bidilive".
        {"bidi\u202Eevil", "bidi\\u202Eevil"},
        {"\u202A\u202B\u202C\u202D", "\\u202A\\u202B\\u202C\\u202D"},
        {"\u2066a\u2067b\u2068c\u2069", "\\u2066a\\u2067b\\u2068c\\u2069"},
        {"\u200Elrm\u200Frlm", "\\u200Elrm\\u200Frlm"},
        // Their neighbours are letters and joiners that scripts need.
        {"\u200D\u2010\u202F\u2065\u206A", "\u200D\u2010\u202F\u2065\u206A"},
        {"\u05E9\u05DC\u05D5\u05DD", "\u05E9\u05DC\u05D5\u05DD"},
        // A backslash is doubled: the name "new\nline.txt" stays apart from
        // the one holding a line feed.
        {"new\\nline.txt", "new\\\\nline.txt"},
        {"bad\xFF", "bad\xEF\xBF\xBD"},
    };
    for (const auto& [text, shown] : cases) EXPECT_EQ(Text::visibleControls(text), shown) << text;
}

// A message keeps its lines, its tabs and the backslashes of git's quoting;
// every other control still shows.
TEST(Text, VisibleControlsKeepTheLayoutOfAMessage) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"fatal: one\nhint: two\n", "fatal: one\nhint: two\n"},
        {"crlf\r\nline", "crlf\nline"},
        {"lone\rreturn", "lone\\rreturn"},
        {"tab\tand\x1B[0m", "tab\tand\\x1B[0m"},
        {"\tsrc/a.txt\n\t\"caf\\303\\251.txt\"", "\tsrc/a.txt\n\t\"caf\\303\\251.txt\""},
        {"branch bidi\u202Eevil\nnext", "branch bidi\\u202Eevil\nnext"},
        {"nel\xC2\x85", "nel\\u0085"},
        {"\n\n", "\n\n"},
    };
    for (const auto& [text, shown] : cases)
        EXPECT_EQ(Text::visibleControls(text, Text::Shown::message), shown) << text;
}

TEST(Text, TrimmingRemovesUnicodeWhiteSpaceAndLineBreaks) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"", ""},
        {" \t\r\n ", ""},
        {"  word  ", "word"},
        {"\n two\nlines \n", "two\nlines"},
        {"\u00A0\u2003name\u3000\u2028", "name"},
        {"\u200Bzero width\u200B", "\u200Bzero width\u200B"},  // not white space
        {"x\xFF ", "x\xFF"},
    };
    for (const auto& [text, result] : cases) EXPECT_EQ(Text::trimmed(text), result) << text;
}

TEST(Text, TrimmingLineBreaksKeepsSpacesAndTabs) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"", ""},
        {"\r\n\n", ""},
        {"main\n", "main"},
        {"\n folder with space \n", " folder with space "},
        {"\tx\ny\t\r\n", "\tx\ny\t"},
        {"\u2028name\u0085\u2029", "name"},
        {"\u00A0name\u00A0", "\u00A0name\u00A0"},
    };
    for (const auto& [text, result] : cases) {
        EXPECT_EQ(Text::trimmedLineBreaks(text), result) << text;
    }
}

TEST(Text, WhiteSpaceDetection) {
    EXPECT_FALSE(Text::containsWhitespace("feature/login"));
    EXPECT_TRUE(Text::containsWhitespace("my topic"));
    EXPECT_TRUE(Text::containsWhitespace("tab\there"));
    EXPECT_TRUE(Text::containsWhitespace("nbsp\u00A0here"));
    EXPECT_TRUE(Text::containsWhitespace("\u2029"));
}

TEST(Text, ComponentsKeepEmptyPieces) {
    EXPECT_THAT(Text::components("a,,b,", ","), ElementsAre("a", "", "b", ""));
    EXPECT_THAT(Text::components("", ","), ElementsAre(""));
    EXPECT_THAT(Text::components("a->b->c", "->"), ElementsAre("a", "b", "c"));
}

TEST(Text, SplitWithLimitsAndEmptyPieces) {
    // Unlike components, split drops empty pieces, so leading, doubled and trailing separators
    // leave nothing.
    EXPECT_THAT(Text::split("\na\n\nb\n", '\n'), ElementsAre("a", "b"));
    EXPECT_THAT(Text::split("", '\n'), ElementsAre());
    EXPECT_THAT(Text::split("k\tv\tw", '\t', 1), ElementsAre("k", "v\tw"));
    // With the fourth argument true, empty pieces are kept: the piece after the one split starts
    // with the second quote, and a trailing separator gives an empty last piece.
    EXPECT_THAT(Text::split("a''b", '\'', 1, true), ElementsAre("a", "'b"));
    EXPECT_THAT(Text::split("a'", '\'', 1, true), ElementsAre("a", ""));
    // Without that flag, leading empty pieces are dropped before the limit applies, so the one
    // split still falls between x and y.
    EXPECT_THAT(Text::split("\t\tx\ty", '\t', 1), ElementsAre("x", "y"));
}

TEST(Text, LinesBreakAtEveryKindOfLineBreak) {
    EXPECT_THAT(Text::lines("a\nb\r\nc\rd\ve\ff\u0085g\u2028h\u2029i"),
                ElementsAre("a", "b", "c", "d", "e", "f", "g", "h", "i"));
    // CR LF is one break; LF CR are two, with an empty line between.
    EXPECT_THAT(Text::lines("a\r\n\r\nb\n\rc\n"), ElementsAre("a", "", "b", "", "c"));
    EXPECT_THAT(Text::lines("  \n\t"), ElementsAre("  ", "\t"));
    EXPECT_THAT(Text::lines(""), ElementsAre());
    // A lone CR ends one empty line; no empty line follows a final break, as "c\n" above shows.
    EXPECT_THAT(Text::lines("\r"), ElementsAre(""));
}

TEST(Text, WholeNumbers) {
    const std::vector<std::pair<std::string_view, std::optional<std::int64_t>>> cases = {
        {"212", 212},
        {"007", 7},
        {"+7", 7},
        {"-7", -7},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"9223372036854775808", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"+-7", std::nullopt},
        {"--7", std::nullopt},
        {" 7", std::nullopt},
        {"7 ", std::nullopt},
        {"7.0", std::nullopt},
        {"seven", std::nullopt},
        {"0x1F", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(Text::wholeNumber(text), expected) << text;
    }
}

TEST(Text, Utf16Length) {
    EXPECT_EQ(Text::utf16Length(""), 0u);
    EXPECT_EQ(Text::utf16Length("abc"), 3u);
    // Scalars up to U+FFFF count one unit each whatever their UTF-8 length; a scalar above it
    // needs a surrogate pair of two.
    EXPECT_EQ(Text::utf16Length("\u00E9\u4E2D"), 2u);
    EXPECT_EQ(Text::utf16Length("\U0001F600"), 2u);
}
