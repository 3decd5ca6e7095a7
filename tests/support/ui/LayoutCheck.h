#pragma once

#include <gtest/gtest.h>

#include <QRect>
#include <QString>
#include <vector>

class QWidget;

// Whether a shown window is whole: nothing cut, every control reachable,
// nothing laid over its neighbour. It judges the widgets as they are laid out
// now, the way a person would see them:
//
//   window->resize(1280, 800);
//   EXPECT_TRUE(LayoutCheck::isWhole(window));
//
// Cut: a label, button, line edit or choice box whose text needs more room
// than its rectangle gives, unless it draws an ellipsis of its own (a
// truncating label, an eliding button or choice box, a toolbar button over
// its icon); an elided label, button or choice whose whole text no tooltip
// around it shows; a word-wrapped label whose longest word or whose lines do
// not fit; a placeholder that Qt would elide (it has no tooltip); a text view
// that cannot scroll to all of its text; a text that its ancestors cut off
// (as below). Text that an edit field scrolls while typing is not cut.
// Painted text: a one-line text that a widget or a delegate paints through
// TruncatingText (the rows of a list or of the graph, a header's titles),
// read as it is painted: one given less room than its ellipsis, or one
// elided whose whole text no tooltip shows at that place (a tooltip around
// the widget, or one of those it places over the parts it paints).
//
// Out of reach: a text or an enabled control that lies partly or wholly
// outside the part of its window that its ancestors show, unless a way leads
// there: the ancestor that cuts it is a scroll area's viewport whose scroll
// bar in that direction is shown and can move far enough to show that end of
// it, or an enabled button of the window that is shown offers the control's
// action (its text, or a tool button's action, enabled as the control is) in
// its menu: an overflow menu.
//
// Overlapping: two shown children of one parent whose rectangles intersect.
// A child that covers its parent's whole rectangle is a layer over the
// others (a tooltip bubble, a hover tint, a popup's backdrop), not a
// neighbour; a splitter handle or a column divider's grip lies over the
// seam between its neighbours by design.
//
// Other painted text (a row's date, a badge) is not judged, nor are the
// widgets of other windows (a sheet over the window): check each window on
// its own.
namespace LayoutCheck {

enum class Fault { cut, outOfReach, overlap };

struct Finding {
    Fault fault;
    const QWidget* widget;
    // The widget: its class, name and text, and the named ancestors above it.
    QString where;
    QString why;
};

// Every fault in what `window` shows now.
std::vector<Finding> faults(const QWidget* window);

// Success when `window` has no fault; else each finding on its own line.
testing::AssertionResult isWhole(const QWidget* window);

// The part of `widget` that its window shows, in the widget's coordinates:
// its rectangle cut by every ancestor's up to the window. Scrolling is not
// undone: what a scroll area has moved out of its viewport is not shown.
QRect visiblePart(const QWidget* widget);

}  // namespace LayoutCheck
