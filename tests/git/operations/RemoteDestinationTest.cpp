#include "git/operations/RemoteDestination.h"

#include <gtest/gtest.h>

TEST(HasOneDestination, SameAddressOrSameGitHubRepository) {
    struct Case {
        std::string fetch;
        std::string push;
        bool expected;
    };
    const std::vector<Case> cases{
        {"/srv/tools.git", "/srv/tools.git", true},
        {"/srv/tools.git", "/srv/other.git", false},
        {"https://example.com/tools.git", "ssh://backup.example.com/tools.git", false},
        // Several addresses never pass, even when one is the fetch address.
        {"/srv/tools.git", "/srv/tools.git\n/srv/mirror.git", false},
        {"/srv/tools.git\n/srv/mirror.git", "/srv/tools.git", false},
        // The forms of one GitHub repository.
        {"https://github.com/octo/tools.git", "git@github.com:octo/tools.git", true},
        {"https://github.com/octo/tools", "ssh://git@github.com/octo/tools.git", true},
        {"https://github.com/octo/tools.git", "git@github.com:octo/other.git", false},
        {"https://github.com/octo/tools.git", "https://github.com/fork/tools.git", false},
        // The same path on a host that is not GitHub is not the same repository.
        {"https://example.com/octo/tools.git", "git@example.com:octo/tools.git", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Git::hasOneDestination(c.fetch, c.push), c.expected) << c.fetch << " / " << c.push;
    }
}
