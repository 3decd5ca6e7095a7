/*
 * Exercises GitHubPublication's helpers and its HTTP calls, with the API host pointed at a
 * LoopbackServer that records each request and sends back a canned status, headers and body.
 * Tables check the pure helpers: clone-address slugs, byte-wise percent encoding of branch names,
 * and detection of a next page in a Link header. The request tests cover listing repositories
 * across pages, renaming a branch, and forming a remote address either by creating a repository or
 * by looking up the login. They check what is sent, which message each failure maps to, and the
 * limits on page count, answer size and cancellation. The fixture restores both hosts after every
 * test.
 */
#include "github/GitHubPublication.h"

#include <charconv>
#include <functional>

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include "github/GitHubHosts.h"
#include "platform/Http.h"
#include "support/LoopbackServer.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::Optional;
using Reply = LoopbackServer::Reply;
using Request = LoopbackServer::Request;

// The token contains a space and a distinctive part. Tests check that it is sent as a bearer
// header and that it never appears in a failure message.
const std::string token = "gho_s3cret token";
const std::string listFailure =
    "Couldn’t load repositories. Check your GitHub sign-in and repository access.";

// Returns the text of any std::exception the action throws. The placeholder on success makes a
// missing failure show up as a mismatch.
std::string messageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "(no failure)";
}

// Reads the integer after the last page= in the request target, for example 3 from ...&page=3.
// page stays 0 if no digits follow.
int pageOf(const Request& request) {
    const auto position = request.target.rfind("page=");
    int page = 0;
    std::from_chars(request.target.data() + position + 5,
                    request.target.data() + request.target.size(), page);
    return page;
}

// Builds a JSON array of repository objects, each with full_name and private set to false, in the
// shape of a listing page.
std::string namesJson(const std::vector<std::string>& names) {
    nlohmann::json array = nlohmann::json::array();
    for (const auto& name : names) array.push_back({{"full_name", name}, {"private", false}});
    return array.dump();
}

// Announces another page. Its page=9 is never requested: the tests expect requests for pages 2 and
// 3, so the client counts pages itself.
const std::pair<std::string, std::string> nextLink{
    "Link", R"(<https://api.example/user/repos?page=9>; rel="next", <https://api.example/x>; rel="last")"};

// Every test talks to its own loopback server in place of the API host.
class GitHubPublicationTest : public ::testing::Test {
protected:
    // Replaces any earlier server, so a loop can serve a fresh handler for each case and
    // requests() counts only that case. It also points the API host at the new server.
    void serve(LoopbackServer::Handler handler) {
        server_ = std::make_unique<LoopbackServer>(std::move(handler));
        GitHubHosts::setApiHost(server_->host());
    }
    std::vector<Request> requests() const { return server_->requests(); }

    void TearDown() override {
        GitHubHosts::setApiHost(std::string(GitHubHosts::defaultApiHost));
        GitHubHosts::setWebHost(std::string(GitHubHosts::defaultWebHost));
    }

private:
    std::unique_ptr<LoopbackServer> server_;
};

}  // namespace

// The accepted rows include scp-like and URL forms with ports, credentials, a query, doubled
// slashes and a %2D escape. Exactly one trailing .git is removed, so tools.git.git gives
// tools.git. Rows are refused for another host, an uppercase scheme, a user other than git in scp
// form, a third path part, a dot-only name, or an escaped space, non-ASCII byte or slash.
TEST(GitHubSlug, RecognisesGitHubCloneAddresses) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
        {"git@github.com:octo/tools.git", "octo/tools"},
        {"https://github.com/octo/tools.git", "octo/tools"},
        {"https://github.com/octo/tools.git/", "octo/tools"},
        {"ssh://git@github.com/octo/tools.git", "octo/tools"},
        {"https://github.com:443/octo/tools", "octo/tools"},
        {"https://GITHUB.COM/Octo/Tools", "Octo/Tools"},
        {"git://github.com//octo//tools", "octo/tools"},
        {"http://user:pw@github.com/octo/tools?tab=x#top", "octo/tools"},
        {"https://github.com/octo/tools.git.git", "octo/tools.git"},
        {"https://github.com/octo/a%2Db", "octo/a-b"},
        // Refused.
        {"https://gitlab.com/octo/tools", std::nullopt},
        {"https://api.github.com/octo/tools", std::nullopt},
        {"https://github.com.evil.example/octo/tools", std::nullopt},
        {"ftp://github.com/octo/tools", std::nullopt},
        {"HTTPS://github.com/octo/tools", std::nullopt},
        {"https://github.com/octo", std::nullopt},
        {"https://github.com/octo/tools/tree", std::nullopt},
        {"https://github.com/octo/.git", std::nullopt},
        {"https://github.com/octo/..", std::nullopt},
        {"https://github.com/octo/my%20tool", std::nullopt},
        {"https://github.com/octo/t%C3%B6ols", std::nullopt},
        {"https://github.com/octo%2Ftools/x", std::nullopt},
        {"deploy@github.com:octo/tools.git", std::nullopt},
        {"git@GitHub.com:octo/tools.git", std::nullopt},
        {"git@github.com:octo/tools/extra", std::nullopt},
        {"octo/tools", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [address, expected] : cases) {
        EXPECT_EQ(GitHubPublication::slug(address), expected) << address;
    }
}

// Every byte other than an ASCII letter or digit is escaped, even - . _ and ~. A literal % becomes
// %25, so "%2F" cannot be read back as a slash. é yields its two bytes, %C3%A9.
TEST(GitHubRequests, BranchNamesAreEncodedByteByByte) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"feature/find", "feature%2Ffind"},
        {"my-fix", "my%2Dfix"},
        {"a b.c_d~", "a%20b%2Ec%5Fd%7E"},
        {"Main2", "Main2"},
        {"é", "%C3%A9"},
        {"%2F", "%252F"},
    };
    for (const auto& [name, encoded] : cases) {
        EXPECT_EQ(GitHubPublication::percentEncodedBranchName(name), encoded) << name;
    }
}

// Only rel="next" in lowercase and in quotes counts, wherever it stands in the list.
TEST(GitHubRequests, OnlyTheNextRelationAnnouncesAnotherPage) {
    EXPECT_TRUE(GitHubPublication::hasNextPage(nextLink.second));
    EXPECT_TRUE(GitHubPublication::hasNextPage(R"(<x>; rel="prev", <y>; rel="next")"));
    EXPECT_FALSE(GitHubPublication::hasNextPage(R"(<x>; rel="prev", <y>; rel="first", <z>; rel="last")"));
    EXPECT_FALSE(GitHubPublication::hasNextPage(R"(<x>; rel=next)"));
    EXPECT_FALSE(GitHubPublication::hasNextPage(R"(<x>; rel="Next")"));
    EXPECT_FALSE(GitHubPublication::hasNextPage(""));
}

TEST_F(GitHubPublicationTest, RepositoriesArrivePageByPageAndSortNaturally) {
    // Two names that differ only in case, followed by Repo248 down to Repo1, make 250 names served
    // in pages of 100, 100 and 50.
    std::vector<std::string> all{"octo/alpha", "octo/Alpha"};
    for (int i = 248; i >= 1; --i) all.push_back("octo/Repo" + std::to_string(i));
    serve([&](const Request& request) {
        const int page = pageOf(request);
        // Page 1 starts at index 0 and page 2 at 100. Page 3 starts at 200 and runs to the end, 50
        // names.
        const auto first = all.begin() + (page - 1) * 100;
        const auto last = page == 3 ? all.end() : first + 100;
        Reply reply{.body = namesJson({first, last})};
        // Only pages 1 and 2 carry a next link, so the client must stop after three requests.
        if (page < 3) reply.headers.push_back(nextLink);
        return reply;
    });

    const auto names = GitHubPublication::repositoryNames(token);

    // Alpha sorts before alpha, and numbers compare by value, so Repo9 comes before Repo10 even
    // though the server sent Repo248 first.
    std::vector<std::string> expected{"octo/Alpha", "octo/alpha"};
    for (int i = 1; i <= 248; ++i) expected.push_back("octo/Repo" + std::to_string(i));
    EXPECT_EQ(names, expected);

    const auto sent = requests();
    ASSERT_EQ(sent.size(), 3u);
    for (int page = 1; page <= 3; ++page) {
        const auto& request = sent[static_cast<std::size_t>(page - 1)];
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.target,
                  "/user/repos?sort=full_name&direction=asc&per_page=100&page=" + std::to_string(page));
        EXPECT_THAT(request.header("Authorization"), Optional("Bearer " + token));
        EXPECT_THAT(request.header("User-Agent"), Optional(std::string("Tarnwick")));
        EXPECT_THAT(request.header("Accept"), Optional(std::string("application/vnd.github+json")));
    }
}

TEST_F(GitHubPublicationTest, TheListEndsAtAPageWithoutANextRelation) {
    struct Case {
        std::string description;
        std::vector<std::string> page1, page2;
        std::optional<std::string> link1;
        std::vector<std::string> expected;
        std::size_t requests;
    };
    // Without link1, or with a link that lacks next, listing ends after page 1 even though page 2
    // has names. A name that appears on two pages is returned once.
    const std::vector<Case> cases{
        {"no repositories", {}, {}, std::nullopt, {}, 1},
        {"only prev, first and last", {"octo/a"}, {"octo/b"},
         R"(<x>; rel="prev", <y>; rel="first", <z>; rel="last")", {"octo/a"}, 1},
        {"a name on two pages counts once", {"octo/a", "octo/b"}, {"octo/b", "octo/c"},
         nextLink.second, {"octo/a", "octo/b", "octo/c"}, 2},
    };
    for (const auto& c : cases) {
        serve([&](const Request& request) {
            Reply reply{.body = namesJson(pageOf(request) == 1 ? c.page1 : c.page2)};
            if (pageOf(request) == 1 && c.link1) reply.headers.emplace_back("Link", *c.link1);
            return reply;
        });
        EXPECT_EQ(GitHubPublication::repositoryNames(token), c.expected) << c.description;
        EXPECT_EQ(requests().size(), c.requests) << c.description;
    }
}

TEST_F(GitHubPublicationTest, AFailedPageFailsTheWholeList) {
    struct Case {
        int failingPage;
        Reply failure;
    };
    // A second server that must receive nothing. The 301 points at it, and the final check shows
    // the redirect was not followed.
    LoopbackServer elsewhere([](const Request&) { return Reply{.body = "[]"}; });
    const std::vector<Case> cases{
        {1, Reply{.status = 401, .body = R"({"message":"Bad credentials"})"}},
        {2, Reply{.status = 500, .body = "oops", .contentType = "text/plain"}},
        // A redirect is not followed: the token must not reach another host.
        {1, Reply{.status = 301, .headers = {{"Location", elsewhere.url("/user/repos")}}}},
    };
    for (const auto& c : cases) {
        serve([&](const Request& request) {
            // Pages before the failing one succeed with a next link, so the request count equals
            // the failing page: one for page 1, two for page 2.
            if (pageOf(request) == c.failingPage) return c.failure;
            return Reply{.body = namesJson({"octo/a"}), .headers = {nextLink}};
        });
        // Whatever the status, the caller gets the single listing message, not the server's text.
        EXPECT_EQ(messageOf([] { GitHubPublication::repositoryNames(token); }), listFailure)
            << c.failure.status;
        EXPECT_EQ(requests().size(), static_cast<std::size_t>(c.failingPage));
    }
    EXPECT_TRUE(elsewhere.requests().empty());
}

TEST_F(GitHubPublicationTest, AnUndecodablePageFailsWithTheDecodingError) {
    // Each body fails in its own way: not JSON, an object instead of an array, an entry without
    // full_name, and a numeric full_name. The JSON library's exception reaches the caller
    // unchanged.
    for (const std::string body : {"not json", R"({"full_name":"octo/a"})", R"([{"name":"a"}])",
                                   R"([{"full_name":"octo/a"},{"full_name":7}])"}) {
        serve([&](const Request&) { return Reply{.body = body}; });
        EXPECT_THROW(GitHubPublication::repositoryNames(token), nlohmann::json::exception) << body;
    }
}

TEST_F(GitHubPublicationTest, AStopEndsTheListBeforeTheNextPage) {
    std::stop_source stop;
    serve([&](const Request&) {
        // The stop is requested while page 1 is being served. The reply still carries a next link,
        // but page 2 must not be requested.
        stop.request_stop();
        return Reply{.body = namesJson({"octo/a"}), .headers = {nextLink}};
    });
    EXPECT_EQ(messageOf([&] { GitHubPublication::repositoryNames(token, stop.get_token()); }),
              "The request was cancelled.");
    EXPECT_EQ(requests().size(), 1u);

    // With the stop already requested, the next call throws Http::Error and sends no request.
    EXPECT_THROW(GitHubPublication::repositoryNames(token, stop.get_token()), Http::Error);
    EXPECT_EQ(requests().size(), 1u);
}

TEST_F(GitHubPublicationTest, AServerThatAlwaysAnnouncesAnotherPageIsReadOnlyToTheLimit) {
    serve([&](const Request& request) {
        return Reply{.body = namesJson({"octo/p" + std::to_string(pageOf(request))}),
                     .headers = {nextLink}};
    });
    const auto names = GitHubPublication::repositoryNames(token);
    // Every reply announces another page, so the number of requests and the number of distinct
    // names both equal maximumRepositoryPages. The last name carries that page number.
    EXPECT_EQ(requests().size(), static_cast<std::size_t>(GitHubPublication::maximumRepositoryPages));
    EXPECT_EQ(names.size(), static_cast<std::size_t>(GitHubPublication::maximumRepositoryPages));
    EXPECT_EQ(names.back(), "octo/p" + std::to_string(GitHubPublication::maximumRepositoryPages));
}

TEST_F(GitHubPublicationTest, RenameBranchPostsTheNewNameToTheEncodedOldName) {
    serve([](const Request&) { return Reply{.status = 201, .body = "{}"}; });
    GitHubPublication::renameBranch("octo/tools", "feature/find", "feature/search", token);

    const auto sent = requests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    // The old name's slash is escaped to %2F, so it stays one path segment. The new name travels
    // unescaped in the JSON body.
    EXPECT_EQ(sent[0].target, "/repos/octo/tools/branches/feature%2Ffind/rename");
    EXPECT_EQ(nlohmann::json::parse(sent[0].body), nlohmann::json({{"new_name", "feature/search"}}));
    EXPECT_THAT(sent[0].header("Authorization"), Optional("Bearer " + token));
    EXPECT_THAT(sent[0].header("User-Agent"), Optional(std::string("Tarnwick")));
    EXPECT_THAT(sent[0].header("Content-Type"), Optional(std::string("application/json")));
    // Unlike listing, renaming sends no Accept header.
    EXPECT_EQ(sent[0].header("Accept"), std::nullopt);
}

TEST_F(GitHubPublicationTest, RenameFailuresCarryGitHubsMessageOrAHint) {
    const std::string prefix = "GitHub could not rename the branch. ";
    const std::string hint = "Check the repository permissions and branch name.";
    // When GitHub's JSON carries a string message, the message follows the prefix; an empty
    // message leaves the prefix alone. Plain text, a non-string message, a non-object body and a
    // redirect get the hint.
    const std::vector<std::pair<Reply, std::string>> cases{
        {{.status = 404, .body = R"({"message":"Branch not found","documentation_url":"x"})"},
         prefix + "Branch not found"},
        {{.status = 403, .body = "Forbidden", .contentType = "text/plain"}, prefix + hint},
        {{.status = 422, .body = R"({"message":""})"}, prefix},
        {{.status = 500, .body = R"({"message":5})"}, prefix + hint},
        {{.status = 200, .body = R"(["message"])"}, prefix + hint},
        {{.status = 307, .headers = {{"Location", "http://127.0.0.1:9/"}}}, prefix + hint},
    };
    for (const auto& [reply, expected] : cases) {
        serve([&](const Request&) { return reply; });
        const auto message =
            messageOf([] { GitHubPublication::renameBranch("octo/tools", "main", "trunk", token); });
        EXPECT_EQ(message, expected) << reply.status;
    }
}

TEST_F(GitHubPublicationTest, InvalidRepositoryNamesAreRefusedBeforeAnyRequest) {
    serve([](const Request&) { return Reply{.status = 201, .body = R"({"full_name":"octo/x"})"}; });
    // Names with a space, dot-only names, the empty name, non-ASCII letters, a slash or a question
    // mark are refused both when creating and when looking up, before anything is sent.
    for (const std::string name : {"my tool", "..", ".", "", "tööls", "a/b", "tools?"}) {
        for (const bool create : {true, false}) {
            EXPECT_EQ(messageOf([&] { GitHubPublication::remoteURL(name, create, false, token); }),
                      "Use letters, numbers, periods, hyphens or underscores in the GitHub "
                      "repository name.")
                << name;
        }
    }
    EXPECT_TRUE(requests().empty());
}

TEST_F(GitHubPublicationTest, CreatingReturnsTheCreatedRepositorysAddress) {
    serve([](const Request&) {
        // login is null here; the address comes from the created repository's full_name.
        return Reply{.status = 201, .body = R"({"full_name":"octo/tools","login":null})"};
    });
    EXPECT_EQ(GitHubPublication::remoteURL("tools", true, true, token),
              "https://github.com/octo/tools.git");

    const auto sent = requests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].target, "/user/repos");
    EXPECT_EQ(nlohmann::json::parse(sent[0].body),
              nlohmann::json({{"name", "tools"}, {"private", true}}));
    EXPECT_THAT(sent[0].header("Accept"), Optional(std::string("application/vnd.github+json")));
    EXPECT_THAT(sent[0].header("Content-Type"), Optional(std::string("application/json")));
    EXPECT_THAT(sent[0].header("Authorization"), Optional("Bearer " + token));
}

// Looking up sends a GET to /user with no body and builds the address from the returned login and
// the name as given, keeping its capital.
TEST_F(GitHubPublicationTest, LookingUpFormsTheAddressFromTheLogin) {
    serve([](const Request&) { return Reply{.body = R"({"login":"octo","id":1})"}; });
    EXPECT_EQ(GitHubPublication::remoteURL("Tools", false, true, token),
              "https://github.com/octo/Tools.git");

    const auto sent = requests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "GET");
    EXPECT_EQ(sent[0].target, "/user");
    EXPECT_EQ(sent[0].body, "");
    EXPECT_EQ(sent[0].header("Content-Type"), std::nullopt);
    EXPECT_THAT(sent[0].header("User-Agent"), Optional(std::string("Tarnwick")));
}

TEST_F(GitHubPublicationTest, EveryUnexpectedAnswerMapsToItsMessage) {
    struct Case {
        bool create;
        Reply reply;
        std::string expected;
    };
    // For an unexpected status the message is this prefix, the code and the closing text, for
    // example "(HTTP 403).".
    const std::string unexpected = "GitHub could not complete the request (HTTP ";
    // Creating succeeds only on 201 and looking up only on 200; the other code, or a redirect,
    // counts as unexpected. 401 means sign-in either way. 403 and 422 get their own messages only
    // when creating. A missing or null address field gives the no-address message.
    const std::vector<Case> cases{
        {true, {.status = 401}, "GitHub rejected the sign-in. Check your GitHub credentials."},
        {false, {.status = 401}, "GitHub rejected the sign-in. Check your GitHub credentials."},
        {true, {.status = 403},
         "GitHub denied repository creation. Check your token’s repository creation permissions, "
         "or select an existing GitHub repository."},
        {true, {.status = 422, .body = R"({"message":"name already exists"})"},
         "GitHub could not create “tools”. If you already own it, choose Existing repository."},
        {false, {.status = 403, .body = "rate limited", .contentType = "text/plain"}, unexpected + "403)."},
        {false, {.status = 422}, unexpected + "422)."},
        {true, {.status = 500}, unexpected + "500)."},
        {true, {.status = 200, .body = R"({"full_name":"octo/tools"})"}, unexpected + "200)."},
        {false, {.status = 201, .body = R"({"login":"octo"})"}, unexpected + "201)."},
        {true, {.status = 302, .headers = {{"Location", "http://127.0.0.1:9/"}}}, unexpected + "302)."},
        {true, {.status = 201, .body = R"({"name":"tools"})"}, "GitHub did not return a repository address."},
        {false, {.status = 200, .body = R"({"login":null})"}, "GitHub did not return a repository address."},
    };
    for (const auto& c : cases) {
        serve([&](const Request&) { return c.reply; });
        const auto message =
            messageOf([&] { GitHubPublication::remoteURL("tools", c.create, false, token); });
        EXPECT_EQ(message, c.expected) << c.reply.status << (c.create ? " creating" : " looking up");
        // No message may contain the token's distinctive part.
        EXPECT_THAT(message, Not(HasSubstr("s3cret")));
    }
}

TEST_F(GitHubPublicationTest, TransportAndDecodingErrorsPassThrough) {
    {
        const RefusingPort refusing;
        // With the API host set to the refusing port, remoteURL reports the connection message,
        // while listing and renaming throw Http::Error.
        GitHubHosts::setApiHost(refusing.host());
        const auto failure = messageOf([] { GitHubPublication::remoteURL("tools", false, false, token); });
        EXPECT_EQ(failure, "Couldn’t connect to the server.");
        EXPECT_THROW(GitHubPublication::repositoryNames(token), Http::Error);
        EXPECT_THROW(GitHubPublication::renameBranch("octo/tools", "a", "b", token), Http::Error);
    }
    // Bodies that are not an object with a string login throw the JSON library's exception.
    for (const std::string body : {"<html>", R"(["octo"])", R"({"login":42})"}) {
        serve([&](const Request&) { return Reply{.body = body}; });
        EXPECT_THROW(GitHubPublication::remoteURL("tools", false, false, token), nlohmann::json::exception)
            << body;
    }
}

TEST_F(GitHubPublicationTest, AnAnswerPastTheCapFailsAsTooLarge) {
    const std::vector<std::pair<const char*, std::function<void()>>> calls{
        {"list", [] { GitHubPublication::repositoryNames(token); }},
        {"rename", [] { GitHubPublication::renameBranch("octo/tools", "a", "b", token); }},
        {"look up", [] { GitHubPublication::remoteURL("tools", false, false, token); }},
    };
    // Announced by its length, and streamed without one.
    for (const bool streamed : {false, true}) {
        serve([&](const Request&) {
            // In the streamed case the reply declares a streamedLength one byte past
            // maximumAnswerBytes. Otherwise the body itself is one byte past the cap.
            Reply reply{.status = 200, .body = std::string(1024, ' ')};
            if (streamed) {
                reply.streamedLength = GitHubPublication::maximumAnswerBytes + 1;
            } else {
                reply.body = std::string(GitHubPublication::maximumAnswerBytes + 1, ' ');
            }
            return reply;
        });
        for (const auto& [name, call] : calls) {
            // All three calls give the same too-large message in both forms.
            EXPECT_EQ(messageOf(call), "The server’s answer is too large.")
                << name << (streamed ? ", streamed" : "");
        }
    }
}

TEST(GitHubHosts, OnlyALoopbackApiHostIsSpokenToWithoutTls) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"api.github.com", "https://api.github.com"},
        {"127.0.0.1:8080", "http://127.0.0.1:8080"},
        {"127.0.0.1", "http://127.0.0.1"},
        {"[::1]:80", "http://[::1]:80"},
        {"127.0.0.1.evil.example", "https://127.0.0.1.evil.example"},
        {"127.0.0.1:80@evil.example", "https://127.0.0.1:80@evil.example"},
        {"localhost:8080", "https://localhost:8080"},
    };
    for (const auto& [host, base] : cases) {
        GitHubHosts::setApiHost(host);
        EXPECT_EQ(GitHubHosts::apiBaseAddress(), base) << host;
    }
    // This plain TEST has no fixture TearDown, so it restores the default host itself.
    GitHubHosts::setApiHost(std::string(GitHubHosts::defaultApiHost));
}
