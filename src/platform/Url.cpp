#include "platform/Url.h"

#include <algorithm>

namespace Url {

namespace {

bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHexDigit(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool isUnreserved(char c) {
    return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}
bool isSubDelimiter(char c) { return std::string_view("!$&'()*+,;=").find(c) != std::string_view::npos; }

// True when every character is unreserved, a sub-delimiter, one of `extra`, or
// part of a well-formed "%" escape.
bool consistsOf(std::string_view text, std::string_view extra) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%') {
            if (i + 2 >= text.size() || !isHexDigit(text[i + 1]) || !isHexDigit(text[i + 2])) {
                return false;
            }
            i += 2;
        } else if (!isUnreserved(c) && !isSubDelimiter(c) && extra.find(c) == std::string_view::npos) {
            return false;
        }
    }
    return true;
}

bool isValidHost(std::string_view host) {
    if (host.starts_with('[')) {
        if (host.size() < 2 || !host.ends_with(']')) return false;
        const auto inside = host.substr(1, host.size() - 2);
        // An IPv6 address, or an "IPvFuture" literal.
        return !inside.empty() && std::all_of(inside.begin(), inside.end(), [](char c) {
            return isUnreserved(c) || isSubDelimiter(c) || c == ':';
        });
    }
    return consistsOf(host, "");
}

}  // namespace

std::optional<Components> parse(std::string_view text) {
    Components components;

    // scheme = ALPHA *( ALPHA / DIGIT / "+" / "-" / "." ), then ":"
    if (!text.empty() && isAlpha(text.front())) {
        const auto end = std::find_if(text.begin(), text.end(), [](char c) {
            return !(isAlpha(c) || isDigit(c) || c == '+' || c == '-' || c == '.');
        });
        if (end != text.end() && *end == ':') {
            const auto length = static_cast<std::size_t>(end - text.begin());
            components.scheme = std::string(text.substr(0, length));
            text.remove_prefix(length + 1);
        }
    }

    if (const auto hash = text.find('#'); hash != std::string_view::npos) {
        const auto fragment = text.substr(hash + 1);
        if (!consistsOf(fragment, ":@/?")) return std::nullopt;
        components.fragment = std::string(fragment);
        text = text.substr(0, hash);
    }
    if (const auto question = text.find('?'); question != std::string_view::npos) {
        const auto query = text.substr(question + 1);
        if (!consistsOf(query, ":@/?")) return std::nullopt;
        components.query = std::string(query);
        text = text.substr(0, question);
    }

    if (text.starts_with("//")) {
        text.remove_prefix(2);
        const auto slash = text.find('/');
        std::string_view authority = text.substr(0, slash);
        text = slash == std::string_view::npos ? std::string_view() : text.substr(slash);

        if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
            const auto userInfo = authority.substr(0, at);
            if (!consistsOf(userInfo, ":")) return std::nullopt;
            components.userInfo = std::string(userInfo);
            authority.remove_prefix(at + 1);
        }
        // A port follows the last ":" that is not inside an IP literal.
        const auto closing = authority.rfind(']');
        const auto colon = authority.rfind(':');
        if (colon != std::string_view::npos && (closing == std::string_view::npos || colon > closing)) {
            const auto port = authority.substr(colon + 1);
            if (!std::all_of(port.begin(), port.end(), isDigit)) return std::nullopt;
            components.port = std::string(port);
            authority = authority.substr(0, colon);
        }
        if (!isValidHost(authority)) return std::nullopt;
        components.host = std::string(authority);
    } else if (!components.scheme) {
        // Without a scheme, a colon in the first segment would read as one.
        const auto firstSegment = text.substr(0, text.find('/'));
        if (firstSegment.find(':') != std::string_view::npos) return std::nullopt;
    }

    if (!consistsOf(text, ":@/")) return std::nullopt;
    components.path = std::string(text);
    return components;
}

std::optional<std::string> percentDecoded(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            decoded += text[i];
            continue;
        }
        if (i + 2 >= text.size() || !isHexDigit(text[i + 1]) || !isHexDigit(text[i + 2])) {
            return std::nullopt;
        }
        const auto value = [](char c) {
            return isDigit(c) ? c - '0' : (c >= 'a' ? c - 'a' + 10 : c - 'A' + 10);
        };
        decoded += static_cast<char>(value(text[i + 1]) * 16 + value(text[i + 2]));
        i += 2;
    }
    return decoded;
}

}  // namespace Url
