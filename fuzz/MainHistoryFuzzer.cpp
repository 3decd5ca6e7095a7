// Fast-forwards from a branch's reflog records ("%H%x09%gs", newest first).

#include "Check.h"
#include "git/history/MainHistory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto input = Fuzz::bytes(data, size);
    for (const auto& [reached, previous] : Git::parseFastForwards(input)) {
        // A fast-forward moves the branch: the entry's commit and the older
        // entry's differ.
        FUZZ_CHECK(reached != previous);
        FUZZ_CHECK(Fuzz::within(input, reached + "\t"));
        FUZZ_CHECK(Fuzz::within(input, previous));
    }
    return 0;
}
