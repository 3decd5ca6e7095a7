#include "app/ReleaseStatus.h"

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <stdexcept>

#include "app/Background.h"
#include "app/BundleInformation.h"
#include "app/Preferences.h"
#include "platform/Http.h"
#include "platform/Text.h"
#include "platform/Url.h"

namespace {

using TimePoint = std::chrono::system_clock::time_point;

// The text of a failed request, which the failure alert shows as its detail.
std::string statusFailure(long status) {
    return "The release feed answered with status " + std::to_string(status) + ".";
}

// Whether `moment` lies less than `window` before `now`. A moment up to a day
// ahead counts as recent; one further ahead was taken by a clock that was
// wrong and counts as none, so checks do not stop for as long as it was off.
bool isRecent(std::optional<TimePoint> moment, TimePoint now, std::chrono::seconds window) {
    if (!moment || *moment > now + std::chrono::hours(24)) return false;
    return now - *moment < window;
}

std::optional<TimePoint> storedDate(const Preferences& preferences, const std::string& key) {
    const QVariant value = preferences.value(QString::fromStdString(key));
    if (value.typeId() != QMetaType::QDateTime || !value.toDateTime().isValid()) return std::nullopt;
    return TimePoint(std::chrono::milliseconds(value.toDateTime().toMSecsSinceEpoch()));
}

QDateTime dateValue(TimePoint moment) {
    const auto milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(moment.time_since_epoch()).count();
    return QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::UTC);
}

}  // namespace


ReleaseStatus::ReleaseStatus() = default;

ReleaseStatus::ReleaseStatus(std::shared_ptr<Preferences> preferences,
                             std::shared_ptr<ReleaseAlerts> alerts, Clock now, QObject* parent)
    : QObject(parent),
      preferences_(std::move(preferences)),
      alerts_(std::move(alerts)),
      now_(std::move(now)),
      feed_(feedAddress(BundleInformation::textValues())) {}

ReleaseStatus::~ReleaseStatus() = default;

std::optional<std::string> ReleaseStatus::feedAddress(const std::map<std::string, std::string>& information) {
    const auto found = information.find("TarnwickReleaseFeed");
    if (found == information.end() || found->second.empty()) return std::nullopt;
    const auto parts = Url::parse(found->second);
    if (!parts || !parts->scheme || !parts->host || parts->host->empty()) return std::nullopt;
    return found->second;
}

std::int64_t ReleaseStatus::installedBuild(const std::map<std::string, std::string>& information) {
    const auto found = information.find("CFBundleVersion");
    if (found == information.end()) return 0;
    return Text::wholeNumber(found->second).value_or(0);
}

std::string ReleaseStatus::successKey(const std::string& feed) {
    return "updates.lastSuccess." + feed;
}

void ReleaseStatus::check(bool manual) {
    // Before the next test: a running check then reports as a manual one.
    if (manual) userRequested_ = true;
    if (checking_ || !feed_) return;
    const std::string key = successKey(*feed_);
    const TimePoint now = now_();
    if (!manual && throttled(now, key)) return;

    checking_ = true;
    lastAttempt_ = now;
    Background::run(
        this, [feed = *feed_] { return fetch(feed); },
        [this, key](Result<Offer> result) {
            finishFetch(key, result.valueIfPresent(), result.hasValue() ? std::string() : result.error());
        });
}

bool ReleaseStatus::throttled(TimePoint now, const std::string& key) const {
    using namespace std::chrono_literals;
    return isRecent(lastAttempt_, now, 3600s) || isRecent(storedDate(*preferences_, key), now, 86400s);
}

ReleaseStatus::Offer ReleaseStatus::fetch(const std::string& feed) {
    const auto response =
        Http::send({.url = feed, .timeout = requestTimeout, .maxBodyBytes = maxFeedBytes});
    if (response.status != 200) throw std::runtime_error(statusFailure(response.status));
    auto release = PublishedRelease::decode(response.body);
    auto address = release.download(feed);
    // Read here, off the main thread, like the feed.
    return {std::move(release), std::move(address), installedBuild(BundleInformation::textValues())};
}

void ReleaseStatus::finishFetch(const std::string& key, const Offer* offer, const std::string& error) {
    if (!offer) {
        if (!userRequested_) return finish();
        return message("Couldn’t check for updates.", error);
    }
    // From here on the check counts as a success, whatever the user answers.
    preferences_->setValue(QString::fromStdString(key), dateValue(now_()));

    if (offer->installedBuild < offer->release.build) {
        QPointer<ReleaseStatus> self(this);
        alerts_->present({.message = "Tarnwick " + offer->release.version + " is available",
                          .buttons = {"Download update", "Later"}},
                         [self, address = offer->installerAddress](std::size_t button) {
                             if (!self) return;
                             // Nothing would happen that the person could see: the
                             // address is shown for them to take to a browser.
                             if (button == 0 && !self->alerts_->openAddress(address))
                                 return self->message("Couldn’t open the installer.",
                                                      "Open this address in a web browser to download the update:\n" +
                                                          address);
                             self->finish();
                         });
    } else if (userRequested_) {
        message("Tarnwick is up to date.");
    } else {
        finish();
    }
}

// The check stays in flight while the message is open.
void ReleaseStatus::message(const std::string& text, const std::string& detail) {
    QPointer<ReleaseStatus> self(this);
    alerts_->present({.message = text, .detail = detail, .buttons = {"OK"}}, [self](std::size_t) {
        if (self) self->finish();
    });
}

void ReleaseStatus::finish() {
    checking_ = false;
    userRequested_ = false;
}
