/*
 * Checks that a release check which finds a newer build shows an alert, and that the alert's
 * default button hands the installer address to the system. SetUp sends every http address to an
 * AddressCatcher through QDesktopServices, so nothing is really launched. offerNewerBuild has to
 * run before any check, because it writes the bundle entries and builds the ReleaseStatus. The
 * loopback server answers every request with the same feed. The test expects the feed's installer
 * file name to become an address under the server's /release/ path. shownBox finds each alert by
 * looking through the visible windows.
 */
#include <gmock/gmock.h>

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include "app/Background.h"
#include "app/Preferences.h"
#include "support/LoopbackServer.h"
#include "support/qt/Screenshot.h"
#include "support/qt/TestBundle.h"
#include "ui/kit/WrappedText.h"
#include "ui/support/ReleaseAlertBoxes.h"

namespace {

// Receives the addresses the boxes hand to the system.
class AddressCatcher : public QObject {
    Q_OBJECT
public:
    // Every address received, in the order it arrived.
    std::vector<QUrl> opened;

public slots:
    // setUrlHandler looks this slot up by the name "open", so it must stay a slot with that name.
    void open(const QUrl& address) { opened.push_back(address); }
};

// Returns the first visible QMessageBox among the application's windows, or null while none is
// shown. A box with a parent is still a window, so it is found here too.
QMessageBox* shownBox() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) return box;
    return nullptr;
}

class ReleaseAlertBoxesTest : public testing::Test {
protected:
    void SetUp() override {
        // Registered for each test and removed in TearDown, so no test inherits another test's
        // handler.
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
        window.show();
    }
    void TearDown() override {
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        // Drops the bundle entries written by offerNewerBuild or by a test.
        TestBundle::reset();
    }

    // A feed offering build 120 over an installed 119, and the check that reads it.
    void offerNewerBuild() {
        // The feed address points at the loopback server. The installed build, 119, is one below
        // the feed's 120.
        TestBundle::make(TestBundle::textEntry("TarnwickReleaseFeed", server.url("/release/feed.json")) +
                         TestBundle::textEntry("CFBundleVersion", "119"));
        // The boxes get a function that returns the main window. The first test still expects its
        // alert over the sheet that is open on that window.
        status = std::make_unique<ReleaseStatus>(std::make_shared<MemoryPreferences>(),
                                                 std::make_shared<ReleaseAlertBoxes>([this] { return &window; }));
    }

    QWidget window;
    AddressCatcher catcher;
    // Every request gets this feed, whatever its path.
    LoopbackServer server{[](const LoopbackServer::Request&) {
        return LoopbackServer::Reply{.body = R"({"version": "1.5", "build": 120, "installer": "Tarnwick-1.5.dmg"})"};
    }};
    std::unique_ptr<ReleaseStatus> status;
};

TEST_F(ReleaseAlertBoxesTest, DownloadUpdateFromAManualCheckOpensTheInstaller) {
    offerNewerBuild();
    // The check asked for from a sheet: its alert comes over that sheet.
    QDialog sheet(&window);
    sheet.open();

    status->check(true);
    // The generous limit covers fetching the feed from the loopback server.
    ASSERT_TRUE(QTest::qWaitFor([] { return shownBox() != nullptr; }, 30000));
    QMessageBox* box = shownBox();
    EXPECT_EQ(box->parentWidget(), &sheet);
    EXPECT_EQ(box->text(), QStringLiteral("Tarnwick 1.5 is available"));
    ASSERT_EQ(box->defaultButton()->text(), QStringLiteral("Download update"));
    box->defaultButton()->click();

    // The check still counts as running until its alert has been answered.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !status->checking(); }));
    EXPECT_THAT(catcher.opened, testing::ElementsAre(QUrl(QString::fromStdString(
                                    server.url("/release/Tarnwick-1.5.dmg")))));
}

// With no handler for the address (none here without the test's own),
// the person is told, and can select the address to copy it.
TEST_F(ReleaseAlertBoxesTest, AnInstallerNoBrowserCanOpenIsShownWithItsAddress) {
    // Removes the catcher set in SetUp, so opening the address falls through to the system, which
    // has no handler here.
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    offerNewerBuild();
    status->check(true);
    ASSERT_TRUE(QTest::qWaitFor([] { return shownBox() != nullptr; }, 30000));
    QPointer<QMessageBox> offer = shownBox();
    offer->defaultButton()->click();

    // The QPointer becomes null once the offer box is gone. Waiting for that stops shownBox from
    // finding the offer again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return offer.isNull() && shownBox() != nullptr; }));
    QMessageBox* failure = shownBox();
    EXPECT_EQ(failure->text(), QStringLiteral("Couldn’t open the installer."));
    auto* detail = failure->findChild<WrappedText*>(QStringLiteral("alertDetail"));
    ASSERT_NE(detail, nullptr);
    const QString installer = QString::fromStdString(server.url("/release/Tarnwick-1.5.dmg"));
    // The address comes last in the detail text, on its own line.
    EXPECT_TRUE(detail->text().endsWith(QLatin1Char('\n') + installer));
    EXPECT_TRUE(detail->textInteractionFlags() & Qt::TextSelectableByMouse);
    saveScreenScreenshot(QStringLiteral("update-installer-not-opened"));
    // The check stays running while the failure box is up, and ends only when that box is
    // dismissed.
    EXPECT_TRUE(status->checking());
    failure->defaultButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !status->checking(); }));
}

}  // namespace

#include "ReleaseAlertBoxesTest.moc"
