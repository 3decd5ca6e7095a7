#pragma once

#include <string>

class QWidget;

// The read-only unified diff of one file, as the comparison and revert
// sheets show a patch. Named "patch".
QWidget* makePatchView(std::string patch);
