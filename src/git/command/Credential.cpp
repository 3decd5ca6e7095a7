#include "git/command/Credential.h"

#include "git/command/Runner.h"
#include "github/GitHubHosts.h"
#include "platform/Text.h"

namespace Git {

std::optional<std::string> credentialPassword(std::string_view answer) {
    constexpr std::string_view key = "password=";
    for (const auto line : Text::split(answer, '\n')) {
        if (!line.starts_with(key)) continue;
        if (line.size() == key.size()) return std::nullopt;
        return std::string(line.substr(key.size()));
    }
    return std::nullopt;
}

std::string gitHubToken(const Repository& in) {
    // Only protocol and host: no path or user name narrows the credential.
    const std::string request = "protocol=https\nhost=" + GitHubHosts::webHost() + "\n\n";
    std::string answer;
    try {
        answer = Text::decodeLossy(runData({"credential", "fill"}, in.path,
                                           {.interactiveNetwork = true, .input = request}));
    } catch (const Failure&) {
        // git's own words here ("could not read Username … terminal prompts
        // disabled") describe its plumbing, not what the person must do.
        throw Failure(signInRequired);
    }
    auto password = credentialPassword(answer);
    if (!password) throw Failure(signInRequired);
    return std::move(*password);
}

}  // namespace Git
