// Branches and remotes from `remote` output, a NUL, then `for-each-ref` output
// in the format the branch listing asks for; `rev-list --count` output; and
// `rev-list --parents` output, counted from each of its commits.

#include <set>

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

    // A commit of the walk counts itself and at most every commit of it; a
    // line break cannot be part of a commit, so that tip counts nothing.
    std::vector<std::string> tips;
    std::set<std::string_view> commits;
    for (const auto line : Text::split(input, '\n')) {
        const auto id = line.substr(0, line.find(' '));
        tips.emplace_back(id);
        if (!id.empty()) commits.insert(id);
    }
    tips.emplace_back("a\nb");
    const auto counts = Git::countsWithinWalk(input, tips);
    FUZZ_CHECK(counts.size() == tips.size());
    for (std::size_t i = 0; i + 1 < tips.size(); ++i) {
        if (tips[i].empty()) FUZZ_CHECK(counts[i] == 0);
        else FUZZ_CHECK(counts[i] >= 1 && static_cast<std::size_t>(counts[i]) <= commits.size());
    }
    FUZZ_CHECK(counts.back() == 0);
    return 0;
}
