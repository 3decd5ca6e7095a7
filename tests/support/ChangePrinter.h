/*
 * Lets googletest print a Change as braces holding its area, code, quoted path, any original path
 * and a submodule mark.
 */
#pragma once

#include <ostream>

#include "git/command/Change.h"

// Readable Change values in test failure messages.
inline void PrintTo(const Change& change, std::ostream* out) {
    *out << '{' << rawValue(change.area) << ' ' << change.code << " \"" << change.path << '"';
    if (change.originalPath) *out << " from \"" << *change.originalPath << '"';
    if (change.isSubmodule) *out << " submodule";
    *out << '}';
}
