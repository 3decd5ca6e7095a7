#include "git/command/Credential.h"

#include <functional>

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
    const TestCredentialHelper helper("username=octo\npassword=ghp tok en \n");
    const ScopedGitConfig config({{"credential.helper", helper.command()}});
    const auto folder = TestEnvironment::makeFolder("not-a-repository");

    EXPECT_EQ(Git::gitHubToken(Repository{folder.string()}), "ghp tok en ");
    EXPECT_THAT(helper.requests(), ElementsAre("protocol=https\nhost=github.com\n"));
}

TEST(GitHubToken, AnEmptyPasswordMeansSignInIsRequired) {
    const TestCredentialHelper helper("username=octo\npassword=\n");
    const ScopedGitConfig config({{"credential.helper", helper.command()}});
    const auto folder = TestEnvironment::makeFolder("parent");

    EXPECT_EQ(failureOf([&] { Git::gitHubToken(Repository{folder.string()}); }),
              "GitHub sign-in is required.");
}

TEST(GitHubToken, WithoutAnyAnswerGitsOwnFailureComesThrough) {
    // No helper knows the credential and no prompt can be shown.
    const auto folder = TestEnvironment::makeFolder("parent");
    EXPECT_THAT(failureOf([&] { Git::gitHubToken(Repository{folder.string()}); }),
                HasSubstr("could not read Username for 'https://github.com'"));
}
