#include "platform/TextOrder.h"

#include <algorithm>

#include "platform/Text.h"
#include "platform/Unicode.h"

namespace Text {

namespace {

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

std::string composed(std::string_view text) {
    if (isValidUtf8(text)) return canonicalComposition(text);
    return canonicalComposition(decodeLossy(text));
}

bool precedes(std::string_view a, std::string_view b) {
    // UTF-8 byte order is scalar order, and ASCII text is already composed.
    if (isAscii(a) && isAscii(b)) return a < b;
    const std::string composedA = composed(a);
    const std::string composedB = composed(b);
    if (composedA != composedB) return composedA < composedB;
    return a < b;
}

void sortAscending(std::vector<std::string>& texts) {
    if (texts.size() < 2) return;
    if (std::all_of(texts.begin(), texts.end(), [](const std::string& t) { return isAscii(t); })) {
        std::sort(texts.begin(), texts.end());
        return;
    }
    // Compose each text once rather than on every comparison.
    std::vector<std::pair<std::string, std::string>> keyed;
    keyed.reserve(texts.size());
    for (auto& text : texts) keyed.emplace_back(composed(text), std::move(text));
    std::sort(keyed.begin(), keyed.end());
    for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = std::move(keyed[i].second);
}

}  // namespace Text
