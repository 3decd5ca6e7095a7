#pragma once

#include <ostream>
#include <stdexcept>
#include <string>

#include "git/model/Change.h"
#include "git/command/Status.h"
#include "support/FixtureRepository.h"

// Readable Change values in test failure messages.
inline void PrintTo(const Change& change, std::ostream* out) {
    *out << '{' << rawValue(change.area) << ' ' << change.code << " \"" << change.path << '"';
    if (change.originalPath) *out << " from \"" << *change.originalPath << '"';
    if (change.isSubmodule) *out << " submodule";
    *out << '}';
}

// The fixture's current change with identity `id` ("unstaged:a.txt"), as the
// status reader reports it.
inline Change changeWithId(const FixtureRepository& fixture, const std::string& id) {
    for (const auto& change : Git::workingChanges(fixture.repository()).changes) {
        if (change.id() == id) return change;
    }
    throw std::runtime_error("no change " + id);
}
