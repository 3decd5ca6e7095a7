// Stash entries from `stash list` output in the format the stash list asks for.

#include <string>

#include "Check.h"
#include "git/command/Stashes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto input = Fuzz::bytes(data, size);
    const auto stashes = Git::parseStashList(input);

    long previous = -1;
    for (const Git::Stash& stash : stashes) {
        // Each entry keeps its own line's number, so selectors only grow.
        FUZZ_CHECK(stash.selector.starts_with("stash@{") && stash.selector.ends_with("}"));
        const long index = std::stol(stash.selector.substr(7));
        FUZZ_CHECK(index > previous);
        previous = index;

        const auto& commit = stash.commit;
        FUZZ_CHECK(commit.isStash);
        FUZZ_CHECK(Fuzz::within(input, commit.id));
        FUZZ_CHECK(commit.id.starts_with(commit.shortID) && commit.shortID.size() <= 8);
        FUZZ_CHECK(commit.subject == stash.message);
        FUZZ_CHECK(Fuzz::within(input, stash.message));
        FUZZ_CHECK(Fuzz::within(input, stash.date));
        if (stash.branch) FUZZ_CHECK(Fuzz::within(input, *stash.branch));
        for (const auto& parent : commit.parents) {
            FUZZ_CHECK(!parent.empty() && parent.find(' ') == std::string::npos);
            FUZZ_CHECK(Fuzz::within(input, parent));
        }
    }
    return 0;
}
