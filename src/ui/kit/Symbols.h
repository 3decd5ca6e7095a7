#pragma once

#include <QIcon>
#include <string_view>

// The symbols the windows show, by their symbol names ("folder",
// "exclamationmark.circle" ...), drawn from the Breeze icon theme.
namespace Symbols {

// The theme the application draws its symbols from.
inline constexpr const char* themeName = "breeze";

// The theme's icon name for a symbol name; empty for a name not in the table.
std::string_view themeIconName(std::string_view symbol);

// The symbol's icon; a null icon for a name not in the table.
QIcon icon(std::string_view symbol);

}  // namespace Symbols
