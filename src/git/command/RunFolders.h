#pragma once

#include "platform/TemporaryFolder.h"

namespace Git {

// Each git run's private folder in the temporary directory: this prefix
// and a UUID (see runData).
inline constexpr const char* runFolderPrefix = "Tarnwick-";

// Removes the run folders left behind by processes that have ended (an
// application that was killed); those of a living process stay. Returns
// how many were removed.
inline int removeAbandonedRunFolders() {
    return TemporaryFolder::removeAbandoned(runFolderPrefix);
}

}  // namespace Git
