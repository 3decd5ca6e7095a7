#include <gmock/gmock.h>

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include "app/Background.h"
#include "app/Preferences.h"
#include "support/LoopbackServer.h"
#include "support/qt/TestBundle.h"
#include "ui/support/ReleaseAlertBoxes.h"

namespace {

// Receives the addresses the boxes hand to the system.
class AddressCatcher : public QObject {
    Q_OBJECT
public:
    std::vector<QUrl> opened;

public slots:
    void open(const QUrl& address) { opened.push_back(address); }
};

QMessageBox* shownBox() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) return box;
    return nullptr;
}

QAbstractButton* buttonOf(QMessageBox* box, const QString& text) {
    for (QAbstractButton* button : box->buttons())
        if (button->text() == text) return button;
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
}

class ReleaseAlertBoxesTest : public testing::Test {
protected:
    void SetUp() override {
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
        window.show();
    }
    void TearDown() override {
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        TestBundle::reset();
    }

    QWidget window;
    AddressCatcher catcher;
    ReleaseAlertBoxes boxes{[this] { return &window; }};
};

TEST_F(ReleaseAlertBoxesTest, ShowsTheAlertAndReportsTheChosenButton) {
    struct Case {
        const char* name;
        ReleaseAlerts::Alert alert;
        std::function<void(QMessageBox*)> act;
        std::size_t expected;
    };
    const Case cases[] = {
        {"default button by Return",
         {"Tarnwick 1.5 is available", "", {"Download update", "Later"}},
         [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); }, 0},
        {"Escape is the last button",
         {"Tarnwick 1.5 is available", "", {"Download update", "Later"}},
         [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); }, 1},
        {"a click",
         {"Couldn’t check for updates.", "The release feed answered with status 404.", {"OK"}},
         [](QMessageBox* box) { buttonOf(box, QStringLiteral("OK"))->click(); }, 0},
        {"gone unanswered with its window: the last button",
         {"Tarnwick 1.5 is available", "", {"Download update", "Later"}},
         [](QMessageBox* box) { delete box; }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<std::size_t> answer;
        boxes.present(c.alert, [&](std::size_t button) { answer = button; });
        QMessageBox* box = shownBox();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->parentWidget(), &window);
        EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
        EXPECT_EQ(box->text().toStdString(), c.alert.message);
        EXPECT_EQ(box->informativeText().toStdString(), c.alert.detail);
        EXPECT_EQ(box->defaultButton()->text().toStdString(), c.alert.buttons.front());
        EXPECT_FALSE(answer.has_value());

        c.act(box);
        ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }));
        EXPECT_EQ(*answer, c.expected);
        EXPECT_EQ(shownBox(), nullptr);
    }
}

TEST_F(ReleaseAlertBoxesTest, DownloadUpdateOpensTheInstallerFromAManualCheck) {
    LoopbackServer server([](const LoopbackServer::Request&) {
        return LoopbackServer::Reply{.body = R"({"version": "1.5", "build": 120, "installer": "Tarnwick-1.5.dmg"})"};
    });
    TestBundle::make(TestBundle::textEntry("TarnwickReleaseFeed", server.url("/release/feed.json")) +
                     TestBundle::textEntry("CFBundleVersion", "119"));
    ReleaseStatus status(std::make_shared<MemoryPreferences>(),
                         std::make_shared<ReleaseAlertBoxes>([this] { return &window; }));

    status.check(true);
    ASSERT_TRUE(QTest::qWaitFor([] { return shownBox() != nullptr; }, 30000));
    EXPECT_EQ(shownBox()->text(), QStringLiteral("Tarnwick 1.5 is available"));
    buttonOf(shownBox(), QStringLiteral("Download update"))->click();

    ASSERT_TRUE(QTest::qWaitFor([&] { return !status.checking(); }));
    EXPECT_THAT(catcher.opened, testing::ElementsAre(QUrl(QString::fromStdString(
                                    server.url("/release/Tarnwick-1.5.dmg")))));
}

}  // namespace

#include "ReleaseAlertBoxesTest.moc"
