#pragma once

class QWidget;

// Keeps a widget laid over the whole of its parent and above its siblings,
// also above children the parent gains later. Used for the tooltip bubble and
// the hover brightening, which draw over content they do not own and let the
// pointer pass through to the widgets underneath, and for a list drawn over a
// window, whose layer takes the clicks outside the list instead.
namespace Overlay {

enum class Pointer { passesThrough, stops };

void cover(QWidget* overlay, Pointer pointer = Pointer::passesThrough);

}  // namespace Overlay
