#include "git/command/Clone.h"

#include <fstream>
#include <functional>
#include <future>
#include <thread>

#include <gmock/gmock.h>

#include "github/GitHubHosts.h"
#include "platform/Enumeration.h"
#include "support/FixtureRepository.h"
#include "support/LoopbackServer.h"
#include "support/Process.h"
#include "support/ScopedGitConfig.h"
#include "support/TestCredentialHelper.h"
#include "support/TestEnvironment.h"
#include "support/Failures.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Optional;
using Git::CloneSource;

const std::string folderMessage = "Enter a folder name without path separators.";
const std::string addressMessage = "Enter a repository address.";
const std::string remoteMessage = "Enter a Git remote URL or an SSH clone address.";
const std::string gitHubMessage = "Enter a GitHub repository name or owner/repository.";

std::string gitIn(const std::filesystem::path& folder, const std::vector<std::string>& arguments) {
    std::vector<std::string> command{"/usr/bin/git"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return runProcess(command, folder).output;
}

// A bare repository with one commit, to clone from.
struct Origin {
    FixtureRepository bare = FixtureRepository::createBare();
    std::string commit;

    Origin() {
        const auto work = FixtureRepository::create();
        commit = work.commitFile("readme", "hello\n", "First");
        work.git({"push", "-q", bare.path().string(), "main"});
    }
};

class LoginServer {
public:
    LoginServer()
        : server_([](const LoopbackServer::Request& request) {
              if (request.target == "/user") return LoopbackServer::Reply{.body = R"({"login":"octo"})"};
              return LoopbackServer::Reply{.body = R"([{"full_name":"octo/tools"},{"full_name":"octo/App"}])"};
          }) {
        GitHubHosts::setApiHost(server_.host());
    }
    ~LoginServer() { GitHubHosts::setApiHost(std::string(GitHubHosts::defaultApiHost)); }
    std::vector<LoopbackServer::Request> requests() const { return server_.requests(); }

private:
    LoopbackServer server_;
};

}  // namespace

TEST(CloneSource, RawValuesAreThePickerTexts) {
    EXPECT_EQ(rawValue(CloneSource::github), "GitHub");
    EXPECT_EQ(rawValue(CloneSource::remote), "Remote URL");
    EXPECT_THAT(fromRawValue(Git::allCloneSources, "Remote URL"), Optional(CloneSource::remote));
    EXPECT_EQ(fromRawValue(Git::allCloneSources, "github"), std::nullopt);
}

TEST(Clone, RefusedFolderNamesAndAddressesTouchNothing) {
    struct Case {
        CloneSource source;
        std::string address;
        std::string folderName;
        std::string expected;
    };
    const std::string valid = "https://example.com/r.git";
    const std::vector<Case> cases{
        // The folder name is checked first, whatever the address.
        {CloneSource::remote, "", "a/b", folderMessage},
        {CloneSource::remote, valid, "", folderMessage},
        {CloneSource::remote, valid, " \t\n", folderMessage},
        {CloneSource::remote, valid, ".", folderMessage},
        {CloneSource::remote, valid, "..", folderMessage},
        {CloneSource::remote, valid, ".GIT", folderMessage},
        {CloneSource::remote, valid, "a\tb", folderMessage},
        {CloneSource::remote, valid, "a\u200Db", folderMessage},
        {CloneSource::remote, valid, "a\u00ADb", folderMessage},
        {CloneSource::remote, valid, std::string("a\0b", 3), folderMessage},
        // Addresses.
        {CloneSource::remote, "  ", "tools", addressMessage},
        {CloneSource::github, "", "tools", addressMessage},
        {CloneSource::remote, "https://example.com/a\u200Bb", "tools", addressMessage},
        {CloneSource::remote, "git@host:a\nb", "tools", addressMessage},
        {CloneSource::remote, "ftp://example.com/r.git", "tools", remoteMessage},
        {CloneSource::remote, "file:", "tools", remoteMessage},
        {CloneSource::remote, "FILE:///absolute/path", "tools", remoteMessage},
        {CloneSource::remote, "https:///path", "tools", remoteMessage},
        {CloneSource::remote, "host::path", "tools", remoteMessage},
        {CloneSource::remote, "host:/path", "tools", remoteMessage},
        {CloneSource::remote, "ext::sh -c touch% x", "tools", remoteMessage},
        {CloneSource::remote, "-oProxyCommand=x@host:repo", "tools", remoteMessage},
        {CloneSource::remote, "-x@host:repo", "tools", remoteMessage},
        {CloneSource::remote, "--upload-pack=touch", "tools", remoteMessage},
        {CloneSource::github, "owner/tools/extra", "tools", gitHubMessage},
        {CloneSource::github, "owner/..", "tools", gitHubMessage},
        {CloneSource::github, "my tool", "tools", gitHubMessage},
        {CloneSource::github, "https://example.com/owner/tools", "tools", gitHubMessage},
    };
    const TestCredentialHelper helper("password=token\n");
    const ScopedGitConfig config({{"credential.helper", helper.command()}});
    for (const auto& c : cases) {
        const auto parent = TestEnvironment::makeFolder("parent");
        EXPECT_EQ(failureOf([&] { Git::clone(c.source, c.address, parent.string(), c.folderName); }),
                  c.expected)
            << "'" << c.address << "' into '" << c.folderName << "'";
        EXPECT_TRUE(std::filesystem::is_empty(parent)) << c.address;
    }
    EXPECT_TRUE(helper.requests().empty());
}

TEST(Clone, AcceptedAddressesAndWhatGitIsGiven) {
    struct Case {
        CloneSource source;
        std::string typed;
        std::optional<std::string> expected;  // nothing: a bare name needing the login
    };
    const std::string tools = "https://github.com/owner/tools.git";
    const std::vector<Case> cases{
        {CloneSource::remote, "https://example.com/r.git", "https://example.com/r.git"},
        {CloneSource::remote, "http://example.com:8080/r", "http://example.com:8080/r"},
        {CloneSource::remote, "ssh://git@host/path", "ssh://git@host/path"},
        {CloneSource::remote, "git://host/path", "git://host/path"},
        {CloneSource::remote, "file:///absolute/path", "file:///absolute/path"},
        {CloneSource::remote, "FILE://host/path", "FILE://host/path"},
        {CloneSource::remote, "git@host:owner/repo.git", "git@host:owner/repo.git"},
        {CloneSource::remote, "host:path", "host:path"},
        {CloneSource::remote, " \thttps://example.com/r.git\n", "https://example.com/r.git"},
        {CloneSource::github, "git@github.com:owner/tools.git", tools},
        {CloneSource::github, "https://github.com/owner/tools", tools},
        {CloneSource::github, "http://github.com/owner/tools.git", tools},
        {CloneSource::github, "ssh://git@github.com/owner/tools.git", tools},
        {CloneSource::github, "git://github.com/owner/tools", tools},
        {CloneSource::github, "owner/tools", tools},
        {CloneSource::github, " owner/tools.git ", tools},
        {CloneSource::github, "tools", std::nullopt},
        {CloneSource::github, "tools.git", std::nullopt},
        {CloneSource::github, "my-tool?", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Git::cloneAddress(c.source, c.typed), c.expected) << c.typed;
    }
}

TEST(Clone, ClonesIntoTheTrimmedFolderWithRemoteOrigin) {
    const Origin origin;
    const auto parent = TestEnvironment::makeFolder("parent");

    const auto repository =
        Git::clone(CloneSource::remote, origin.bare.url(), parent.string(), "  tools ");

    EXPECT_EQ(repository.path, (parent / "tools").string());
    EXPECT_EQ(gitIn(parent / "tools", {"remote"}), "origin\n");
    EXPECT_EQ(gitIn(parent / "tools", {"rev-parse", "HEAD"}), origin.commit + "\n");
}

TEST(Clone, AFolderNameStartingWithADashIsOnlyAName) {
    const Origin origin;
    for (const std::string name : {"--bare", "-n"}) {
        const auto parent = TestEnvironment::makeFolder("parent");
        const auto repository = Git::clone(CloneSource::remote, origin.bare.url(), parent.string(), name);
        EXPECT_EQ(repository.path, (parent / name).string());
        EXPECT_EQ(gitIn(parent / name, {"rev-parse", "--is-bare-repository"}), "false\n") << name;
        EXPECT_TRUE(std::filesystem::exists(parent / name / "readme")) << name;
    }
}

TEST(Clone, GitsFailureComesThroughAndNothingIsOpened) {
    const Origin origin;
    const auto parent = TestEnvironment::makeFolder("parent");
    EXPECT_THAT(failureOf([&] {
                    Git::clone(CloneSource::remote, "file:///nonexistent/repo.git", parent.string(), "x");
                }),
                HasSubstr("does not appear to be a git repository"));

    std::filesystem::create_directory(parent / "taken");
    std::ofstream(parent / "taken" / "file") << "x";
    EXPECT_THAT(failureOf([&] {
                    Git::clone(CloneSource::remote, origin.bare.url(), parent.string(), "taken");
                }),
                HasSubstr("already exists and is not an empty directory"));
}

TEST(Clone, AStoppedCloneLeavesNoFolderOfItsOwn) {
    // A remote that keeps git waiting after it has made the folder.
    const LoopbackServer server([](const LoopbackServer::Request&) {
        return LoopbackServer::Reply{.status = 404, .delay = std::chrono::seconds(60)};
    });
    const std::string address = server.url("/team/tool.git");
    for (const bool existingEmptyFolder : {false, true}) {
        const auto parent = TestEnvironment::makeFolder("parent");
        if (existingEmptyFolder) std::filesystem::create_directory(parent / "tool");
        std::stop_source stop;
        auto clone = std::async(std::launch::async, [&] {
            return failureOf([&] {
                Git::clone(CloneSource::remote, address, parent.string(), "tool", stop.get_token());
            });
        });
        for (int i = 0; i < 1000 && !std::filesystem::exists(parent / "tool" / ".git"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(std::filesystem::exists(parent / "tool" / ".git"));

        stop.request_stop();

        EXPECT_EQ(clone.get(), "Git was stopped before it finished.");
        if (existingEmptyFolder) {
            EXPECT_TRUE(std::filesystem::is_empty(parent / "tool"));
        } else {
            EXPECT_TRUE(std::filesystem::is_empty(parent));
        }
    }
}

TEST(Clone, AGitHubAddressClonesFromItsHttpsAddress) {
    const Origin origin;
    const std::string address = "https://github.com/octo/tools.git";
    const ScopedGitConfig config({{"url." + origin.bare.url() + ".insteadOf", address}});
    for (const std::string typed :
         {"git@github.com:octo/tools.git", "ssh://git@github.com/octo/tools", "octo/tools"}) {
        const auto parent = TestEnvironment::makeFolder("parent");
        const auto repository = Git::clone(CloneSource::github, typed, parent.string(), "tools");
        EXPECT_EQ(repository.path, (parent / "tools").string());
        EXPECT_EQ(gitIn(parent / "tools", {"config", "remote.origin.url"}), address + "\n") << typed;
        EXPECT_EQ(gitIn(parent / "tools", {"rev-parse", "HEAD"}), origin.commit + "\n") << typed;
    }
}

TEST(Clone, ABareNameIsTheSignedInUsersRepository) {
    const Origin origin;
    const LoginServer server;
    const TestCredentialHelper helper("username=octo\npassword=tok-123\n");
    const ScopedGitConfig config({{"credential.helper", helper.command()},
                                  {"url." + origin.bare.url() + ".insteadOf",
                                   "https://github.com/octo/tools.git"}});
    const auto parent = TestEnvironment::makeFolder("parent");

    const auto repository = Git::clone(CloneSource::github, " tools ", parent.string(), "tools");

    EXPECT_EQ(repository.path, (parent / "tools").string());
    EXPECT_EQ(gitIn(parent / "tools", {"rev-parse", "HEAD"}), origin.commit + "\n");
    EXPECT_EQ(helper.requests().size(), 1u);
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, "/user");
    EXPECT_THAT(requests[0].header("Authorization"), Optional(std::string("Bearer tok-123")));
}

TEST(Clone, ABareNameWithAQueryCharacterIsRefusedAfterTheTokenLookup) {
    const LoginServer server;
    const TestCredentialHelper helper("username=octo\npassword=tok-123\n");
    const ScopedGitConfig config({{"credential.helper", helper.command()}});
    const auto parent = TestEnvironment::makeFolder("parent");

    EXPECT_EQ(failureOf([&] { Git::clone(CloneSource::github, "my-tool?", parent.string(), "x"); }),
              "Use letters, numbers, periods, hyphens or underscores in the GitHub repository name.");
    EXPECT_EQ(helper.requests().size(), 1u);
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(std::filesystem::is_empty(parent));
}

TEST(CloneRepositoryNames, ListsTheUsersRepositoriesWithTheHelpersToken) {
    const LoginServer server;
    const TestCredentialHelper helper("username=octo\npassword=tok-123\n");
    const ScopedGitConfig config({{"credential.helper", helper.command()}});

    EXPECT_THAT(Git::cloneRepositoryNames(TestEnvironment::makeFolder("home").string()),
                ElementsAre("octo/App", "octo/tools"));
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_THAT(requests[0].header("Authorization"), Optional(std::string("Bearer tok-123")));
}
