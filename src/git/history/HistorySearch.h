#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "git/model/Failure.h"
#include "git/model/Repository.h"
#include "git/history/CommitDetails.h"

namespace Git {

// The field a history search looks in.
enum class HistoryField { message, author, hash, path };

inline constexpr std::array<HistoryField, 4> allHistoryFields{
    HistoryField::message, HistoryField::author, HistoryField::hash, HistoryField::path};

// "Message", "Author", "Commit ID", "File path"; also the display titles.
std::string_view rawValue(HistoryField field);
std::string_view title(HistoryField field);

// One commit found by a search or listed in a file's history.
struct HistoryMatch {
    std::string id;
    std::string author;  // name only
    std::chrono::sys_seconds date{};  // committer time
    std::string subject;
    std::vector<std::string> parents;  // empty for a root commit
    // File history only: the followed file's change in this commit, when git
    // shows one.
    std::optional<CommitDetails::File> file;

    friend bool operator==(const HistoryMatch&, const HistoryMatch&) = default;
};

// At most `limit` commits, newest first: searches in git's topological
// order, a file's history in git's default order. Without `file`: the
// commits of all references whose message or author contains `query` as
// plain text, whose ID begins with `query` (4 to 64 hexadecimal digits, any
// case), or that changed a path containing `query`, all ignoring case; an
// empty or unusable query runs no git and finds nothing.
// With `file`: that file's history from `startingAt`, followed across
// renames (what "git log --follow" lists), each commit with the file's
// change in it; `field` and `query` are unused. A stop requested while git
// runs ends it (Git::Stopped): a search over a long history that nobody
// waits for any more frees its processor. Throws Git::Failure.
std::vector<HistoryMatch> historyMatches(const Repository& repository, HistoryField field,
                                         const std::string& query, std::size_t limit,
                                         const std::optional<std::string>& file = std::nullopt,
                                         const std::string& startingAt = "HEAD",
                                         std::stop_token stop = {});

// The records of the log command historyMatches runs; `fileHistory` reads the
// status record that may follow each commit. Throws Git::Failure "Couldn’t
// read the history record." or "Incomplete file history." for malformed
// output.
std::vector<HistoryMatch> parseHistory(std::string_view logOutput, bool fileHistory);

}  // namespace Git
