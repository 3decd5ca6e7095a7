// Branches and remotes from `remote` output, a NUL, then `for-each-ref` output
// in the format the branch listing asks for; `rev-list --count` output; and
// `rev-list --parents` output, counted from each of its commits.

#include <map>
#include <set>
#include <vector>

#include "Check.h"
#include "git/command/Branches.h"

namespace {

void checkBranch(std::string_view input, const RepositoryBranches::Branch& branch) {
    FUZZ_CHECK(Fuzz::within(input, branch.name));
    FUZZ_CHECK(Fuzz::within(input, branch.tip));
    FUZZ_CHECK(branch.name.find('\n') == std::string::npos);
    FUZZ_CHECK(branch.tip.find('\t') == std::string::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto input = Fuzz::bytes(data, size);
    const auto [remotes, references] = Fuzz::splitAtNul(input);
    const Git::BranchListing listing = Git::parseBranchListing(remotes, references);

    const auto& local = listing.branches.local;
    FUZZ_CHECK(listing.countRanges.size() == local.size());
    for (std::size_t i = 0; i < local.size(); ++i) {
        checkBranch(input, local[i]);
        const auto& range = listing.countRanges[i];
        // Either everything no remote holds, or the one counterpart up to the tip.
        const bool againstRemotes =
            range == std::vector<std::string>{local[i].tip, "--not", "--remotes"};
        const bool againstCounterpart =
            range.size() == 1 && range[0].ends_with(".." + local[i].tip);
        FUZZ_CHECK(againstRemotes || againstCounterpart);
        if (local[i].needsPublishing) {
            FUZZ_CHECK(againstRemotes && local[i].comparison == Git::knownRemoteBranches);
        }
        FUZZ_CHECK(local[i].outgoing == 0);
    }
    const auto& remoteList = listing.branches.remotes;
    for (std::size_t i = 0; i < remoteList.size(); ++i) {
        FUZZ_CHECK(Fuzz::within(input, remoteList[i].name));
        if (i > 0) FUZZ_CHECK(remoteList[i - 1].name < remoteList[i].name);
        for (const auto& branch : remoteList[i].branches) checkBranch(input, branch);
    }

    // The count's digits, less leading zeros, are the input's.
    const int count = Git::parseCommitCount(input);
    const std::string digits = std::to_string(count);
    const std::size_t sign = count < 0 ? 1 : 0;
    FUZZ_CHECK(count == 0 || Fuzz::within(input, std::string_view(digits).substr(sign)));

    // Each count equals a plain search over the same lines: the commits a tip
    // reaches through parents that are commits of the walk (the first line
    // naming a commit gives its parents); a line break cannot be part of a
    // commit, so that tip counts nothing.
    std::map<std::string_view, std::vector<std::string_view>> parents;
    std::vector<std::string> tips;
    for (const auto line : Text::split(input, '\n')) {
        const auto fields = Text::split(line, ' ');
        const auto id = line.substr(0, line.find(' '));
        tips.emplace_back(id);
        if (id.empty() || parents.contains(id)) continue;
        parents[id].assign(fields.begin() + 1, fields.end());
    }
    tips.emplace_back("a\nb");
    const auto reached = [&](const std::string& tip) {
        if (!parents.contains(tip)) return 0;
        std::set<std::string_view> seen{parents.find(tip)->first};
        std::vector<std::string_view> pending{parents.find(tip)->first};
        while (!pending.empty()) {
            const auto commit = pending.back();
            pending.pop_back();
            for (const auto parent : parents.at(commit))
                if (parents.contains(parent) && seen.insert(parent).second) pending.push_back(parent);
        }
        return static_cast<int>(seen.size());
    };
    const auto counts = Git::countsWithinWalk(input, tips);
    FUZZ_CHECK(counts.size() == tips.size());
    for (std::size_t i = 0; i < tips.size(); ++i) FUZZ_CHECK(counts[i] == reached(tips[i]));
    return 0;
}
