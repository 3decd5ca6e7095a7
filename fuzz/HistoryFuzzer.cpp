// History-search records, or with TARNWICK_FILE_HISTORY file-history records
// (each commit followed by its status record), from the search's `log -z`
// output.

#include "Check.h"
#include "git/history/HistorySearch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto input = Fuzz::bytes(data, size);
    constexpr bool fileHistory = TARNWICK_FILE_HISTORY;

    std::vector<Git::HistoryMatch> matches;
    try {
        matches = Git::parseHistory(input, fileHistory);
    } catch (const Git::Failure&) {
        return 0;  // malformed records are refused as a whole
    }
    for (const auto& match : matches) {
        FUZZ_CHECK(Fuzz::within(input, match.id));
        FUZZ_CHECK(match.id.find('\0') == std::string::npos);
        // Author and subject are shown as text.
        FUZZ_CHECK(Fuzz::isText(match.author));
        FUZZ_CHECK(Fuzz::isText(match.subject));
        for (const auto& parent : match.parents) {
            FUZZ_CHECK(!parent.empty() && parent.find(' ') == std::string::npos);
            FUZZ_CHECK(Fuzz::within(input, parent));
        }
        FUZZ_CHECK(fileHistory || !match.file);
        if (match.file) {
            const auto checkPath = [&](const std::string& path) {
                FUZZ_CHECK(!path.empty() && path.find('\0') == std::string::npos);
                FUZZ_CHECK(Fuzz::within(input, path));
            };
            checkPath(match.file->path);
            if (match.file->originalPath) checkPath(*match.file->originalPath);
            FUZZ_CHECK(match.file->originalPath.has_value() == (match.file->status == "Renamed"));
        }
    }
    return 0;
}
