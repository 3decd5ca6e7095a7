// Working changes from `status --porcelain=v2 -z --branch` records.

#include "Check.h"
#include "git/command/Status.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto input = Fuzz::bytes(data, size);
    const WorkingChanges result = Git::parseWorkingChanges(input);

    FUZZ_CHECK(Fuzz::isText(result.branch));
    for (const Change& change : result.changes) {
        // Paths go back to git as arguments: they are bytes of one record.
        FUZZ_CHECK(Fuzz::within(input, change.path));
        FUZZ_CHECK(change.path.find('\0') == std::string::npos);
        if (change.originalPath) {
            FUZZ_CHECK(Fuzz::within(input, *change.originalPath));
            FUZZ_CHECK(change.originalPath->find('\0') == std::string::npos);
        }
        switch (change.area) {
            case Change::Area::untracked: FUZZ_CHECK(change.code == '?'); break;
            case Change::Area::conflict: FUZZ_CHECK(change.code == 'U'); break;
            default: FUZZ_CHECK(change.code != '.'); break;
        }
    }
    return 0;
}
