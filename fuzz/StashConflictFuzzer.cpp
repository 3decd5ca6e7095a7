// The stored JSON record of a stash restore that stopped with conflicts.

#include "Check.h"
#include "git/operations/StashConflict.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto record = Git::decodeStashConflict(Fuzz::bytes(data, size));
    if (!record) return 0;
    for (const auto* text : {&record->path, &record->branch, &record->tip, &record->stashID,
                             &record->message}) {
        FUZZ_CHECK(Fuzz::isText(*text));
    }
    for (const auto& stage : record->stages) FUZZ_CHECK(Fuzz::isText(stage));

    // What was read is stored again unchanged.
    const std::string stored = Git::encodeStashConflict(*record);
    FUZZ_CHECK(Fuzz::isText(stored));
    FUZZ_CHECK(Git::decodeStashConflict(stored) == record);
    return 0;
}
