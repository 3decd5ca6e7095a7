#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "git/model/Failure.h"
#include "git/model/Repository.h"
#include "git/model/CommitGraph.h"

namespace Git {

// What the commit detail panel shows for one commit.
struct CommitDetails {
    // One changed file of a commit, a search result, a branch comparison or a
    // revert preview.
    struct File {
        // "Added", "Deleted", "Modified", "Type changed", "Renamed", "Copied",
        // or git's status field as printed for any other letter.
        std::string status;
        // Git's bytes, which need not be valid UTF-8. For a rename or copy,
        // the destination.
        std::string path;
        std::optional<std::string> originalPath;  // source of a rename or copy
        // For an untracked file saved in a stash: the stash's untracked-files
        // commit (its third parent), which holds the file.
        std::optional<std::string> untrackedTree;

        const std::string& id() const { return path; }

        friend bool operator==(const File&, const File&) = default;
    };

    std::string author;     // "name <address>"
    std::string authored;   // as git prints "%d-%b-%y %I:%M"
    std::string committer;  // "name <address>"
    std::string committed;
    std::string body;       // the message without its subject and outer line breaks
    std::vector<File> files;

    friend bool operator==(const CommitDetails&, const CommitDetails&) = default;
};

// The metadata and changed files of `commit`: a merge is compared with its
// first parent, a root commit lists every file as added, and a stash saved
// with untracked files lists them after its tracked changes.
// Throws Git::Failure.
CommitDetails details(const CommitGraph::Commit& commit, const Repository& repository);

// The metadata fields of "show" output in the format details() asks for;
// `files` stays empty. Throws Git::Failure "Couldn’t read commit metadata."
// unless the output has exactly five NUL-separated pieces.
CommitDetails parseCommitMetadata(std::string_view showOutput);

// The files of git's "--name-status -z" output, in output order. A status
// field at the very end, without a path, is ignored; a rename or copy without
// its destination throws Git::Failure "Incomplete file change.".
std::vector<CommitDetails::File> changedFiles(std::string_view nameStatusOutput);

// The files that differ between the revisions or trees `from` and `to`, with
// renames detected. Throws Git::Failure.
std::vector<CommitDetails::File> changedFiles(const std::string& from, const std::string& to,
                                              const Repository& repository);

}  // namespace Git
