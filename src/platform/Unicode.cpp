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

std::string_view GraphemeCursor::next() {
    if (start_ >= text_.size()) return {};
    if (scanned_ <= start_) {
        scanned_ = start_;
        previous_ = nextScalar(text_, scanned_);
    }
    while (scanned_ < text_.size()) {
        const std::size_t boundary = scanned_;
        const char32_t next = nextScalar(text_, scanned_);
        bool breaks;
        if (previous_ < 0x80 && next < 0x80) {
            // Between two ASCII characters only CR LF stays together; the
            // state may restart after any break.
            breaks = !(previous_ == U'\r' && next == U'\n');
            state_ = 0;
        } else {
            utf8proc_int32_t state = state_;
            breaks = utf8proc_grapheme_break_stateful(static_cast<utf8proc_int32_t>(previous_),
                                                      static_cast<utf8proc_int32_t>(next), &state);
            state_ = state;
        }
        previous_ = next;
        if (breaks) {
            const std::string_view cluster = text_.substr(start_, boundary - start_);
            start_ = boundary;
            return cluster;
        }
    }
    const std::string_view cluster = text_.substr(start_);
    start_ = text_.size();
    return cluster;
}

std::vector<std::string_view> graphemeClusters(std::string_view text) {
    std::vector<std::string_view> clusters;
    GraphemeCursor cursor(text);
    for (std::string_view cluster = cursor.next(); !cluster.empty(); cluster = cursor.next()) {
        clusters.push_back(cluster);
    }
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
