#include <gmock/gmock.h>

#include <QDateTime>
#include <QTest>
#include <future>

#include "app/Background.h"
#include "app/Preferences.h"
#include "app/ReleaseStatus.h"
#include "support/LoopbackServer.h"
#include "support/qt/TestBundle.h"
#include "support/TestEnvironment.h"

namespace {

using namespace std::chrono_literals;
using TimePoint = std::chrono::system_clock::time_point;
using testing::ElementsAre;
using testing::IsEmpty;

struct Shown {
    std::string message;
    std::string detail;
    std::vector<std::string> buttons;

    friend bool operator==(const Shown&, const Shown&) = default;
};

void PrintTo(const Shown& shown, std::ostream* out) {
    *out << '"' << shown.message << "\" / \"" << shown.detail << "\" [";
    for (const auto& button : shown.buttons) *out << ' ' << button;
    *out << " ]";
}

// Alerts stay open until the test answers them, as a person would.
class FakeAlerts final : public ReleaseAlerts {
public:
    void present(const Alert& alert, std::function<void(std::size_t)> answered) override {
        shown.push_back({alert.message, alert.detail, alert.buttons});
        open.push_back(std::move(answered));
    }
    bool openAddress(const std::string& address) override {
        opened.push_back(address);
        return browser;
    }

    // Chooses a button of the oldest open alert.
    void answer(std::size_t button) {
        ASSERT_FALSE(open.empty());
        auto answered = std::move(open.front());
        open.erase(open.begin());
        answered(button);
    }

    std::vector<Shown> shown;
    std::vector<std::function<void(std::size_t)>> open;
    std::vector<std::string> opened;
    // A handler for addresses can be started.
    bool browser = true;
};

const Shown upToDate{"Tarnwick is up to date.", "", {"OK"}};
Shown offer(const std::string& version) {
    return {"Tarnwick " + version + " is available", "", {"Download update", "Later"}};
}
Shown failure(const std::string& detail) { return {"Couldn’t check for updates.", detail, {"OK"}}; }

std::string entry(const std::string& version, const std::string& build, const std::string& installer) {
    return R"({"version": )" + version + R"(, "build": )" + build + R"(, "installer": )" + installer + "}";
}
const std::string release120 = entry(R"("1.5")", "120", R"("Tarnwick-1.5.dmg")");

const TimePoint launch = std::chrono::sys_days(std::chrono::year(2026) / 3 / 7) + 9h;

class ReleaseStatusTest : public testing::Test {
protected:
    void TearDown() override {
        status.reset();
        TestBundle::reset();
    }

    // The bundle names `feed` and, unless none, the installed build.
    static void install(const std::optional<std::string>& feed, const std::optional<std::string>& build = "120") {
        std::string entries;
        if (feed) entries += TestBundle::textEntry("TarnwickReleaseFeed", *feed);
        if (build) entries += TestBundle::textEntry("CFBundleVersion", *build);
        TestBundle::make(entries);
    }

    // A new launch: no attempt remembered, the stored success dates kept.
    ReleaseStatus& relaunch() {
        status = std::make_unique<ReleaseStatus>(preferences, alerts, [this] { return now; });
        return *status;
    }

    // Requests a check and waits until the feed's answer is handled.
    void check(bool manual) {
        status->check(manual);
        ASSERT_TRUE(QTest::qWaitFor([] { return Background::jobsInFlight() == 0; }, 30000));
    }

    std::optional<QDateTime> storedSuccess(const std::string& feed) const {
        const QVariant value = preferences->value(QString::fromStdString(ReleaseStatus::successKey(feed)));
        if (!value.isValid()) return std::nullopt;
        return value.toDateTime();
    }

    TimePoint now = launch;
    std::shared_ptr<Preferences> preferences = std::make_shared<MemoryPreferences>();
    std::shared_ptr<FakeAlerts> alerts = std::make_shared<FakeAlerts>();
    std::unique_ptr<ReleaseStatus> status;
};

struct OutcomeCase {
    const char* name;
    int httpStatus;
    std::string body;
    std::optional<std::string> installed;  // "CFBundleVersion"
    Shown manualAlert;
    bool offers;  // an automatic check shows the same alert
};

TEST_F(ReleaseStatusTest, OutcomesOfManualAndAutomaticChecks) {
    const std::string huge = release120 + std::string(ReleaseStatus::maxFeedBytes, ' ');
    const OutcomeCase cases[] = {
        {"newer build, other keys ignored",
         200, R"({"notes": [1], "version": "1.5", "build": 120, "installer": "Tarnwick-1.5.dmg"})",
         "119", offer("1.5"), true},
        {"same build", 200, release120, "120", upToDate, false},
        {"older build", 200, release120, "121", upToDate, false},
        {"installed build not a number", 200, release120, "1.2b", offer("1.5"), true},
        {"installed build missing", 200, release120, std::nullopt, offer("1.5"), true},
        {"malformed body", 200, R"({"version": "1.5", "build": 1)", "119",
         failure("The release feed’s answer is not a JSON object."), false},
        {"an array", 200, "[" + release120 + "]", "119",
         failure("The release feed’s answer is not a JSON object."), false},
        {"missing installer", 200, R"({"version": "1.5", "build": 120})", "119",
         failure("The release feed’s answer has no “installer” value."), false},
        {"build as text", 200, entry(R"("1.5")", R"("120")", R"("Tarnwick-1.5.dmg")"), "119",
         failure("The release feed’s “build” value is not a whole number."), false},
        {"build with a fraction", 200, entry(R"("1.5")", "120.5", R"("Tarnwick-1.5.dmg")"), "119",
         failure("The release feed’s “build” value is not a whole number."), false},
        {"version as a number", 200, entry("1.5", "120", R"("Tarnwick-1.5.dmg")"), "119",
         failure("The release feed’s “version” value is not text."), false},
        {"build 0", 200, entry(R"("1.5")", "0", R"("Tarnwick-1.5.dmg")"), "119",
         failure("The release feed’s entry is not usable."), false},
        {"empty version", 200, entry(R"("")", "120", R"("Tarnwick-1.5.dmg")"), "119",
         failure("The release feed’s entry is not usable."), false},
        {"installer in another folder", 200, entry(R"("1.5")", "120", R"("../Tarnwick-1.5.dmg")"),
         "119", failure("The release feed’s entry is not usable."), false},
        {"installer of another kind", 200, entry(R"("1.5")", "120", R"("Tarnwick-1.5.zip")"), "119",
         failure("The release feed’s entry is not usable."), false},
        {"status 404", 404, release120, "119", failure("The release feed answered with status 404."),
         false},
        {"status 304", 304, "", "119", failure("The release feed answered with status 304."), false},
        {"answer over 1 MiB", 200, huge, "119", failure("The server’s answer is too large."), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackServer server([&](const LoopbackServer::Request&) {
            return LoopbackServer::Reply{.status = c.httpStatus, .body = c.body};
        });
        const std::string feed = server.url("/release/feed.json");
        install(feed, c.installed);
        const bool succeeds = c.manualAlert.message != "Couldn’t check for updates.";

        for (const bool manual : {true, false}) {
            SCOPED_TRACE(manual ? "manual" : "automatic");
            preferences = std::make_shared<MemoryPreferences>();
            alerts = std::make_shared<FakeAlerts>();
            relaunch();
            check(manual);

            if (manual || c.offers) {
                EXPECT_THAT(alerts->shown, ElementsAre(c.manualAlert));
                // The check lasts until the alert is answered.
                EXPECT_TRUE(status->checking());
                alerts->answer(c.manualAlert.buttons.size() - 1);
            } else {
                EXPECT_THAT(alerts->shown, IsEmpty());
            }
            EXPECT_FALSE(status->checking());
            EXPECT_FALSE(status->userRequested());
            EXPECT_THAT(alerts->opened, IsEmpty());
            EXPECT_EQ(storedSuccess(feed).has_value(), succeeds);
        }
        EXPECT_EQ(server.requests().size(), 2u);
    }
}

TEST_F(ReleaseStatusTest, DownloadOpensTheInstallerBesideTheFeedAndStoresTheSuccess) {
    LoopbackServer server([](const LoopbackServer::Request&) {
        return LoopbackServer::Reply{.body = release120};
    });
    install(server.url("/release/feed.json"), "119");
    relaunch();
    check(false);
    alerts->answer(0);

    EXPECT_THAT(alerts->opened, ElementsAre(server.url("/release/Tarnwick-1.5.dmg")));
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].method, "GET");
    EXPECT_EQ(server.requests()[0].target, "/release/feed.json");
    EXPECT_EQ(storedSuccess(server.url("/release/feed.json")),
              QDateTime::fromMSecsSinceEpoch(
                  std::chrono::duration_cast<std::chrono::milliseconds>(launch.time_since_epoch()).count(),
                  Qt::UTC));
}

// Without a browser to start, "Download update" says so and shows the
// address; the check lasts until that message is closed.
TEST_F(ReleaseStatusTest, AnInstallerThatCannotBeOpenedIsReportedWithItsAddress) {
    LoopbackServer server([](const LoopbackServer::Request&) {
        return LoopbackServer::Reply{.body = release120};
    });
    install(server.url("/release/feed.json"), "119");
    alerts->browser = false;
    relaunch();
    check(true);
    alerts->answer(0);

    const std::string installer = server.url("/release/Tarnwick-1.5.dmg");
    EXPECT_THAT(alerts->opened, ElementsAre(installer));
    EXPECT_THAT(alerts->shown,
                ElementsAre(offer("1.5"), Shown{"Couldn’t open the installer.",
                                                "Open this address in a web browser to download the update:\n" +
                                                    installer,
                                                {"OK"}}));
    EXPECT_TRUE(status->checking());
    alerts->answer(0);
    EXPECT_FALSE(status->checking());
}

TEST(PublishedRelease, InstallerAddressLiesInTheFeedsFolder) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"https://example.com/release/feed.json", "https://example.com/release/Tarnwick-1.5.dmg"},
        {"https://example.com/feed.json", "https://example.com/Tarnwick-1.5.dmg"},
        {"https://example.com", "https://example.com/Tarnwick-1.5.dmg"},
        {"https://example.com/release/", "https://example.com/Tarnwick-1.5.dmg"},
        {"https://user@example.com:8443/a/b/feed.json?channel=beta#top",
         "https://user@example.com:8443/a/b/Tarnwick-1.5.dmg"},
        {"http://[::1]:8080/feed", "http://[::1]:8080/Tarnwick-1.5.dmg"},
    };
    const PublishedRelease release{.version = "1.5", .build = 120, .installer = "Tarnwick-1.5.dmg"};
    for (const auto& [feed, expected] : cases) EXPECT_EQ(release.download(feed), expected) << feed;
}

TEST(PublishedRelease, OnlyInstallerNamesOfTheFeedsPatternAreAccepted) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"Tarnwick-1.5.dmg", true},
        {"Tarnwick-1.5-beta.2.dmg", true},
        {"Tarnwick-X.dmg", true},
        {"Tarnwick-.dmg", false},
        {"tarnwick-1.5.dmg", false},
        {"Tarnwick-1.5.DMG", false},
        {"Tarnwick-1.5.dmg.zip", false},
        {"Tarnwick 1.5.dmg", false},
        {"Tarnwick-1 5.dmg", false},
        {"Tarnwick-1.5.dmg ", false},
        {"Tarnwick-a/b.dmg", false},
        {"Tarnwick-a%2Fb.dmg", false},
        {"Tarnwick-1.5.dmg?x=1", false},
        {"Tarnwick-ü.dmg", false},
        {"Other-1.5.dmg", false},
    };
    for (const auto& [installer, accepted] : cases) {
        const PublishedRelease release{.version = "1.5", .build = 120, .installer = installer};
        if (accepted) {
            EXPECT_EQ(release.download("https://example.com/feed.json"), "https://example.com/" + installer);
        } else {
            EXPECT_THROW(release.download("https://example.com/feed.json"), std::runtime_error) << installer;
        }
    }
}

TEST(ReleaseStatusInformation, FeedAddressAndInstalledBuild) {
    const std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>> feeds = {
        {std::nullopt, std::nullopt},
        {"", std::nullopt},
        {"not an address", std::nullopt},
        {"feed.json", std::nullopt},
        {"https://", std::nullopt},
        {" https://example.com/feed.json", std::nullopt},
        {"https://example.com/feed.json", "https://example.com/feed.json"},
    };
    for (const auto& [value, expected] : feeds) {
        std::map<std::string, std::string> information;
        if (value) information["TarnwickReleaseFeed"] = *value;
        EXPECT_EQ(ReleaseStatus::feedAddress(information), expected) << value.value_or("(missing)");
    }

    const std::vector<std::pair<std::optional<std::string>, std::int64_t>> builds = {
        {"120", 120}, {"+120", 120}, {"0120", 120}, {"1.2", 0}, {"", 0}, {"12a", 0}, {std::nullopt, 0},
    };
    for (const auto& [value, expected] : builds) {
        std::map<std::string, std::string> information;
        if (value) information["CFBundleVersion"] = *value;
        EXPECT_EQ(ReleaseStatus::installedBuild(information), expected) << value.value_or("(missing)");
    }
}

TEST_F(ReleaseStatusTest, WithoutAFeedNothingIsCheckedOrShown) {
    for (const auto& feed : {std::optional<std::string>(), std::optional<std::string>("")}) {
        install(feed);
        relaunch();
        for (const bool manual : {true, false}) {
            status->check(manual);
            EXPECT_FALSE(status->checking());
            EXPECT_EQ(Background::jobsInFlight(), 0);
        }
        EXPECT_THAT(alerts->shown, IsEmpty());
    }
}

struct ThrottleCase {
    const char* name;
    std::optional<std::chrono::seconds> attemptAgo;  // a failed check this long before
    std::optional<std::chrono::seconds> successAgo;  // stored; negative for a date ahead
    bool manual;
    bool requests;
};

TEST_F(ReleaseStatusTest, AutomaticRequestsAreThrottled) {
    const ThrottleCase cases[] = {
        {"first launch", std::nullopt, std::nullopt, false, true},
        {"attempt a minute ago", 60s, std::nullopt, false, false},
        {"attempt just under an hour ago", 3599s, std::nullopt, false, false},
        {"attempt an hour ago", 3600s, std::nullopt, false, true},
        {"success two hours ago", std::nullopt, 2h, false, false},
        {"success just under a day ago", std::nullopt, 86399s, false, false},
        {"success 25 hours ago", std::nullopt, 25h, false, true},
        {"success 23 hours ahead", std::nullopt, -23h, false, false},
        {"success two days ahead: a clock that was wrong", std::nullopt, -48h, false, true},
        {"attempt two days ahead: a clock that was wrong", -48h, std::nullopt, false, true},
        {"manual within both", 60s, 2h, true, true},
    };
    LoopbackServer server([](const LoopbackServer::Request&) { return LoopbackServer::Reply{.status = 500}; });
    const std::string feed = server.url("/feed.json");
    install(feed);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        preferences = std::make_shared<MemoryPreferences>();
        alerts = std::make_shared<FakeAlerts>();
        relaunch();
        if (c.attemptAgo) {
            now = launch - *c.attemptAgo;
            check(false);
        }
        now = launch;
        if (c.successAgo) {
            const auto date = launch - *c.successAgo;
            preferences->setValue(
                QString::fromStdString(ReleaseStatus::successKey(feed)),
                QDateTime::fromSecsSinceEpoch(
                    std::chrono::duration_cast<std::chrono::seconds>(date.time_since_epoch()).count(), Qt::UTC));
        }
        const auto before = server.requests().size();
        check(c.manual);
        EXPECT_EQ(server.requests().size() - before, c.requests ? 1u : 0u);
        if (c.manual) alerts->answer(0);
        EXPECT_FALSE(status->checking());
    }
}

TEST_F(ReleaseStatusTest, EachFeedKeepsItsSuccessDateAcrossLaunches) {
    preferences = std::make_shared<SettingsPreferences>(
        QString::fromStdString((TestEnvironment::makeFolder("settings") / "Tarnwick.ini").string()));
    LoopbackServer server([](const LoopbackServer::Request&) {
        return LoopbackServer::Reply{.body = release120};
    });
    const auto requestsAfter = [&](std::chrono::hours later, const std::string& feedPath) {
        install(server.url(feedPath));
        now = launch + later;
        relaunch();
        check(false);
        return server.requests().size();
    };

    EXPECT_EQ(requestsAfter(0h, "/stable/feed.json"), 1u);
    EXPECT_EQ(requestsAfter(2h, "/stable/feed.json"), 1u);
    // Another address has no success of its own yet.
    EXPECT_EQ(requestsAfter(2h, "/beta/feed.json"), 2u);
    EXPECT_EQ(requestsAfter(25h, "/stable/feed.json"), 3u);
    EXPECT_THAT(alerts->shown, IsEmpty());
}

TEST_F(ReleaseStatusTest, AManualRequestDuringACheckMakesThatCheckReportAsManual) {
    auto gate = std::make_shared<std::promise<void>>();
    std::shared_future<void> opened = gate->get_future().share();
    LoopbackServer server([opened](const LoopbackServer::Request&) {
        opened.wait();
        return LoopbackServer::Reply{.body = release120};
    });
    // Opens the gate however the test ends, before the server waits for its handler.
    const std::unique_ptr<void, std::function<void(void*)>> openAtEnd(
        gate.get(), [gate](void*) { try { gate->set_value(); } catch (const std::future_error&) {} });

    install(server.url("/feed.json"), "120");
    relaunch();
    status->check(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests().size() == 1; }, 30000));
    status->check(true);
    EXPECT_TRUE(status->checking());
    EXPECT_TRUE(status->userRequested());

    gate->set_value();
    ASSERT_TRUE(QTest::qWaitFor([] { return Background::jobsInFlight() == 0; }, 30000));
    EXPECT_THAT(alerts->shown, ElementsAre(upToDate));

    // While the alert is open the check is still in flight.
    status->check(true);
    EXPECT_EQ(Background::jobsInFlight(), 0);
    alerts->answer(0);
    EXPECT_FALSE(status->checking());
    EXPECT_FALSE(status->userRequested());
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(alerts->shown.size(), 1u);
}

}  // namespace
