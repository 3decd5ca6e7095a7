#include "platform/LocalizedOrder.h"

#include <utf8proc.h>

#include "platform/Text.h"

namespace Text {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view digitRun(std::string_view text, std::size_t& position) {
    const std::size_t start = position;
    while (position < text.size() && isDigit(text[position])) ++position;
    return text.substr(start, position - start);
}

int compareNumbers(std::string_view a, std::string_view b) {
    while (a.size() > 1 && a.front() == '0') a.remove_prefix(1);
    while (b.size() > 1 && b.front() == '0') b.remove_prefix(1);
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    const int order = a.compare(b);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

char32_t folded(char32_t scalar) {
    return static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(scalar)));
}

int compareIgnoringCase(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            const int order = compareNumbers(digitRun(a, i), digitRun(b, j));
            if (order != 0) return order;
            continue;
        }
        const char32_t x = folded(nextScalar(a, i));
        const char32_t y = folded(nextScalar(b, j));
        if (x != y) return x < y ? -1 : 1;
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

}  // namespace

bool localizedStandardLess(std::string_view a, std::string_view b) {
    const int order = compareIgnoringCase(a, b);
    return order != 0 ? order < 0 : a < b;
}

std::weak_ordering localizedStandardOrder(std::string_view a, std::string_view b) {
    return compareIgnoringCase(a, b) <=> 0;
}

}  // namespace Text
