// Branch creations and renames from reflog records ("%H%x09%gD%x09%gs"), with
// the checkout sources read from the same records as HEAD's reflog.

#include <set>

#include "Check.h"
#include "git/history/BranchEvents.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto input = Fuzz::bytes(data, size);

    const Git::CheckoutSources sources = Git::parseCheckoutSources(input);
    for (const auto& [key, names] : sources) {
        for (const auto& name : names) {
            // A detached HEAD is no source.
            FUZZ_CHECK(!name.empty() && name != "HEAD");
            FUZZ_CHECK(Fuzz::within(input, "checkout: moving from " + name + " to "));
        }
    }

    const Git::BranchEvents events = Git::parseBranchEvents(input, sources);
    for (const auto& [commitID, creations] : events.creations) {
        FUZZ_CHECK(Fuzz::within(input, commitID + "\t"));
        std::set<std::string> names;
        for (const auto& creation : creations) {
            // One creation a name at each commit.
            FUZZ_CHECK(names.insert(creation.name).second);
            FUZZ_CHECK(Fuzz::within(input, creation.name));
            FUZZ_CHECK(Fuzz::within(input, creation.startingPoint));
        }
    }
    for (const auto& [commitID, renames] : events.renames) {
        FUZZ_CHECK(Fuzz::within(input, commitID + "\t"));
        for (const auto& rename : renames) {
            FUZZ_CHECK(Fuzz::within(input, "refs/heads/" + rename.previous));
            FUZZ_CHECK(Fuzz::within(input, "refs/heads/" + rename.current));
        }
    }
    return 0;
}
