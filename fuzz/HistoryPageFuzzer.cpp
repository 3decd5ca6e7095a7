// One page of history from `log -z` output in the format the history loader
// asks for, the merges its subjects name, and the branches from the loader's
// `for-each-ref` output.

#include <algorithm>

#include "Check.h"
#include "git/history/HistoryLoading.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto input = Fuzz::bytes(data, size);

    const auto commits = Git::parseHistoryPage(input);
    // Six NUL-separated fields a commit.
    const auto pieces = static_cast<std::size_t>(std::count(input.begin(), input.end(), '\0')) + 1;
    FUZZ_CHECK(commits.size() * 6 <= pieces);
    for (const CommitGraph::Commit& commit : commits) {
        FUZZ_CHECK(!commit.id.empty());
        for (const auto* field : {&commit.id, &commit.shortID, &commit.refs, &commit.subject}) {
            FUZZ_CHECK(Fuzz::within(input, *field));
            FUZZ_CHECK(field->find('\0') == std::string::npos);
        }
        for (const auto& parent : commit.parents) {
            FUZZ_CHECK(!parent.empty() && parent.find(' ') == std::string::npos);
            FUZZ_CHECK(Fuzz::within(input, parent));
        }
        if (const auto merged = commit.mergedBranchName()) {
            FUZZ_CHECK(!merged->empty() && Fuzz::within(commit.subject, *merged));
        }
        if (const auto destination = commit.mergeDestination()) {
            FUZZ_CHECK(!destination->empty() && commit.subject.ends_with(*destination));
        }
    }

    const Git::BranchReferences references = Git::parseBranchReferences(input);
    for (const auto& [name, objectID] : references.tips) {
        FUZZ_CHECK(Fuzz::within(input, objectID + "\t" + name + "\t"));
    }
    for (const auto& [objectID, names] : references.branchTips) {
        for (const auto& name : names) FUZZ_CHECK(Fuzz::within(input, name + "\t"));
    }
    for (const auto& [objectID, names] : references.localTips) {
        const auto all = references.branchTips.find(objectID);
        FUZZ_CHECK(all != references.branchTips.end());
        for (const auto& name : names) FUZZ_CHECK(all->second.contains(name));
    }
    if (references.defaultReference) FUZZ_CHECK(Fuzz::within(input, *references.defaultReference));
    return 0;
}
