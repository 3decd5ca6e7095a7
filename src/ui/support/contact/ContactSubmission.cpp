/*
 * Turns a contact-form submission into an HTTP request and its answer into what the page is told.
 * The endpoint is built from one bundle information key and then parsed again, so it is accepted
 * only when the result is exactly a host, an optional port and the fixed path. payload sets the
 * diagnostics field according to the form's request type, and send posts the JSON and returns only
 * the status. answered, notConnected and noEndpoint map each result to a success flag and a
 * sentence for the page.
 */
#include "ui/support/contact/ContactSubmission.h"

#include <QSysInfo>

#include "app/BundleInformation.h"
#include "app/ReleaseNotes.h"
#include "platform/Http.h"
#include "platform/Url.h"

namespace ContactSubmission {

std::optional<std::string> endpoint(const std::map<std::string, std::string>& information) {
    const auto host = information.find("TarnwickSupportHost");
    // A missing or empty support host key gives no endpoint, which leaves noEndpoint as the
    // answer.
    if (host == information.end() || host->second.empty()) return std::nullopt;
    std::string address = "https://" + host->second + "/contactSupport";
    // A path, query, user or second address inside the setting would change
    // where the form goes.
    const auto parts = Url::parse(address);
    if (!parts || !parts->host || parts->host->empty() || parts->userInfo ||
        parts->path != "/contactSupport" || parts->query || parts->fragment)
        return std::nullopt;
    return address;
}

std::optional<std::string> bundledEndpoint() { return endpoint(BundleInformation::textValues()); }

QString diagnostics() {
    return QString::fromStdString(InstalledRelease::description()) + QLatin1Char('\n') +
           QSysInfo::prettyProductName();
}

QJsonObject payload(QJsonObject form, const QString& diagnostics) {
    const QJsonValue type = form.value(QStringLiteral("type"));
    // Any type but exactly problemReport still gets the key, with empty text, so "diagnostics" is
    // always present in what is sent.
    form.insert(QStringLiteral("diagnostics"),
                type.isString() && type.toString() == problemReport ? diagnostics : QString());
    return form;
}

Outcome answered(long status) {
    switch (status) {
    // Only 200 and 202 count as success; any other status, including another 2xx, falls to a
    // failure text.
    case 200:
    case 202:
        return {true, QStringLiteral("Your message has been received. We’ll email you a confirmation.")};
    case 413:
        return {false, QStringLiteral("Your message is too large. Please remove or resize an image.")};
    case 429:
        return {false, QStringLiteral("You’ve sent several messages. Please try again in an hour.")};
    case 400:
        return {false, QStringLiteral("Please check your name, email and message (up to eight images).")};
    default:
        return {false, QStringLiteral("We couldn’t accept your message. Please try again.")};
    }
}

Outcome notConnected() { return {false, QStringLiteral("Couldn’t connect. Please try again.")}; }

Outcome noEndpoint() {
    return {false, QStringLiteral("This copy of Tarnwick has no support address, so messages can’t be sent.")};
}

long send(const std::string& endpoint, const std::string& body, std::chrono::milliseconds timeout) {
    // Only the status counts; an answer body is never more than a few words,
    // and one far longer is not held.
    constexpr std::size_t maxAnswerBytes = 64 * 1024;
    // There is no catch here: a request that got no answer leaves through Http::send's exception
    // rather than a status.
    return Http::send({.method = "POST",
                       .url = endpoint,
                       .headers = {{"Content-Type", "application/json"}},
                       .body = body,
                       .timeout = timeout,
                       .maxBodyBytes = maxAnswerBytes})
        .status;
}

}  // namespace ContactSubmission
