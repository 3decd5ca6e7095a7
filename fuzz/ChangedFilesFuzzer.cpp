// Changed files from `--name-status -z` records, and commit metadata from the
// detail panel's `show` output.

#include "Check.h"
#include "git/history/CommitDetails.h"

namespace {

void checkPath(std::string_view input, std::string_view path) {
    // Git never prints an empty path, and a path goes back to git whole.
    FUZZ_CHECK(!path.empty());
    FUZZ_CHECK(path.find('\0') == std::string_view::npos);
    FUZZ_CHECK(Fuzz::within(input, path));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto input = Fuzz::bytes(data, size);

    try {
        for (const auto& file : Git::changedFiles(input)) {
            checkPath(input, file.path);
            const bool pair = file.status == "Renamed" || file.status == "Copied";
            FUZZ_CHECK(file.originalPath.has_value() == pair);
            if (file.originalPath) checkPath(input, *file.originalPath);
            FUZZ_CHECK(!file.untrackedTree);
        }
    } catch (const Git::Failure&) {
        // "Incomplete file change."
    }

    try {
        const Git::CommitDetails details = Git::parseCommitMetadata(input);
        for (const auto& field : {details.author, details.authored, details.committer,
                                  details.committed, details.body}) {
            FUZZ_CHECK(Fuzz::within(input, field));
            FUZZ_CHECK(field.find('\0') == std::string::npos);
        }
        FUZZ_CHECK(details.files.empty());
    } catch (const Git::Failure&) {
        // "Couldn’t read commit metadata."
    }
    return 0;
}
