#include "platform/TextOrder.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include <utf8proc.h>

#include "platform/Text.h"

namespace Text {

namespace {

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

std::string composed(std::string_view text) {
    if (isAscii(text)) return std::string(text);
    const std::string valid = decodeLossy(text);
    utf8proc_uint8_t* result = nullptr;
    const utf8proc_ssize_t length =
        utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(valid.data()),
                     static_cast<utf8proc_ssize_t>(valid.size()), &result,
                     static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
    const std::unique_ptr<utf8proc_uint8_t, decltype(&std::free)> owner(result, &std::free);
    // Only an allocation failure is left once the input is valid.
    if (length < 0) return valid;
    return std::string(reinterpret_cast<const char*>(result), static_cast<std::size_t>(length));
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
