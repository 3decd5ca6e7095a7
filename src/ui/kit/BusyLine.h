#pragma once

#include <QString>

class QWidget;

// A small indeterminate progress indicator followed by a text, on one line:
// how a sheet's footer or a short list says that something runs ("Cloning
// repository…"). A pane that waits as a whole shows StatePane's reading state.
QWidget* makeBusyLine(const QString& text);
