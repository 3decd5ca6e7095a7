#pragma once

#include <QObject>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/PublishedRelease.h"

class Preferences;

// How the update check speaks to the user; the user interface supplies it.
class ReleaseAlerts {
public:
    struct Alert {
        std::string message;
        std::string detail;                // empty for none
        std::vector<std::string> buttons;  // the first is the default
    };

    virtual ~ReleaseAlerts() = default;

    // Shows the alert and returns; `answered` later receives the index of the
    // button the user chose.
    virtual void present(const Alert& alert, std::function<void(std::size_t button)> answered) = 0;

    // Hands the address to the system's handler, normally the web browser;
    // false when none could be started.
    virtual bool openAddress(const std::string& address) = 0;
};

// The update-check state: one object for the life of the process, touched on
// the main thread only.
class ReleaseStatus : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    // The feed comes from the bundle's "TarnwickReleaseFeed" and is read once,
    // here; the installed build is read from the bundle for each check.
    ReleaseStatus(std::shared_ptr<Preferences> preferences, std::shared_ptr<ReleaseAlerts> alerts,
                  Clock now = std::chrono::system_clock::now, QObject* parent = nullptr);
    ~ReleaseStatus() override;

    // Requests a check of the release feed and returns at once; `manual` marks
    // a check the user asked for, which always reports its outcome. Automatic
    // requests are throttled, so callers may make them every minute. Virtual so
    // that the application shell's tests can watch the requests.
    virtual void check(bool manual);

    bool checking() const { return checking_; }
    bool userRequested() const { return userRequested_; }
    const std::optional<std::string>& feed() const { return feed_; }

    // The feed address among the bundle's information keys: none when the key
    // is missing, empty or not an absolute address with a host.
    static std::optional<std::string> feedAddress(const std::map<std::string, std::string>& information);
    // The installed build ("CFBundleVersion"); 0 when missing or not a whole number.
    static std::int64_t installedBuild(const std::map<std::string, std::string>& information);
    // The preference that holds when the last check against `feed` succeeded.
    static std::string successKey(const std::string& feed);

    // The largest feed answer read; a longer one fails the check.
    static constexpr std::size_t maxFeedBytes = 1024 * 1024;
    static constexpr std::chrono::seconds requestTimeout{12};

protected:
    // A stand-in without a feed, which never checks (tests of the callers).
    ReleaseStatus();

private:
    struct Offer {
        PublishedRelease release;
        std::string installerAddress;
        std::int64_t installedBuild = 0;
    };

    bool throttled(std::chrono::system_clock::time_point now, const std::string& key) const;
    static Offer fetch(const std::string& feed);
    void finishFetch(const std::string& key, const Offer* offer, const std::string& error);
    // Shows a message with the one button "OK"; closing it ends the check.
    void message(const std::string& text, const std::string& detail = {});
    void finish();

    std::shared_ptr<Preferences> preferences_;
    std::shared_ptr<ReleaseAlerts> alerts_;
    Clock now_;
    std::optional<std::string> feed_;
    bool checking_ = false;
    bool userRequested_ = false;
    std::optional<std::chrono::system_clock::time_point> lastAttempt_;
};
