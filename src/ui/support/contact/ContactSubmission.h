#pragma once

#include <QJsonObject>
#include <QString>
#include <chrono>
#include <map>
#include <optional>
#include <string>

// What the contact form sends to the support endpoint, and how each answer
// reads to the user.
namespace ContactSubmission {

// The longest wait for the connection and for any pause in the answer.
inline constexpr std::chrono::milliseconds timeout{std::chrono::seconds(60)};

// The request type whose messages carry the diagnostics.
inline const QString problemReport = QStringLiteral("Reporting a problem");

// "https://<host>/contactSupport" for the information key
// "TarnwickSupportHost": none when the key is missing or empty, or when it is
// more than a host with an optional port.
std::optional<std::string> endpoint(const std::map<std::string, std::string>& information);
// The same from the bundle's information keys.
std::optional<std::string> bundledEndpoint();

// The installed version text, a line feed, then this operating system's name
// and version.
QString diagnostics();

// The page's form object with "diagnostics" replaced: `diagnostics` for a
// problem report, empty text for any other type, a missing one or one that is
// not text.
QJsonObject payload(QJsonObject form, const QString& diagnostics);

// What the page is told after a submission.
struct Outcome {
    bool success = false;
    QString feedback;

    friend bool operator==(const Outcome&, const Outcome&) = default;
};

// The outcome of an HTTP answer with this status.
Outcome answered(long status);
// The request failed: no connection, a time-out, a transport error.
Outcome notConnected();
// This build names no support host, so nothing was sent.
Outcome noEndpoint();

// Posts `body` as JSON to `endpoint` and returns the answer's status; throws
// Http::Error when no answer came. Blocks: call it on a worker thread.
long send(const std::string& endpoint, const std::string& body, std::chrono::milliseconds timeout);

}  // namespace ContactSubmission
