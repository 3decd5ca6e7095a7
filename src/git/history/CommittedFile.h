#pragma once

#include <string>

#include "git/model/Failure.h"
#include "git/command/FileComparison.h"
#include "git/model/Repository.h"
#include "git/history/CommitDetails.h"
#include "git/model/CommitGraph.h"

namespace Git {

// The unified patch of one file as `commit` changed it, against the commit's
// first parent; a rename or copy is shown as one. A root commit's file and an
// untracked file saved in a stash are shown as added. Throws Git::Failure.
std::string diff(const CommitDetails::File& file, const CommitGraph::Commit& commit,
                 const Repository& repository);

// The file's version in the commit's first parent (empty when added or without
// a parent) side by side with its version in the commit (empty when deleted);
// line staging is off. Throws Git::Failure, also for a version that is not
// UTF-8 text.
FileComparison comparison(const CommitDetails::File& file, const CommitGraph::Commit& commit,
                          const Repository& repository);

}  // namespace Git
