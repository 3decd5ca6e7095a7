/*
 * Tests Git::credentialPassword, which picks the password out of a credential helper's answer, and
 * Git::gitHubToken, which asks the configured helpers for github.com credentials. Each gitHubToken
 * test installs a TestCredentialHelper through ScopedGitConfig and runs from a folder that holds
 * no repository. The tests check the exact request the helper receives, and check that a missing
 * or empty password fails with "GitHub sign-in is required.".
 */
#include "git/command/Credential.h"

#include <functional>
#include <optional>

#include <gmock/gmock.h>

#include "support/ScopedGitConfig.h"
#include "support/TestCredentialHelper.h"
#include "support/TestEnvironment.h"
#include "support/Failures.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

}  // namespace

TEST(CredentialPassword, TakesTheFirstPasswordLineVerbatim) {
    // Only a line that starts exactly with "password=" counts, and its value is kept as written,
    // spaces and further '=' included. The first such line wins even when it is empty, so
    // "password=\npassword=later" gives nullopt. A missing final newline still yields the value.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
        {"protocol=https\nhost=github.com\nusername=octo\npassword=ghp_abc\n", "ghp_abc"},
        {"username=octo\npassword= tok en \n", " tok en "},
        {"password=first\npassword=second\n", "first"},
        {"password=a=b\n", "a=b"},
        {"\n\npassword=x", "x"},
        {"password=\n", std::nullopt},
        {"password=\npassword=later\n", std::nullopt},
        {"username=octo\n", std::nullopt},
        {" password=x\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [answer, expected] : cases) {
        EXPECT_EQ(Git::credentialPassword(answer), expected) << answer;
    }
}

TEST(GitHubToken, AsksTheHelpersForTheWebHostOutsideAnyRepository) {
    // The inner and trailing spaces in the password show that the token comes back unchanged.
    const TestCredentialHelper helper("username=octo\npassword=ghp tok en \n");
    const ScopedGitConfig config({{"credential.helper", helper.command()}});
    const auto folder = TestEnvironment::makeFolder("not-a-repository");

    EXPECT_EQ(Git::gitHubToken(Repository{folder.string()}), "ghp tok en ");
    // The helper sees one request naming only the protocol and host, with no path, even though the
    // folder is not a repository.
    EXPECT_THAT(helper.requests(), ElementsAre("protocol=https\nhost=github.com\n"));
}

TEST(GitHubToken, AnEmptyPasswordMeansSignInIsRequired) {
    const TestCredentialHelper helper("username=octo\npassword=\n");
    const ScopedGitConfig config({{"credential.helper", helper.command()}});
    const auto folder = TestEnvironment::makeFolder("parent");

    EXPECT_EQ(failureOf([&] { Git::gitHubToken(Repository{folder.string()}); }),
              "GitHub sign-in is required.");
}

// However git ends up without a password, the person reads what to do, not
// git's account of its plumbing.
TEST(GitHubToken, WithoutAnyAnswerSignInIsRequired) {
    struct Case {
        const char* name;
        std::string helperAnswer;
        bool prompt;
    };
    for (const auto& [name, helperAnswer, prompt] : {
             Case{"helper answers nothing, no prompt", "", false},
             Case{"helper answers nothing, prompt cancelled", "", true},
             Case{"helper answers a user name only, prompt cancelled", "username=octo\n", true},
         }) {
        const TestCredentialHelper helper(helperAnswer);
        const ScopedGitConfig config({{"credential.helper", helper.command()}});
        // A CancelledPrompt is set up only in the prompt cases, and its prompts() records what was
        // asked.
        std::optional<CancelledPrompt> cancelled;
        if (prompt) cancelled.emplace();
        const auto folder = TestEnvironment::makeFolder("parent");

        EXPECT_EQ(failureOf([&] { Git::gitHubToken(Repository{folder.string()}); }),
                  "GitHub sign-in is required.")
            << name;
        // Exactly one request reaches the helper in each case.
        EXPECT_EQ(helper.requests().size(), 1u) << name;
        if (cancelled) {
            // The single prompt that was cancelled mentions an https URL.
            EXPECT_THAT(cancelled->prompts(), ElementsAre(HasSubstr("https://"))) << name;
        }
    }
}
