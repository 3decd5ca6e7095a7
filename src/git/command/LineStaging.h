#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "git/model/Change.h"
#include "git/model/Failure.h"
#include "git/command/FileComparison.h"
#include "git/model/Repository.h"

namespace Git {

// Stages only the selected changed rows of the comparison the user saw.
struct StageLines {
    Change change;
    FileComparison comparison;
    std::set<std::size_t> rows;  // indices into comparison.rows

    friend bool operator==(const StageLines&, const StageLines&) = default;
};

// Writes the index entry that takes the selected rows of `preview` from the
// working file and every other row from the index, after checking that the
// change, its index entry and both sides of the comparison are still what the
// user saw. The working tree is never touched. Reached through updateIndex.
void stageLines(const Change& change, const FileComparison& preview,
                const std::set<std::size_t>& rows, const Repository& repository);

struct WholeFilePatchOptions {
    std::optional<std::string> newFileMode;      // the patch creates the file with this mode
    std::optional<std::string> deletedFileMode;  // the patch deletes the file, which had it
};

// A patch with one hunk that replaces all of `oldBytes` by `newBytes`, so it
// applies to exactly those bytes and nothing else. Paths are written quoted
// with every byte in octal, whatever they hold.
std::string wholeFilePatch(std::string_view path, std::string_view oldBytes,
                           std::string_view newBytes, const WholeFilePatchOptions& options = {});

}  // namespace Git
