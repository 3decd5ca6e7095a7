// GitHub's answers: a page of the repository list, the created repository or
// the user, a refused rename, the "Link" header; branch names in request
// paths and clone addresses.

#include <nlohmann/json.hpp>

#include "Check.h"
#include "github/GitHubPublication.h"
#include "platform/Url.h"

namespace {

// What a decoding error may throw: the JSON library's errors pass through.
template <typename Read>
void read(Read&& read) {
    try {
        read();
    } catch (const nlohmann::json::exception&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto input = Fuzz::bytes(data, size);

    read([&] {
        for (const auto& name : GitHubPublication::repositoryPageNames(input)) {
            FUZZ_CHECK(Fuzz::isText(name));
        }
    });
    for (const bool created : {true, false}) {
        read([&] {
            if (const auto path = GitHubPublication::repositoryPath(input, "name", created)) {
                FUZZ_CHECK(Fuzz::isText(*path));
                FUZZ_CHECK(created || path->ends_with("/name"));
            }
        });
    }
    FUZZ_CHECK(Fuzz::isText(GitHubPublication::renameFailureDetail(input)));
    FUZZ_CHECK(GitHubPublication::hasNextPage(input) == Fuzz::within(input, "rel=\"next\""));

    // A branch name in a request path is escaped whole and comes back whole.
    const std::string escaped = GitHubPublication::percentEncodedBranchName(input);
    FUZZ_CHECK(escaped.find_first_not_of("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                         "abcdefghijklmnopqrstuvwxyz%") == std::string::npos);
    FUZZ_CHECK(Url::percentDecoded(escaped) == input);

    // A recognised address names one owner and one repository, both plain names.
    if (const auto slug = GitHubPublication::slug(input)) {
        const std::string_view path = *slug;
        const auto slash = path.find('/');
        FUZZ_CHECK(slash != std::string_view::npos);
        FUZZ_CHECK(GitHubPublication::isValidRepositoryName(path.substr(0, slash)));
        FUZZ_CHECK(GitHubPublication::isValidRepositoryName(path.substr(slash + 1)));
    }
    return 0;
}
