#pragma once

class QLayout;
class QWidget;

// A container whose one child is replaced as a window's state changes.
//
//   ContentSlot::fill(inspectorSlot, changesPane());   // the pane before it goes
namespace ContentSlot {

// Takes `widget` out of the window. It may be the one whose action led here,
// still inside its own event handler, so it goes once that has returned.
void discard(QWidget* widget);

// Takes every item out of `layout`, then discards their widgets. Hiding a
// widget runs its handlers, which may put new content into the same layout:
// that content stays, and the clearing still ends.
void clear(QLayout* layout);

// Clears the slot's layout and shows `content` in it.
void fill(QWidget* slot, QWidget* content);

}  // namespace ContentSlot
