#pragma once

#include <ostream>
#include <string>

#include "git/history/CommitDetails.h"
#include "git/model/CommitGraph.h"
#include "support/FixtureRepository.h"

// The commit at `revision` as the history reader would give it: its ID and
// parents (the other fields are left empty).
inline CommitGraph::Commit commitAt(const FixtureRepository& fixture, const std::string& revision,
                                    bool isStash = false) {
    CommitGraph::Commit commit{.id = fixture.revParse(revision), .isStash = isStash};
    const std::string parents = fixture.git({"log", "-1", "--format=%P", commit.id, "--"});
    std::size_t start = 0;
    while (start < parents.size()) {
        const std::size_t end = parents.find_first_of(" \n", start);
        if (end != start) commit.parents.push_back(parents.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return commit;
}

// Readable changed files in test failure messages.
namespace Git {
inline void PrintTo(const CommitDetails::File& file, std::ostream* out) {
    *out << '{' << file.status << " \"" << file.path << '"';
    if (file.originalPath) *out << " from \"" << *file.originalPath << '"';
    if (file.untrackedTree) *out << " in " << file.untrackedTree->substr(0, 8);
    *out << '}';
}
}  // namespace Git
