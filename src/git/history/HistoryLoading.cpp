#include "git/history/HistoryLoading.h"

#include <algorithm>
#include <exception>
#include <future>
#include <tuple>
#include <utility>

#include "git/command/Runner.h"
#include "git/history/BranchEvents.h"
#include "git/history/LaneLayout.h"
#include "git/history/Reflogs.h"
#include "git/command/UnixTime.h"
#include "git/model/References.h"
#include "platform/JobStop.h"
#include "platform/Text.h"

namespace Git {

namespace {

// The walk both the history page and a commit's position read: every
// reference, children before parents. Both must list commits in one order.
std::vector<std::string> historyWalk(const char* command, std::vector<std::string> options) {
    std::vector<std::string> arguments{command, "--all", "--topo-order"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    return arguments;
}

}  // namespace

BranchReferences parseBranchReferences(std::string_view output) {
    BranchReferences references;
    for (const auto line : Text::split(output, '\n')) {
        const auto fields = Text::components(line, "\t");
        if (fields.size() != 3) continue;
        const auto objectID = fields[0];
        const auto name = fields[1];
        const auto symref = fields[2];
        // Only origin names the remote's default branch.
        if (name == References::remoteBranch("origin", "HEAD")) {
            references.defaultReference = std::string(symref);
        }
        if (!symref.empty()) continue;
        references.tips[std::string(name)] = std::string(objectID);
        const bool isLocal = name.starts_with(References::heads);
        auto shortName = name;
        if (isLocal) {
            shortName.remove_prefix(References::heads.size());
        } else if (name.starts_with(References::remotes)) {
            shortName.remove_prefix(References::remotes.size());
        }
        references.branchTips[std::string(objectID)].emplace(shortName);
        if (isLocal) references.localTips[std::string(objectID)].emplace(shortName);
    }
    return references;
}

std::vector<CommitGraph::Commit> parseHistoryPage(std::string_view output) {
    std::vector<CommitGraph::Commit> commits;
    std::size_t position = 0;
    // The next NUL-separated piece; nothing once the output is used up.
    const auto nextPiece = [&]() -> std::optional<std::string_view> {
        if (position > output.size()) return std::nullopt;
        const auto end = std::min(output.find('\0', position), output.size());
        const auto piece = output.substr(position, end - position);
        position = end + 1;
        return piece;
    };
    while (true) {
        const auto id = nextPiece();
        if (!id || id->empty()) break;
        const auto parents = nextPiece();
        const auto shortID = nextPiece();
        const auto refs = nextPiece();
        const auto subject = nextPiece();
        const auto time = nextPiece();  // present only when all before it are
        const auto committedAt = time ? unixTime(*time) : std::nullopt;
        if (!committedAt) break;
        CommitGraph::Commit commit{
            .id = std::string(*id),
            .shortID = std::string(*shortID),
            .refs = std::string(*refs),
            .subject = std::string(*subject),
            .committedAt = *committedAt,
        };
        for (const auto parent : Text::split(*parents, ' ')) commit.parents.emplace_back(parent);
        commits.push_back(std::move(commit));
    }
    return commits;
}

BranchReferences branchReferences(const Repository& in) {
    // Branch names stay git's bytes, as the events and operations use them.
    return parseBranchReferences(
        runData({"for-each-ref", "--format=%(objectname)%09%(refname)%09%(symref)",
                 References::heads, References::remotes},
                in.path));
}

std::vector<std::string> localBranchNames(const BranchReferences& references) {
    std::vector<std::string> names;
    for (const auto& [name, tip] : references.tips) {
        if (name.starts_with(References::heads)) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

BranchEvents branchEvents(const Repository& in) {
    std::vector<std::string> branches;
    try {
        branches = localBranchNames(branchReferences(in));
    } catch (const Failure&) {
        return {};
    }
    return branchEvents(reflogPlaces(in), branches);
}

CommitGraph commitGraph(const Repository& in, int limit) {
    // The log runs on this thread; beside it the branches, then the main
    // branch's history and the branch events, none needing the log. The
    // reflogs they read are files. The job's stop reaches that thread too.
    auto beside = std::async(std::launch::async, [&in, job = JobStop::current()] {
        const JobStop::Scope scope(job);
        auto references = branchReferences(in);
        const auto places = reflogPlaces(in);
        auto main = mainHistory(references.tips, references.defaultReference, in, places);
        auto events = branchEvents(places, localBranchNames(references));
        return std::tuple(std::move(references), std::move(main), std::move(events));
    });

    // One commit more than asked for tells whether there are more.
    const long long wanted = std::max(limit, 0);
    const auto arguments = historyWalk("log", {"--decorate=short", "--no-color", "--no-notes",
                                         "--no-show-signature", "--no-patch",
                                         "--max-count=" + std::to_string(wanted + 1), "-z",
                                         "--format=%H%x00%P%x00%h%x00%D%x00%s%x00%ct"});
    std::string log;
    std::exception_ptr logFailure;
    try {
        log = runData(arguments, in.path);
    } catch (...) {
        logFailure = std::current_exception();
    }
    auto commits = parseHistoryPage(log);
    // The decorations stay git's bytes, as the branch names do; only the
    // subject is read as text here.
    for (auto& commit : commits) {
        if (!Text::isValidUtf8(commit.subject)) commit.subject = Text::decodeLossy(commit.subject);
    }
    // The branches' failure comes first, as if they had been read first.
    auto [references, main, events] = beside.get();
    if (logFailure) std::rethrow_exception(logFailure);
    const bool hasMore = std::ssize(commits) > wanted;
    if (hasMore) commits.resize(static_cast<std::size_t>(wanted));

    // On an empty history the events could show nowhere.
    if (commits.empty()) events = {};
    return CommitGraph(std::move(commits), references.branchTips, references.localTips,
                       events.creations, hasMore, main, events.renames);
}

HistoryPosition historyPosition(const Repository& in, std::string_view commitID) {
    const auto output = runData(historyWalk("rev-list", {}), in.path);
    HistoryPosition position;
    for (const auto line : Text::split(output, '\n')) {
        if (!position.index && line == commitID) position.index = position.count;
        ++position.count;
    }
    return position;
}

}  // namespace Git
