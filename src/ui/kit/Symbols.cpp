#include "ui/kit/Symbols.h"

#include <QString>
#include <algorithm>
#include <array>
#include <utility>

namespace Symbols {

namespace {

// Symbol name, Breeze icon name.
constexpr std::array<std::pair<std::string_view, std::string_view>, 3> table{{
    {"arrow.triangle.branch", "vcs-branch"},
    {"exclamationmark.circle", "emblem-important"},
    {"folder", "folder"},
}};

}  // namespace

std::string_view themeIconName(std::string_view symbol) {
    const auto found = std::find_if(table.begin(), table.end(),
                                    [&](const auto& entry) { return entry.first == symbol; });
    return found == table.end() ? std::string_view{} : found->second;
}

QIcon icon(std::string_view symbol) {
    const auto name = themeIconName(symbol);
    if (name.empty()) return {};
    return QIcon::fromTheme(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
}

}  // namespace Symbols
