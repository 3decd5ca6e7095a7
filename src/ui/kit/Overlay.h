#pragma once

class QWidget;

// Keeps a widget laid over the whole of its parent and above its siblings,
// also above children the parent gains later, and lets the pointer pass
// through it to the widgets underneath. Used for the tooltip bubble and the
// hover brightening, which draw over content they do not own.
namespace Overlay {

void cover(QWidget* overlay);

}  // namespace Overlay
