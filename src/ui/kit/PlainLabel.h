#pragma once

#include <QString>

class QLabel;
class QWidget;

// A label that shows its text as given: data (names, paths, git's messages)
// that looks like markup is never read as rich text.
QLabel* plainLabel(const QString& text, QWidget* parent = nullptr);
