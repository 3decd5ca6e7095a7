#pragma once

#include <QString>
#include <QUrl>

// What kind of answer git is asking the credential prompt for, read from the
// prompt text alone.
namespace AskPass {

enum class PromptKind {
    userName,     // plain field under git's prompt text
    gitHubToken,  // https address on the GitHub web host: ask for a personal access token
    secret,       // masked field under git's prompt text
};

struct Prompt {
    PromptKind kind = PromptKind::secret;
    QString tokenUser;  // gitHubToken only: the user name in the address, empty when none

    bool operator==(const Prompt&) const = default;
};

// `webHost` is the GitHub web host name.
Prompt classify(const QString& prompt, const QString& webHost);

// The page where GitHub users manage their personal access tokens.
QUrl tokenSettingsAddress(const QString& webHost);

// The sentence shown under the token request.
QString tokenExplanation(const QString& tokenUser);

}  // namespace AskPass
