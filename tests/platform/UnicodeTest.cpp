/*
 * Checks Text::graphemeClusters, Text::canonicalComposition and Text::CanonicalNumbering. Clusters
 * keep CR LF whole, join marks, jamo sequences, skin-tone modifiers and joiner sequences, and pair
 * regional indicators from the left. CanonicalNumbering gives each text a number, equal for two
 * texts exactly when they are canonically equivalent.
 */
#include "platform/Unicode.h"

#include <gmock/gmock.h>

using ::testing::ElementsAreArray;

TEST(Unicode, GraphemeClusters) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases{
        {"", {}},
        {"abc", {"a", "b", "c"}},
        {"a\r\nb\n\r", {"a", "\r\n", "b", "\n", "\r"}},
        {"e\u0301x", {"e\u0301", "x"}},                                  // combining mark
        {"\u1100\u1161\u11A8!", {"\u1100\u1161\u11A8", "!"}},            // Hangul jamo L V T
        {"\U0001F44D\U0001F3FD.", {"\U0001F44D\U0001F3FD", "."}},        // skin tone
        {"\U0001F468\u200D\U0001F469\u200D\U0001F467b",                  // joined family
         {"\U0001F468\u200D\U0001F469\u200D\U0001F467", "b"}},
        {"\U0001F1EB\U0001F1F7\U0001F1E9\U0001F1EA\U0001F1EE",           // flags pair up
         {"\U0001F1EB\U0001F1F7", "\U0001F1E9\U0001F1EA", "\U0001F1EE"}},
        {"a\xFF" "b", {"a", "\xFF", "b"}},
    };
    for (const auto& [text, clusters] : cases) {
        EXPECT_THAT(Text::graphemeClusters(text), ElementsAreArray(clusters)) << text;
    }
}

TEST(Unicode, CanonicalComposition) {
    EXPECT_EQ(Text::canonicalComposition("cafe\u0301"), "caf\u00E9");
    EXPECT_EQ(Text::canonicalComposition("\u212B"), "\u00C5");
    EXPECT_EQ(Text::canonicalComposition("plain"), "plain");
    // With an invalid byte present the text comes back unchanged, not partly composed.
    EXPECT_EQ(Text::canonicalComposition("bad\xFF\u0301"), "bad\xFF\u0301");
}

TEST(Unicode, NumbersAreEqualExactlyForCanonicallyEquivalentTexts) {
    struct Case {
        std::string a;
        std::string b;
        bool equal;
    };
    const std::vector<Case> cases{
        {"\u00E9", "e\u0301", true},
        {"\u212A", "K", true},                          // Kelvin sign
        {"\u212B", "A\u030A", true},                    // Angstrom sign
        {"a\u0323\u0301", "a\u0301\u0323", true},       // marks reordered
        {"line \u00E9\n", "line e\u0301\n", true},
        {"\u00E9", "\u00E8", false},
        {"K", "k", false},
        {"x\n", "x\r\n", false},
        {"ab", "a", false},
    };
    for (const auto& c : cases) {
        // A fresh numbering for each case: numbers are compared only within one instance, and
        // repeating a text must give the same number.
        Text::CanonicalNumbering numbering;
        EXPECT_EQ(numbering(c.a) == numbering(c.b), c.equal) << c.a << " / " << c.b;
        EXPECT_EQ(numbering(c.a), numbering(c.a)) << c.a;
    }
    Text::CanonicalNumbering numbering;
    // A single scalar is numbered as its own value, while in longer texts the order of scalars
    // changes the number.
    EXPECT_EQ(numbering("x"), static_cast<std::uint32_t>('x'));
    EXPECT_NE(numbering("xy"), numbering("yx"));
}
