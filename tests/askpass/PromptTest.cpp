#include "askpass/Prompt.h"

#include <gmock/gmock.h>

namespace {

using AskPass::PromptKind;

struct Case {
    const char* prompt;
    const char* webHost;
    PromptKind kind;
    const char* tokenUser = "";
};

TEST(Prompt, classifiesGitPrompts) {
    const Case cases[] = {
        // User-name prompts in any case, even for the GitHub host.
        {"Username for 'https://github.com': ", "github.com", PromptKind::userName},
        {"USERNAME for 'https://github.com': ", "github.com", PromptKind::userName},
        {"username", "github.com", PromptKind::userName},
        // https on the GitHub web host asks for a token; the host in any case.
        {"Password for 'https://github.com': ", "github.com", PromptKind::gitHubToken},
        {"Password for 'https://octo@github.com': ", "github.com", PromptKind::gitHubToken, "octo"},
        {"Password for 'https://octo@GITHUB.COM': ", "github.com", PromptKind::gitHubToken, "octo"},
        {"Password for 'https://o%40cto@GitHub.com:443/a/b.git': ", "github.com",
         PromptKind::gitHubToken, "o@cto"},
        {"Password for 'https://me@git.example.org': ", "git.example.org", PromptKind::gitHubToken,
         "me"},
        // Everything else is a masked field under git's own text.
        {"Password for 'http://github.com': ", "github.com", PromptKind::secret},
        {"Password for 'HTTPS://github.com': ", "github.com", PromptKind::secret},
        {"Password for 'ssh://git@github.com': ", "github.com", PromptKind::secret},
        {"Password for 'https://example.com': ", "github.com", PromptKind::secret},
        {"Password for 'https://gist.github.com': ", "github.com", PromptKind::secret},
        {"Password for 'https://github.com.example.com': ", "github.com", PromptKind::secret},
        {"Password for https://github.com: ", "github.com", PromptKind::secret},
        {"'https://github.com'", "github.com", PromptKind::secret},
        {"Password for 'not an address': ", "github.com", PromptKind::secret},
        {"Password: ", "github.com", PromptKind::secret},
        {"", "github.com", PromptKind::secret},
    };
    for (const auto& c : cases) {
        const auto prompt = AskPass::classify(QString::fromUtf8(c.prompt), QString::fromUtf8(c.webHost));
        EXPECT_EQ(static_cast<int>(prompt.kind), static_cast<int>(c.kind)) << c.prompt;
        EXPECT_EQ(prompt.tokenUser.toStdString(), c.tokenUser) << c.prompt;
    }
}

}  // namespace
