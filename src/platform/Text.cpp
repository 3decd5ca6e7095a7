#include "platform/Text.h"

#include <charconv>

namespace Text {

namespace {

// Length of the well-formed sequence starting at `position`, or the length of
// its maximal invalid subpart as a negative number (at least one byte).
int sequenceLength(std::string_view s, std::size_t position, char32_t& scalar) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(position);
    if (lead < 0x80) {
        scalar = lead;
        return 1;
    }
    int length = 0;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        scalar = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        scalar = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        scalar = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return -1;
    }
    for (int i = 1; i < length; ++i) {
        if (position + i >= s.size()) return -i;
        const unsigned char next = byte(position + i);
        const unsigned char lo = i == 1 ? low : 0x80;
        const unsigned char hi = i == 1 ? high : 0xBF;
        if (next < lo || next > hi) return -i;
        scalar = (scalar << 6) | (next & 0x3F);
    }
    return length;
}

}  // namespace

char32_t nextScalar(std::string_view text, std::size_t& position) {
    char32_t scalar = 0;
    const int length = sequenceLength(text, position, scalar);
    if (length < 0) {
        position += static_cast<std::size_t>(-length);
        return replacementCharacter;
    }
    position += static_cast<std::size_t>(length);
    return scalar;
}

bool isValidUtf8(std::string_view bytes) {
    std::size_t position = 0;
    char32_t scalar = 0;
    while (position < bytes.size()) {
        const int length = sequenceLength(bytes, position, scalar);
        if (length < 0) return false;
        position += static_cast<std::size_t>(length);
    }
    return true;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string decodeLossy(std::string_view bytes) {
    if (isValidUtf8(bytes)) return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() + 8);
    std::size_t position = 0;
    char32_t scalar = 0;
    while (position < bytes.size()) {
        const int length = sequenceLength(bytes, position, scalar);
        if (length < 0) {
            appendUtf8(out, replacementCharacter);
            position += static_cast<std::size_t>(-length);
        } else {
            out.append(bytes.substr(position, static_cast<std::size_t>(length)));
            position += static_cast<std::size_t>(length);
        }
    }
    return out;
}

namespace {

bool isControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// The marks and embeddings that reorder the text shown around them.
bool isBidiControl(char32_t c) {
    return c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

std::string visibleControls(std::string_view text, Shown shown) {
    static constexpr std::string_view named = "abtnvfr";
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() + 8);
    std::size_t position = 0;
    while (position < text.size()) {
        const char32_t c = nextScalar(text, position);
        if (shown == Shown::message && (c == '\\' || c == '\t')) {
            out += static_cast<char>(c);
        } else if (c == '\\') {
            out += "\\\\";
        } else if (shown == Shown::message &&
                   (c == '\n' || (c == '\r' && text.substr(position).starts_with('\n')))) {
            out += '\n';
            if (c == '\r') ++position;
        } else if (c >= 0x07 && c <= 0x0D) {
            out += '\\';
            out += named[c - 0x07];
        } else if (isControl(c) && c < 0x80) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 0xF];
        } else if (isControl(c) || isBidiControl(c)) {
            out += "\\u";
            for (const int shift : {12, 8, 4, 0}) out += hex[(c >> shift) & 0xF];
        } else {
            appendUtf8(out, c);
        }
    }
    return out;
}

bool isWhitespace(char32_t c) {
    switch (c) {
        case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D:
        case 0x20: case 0x85: case 0xA0: case 0x1680:
        case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
            return true;
        default:
            return c >= 0x2000 && c <= 0x200A;
    }
}

bool containsWhitespace(std::string_view text) {
    std::size_t position = 0;
    while (position < text.size()) {
        if (isWhitespace(nextScalar(text, position))) return true;
    }
    return false;
}

namespace {

bool isLineBreak(char32_t c) {
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

template <typename Predicate>
std::string_view trimmedWhere(std::string_view text, Predicate drop) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t next = start;
        if (!drop(nextScalar(text, next))) break;
        start = next;
    }
    // Walk scalars forward and remember where the last kept one ends; UTF-8
    // cannot be decoded backwards reliably when it is malformed.
    std::size_t end = start;
    std::size_t position = start;
    while (position < text.size()) {
        const char32_t c = nextScalar(text, position);
        if (!drop(c)) end = position;
    }
    return text.substr(start, end - start);
}

}  // namespace

std::string_view trimmed(std::string_view text) { return trimmedWhere(text, isWhitespace); }

std::string_view trimmedLineBreaks(std::string_view text) {
    return trimmedWhere(text, isLineBreak);
}

std::vector<std::string_view> components(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> pieces;
    if (separator.empty()) {
        pieces.push_back(text);
        return pieces;
    }
    std::size_t start = 0;
    for (;;) {
        const std::size_t found = text.find(separator, start);
        if (found == std::string_view::npos) break;
        pieces.push_back(text.substr(start, found - start));
        start = found + separator.size();
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

std::vector<std::string_view> split(std::string_view text, char separator, std::size_t maxSplits,
                                    bool keepEmpty) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    std::size_t splits = 0;
    while (splits < maxSplits) {
        const std::size_t found = text.find(separator, start);
        if (found == std::string_view::npos) break;
        if (keepEmpty || found > start) {
            pieces.push_back(text.substr(start, found - start));
            ++splits;
        }
        start = found + 1;
    }
    if (keepEmpty || start < text.size()) pieces.push_back(text.substr(start));
    return pieces;
}

std::vector<std::string_view> lines(std::string_view text) {
    std::vector<std::string_view> result;
    std::size_t start = 0;
    std::size_t position = 0;
    while (position < text.size()) {
        const std::size_t breakStart = position;
        if (!isLineBreak(nextScalar(text, position))) continue;
        result.push_back(text.substr(start, breakStart - start));
        if (text[breakStart] == '\r' && position < text.size() && text[position] == '\n') ++position;
        start = position;
    }
    if (start < text.size()) result.push_back(text.substr(start));
    return result;
}

std::optional<std::int64_t> wholeNumber(std::string_view text) {
    // from_chars reads a "-" but not a "+".
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        if (text.starts_with('-')) return std::nullopt;
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::size_t utf16Length(std::string_view text) {
    std::size_t units = 0;
    std::size_t position = 0;
    while (position < text.size()) {
        units += nextScalar(text, position) > 0xFFFF ? 2 : 1;
    }
    return units;
}

}  // namespace Text
