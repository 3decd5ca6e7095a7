#include "platform/Unicode.h"

#include <cstdlib>
#include <memory>

#include <utf8proc.h>

#include "platform/Text.h"

namespace Text {

namespace {

bool isAscii(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

}  // namespace

std::vector<std::string_view> graphemeClusters(std::string_view text) {
    std::vector<std::string_view> clusters;
    std::size_t start = 0;
    std::size_t position = 0;
    if (text.empty()) return clusters;
    char32_t previous = nextScalar(text, position);
    utf8proc_int32_t state = 0;
    while (position < text.size()) {
        const std::size_t boundary = position;
        const char32_t next = nextScalar(text, position);
        bool breaks;
        if (previous < 0x80 && next < 0x80) {
            // Between two ASCII characters only CR LF stays together; the
            // state may restart after any break.
            breaks = !(previous == U'\r' && next == U'\n');
            state = 0;
        } else {
            breaks = utf8proc_grapheme_break_stateful(static_cast<utf8proc_int32_t>(previous),
                                                      static_cast<utf8proc_int32_t>(next), &state);
        }
        if (breaks) {
            clusters.push_back(text.substr(start, boundary - start));
            start = boundary;
        }
        previous = next;
    }
    clusters.push_back(text.substr(start));
    return clusters;
}

std::string canonicalComposition(std::string_view text) {
    if (isAscii(text)) return std::string(text);
    utf8proc_uint8_t* composed = nullptr;
    const utf8proc_ssize_t length =
        utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(text.data()),
                     static_cast<utf8proc_ssize_t>(text.size()), &composed,
                     static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
    const std::unique_ptr<utf8proc_uint8_t, decltype(&std::free)> owner(composed, &std::free);
    if (length < 0) return std::string(text);
    return std::string(reinterpret_cast<const char*>(composed), static_cast<std::size_t>(length));
}

std::uint32_t CanonicalNumbering::operator()(std::string_view text) {
    if (text.size() == 1 && static_cast<unsigned char>(text[0]) < 0x80) {
        return static_cast<unsigned char>(text[0]);
    }
    if (!isAscii(text)) {
        std::string composed = canonicalComposition(text);
        // A singleton decomposition such as the Kelvin sign can land on ASCII.
        if (composed.size() == 1 && static_cast<unsigned char>(composed[0]) < 0x80) {
            return static_cast<unsigned char>(composed[0]);
        }
        if (composed != text) {
            if (const auto found = numbers_.find(composed); found != numbers_.end()) {
                return found->second;
            }
            text = composed_.emplace_back(std::move(composed));
        }
    }
    const auto number = static_cast<std::uint32_t>(0x80 + numbers_.size());
    return numbers_.try_emplace(text, number).first->second;
}

}  // namespace Text
