// The text helpers: UTF-8 validation and lossy decoding, scalars, splitting,
// lines, trimming, whole numbers, grapheme clusters and canonical equivalence.

#include <cerrno>
#include <cstdlib>
#include <string>

#include "Check.h"
#include "platform/Unicode.h"

namespace {

bool isLineBreak(char32_t c) {
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// The pieces are views into `text`, in order and not overlapping.
void checkViews(std::string_view text, const std::vector<std::string_view>& pieces) {
    const char* previousEnd = text.data();
    for (const auto piece : pieces) {
        FUZZ_CHECK(piece.data() >= previousEnd);
        FUZZ_CHECK(piece.data() + piece.size() <= text.data() + text.size());
        previousEnd = piece.data() + piece.size();
    }
}

std::string joined(const std::vector<std::string_view>& pieces, std::string_view separator) {
    std::string text;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) text += separator;
        text += pieces[i];
    }
    return text;
}

void checkDecoding(std::string_view input) {
    const bool valid = Text::isValidUtf8(input);
    const std::string decoded = Text::decodeLossy(input);
    FUZZ_CHECK(Text::isValidUtf8(decoded));
    FUZZ_CHECK((decoded == input) == valid);

    // Walking scalar by scalar gives the same text and the same UTF-16 length.
    std::string walked;
    std::size_t units = 0;
    for (std::size_t position = 0; position < input.size();) {
        const std::size_t start = position;
        const char32_t scalar = Text::nextScalar(input, position);
        FUZZ_CHECK(position > start && position - start <= 4 && position <= input.size());
        FUZZ_CHECK(scalar <= 0x10FFFF && (scalar < 0xD800 || scalar > 0xDFFF));
        Text::appendUtf8(walked, scalar);
        units += scalar > 0xFFFF ? 2 : 1;
    }
    FUZZ_CHECK(walked == decoded);
    FUZZ_CHECK(Text::utf16Length(input) == units);
}

void checkSplitting(std::string_view input) {
    for (const char separator : {'\n', '\0', ' '}) {
        const auto all = Text::split(input, separator, static_cast<std::size_t>(-1), true);
        checkViews(input, all);
        FUZZ_CHECK(joined(all, std::string_view(&separator, 1)) == input);
        FUZZ_CHECK(all == Text::components(input, std::string_view(&separator, 1)));

        for (const std::size_t maxSplits : {static_cast<std::size_t>(-1), std::size_t{2}}) {
            const auto pieces = Text::split(input, separator, maxSplits, false);
            checkViews(input, pieces);
            FUZZ_CHECK(maxSplits == static_cast<std::size_t>(-1) || pieces.size() <= maxSplits + 1);
            for (std::size_t i = 0; i < pieces.size(); ++i) {
                FUZZ_CHECK(!pieces[i].empty());
                // Only the rest after the last allowed cut may hold the separator.
                const bool rest = i == maxSplits;
                FUZZ_CHECK(rest || pieces[i].find(separator) == std::string_view::npos);
            }
        }
    }
    const auto records = Text::components(input, std::string_view("\0\n", 2));
    checkViews(input, records);
    FUZZ_CHECK(joined(records, std::string_view("\0\n", 2)) == input);

    const auto lines = Text::lines(input);
    checkViews(input, lines);
    for (const auto line : lines) {
        for (std::size_t position = 0; position < line.size();) {
            const char32_t c = Text::nextScalar(line, position);
            FUZZ_CHECK(!isLineBreak(c));
        }
    }
}

void checkTrimming(std::string_view input) {
    for (const bool allSpace : {true, false}) {
        const std::string_view kept =
            allSpace ? Text::trimmed(input) : Text::trimmedLineBreaks(input);
        const auto dropped = [&](char32_t c) {
            return allSpace ? Text::isWhitespace(c) : isLineBreak(c);
        };
        checkViews(input, {kept});
        if (kept.empty()) continue;
        std::size_t position = 0;
        const char32_t first = Text::nextScalar(kept, position);
        char32_t last = first;
        while (position < kept.size()) last = Text::nextScalar(kept, position);
        FUZZ_CHECK(!dropped(first) && !dropped(last));
    }
}

void checkWholeNumber(std::string_view input) {
    const auto number = Text::wholeNumber(input);
    const bool hasSign = input.starts_with('+') || input.starts_with('-');
    const std::string_view digits = input.substr(hasSign ? 1 : 0);
    const bool shaped =
        !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
    if (!shaped) {
        FUZZ_CHECK(!number);
        return;
    }
    errno = 0;
    const std::string text(input);
    const long long expected = std::strtoll(text.c_str(), nullptr, 10);
    FUZZ_CHECK(number.has_value() == (errno != ERANGE));
    if (number) FUZZ_CHECK(*number == expected);
}

void checkClusters(std::string_view input) {
    const auto clusters = Text::graphemeClusters(input);
    checkViews(input, clusters);
    std::size_t total = 0;
    for (const auto cluster : clusters) {
        FUZZ_CHECK(!cluster.empty());
        total += cluster.size();
    }
    FUZZ_CHECK(total == input.size());

    // A cursor may start at any boundary of a longer text: from the middle
    // cluster on it finds the same clusters.
    const std::size_t middle = clusters.size() / 2;
    if (middle == 0) return;
    const auto from = static_cast<std::size_t>(clusters[middle].data() - input.data());
    Text::GraphemeCursor cursor(input.substr(from));
    for (std::size_t i = middle; i < clusters.size(); ++i) {
        const auto cluster = cursor.next();
        FUZZ_CHECK(cluster.data() == clusters[i].data() && cluster.size() == clusters[i].size());
    }
    FUZZ_CHECK(cursor.next().empty());
}

void checkEquivalence(std::string_view input) {
    const std::string composed = Text::canonicalComposition(input);
    if (!Text::isValidUtf8(input)) {
        FUZZ_CHECK(composed == input);
    } else {
        FUZZ_CHECK(Text::isValidUtf8(composed));
        FUZZ_CHECK(Text::canonicalComposition(composed) == composed);
    }

    // Two halves number alike exactly when they compose alike.
    const std::string_view a = input.substr(0, input.size() / 2);
    const std::string_view b = input.substr(input.size() / 2);
    const std::string composedA = Text::canonicalComposition(a);
    const std::string composedB = Text::canonicalComposition(b);
    Text::CanonicalNumbering numbering;
    const auto numberA = numbering(a);
    const auto numberB = numbering(b);
    FUZZ_CHECK((numberA == numberB) == (composedA == composedB));
    FUZZ_CHECK(numbering(composedA) == numberA);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto input = Fuzz::bytes(data, size);
    checkDecoding(input);
    checkSplitting(input);
    checkTrimming(input);
    checkWholeNumber(input);
    checkClusters(input);
    checkEquivalence(input);
    return 0;
}
