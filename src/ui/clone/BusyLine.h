#pragma once

#include <QString>

class QWidget;

// A small indeterminate progress indicator followed by a text, on one line:
// how the clone sheet says that something runs.
QWidget* makeBusyLine(const QString& text);
