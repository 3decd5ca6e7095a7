#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "git/model/Change.h"
#include "git/model/Failure.h"
#include "git/model/Repository.h"

namespace Git {

// Stages one hunk of the unified diff text the user saw.
struct StageHunk {
    Change change;
    std::string diff;
    // Index of the hunk's "@@ " line among the lines of `diff` split at line feeds.
    std::size_t headerLine = 0;

    friend bool operator==(const StageHunk&, const StageHunk&) = default;
};

// Applies the hunk to the index alone, after checking that a fresh diff of
// the change is byte for byte `diff`. Reached through updateIndex.
void stageHunk(const Change& change, const std::string& diff, std::size_t headerLine,
               const Repository& repository);

// The patch that applies the hunk starting at line `headerLine` of the diff
// `diffBytes` on its own to the diff's old side: the file header without mode
// changes, the hunk header with its new start moved onto the old start, then
// the hunk's lines. Throws Git::Failure when there is no such hunk.
std::string hunkPatch(std::string_view diffBytes, std::size_t headerLine);

}  // namespace Git
