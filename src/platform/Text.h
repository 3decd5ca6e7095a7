#pragma once

// Unicode text helpers for UTF-8 held in std::string. Git output is bytes; these
// turn it into text the way the rest of the system expects.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Text {

inline constexpr char32_t replacementCharacter = U'\uFFFD';

// True when the bytes are well-formed UTF-8 (no overlongs, surrogates or values
// above U+10FFFF).
bool isValidUtf8(std::string_view bytes);

// Decodes bytes as UTF-8, replacing each maximal invalid subpart with U+FFFD,
// so the result is always valid UTF-8.
std::string decodeLossy(std::string_view bytes);

// The next scalar at `position`, advancing `position` past it; an invalid
// sequence yields U+FFFD and advances past its maximal subpart.
char32_t nextScalar(std::string_view text, std::size_t& position);

void appendUtf8(std::string& out, char32_t scalar);

// What visibleControls is given: a name or a path, one line where every
// control is an escape, or git's message, whose layout stays as git wrote it.
enum class Shown { name, message };

// The text as a person should see it in a name: each control character
// (U+0000 to U+001F, U+007F, U+0080 to U+009F) and each bidirectional
// control (U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069) written as
// an escape ("\n", "\t", "\x1B", "\u0085", "\u202E") and each backslash
// doubled, so that names that differ never look alike and none reorders the
// text around it. In a message a line feed, or a CR LF pair, stays a line
// break, and tabs and backslashes stay as they are: git indents its lists of
// paths with tabs and quotes odd paths with backslash escapes of its own.
// Invalid UTF-8 becomes U+FFFD.
std::string visibleControls(std::string_view text, Shown shown = Shown::name);

// Unicode White_Space: tab, line breaks, space, NEL, NBSP and the other
// space, line and paragraph separators.
bool isWhitespace(char32_t scalar);
bool containsWhitespace(std::string_view text);

// Removes white space and line breaks from both ends.
std::string_view trimmed(std::string_view text);

// Removes line breaks (U+000A to U+000D, NEL, line and paragraph separators)
// from both ends; spaces and tabs stay.
std::string_view trimmedLineBreaks(std::string_view text);

// Splits at every occurrence of `separator`, keeping empty pieces:
// "a,,b" gives "a", "", "b"; "" gives one empty piece.
std::vector<std::string_view> components(std::string_view text, std::string_view separator);

// Splits at `separator` at most `maxSplits` times; empty pieces are dropped
// unless `keepEmpty`. The text after the last cut is one piece.
std::vector<std::string_view> split(std::string_view text, char separator,
                                    std::size_t maxSplits = static_cast<std::size_t>(-1),
                                    bool keepEmpty = false);

// Splits at every line break: line feed, carriage return, the pair CR LF (one
// break), vertical tab, form feed, NEL, line and paragraph separators. Empty
// lines are kept; a break at the very end adds no empty last line.
std::vector<std::string_view> lines(std::string_view text);

// A whole decimal number: an optional "+" or "-" then ASCII digits only, within
// the signed 64-bit range; nothing for anything else (spaces included).
std::optional<std::int64_t> wholeNumber(std::string_view text);

// Number of UTF-16 code units the text needs.
std::size_t utf16Length(std::string_view text);

}  // namespace Text
