#pragma once

#include <QIcon>
#include <string_view>
#include <vector>

class QColor;
class QPainter;
class QRect;

// The symbols the windows show, by their symbol names ("folder",
// "exclamationmark.circle" ...), drawn from the Breeze icon theme. The table
// holds every symbol name the windows use; a screen needing another adds it
// there.
//
//   button->setIcon(Symbols::icon("arrow.clockwise"));
//   Symbols::paint(*painter, badgeRect, "plus.circle", Style::green(palette));  // in a delegate
namespace Symbols {

// The theme's icon name for a symbol name; empty for a name not in the table.
std::string_view themeIconName(std::string_view symbol);

// The symbol's icon; a null icon for a name not in the table.
QIcon icon(std::string_view symbol);

// The symbol's icon drawn in one colour, for a button whose symbol must read
// as text does ("largecircle.fill.circle", which the theme draws in red).
QIcon icon(std::string_view symbol, const QColor& color);

// Draws the symbol into `frame` in one colour ("plus.circle" in green).
void paint(QPainter& painter, const QRect& frame, std::string_view symbol, const QColor& color);

// Every symbol name of the table.
std::vector<std::string_view> names();

}  // namespace Symbols
