#include "git/history/HistorySearch.h"

#include <algorithm>
#include <span>

#include "git/command/Runner.h"
#include "git/command/UnixTime.h"
#include "platform/Text.h"

namespace Git {

namespace {

// The followed file's change, from a status record ("\n" and the status
// letter, "R" and "C" with a score) and the path fields after it.
CommitDetails::File fileChange(std::string_view statusRecord,
                               std::span<const std::string_view> paths) {
    const char letter = statusRecord.size() > 1 ? statusRecord[1] : '\0';
    CommitDetails::File file{.path = std::string(paths.back())};
    switch (letter) {
        case 'D': file.status = "Deleted"; break;
        case 'A': file.status = "Added"; break;
        case 'R':
        case 'C':
            file.status = "Renamed";
            file.originalPath = std::string(paths.front());
            break;
        default: file.status = "Modified"; break;
    }
    return file;
}

// Whether `query` could begin a commit ID; it is lower-cased in place.
bool isCommitPrefix(std::string& query) {
    std::transform(query.begin(), query.end(), query.begin(), [](unsigned char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c);
    });
    return query.size() >= 4 && query.size() <= 64 &&
           query.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// A case-insensitive pathspec matching every path that contains `query`,
// with git's wildcard characters in the query taken literally.
std::string containingPathPattern(std::string_view query) {
    std::string pattern = ":(icase)*";
    for (const char c : query) {
        if (c == '*' || c == '?' || c == '[' || c == ']' || c == '\\') pattern += '\\';
        pattern += c;
    }
    pattern += '*';
    return pattern;
}

bool headHasCommit(const Repository& repository, std::stop_token stop) {
    // Status 1 with no output: HEAD is unborn.
    return !runData({"rev-parse", "--quiet", "--verify", "HEAD"}, repository.path,
                    {.allowDifferences = true, .stop = stop})
                .empty();
}

}  // namespace

std::string_view rawValue(HistoryField field) {
    switch (field) {
        case HistoryField::message: return "Message";
        case HistoryField::author: return "Author";
        case HistoryField::hash: return "Commit ID";
        case HistoryField::path: return "File path";
    }
    return {};
}

std::string_view title(HistoryField field) {
    return rawValue(field);
}

std::vector<HistoryMatch> parseHistory(std::string_view logOutput, bool fileHistory) {
    const auto fields = Text::components(logOutput, std::string_view("\0", 1));
    std::vector<HistoryMatch> matches;
    std::size_t p = 0;
    while (p + 4 < fields.size()) {
        const auto date = unixTime(fields[p + 2]);
        if (!date) throw Failure{"Couldn’t read the history record."};
        HistoryMatch match{
            .id = std::string(fields[p]),
            .author = Text::decodeLossy(fields[p + 1]),
            .date = *date,
            .subject = Text::decodeLossy(fields[p + 3]),
        };
        for (const auto parent : Text::split(fields[p + 4], ' ')) {
            match.parents.emplace_back(parent);
        }
        p += 5;

        if (fileHistory && p < fields.size() && fields[p].starts_with('\n')) {
            const std::string_view status = fields[p];
            const std::size_t pathCount =
                status.size() > 1 && (status[1] == 'R' || status[1] == 'C') ? 2 : 1;
            if (p + pathCount >= fields.size()) throw Failure{"Incomplete file history."};
            const auto paths = std::span(fields).subspan(p + 1, pathCount);
            // Git never prints an empty path: one is the final separator of
            // output cut short.
            if (std::ranges::any_of(paths, [](std::string_view path) { return path.empty(); })) {
                throw Failure{"Incomplete file history."};
            }
            match.file = fileChange(status, paths);
            p += pathCount + 1;
        }
        matches.push_back(std::move(match));
    }
    return matches;
}

std::vector<HistoryMatch> historyMatches(const Repository& repository, HistoryField field,
                                         const std::string& query, std::size_t limit,
                                         const std::optional<std::string>& file,
                                         const std::string& startingAt,
                                         std::stop_token stop) {
    std::vector<std::string> arguments{"log",
                                       "--no-notes",
                                       "--no-show-signature",
                                       "--no-color",
                                       "-z",
                                       "--format=%H%x00%an%x00%ct%x00%s%x00%P",
                                       "--max-count=" + std::to_string(limit)};
    bool literalPaths = true;

    if (file) {
        if (startingAt == "HEAD" && !headHasCommit(repository, stop)) return {};
        // git follows a rename only where its walk meets it: in topological
        // order a merged branch's commits to the old name can come before
        // the rename and be dropped, so the walk keeps git's default order.
        arguments.insert(arguments.end(), {"--follow", "-M", "--name-status", startingAt, "--",
                                           *file});
    } else {
        if (query.empty()) return {};
        arguments.insert(arguments.end(),
                         {"--topo-order", "--all", "--regexp-ignore-case", "--fixed-strings"});
        switch (field) {
            case HistoryField::message: arguments.push_back("--grep=" + query); break;
            case HistoryField::author: arguments.push_back("--author=" + query); break;
            case HistoryField::hash: {
                std::string prefix = query;
                if (!isCommitPrefix(prefix)) return {};
                const std::string ids =
                    runData({"rev-list", "--all", "--"}, repository.path, {.stop = stop});
                std::vector<std::string> kept;
                for (const auto id : Text::split(ids, '\n')) {
                    if (kept.size() == limit) break;
                    if (id.starts_with(prefix)) kept.emplace_back(id);
                }
                if (kept.empty()) return {};
                // The hits are the whole answer: the log only formats them.
                std::erase(arguments, "--all");
                arguments.emplace_back("--no-walk=sorted");
                arguments.insert(arguments.end(), kept.begin(), kept.end());
                break;
            }
            case HistoryField::path: literalPaths = false; break;
        }
        arguments.emplace_back("--");
        if (field == HistoryField::path) arguments.push_back(containingPathPattern(query));
    }

    return parseHistory(
        runData(arguments, repository.path, {.literalPaths = literalPaths, .stop = stop}),
        file.has_value());
}

}  // namespace Git
