/*
 * Checks Url::parse and Url::percentDecoded. Url::parse splits an address into components without
 * changing case or decoding escapes, and gives nullopt for shapes or characters it refuses.
 * Url::percentDecoded decodes %XX escapes and refuses malformed ones.
 */
#include "platform/Url.h"

#include <gmock/gmock.h>

namespace {

using Components = Url::Components;

struct Case {
    std::string text;
    std::optional<Components> expected;
};

}  // namespace

TEST(Url, ParsesTheComponentsOfTypedAddresses) {
    const std::vector<Case> cases{
        {"https://github.com/octo/tools.git",
         Components{.scheme = "https", .host = "github.com", .path = "/octo/tools.git"}},
        {"ssh://git@github.com:22/octo/tools",
         Components{.scheme = "ssh", .userInfo = "git", .host = "github.com", .port = "22",
                    .path = "/octo/tools"}},
        {"HTTPS://GitHub.COM/x", Components{.scheme = "HTTPS", .host = "GitHub.COM", .path = "/x"}},
        {"file:///absolute/path", Components{.scheme = "file", .host = "", .path = "/absolute/path"}},
        {"file:", Components{.scheme = "file"}},
        {"https:///path", Components{.scheme = "https", .host = "", .path = "/path"}},
        {"http://[::1]:8080/x", Components{.scheme = "http", .host = "[::1]", .port = "8080", .path = "/x"}},
        {"host:path", Components{.scheme = "host", .path = "path"}},
        {"https://h/a%20b?q=1#top",
         Components{.scheme = "https", .host = "h", .path = "/a%20b", .query = "q=1", .fragment = "top"}},
        {"tools?", Components{.path = "tools", .query = ""}},
        {"owner/tools", Components{.path = "owner/tools"}},
        // Refused characters and shapes.
        {"git@host:owner/repo.git", std::nullopt},
        {"https://host/my tool", std::nullopt},
        {"https://host/%zz", std::nullopt},
        {"https://hö.st/", std::nullopt},
        {"https://host:http/", std::nullopt},
        {"https://a@b@host/", std::nullopt},
        {"https://[::1/", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(Url::parse(text), expected) << text;
    }
}

TEST(Url, PercentDecoding) {
    EXPECT_EQ(Url::percentDecoded("/octo/a%2Fb%c3%a9"), std::optional<std::string>("/octo/a/bé"));
    // A truncated escape and a non-hex digit each refuse the whole text.
    EXPECT_EQ(Url::percentDecoded("/a%4"), std::nullopt);
    EXPECT_EQ(Url::percentDecoded("/a%g1"), std::nullopt);
}
