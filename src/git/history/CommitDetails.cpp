#include "git/history/CommitDetails.h"

#include "git/command/Runner.h"
#include "platform/Text.h"

namespace Git {

namespace {

std::string statusWord(std::string_view field) {
    switch (field.front()) {
        case 'A': return "Added";
        case 'D': return "Deleted";
        case 'M': return "Modified";
        case 'T': return "Type changed";
        case 'R': return "Renamed";
        case 'C': return "Copied";
        default: return std::string(field);
    }
}

}  // namespace

CommitDetails parseCommitMetadata(std::string_view showOutput) {
    const auto pieces = Text::components(showOutput, std::string_view("\0", 1));
    if (pieces.size() != 5) throw Failure{"Couldn’t read commit metadata."};
    return CommitDetails{
        .author = std::string(pieces[0]),
        .authored = std::string(pieces[1]),
        .committer = std::string(pieces[2]),
        .committed = std::string(pieces[3]),
        .body = std::string(Text::trimmedLineBreaks(pieces[4])),
    };
}

std::vector<CommitDetails::File> changedFiles(std::string_view nameStatusOutput) {
    const auto pieces = Text::split(nameStatusOutput, '\0');
    std::vector<CommitDetails::File> files;
    for (std::size_t next = 0; next + 1 < pieces.size();) {
        const std::string_view status = pieces[next];
        const std::string_view firstPath = pieces[next + 1];
        next += 2;
        CommitDetails::File file{.status = statusWord(status)};
        if (status.front() == 'R' || status.front() == 'C') {
            if (next == pieces.size()) throw Failure{"Incomplete file change."};
            file.path = pieces[next++];
            file.originalPath = std::string(firstPath);
        } else {
            file.path = firstPath;
        }
        files.push_back(std::move(file));
    }
    return files;
}

std::vector<CommitDetails::File> changedFiles(const std::string& from, const std::string& to,
                                              const Repository& repository) {
    return changedFiles(
        runData({"diff", "--name-status", "-z", "-M", from, to, "--"}, repository.path));
}

CommitDetails details(const CommitGraph::Commit& commit, const Repository& repository) {
    // Paths stay git's bytes; only the metadata is decoded for display. The
    // "--" keeps a file named like the revision from making it ambiguous.
    CommitDetails result = parseCommitMetadata(
        run({"show", "-s", "--no-notes", "--no-show-signature", "--date=format:%d-%b-%y %I:%M",
             "--format=%an <%ae>%x00%ad%x00%cn <%ce>%x00%cd%x00%b", commit.id, "--"},
            repository.path));

    std::vector<std::string> treeDiff{"diff-tree", "--root", "--no-commit-id", "-r",
                                      "--name-status", "-z", "-M"};
    if (!commit.parents.empty()) treeDiff.push_back(commit.parents.front());
    treeDiff.insert(treeDiff.end(), {commit.id, "--"});
    result.files = changedFiles(runData(treeDiff, repository.path));

    if (commit.isStash && commit.parents.size() >= 3) {
        const std::string& untracked = commit.parents[2];
        const std::string names = runData({"ls-tree", "-rz", "--name-only", untracked},
                                          repository.path);
        for (const auto name : Text::split(names, '\0')) {
            result.files.push_back({.status = "Added", .path = std::string(name),
                                    .untrackedTree = untracked});
        }
    }
    return result;
}

}  // namespace Git
