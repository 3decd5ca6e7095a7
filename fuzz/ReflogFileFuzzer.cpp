// The entries of a reflog file as the branch events and the main branch's
// fast-forwards read them, the entries at chosen dates, and the checkout
// sources they print for HEAD.

#include <algorithm>
#include <unordered_set>

#include "Check.h"
#include "git/history/BranchEvents.h"
#include "git/history/Reflogs.h"

namespace {

bool isObjectID(std::string_view text) {
    return (text.size() == 40 || text.size() == 64) &&
           text.find_first_not_of("0123456789abcdefABCDEF") == std::string_view::npos &&
           text.find_first_not_of('0') != std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto input = Fuzz::bytes(data, size);
    const auto entries = Git::parseReflogFile(input);

    // Newest first: the file's lines from the last, each a view into its line.
    const char* later = input.data() + input.size();
    std::string printed;
    for (const Git::ReflogEntry& entry : entries) {
        FUZZ_CHECK(isObjectID(entry.commitID));
        FUZZ_CHECK(entry.seconds > 0);
        FUZZ_CHECK(entry.commitID.data() >= input.data());
        FUZZ_CHECK(entry.subject.data() + entry.subject.size() < later);
        FUZZ_CHECK(entry.subject.data() > entry.commitID.data());
        FUZZ_CHECK(entry.subject.find('\n') == std::string_view::npos);
        FUZZ_CHECK(entry.subject.data()[entry.subject.size()] == '\n');
        later = entry.commitID.data();
        printed.append(entry.commitID).append("\tHEAD@{").append(std::to_string(entry.seconds));
        printed.append("}\t").append(entry.subject).append("\n");
    }
    // The entries at some dates, each after the next older entry, are those
    // of the whole reading.
    std::unordered_set<std::uint64_t> dates{1};
    for (std::size_t i = 0; i < entries.size(); i += 3) dates.insert(entries[i].seconds);
    std::vector<Git::ReflogEntry> expected;
    for (std::size_t i = entries.size(); i-- > 0;) {
        if (!dates.contains(entries[i].seconds)) continue;
        const bool olderKept = !expected.empty() && i + 1 < entries.size() &&
                               expected.back().commitID.data() == entries[i + 1].commitID.data();
        if (i + 1 < entries.size() && !olderKept) expected.push_back(entries[i + 1]);
        expected.push_back(entries[i]);
    }
    std::reverse(expected.begin(), expected.end());
    FUZZ_CHECK(Git::reflogEntriesAt(input, dates) == expected);

    for (const auto& [key, names] : Git::parseCheckoutSources(printed)) {
        for (const auto& name : names) FUZZ_CHECK(!name.empty() && Fuzz::within(input, name));
    }
    return 0;
}
