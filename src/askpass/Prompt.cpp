/*
 * Classifies git's credential prompt and supplies the token page address and explanation used for
 * a GitHub token request. classify asks for a user name when the text starts with "username", for
 * a token when the quoted address is an https URL on the web host, and otherwise for a masked
 * secret.
 */
#include "askpass/Prompt.h"

#include <QStringList>

namespace AskPass {

Prompt classify(const QString& prompt, const QString& webHost) {
    if (prompt.toLower().startsWith(u"username")) return {.kind = PromptKind::userName};
    // Git names the address between the first pair of single quotes:
    // "Password for 'https://user@host': ".
    const QStringList pieces = prompt.split(u'\'', Qt::SkipEmptyParts);
    // Without a quoted address, the default Prompt, a secret, is returned.
    if (pieces.size() < 2) return {};
    const QString& address = pieces[1];
    const QUrl target(address, QUrl::StrictMode);
    // QUrl reports the scheme lower-cased; only "https" as written counts.
    if (!target.isValid() || !address.startsWith(u"https:") ||
        target.host().toLower() != webHost.toLower()) {
        return {};
    }
    return {.kind = PromptKind::gitHubToken, .tokenUser = target.userName(QUrl::FullyDecoded)};
}

QUrl tokenSettingsAddress(const QString& webHost) {
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(webHost);
    url.setPath(QStringLiteral("/settings/personal-access-tokens"));
    return url;
}

QString tokenExplanation(const QString& tokenUser) {
    return QStringLiteral("Paste your token") +
           (tokenUser.isEmpty() ? QString() : QStringLiteral(" for ") + tokenUser) +
           QStringLiteral(
               " to continue. One fine-grained token can cover selected repositories or all "
               "repositories under the same owner. To push, grant Contents read and write access.");
}

}  // namespace AskPass
