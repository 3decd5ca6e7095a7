#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QWebEnginePage>

#include "journeys/Journey.h"
#include "support/LoopbackServer.h"
#include "support/TestEnvironment.h"
#include "support/qt/TestBundle.h"
#include "ui/clone/CloneRepositorySheet.h"
#include "ui/help/TarnwickHelpView.h"
#include "ui/kit/EmptyState.h"
#include "ui/support/AboutSheet.h"
#include "ui/support/contact/ContactForm.h"
#include "ui/support/contact/ContactSheet.h"

namespace {

MATCHER_P(Says, text, "") { return arg.contains(QString::fromUtf8(text)); }

using CloneJourney = Journey;

// The bare remote cloned through the clone sheet into a folder chosen in
// the folder panel: the clone joins the list, active, as git made it.
TEST_F(CloneJourney, CloneTheBareRemoteThroughTheCloneSheet) {
    const auto remote = FixtureRepository::createBare("main", "shared.git");
    const auto repository = FixtureRepository::publishedClone(remote);
    const auto projects = TestEnvironment::makeFolder("projects");
    launch({repository.repository()}, repository.repository());
    ASSERT_TRUE(shows([&] { return repositoryRows(); }, QStringList{"clone *"}));

    ASSERT_TRUE(chooseCommand(QStringLiteral("&File"), QStringLiteral("Clone Repository…")));
    QPointer<CloneRepositorySheet> sheet;
    ASSERT_TRUE(waitUntil("the clone sheet", [&] { return (sheet = shownWindow<CloneRepositorySheet>()); }));
    // The folder of the active repository is proposed.
    EXPECT_EQ(textOf(sheet, "parentPath").toStdString(), repository.path().parent_path().string());
    ASSERT_TRUE(click(button(sheet, QStringLiteral("Remote URL"))));
    EXPECT_EQ(textOf(sheet, "addressLabel"), "Remote URL");
    ASSERT_TRUE(type(sheet->findChild<QLineEdit*>("remoteAddress"), QString::fromStdString(remote.url())));
    EXPECT_EQ(textOf(sheet, "folderName"), "shared") << "named after the remote";
    chooser->choices.push_back(FolderChoice{projects.string(), {}});
    ASSERT_TRUE(click(button(sheet, QStringLiteral("Choose…"))));
    EXPECT_EQ(textOf(sheet, "parentPath").toStdString(), projects.string());
    picture(QStringLiteral("10-clone-sheet"));
    ASSERT_TRUE(click(button(sheet, QStringLiteral("Clone"))));

    ASSERT_TRUE(waitUntil("the clone sheet closing", [&] { return !sheet || !sheet->isVisible(); }));
    EXPECT_TRUE(shows([&] { return repositoryRows(); }, QStringList{"clone", "shared *"}));
    EXPECT_TRUE(shows([&] { return headerName(); }, QString("shared")));
    EXPECT_TRUE(shows([&] { return headerBranch(); }, QString("main")));
    ASSERT_TRUE(shows([&] { return graphRows().size(); }, 1));
    EXPECT_THAT(graphRows().front(), Says("First"));
    picture(QStringLiteral("10-cloned"));

    ASSERT_TRUE(settled());
    const auto clone = projects / "shared";
    EXPECT_EQ(git(clone, {"rev-parse", "HEAD"}), remote.revParse("refs/heads/main"));
    EXPECT_EQ(git(clone, {"remote", "get-url", "origin"}), remote.url());
    EXPECT_EQ(git(clone, {"rev-parse", "--abbrev-ref", "@{upstream}"}), "origin/main");
    EXPECT_EQ(git(clone, {"status", "--porcelain"}), "");
}

// What `script` evaluates to in the page.
QVariant evaluate(QWebEnginePage* page, const QString& script) {
    auto result = std::make_shared<std::optional<QVariant>>();
    page->runJavaScript(script, [result](const QVariant& value) { *result = value; });
    if (!QTest::qWaitFor([&] { return result->has_value(); }, Journey::patience))
        ADD_FAILURE() << "the page never answered " << script.toStdString();
    return result->value_or(QVariant());
}

class HelpJourney : public Journey {
protected:
    void TearDown() override {
        Journey::TearDown();
        TestBundle::reset();
    }

    // A bundle like the built one, whose update feed is the loopback server.
    void makeBundle() {
        const auto bundle = TestBundle::make(
            TestBundle::textEntry("CFBundleShortVersionString", "1.4") +
            TestBundle::textEntry("CFBundleVersion", "212") +
            TestBundle::textEntry("TarnwickReleaseDate", "2026-01-01") +
            TestBundle::textEntry("TarnwickReleaseFeed", feed.url("/release/feed.json")));
        std::filesystem::copy(std::filesystem::path(TARNWICK_TEST_CONTACT_PAGE).parent_path(),
                              bundle / "Contents" / "Resources",
                              std::filesystem::copy_options::recursive);
    }

    static QWidget* helpWindow() {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && top->windowTitle() == QStringLiteral("Tarnwick Help")) return top;
        return nullptr;
    }

    // The installed build is the newest the feed knows.
    LoopbackServer feed{[](const LoopbackServer::Request&) {
        return LoopbackServer::Reply{.body = R"({"version": "1.4", "build": 212, "installer": "Tarnwick-1.4.dmg"})"};
    }};
};

// Help searched, the about sheet read, an update check answered by the feed,
// the contact form opened and cancelled; no repository changes.
TEST_F(HelpJourney, HelpAboutUpdatesAndContact) {
    makeBundle();
    const auto repository = FixtureRepository::create("main", "notes");
    repository.commitFile("notes.txt", "1\n", "First");
    const std::string references = git(repository, {"show-ref", "--head"});
    launch({repository.repository()}, repository.repository());

    ASSERT_TRUE(chooseCommand(QStringLiteral("&Help"), QStringLiteral("Help")));
    QPointer<QWidget> help;
    ASSERT_TRUE(waitUntil("the help window", [&] { return (help = helpWindow()); }));
    auto* guide = help->findChild<TarnwickHelpView*>();
    ASSERT_NE(guide, nullptr);
    ASSERT_TRUE(type(guide->searchField(), QStringLiteral("rename")));
    const QString topic = QStringLiteral("Browse, create and rename branches");
    ASSERT_TRUE(waitUntil("the matching topic", [&] { return rowWithText(guide->topicList(), topic).isValid(); }));
    EXPECT_FALSE(rowTexts(guide->topicList()).contains("Start here")) << rowTexts(guide->topicList()).join(", ").toStdString();
    ASSERT_TRUE(clickRow(guide->topicList(), rowWithText(guide->topicList(), topic)));
    const auto pageTitle = [&] {
        QScrollArea* page = guide->page();
        auto* title = page && page->widget() ? page->widget()->findChild<QLabel*>() : nullptr;
        return title ? title->text() : QString();
    };
    EXPECT_TRUE(shows(pageTitle, topic));
    saveScreenshot(help, QStringLiteral("11-help"));
    ASSERT_TRUE(type(guide->searchField(), QStringLiteral("zebra")));
    EXPECT_TRUE(shows([&] { return guide->noResults() && guide->noResults()->isVisible(); }, true));
    help->close();
    ASSERT_TRUE(waitUntil("the help window closing", [&] { return !help || !help->isVisible(); }));

    ASSERT_TRUE(chooseCommand(QStringLiteral("&Help"), QStringLiteral("About Tarnwick…")));
    QPointer<AboutSheet> about;
    ASSERT_TRUE(waitUntil("the about sheet", [&] { return (about = shownWindow<AboutSheet>()); }));
    EXPECT_THAT(textOf(about, "version"), Says("1.4"));
    EXPECT_FALSE(rowTexts(about->findChild<QAbstractItemView*>("releases")).isEmpty()) << "the bundle's notes";
    picture(QStringLiteral("11-about"));
    ASSERT_TRUE(click(button(about, QStringLiteral("Close"))));
    ASSERT_TRUE(waitUntil("the about sheet closing", [&] { return !about || !about->isVisible(); }));

    // The check at launch has answered; the command asks the feed again.
    ASSERT_TRUE(settled());
    const std::size_t asked = feed.requests().size();
    ASSERT_TRUE(chooseCommand(QStringLiteral("&Help"), QStringLiteral("Check for Updates…")));
    QPointer<QMessageBox> answer;
    ASSERT_TRUE(waitUntil("the answer", [&] { return (answer = shownWindow<QMessageBox>()); }));
    EXPECT_EQ(answer->text(), "Tarnwick is up to date.");
    ASSERT_GT(feed.requests().size(), asked);
    EXPECT_EQ(feed.requests().back().target, "/release/feed.json");
    ASSERT_TRUE(click(button(answer, QStringLiteral("OK"))));
    ASSERT_TRUE(waitUntil("the answer closing", [&] { return !answer || !answer->isVisible(); }));

    ASSERT_TRUE(chooseCommand(QStringLiteral("&Help"), QStringLiteral("Contact Us…")));
    QPointer<ContactSheet> contact;
    ASSERT_TRUE(waitUntil("the contact sheet", [&] { return (contact = shownWindow<ContactSheet>()); }));
    ASSERT_FALSE(contact->form()->unavailable()) << "the bundle's page";
    const auto details = [&] {
        return evaluate(contact->form()->page(), QStringLiteral("document.querySelector('#details')?.textContent ?? ''"))
            .toString();
    };
    EXPECT_TRUE(waitUntil("the form filled in", [&] { return details().startsWith("Version 1.4 (build 212)"); }));
    picture(QStringLiteral("11-contact"));
    evaluate(contact->form()->page(), QStringLiteral("document.querySelector('#cancel').click(); true"));
    ASSERT_TRUE(waitUntil("the contact sheet closing", [&] { return !contact || !contact->isVisible(); }));

    ASSERT_TRUE(settled());
    EXPECT_EQ(git(repository, {"show-ref", "--head"}), references);
    EXPECT_EQ(git(repository, {"status", "--porcelain"}), "");
}

}  // namespace
