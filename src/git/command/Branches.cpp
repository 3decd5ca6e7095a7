#include "git/command/Branches.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>

#include "git/command/Runner.h"
#include "git/model/References.h"
#include "platform/Text.h"

namespace Git {

namespace {

// One line of the reference listing.
struct Reference {
    std::string_view name;
    std::string_view head;      // "*" for the checked-out branch
    std::string_view symref;    // empty for an ordinary reference
    std::string_view objectID;
    std::string_view upstream;  // full reference name, or empty
    std::string_view upstreamRemote;  // "." for a local upstream
};

std::optional<Reference> parseReference(std::string_view line) {
    const auto fields = Text::components(line, "\t");
    if (fields.size() != 6) return std::nullopt;
    return Reference{fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]};
}

// The configured remote that owns `rest` (a reference name less
// "refs/remotes/"): the longest remote name followed by "/" that begins it,
// else the text before the first "/" (a remote that is no longer configured).
std::string_view owningRemote(std::string_view rest, const std::vector<std::string>& byLength) {
    for (const auto& remote : byLength) {
        if (rest.size() > remote.size() && rest.starts_with(remote) && rest[remote.size()] == '/') {
            return rest.substr(0, remote.size());
        }
    }
    return rest.substr(0, rest.find('/'));
}

}  // namespace

BranchListing parseBranchListing(std::string_view remoteOutput, std::string_view referenceOutput) {
    std::vector<std::string> remoteNames;
    for (const auto piece : Text::split(remoteOutput, '\n')) remoteNames.emplace_back(piece);
    // Longest first, so "origin/team" claims refs/remotes/origin/team/x before "origin".
    auto byLength = remoteNames;
    std::stable_sort(byLength.begin(), byLength.end(),
                     [](const auto& a, const auto& b) { return a.size() > b.size(); });

    std::vector<Reference> references;
    for (const auto line : Text::split(referenceOutput, '\n')) {
        if (auto reference = parseReference(line)) references.push_back(*reference);
    }

    std::set<std::string_view> existingRemoteBranches;
    for (const auto& reference : references) {
        if (reference.name.starts_with(References::remotes) && reference.symref.empty()) {
            existingRemoteBranches.insert(reference.name);
        }
    }

    std::map<std::string, std::vector<RepositoryBranches::Branch>> remoteTable;
    for (const auto& name : remoteNames) remoteTable[name];

    BranchListing listing;
    for (const auto& reference : references) {
        if (reference.name.starts_with(References::heads)) {
            RepositoryBranches::Branch branch{
                .tip = std::string(reference.objectID),
                .name = std::string(reference.name.substr(References::heads.size())),
                .isCurrent = reference.head == "*",
            };

            std::vector<std::string> candidates;
            if (reference.upstream.starts_with(References::remotes) && reference.upstreamRemote != ".") {
                candidates.emplace_back(reference.upstream);
            } else {
                for (const auto& remote : remoteNames) {
                    candidates.push_back(References::remoteBranch(remote, branch.name));
                }
            }
            std::erase_if(candidates, [&](const std::string& candidate) {
                return !existingRemoteBranches.contains(candidate);
            });

            branch.needsPublishing = candidates.empty();
            std::vector<std::string> range{branch.tip, "--not", "--remotes"};
            std::string label = knownRemoteBranches;
            if (candidates.size() == 1) {
                range = {candidates.front() + ".." + branch.tip};
                label = candidates.front().substr(References::remotes.size());
            }
            branch.comparison = std::move(label);
            listing.branches.local.push_back(std::move(branch));
            listing.countRanges.push_back(std::move(range));
        } else if (reference.name.starts_with(References::remotes)) {
            const auto rest = reference.name.substr(References::remotes.size());
            if (rest.find('/') == std::string_view::npos) continue;
            const auto remote = owningRemote(rest, byLength);
            const auto name = rest.substr(remote.size() + 1);
            if (name == "HEAD" && !reference.symref.empty()) continue;
            remoteTable[std::string(remote)].push_back(RepositoryBranches::Branch{
                .tip = std::string(reference.objectID),
                .name = std::string(name),
            });
        }
    }

    for (auto& [name, branches] : remoteTable) {
        listing.branches.remotes.push_back({.name = name, .branches = std::move(branches)});
    }
    return listing;
}

int parseCommitCount(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return 0;
    return value;
}

RepositoryBranches branches(const Repository& repository) {
    // Names are git's bytes, kept undecoded so they can be handed back.
    const std::string remotes = runData({"remote"}, repository.path);
    const std::string references =
        runData({"for-each-ref", "--sort=refname",
                 "--format=%(refname)%09%(HEAD)%09%(symref)%09%(objectname)%09%(upstream)%09%(upstream:remotename)",
                 References::heads, References::remotes},
                repository.path);
    auto listing = parseBranchListing(remotes, references);

    // Branches counted against every remote-tracking branch share one walk:
    // with thousands of those, marking them once per branch took most of
    // the reading.
    std::vector<std::size_t> shared;
    for (std::size_t i = 0; i < listing.countRanges.size(); ++i) {
        const auto& range = listing.countRanges[i];
        if (range.size() == 3 && range[1] == "--not") shared.push_back(i);
    }
    std::vector<bool> counted(listing.branches.local.size(), false);
    if (shared.size() > 1) {
        std::vector<std::string> tips;
        std::string input;
        for (const auto i : shared) {
            tips.push_back(listing.countRanges[i][0]);
            input += tips.back() + '\n';
        }
        if (const auto walk =
                runDataOrNothing({"rev-list", "--parents", "--stdin", "--not", "--remotes", "--"},
                                 repository.path, {.input = std::move(input)})) {
            const auto counts = countsWithinWalk(*walk, tips);
            for (std::size_t k = 0; k < shared.size(); ++k) {
                listing.branches.local[shared[k]].outgoing = counts[k];
                counted[shared[k]] = true;
            }
        }
    }

    for (std::size_t i = 0; i < listing.branches.local.size(); ++i) {
        if (counted[i]) continue;
        std::vector<std::string> arguments{"rev-list", "--count"};
        arguments.insert(arguments.end(), listing.countRanges[i].begin(),
                         listing.countRanges[i].end());
        arguments.emplace_back("--");
        // One unreadable branch must not hide the others; it shows 0.
        if (const auto count = runOrNothing(arguments, repository.path)) {
            listing.branches.local[i].outgoing = parseCommitCount(*count);
        }
    }
    return std::move(listing.branches);
}

std::vector<int> countsWithinWalk(std::string_view walk, const std::vector<std::string>& tips) {
    // Each line is a commit and its parents; parents outside the walk are
    // left out of the edges.
    std::vector<std::string_view> lines;
    std::unordered_map<std::string_view, std::uint32_t> index;
    for (const auto line : Text::split(walk, '\n')) {
        const auto id = line.substr(0, line.find(' '));
        if (id.empty() || !index.emplace(id, static_cast<std::uint32_t>(lines.size())).second) continue;
        lines.push_back(line);
    }
    std::vector<std::uint32_t> firstEdge{0};
    std::vector<std::uint32_t> edges;
    for (const auto line : lines) {
        const auto fields = Text::split(line, ' ');
        for (std::size_t f = 1; f < fields.size(); ++f) {
            const auto parent = index.find(fields[f]);
            if (parent != index.end()) edges.push_back(parent->second);
        }
        firstEdge.push_back(static_cast<std::uint32_t>(edges.size()));
    }

    std::vector<std::uint32_t> seenBy(lines.size(), 0);
    std::vector<std::uint32_t> pending;
    std::unordered_map<std::uint32_t, int> byTip;
    std::vector<int> counts;
    counts.reserve(tips.size());
    for (const auto& tip : tips) {
        const auto start = index.find(tip);
        if (start == index.end()) {
            counts.push_back(0);
            continue;
        }
        if (const auto known = byTip.find(start->second); known != byTip.end()) {
            counts.push_back(known->second);
            continue;
        }
        const auto mark = static_cast<std::uint32_t>(byTip.size() + 1);
        int count = 0;
        pending.assign(1, start->second);
        seenBy[start->second] = mark;
        while (!pending.empty()) {
            const auto commit = pending.back();
            pending.pop_back();
            ++count;
            for (auto e = firstEdge[commit]; e < firstEdge[commit + 1]; ++e) {
                if (seenBy[edges[e]] == mark) continue;
                seenBy[edges[e]] = mark;
                pending.push_back(edges[e]);
            }
        }
        byTip.emplace(start->second, count);
        counts.push_back(count);
    }
    return counts;
}

int outgoingCommitCount(const Repository& repository) {
    return parseCommitCount(
        runTrimmed({"rev-list", "--count", "--branches", "--not", "--remotes", "--"}, repository.path));
}

bool isValidBranchName(const std::string& name, const std::string& folder) {
    return !References::isReservedBranchName(name) &&
           runOrNothing({"check-ref-format", References::localBranch(name)}, folder).has_value();
}

}  // namespace Git
