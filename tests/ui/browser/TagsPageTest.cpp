/*
 * Drives the browser's tags page over a real repository with two bare remotes, using clicks and
 * hovers, then checks both the widgets and what git reports afterwards. TaggedRepository builds
 * the four-tag fixture, and remoteTags and localTags parse git's output so a test can compare what
 * each remote publishes with what is kept locally. TagsPageTest::show opens the repository on the
 * tags tab and waits for background work to finish, and offered calls TagList::remotesFor with the
 * workspace's current toolbar state and published tags. One table-driven test checks remotesFor by
 * itself, with no widgets.
 */
#include <QPushButton>

#include "support/qt/QtPrinters.h"
#include "support/qt/Screenshot.h"
#include "ui/browser/BrowserFixture.h"
#include "ui/kit/TextRowDelegate.h"
#include "ui/browser/TagList.h"
#include "ui/kit/Tooltip.h"

namespace {

using Names = std::vector<std::string>;
using TagMap = std::map<std::string, std::string>;

// A clone of the bare "origin" with a second bare remote "upstream" (main
// pushed to both), and four tags, in reference-name order:
//   tree-tag  lightweight, of the tip's tree (no commit)
//   v0.9      annotated "Old release" on the first commit, published to origin only
//   v1.0      annotated "First release" on the tip
//   v1.1      lightweight on the tip
struct TaggedRepository {
    FixtureRepository origin = FixtureRepository::createBare("main", "origin.git");
    FixtureRepository upstream = FixtureRepository::createBare("main", "upstream.git");
    FixtureRepository repo = FixtureRepository::publishedClone(origin);
    // Member initializers run before the constructor body, so this is the clone's only commit, the
    // one v0.9 will tag.
    std::string first = repo.head();

    TaggedRepository() {
        repo.addRemote("upstream", upstream.url());
        // Upstream gets main before any tag exists, so no tag reaches it here.
        repo.git({"push", "-q", "upstream", "main"});
        repo.git({"tag", "-a", "-m", "Old release", "v0.9"});
        // v0.9 is tagged before the second commit, so it names the first commit, and it is pushed
        // only to origin.
        repo.git({"push", "-q", "origin", "v0.9"});
        repo.commitFile("file", "2\n", "Second");
        repo.git({"tag", "-a", "-m", "First release", "v1.0"});
        repo.git({"tag", "v1.1"});
        // HEAD^{tree} names the tip's tree object, so tree-tag points at no commit.
        repo.git({"tag", "tree-tag", "HEAD^{tree}"});
    }
};

// Tag name to object as `git ls-remote --tags` shows a remote's tags.
TagMap remoteTags(const FixtureRepository& remote) {
    TagMap tags;
    const std::string out = remote.git({"ls-remote", "--tags", remote.url()});
    std::size_t start = 0;
    // Only lines that end in a newline are read, and each is split at its tab into object and
    // reference, e.g. "abc<TAB>refs/tags/v1.0" gives tags["v1.0"] = "abc".
    for (std::size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = out.substr(start, end - start);
        const auto tab = line.find('\t');
        const std::string reference = line.substr(tab + 1);
        // For an annotated tag, ls-remote also lists a peeled line with the commit it points to.
        // Skipping it keeps the tag object's own ID, which matches what revParse of the tag name
        // gives.
        if (reference.ends_with("^{}")) continue;
        // Drops the "refs/tags/" prefix, so "refs/tags/v0.9" is stored as "v0.9".
        tags[reference.substr(std::string("refs/tags/").size())] = line.substr(0, tab);
    }
    return tags;
}

// Tag names one per line, in the order `git tag` prints them.
Names localTags(const FixtureRepository& repo) {
    Names names;
    const std::string out = repo.git({"tag"});
    std::size_t start = 0;
    for (std::size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1)
        names.push_back(out.substr(start, end - start));
    return names;
}

class TagsPageTest : public BrowserTest {
public:
    void show(const FixtureRepository& repository,
              std::shared_ptr<WorkspaceBackend> backend = std::make_shared<GitWorkspaceBackend>()) {
        // The default backend is the real git one; a test that needs to hold calls passes a fake.
        open(repository, std::move(backend));
        browser()->setTab(BrowserTab::tags);
        // The published tags are read as the page is shown.
        ASSERT_TRUE(settle());
    }
    TagList& page() const { return *browser()->tagList(); }
    // For a name that is not listed, indexOf gives an invalid index, whose row is -1. The deleting
    // test relies on this.
    int rowOf(const std::string& name) const { return page().model().indexOf(name).row(); }
    // The remotes the row of `name` offers now.
    Names offered(const std::string& name) const {
        return TagList::remotesFor(page().model().tag(page().model().indexOf(name)),
                                   workspace->toolbarState(), workspace->publishedTags());
    }

    TaggedRepository tagged;
    // Declared after tagged, so it binds to a member that is already built.
    const FixtureRepository& repo = tagged.repo;
};

TEST_F(TagsPageTest, AClickRevealsTheTaggedCommitAndATagOfATreeRevealsNothing) {
    show(repo);
    Names rows;
    for (const auto& tag : page().model().rows()) rows.push_back(tag.name);
    // Rows follow reference-name order, so tree-tag comes first.
    EXPECT_EQ(rows, (Names{"tree-tag", "v0.9", "v1.0", "v1.1"}));
    // A tag of a tree has no commit to reveal, so its row is not enabled.
    EXPECT_FALSE(page().model().flags(page().model().index(rowOf("tree-tag"))) &
                 Qt::ItemIsEnabled);
    EXPECT_FALSE(page().emptyLine()->isVisibleTo(&page()));
    // One line a tag: no room for a caption it does not have.
    EXPECT_LT(page().view()->visualRect(page().model().indexOf("v1.0")).height(),
              2 * QFontMetrics(page().view()->font()).height());

    clickRow(page(), rowOf("v0.9"));
    EXPECT_EQ(browser()->selectedTag(), "v0.9");
    // The commit view follows the selection asynchronously, so the test polls until the first
    // commit is selected.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return view->selectedCommit() && view->selectedCommit()->id == tagged.first; }));
    // Hovering v1.0 puts that row in its hovered state for the screenshot.
    hoverRow(page(), rowOf("v1.0"));
    saveScreenScreenshot(QStringLiteral("tags-page"));

    // A click on the disabled row must leave the tag and the commit selected before it.
    clickRow(page(), rowOf("tree-tag"));
    EXPECT_EQ(browser()->selectedTag(), "v0.9");
    EXPECT_EQ(view->selectedCommit()->id, tagged.first);
}

TEST(TagRemotes, OffersEveryRemoteButThoseHoldingTheSameObject) {
    const Git::Tag tag{.objectID = "aaa", .annotation = {}, .name = "v1", .target = "ccc"};
    Git::ToolbarState state;
    state.remotes = {"origin", "upstream"};
    struct Case {
        const char* name;
        std::optional<Git::ToolbarState> state;
        std::map<std::string, TagMap> published;
        Names offered;
    };
    // Each remote in the toolbar state's order is offered unless its published map has the same
    // name with the same object. A different object under "v1", or "aaa" under another name, still
    // offers origin. With no toolbar state, nothing is offered.
    const std::vector<Case> cases{
        {"nothing read yet", state, {}, {"origin", "upstream"}},
        {"origin holds it", state, {{"origin", {{"v1", "aaa"}}}}, {"upstream"}},
        {"origin holds another object", state, {{"origin", {{"v1", "bbb"}}}},
         {"origin", "upstream"}},
        {"origin holds other tags", state, {{"origin", {{"v2", "aaa"}}}}, {"origin", "upstream"}},
        {"both hold it", state, {{"origin", {{"v1", "aaa"}}}, {"upstream", {{"v1", "aaa"}}}}, {}},
        {"toolbar state unread", std::nullopt, {}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TagList::remotesFor(tag, c.state, c.published), c.offered) << c.name;
}

TEST_F(TagsPageTest, PublishingPushesToARemoteThatLacksTheTag) {
    show(repo);
    // The fixture pushed v0.9 to origin, and this was read when the page was shown.
    EXPECT_EQ(workspace->publishedTags().at("origin").count("v0.9"), 1u);

    // Only upstream lacks v0.9: one remote is pushed to at once.
    hoverRow(page(), rowOf("v0.9"));
    QAbstractButton* push = rowButton(page(), "pushTag");
    ASSERT_TRUE(push->isVisible() && push->isEnabled());
    QTest::mouseClick(push, Qt::LeftButton);
    ASSERT_TRUE(settle());
    // With only one remote to offer, the push goes straight there and no choice opens.
    EXPECT_EQ(page().remoteChoice(), nullptr);
    EXPECT_EQ(remoteTags(tagged.upstream), (TagMap{{"v0.9", repo.revParse("v0.9")}}));
    // Every remote holds it now: no push button, the delete button still.
    hoverRow(page(), rowOf("v1.1"));
    // Moving the hover away and back shows v0.9's buttons again, now that the push has finished.
    hoverRow(page(), rowOf("v0.9"));
    EXPECT_FALSE(rowButton(page(), "pushTag")->isVisible());
    EXPECT_TRUE(rowButton(page(), "deleteTag")->isVisible());

    // Both lack v1.0: the remotes are offered in their order.
    hoverRow(page(), rowOf("v1.0"));
    QTest::mouseClick(rowButton(page(), "pushTag"), Qt::LeftButton);
    QWidget* choice = page().remoteChoice();
    ASSERT_NE(choice, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return choice->isVisible(); }));
    Names titles;
    for (auto* button : choice->findChildren<QPushButton*>())
        titles.push_back(button->text().toStdString());
    EXPECT_EQ(titles, (Names{"origin", "upstream"}));
    // While they are offered the push button keeps its row, alone.
    EXPECT_TRUE(page().rowActions().pinned());
    EXPECT_FALSE(rowButton(page(), "deleteTag")->isVisible());
    saveScreenScreenshot(QStringLiteral("tags-page-remote-choice"));
    // The first button is origin, by the order checked above.
    choice->findChildren<QPushButton*>().front()->click();
    ASSERT_TRUE(settle());

    EXPECT_EQ(remoteTags(tagged.origin).at("v1.0"), repo.revParse("v1.0"));
    EXPECT_EQ(remoteTags(tagged.upstream).count("v1.0"), 0u);
    // Only upstream still lacks v1.0, so it is the only remote left to offer.
    EXPECT_EQ(offered("v1.0"), Names{"upstream"});
    EXPECT_FALSE(page().rowActions().pinned());
    // Neither push left an error in the toolbar.
    EXPECT_EQ(workspace->toolbarError(), std::nullopt);
}

TEST_F(TagsPageTest, DeletingRemovesOnlyTheLocalTagAndOnlyWhenConfirmed) {
    show(repo);
    const auto before = localTags(repo);
    // Return is never the destructive answer.
    for (const char* answerTitle : {"Cancel", "Return", "Delete"}) {
        SCOPED_TRACE(answerTitle);
        hoverRow(page(), rowOf("v0.9"));
        QTest::mouseClick(rowButton(page(), "deleteTag"), Qt::LeftButton);
        QPointer<QMessageBox> alert = page().deleteAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->text(), QStringLiteral("Delete local tag “v0.9”?"));
        EXPECT_EQ(alert->informativeText(),
                  QStringLiteral("The commit and any remote copies of this tag will be kept."));
        if (std::string_view(answerTitle) == "Return") {
            QTest::keyClick(alert, Qt::Key_Return);
            // A QPointer turns null once the alert is destroyed, which shows that Return closed
            // it.
            ASSERT_TRUE(QTest::qWaitFor([&] { return alert.isNull(); }));
        } else {
            answer(alert, QString::fromUtf8(answerTitle));
        }
        ASSERT_TRUE(settle());
        if (std::string_view(answerTitle) != "Delete") {
            // Only Cancel and Return are checked for unchanged tags, since Delete is expected to
            // remove v0.9.
            EXPECT_EQ(localTags(repo), before);
        }
    }
    EXPECT_EQ(localTags(repo), (Names{"tree-tag", "v1.0", "v1.1"}));
    // The deletion is local only: origin still publishes v0.9.
    EXPECT_EQ(remoteTags(tagged.origin).count("v0.9"), 1u);
    EXPECT_EQ(rowOf("v0.9"), -1);
}

TEST_F(TagsPageTest, ANameThatIsNotUtf8IsShownDecodedAndActedOnAsGitsBytes) {
    // A lone 0xE9 byte, which is not valid UTF-8.
    const std::string name = "caf\xE9";
    // update-ref writes the reference with the raw bytes in its name.
    repo.git({"update-ref", "refs/tags/" + name, repo.head()});
    // With only origin left, pushing needs no choice of remote.
    repo.git({"remote", "remove", "upstream"});
    show(repo);
    const int row = rowOf(name);
    ASSERT_GE(row, 0);
    // The shown name has the replacement character where the bad byte was, while git is still
    // given the original bytes.
    EXPECT_EQ(page().model().index(row).data().toString(), QStringLiteral("caf\uFFFD"));

    hoverRow(page(), row);
    QTest::mouseClick(rowButton(page(), "pushTag"), Qt::LeftButton);
    ASSERT_TRUE(settle());
    // The pushed reference carries the raw byte name, so it can be looked up by the same
    // std::string.
    EXPECT_EQ(remoteTags(tagged.origin).at(name), repo.head());

    hoverRow(page(), rowOf(name));
    QTest::mouseClick(rowButton(page(), "deleteTag"), Qt::LeftButton);
    answer(page().deleteAlert(), QStringLiteral("Delete"));
    ASSERT_TRUE(settle());
    // Only the byte-named tag is gone; the four fixture tags remain.
    EXPECT_EQ(localTags(repo), (Names{"tree-tag", "v0.9", "v1.0", "v1.1"}));
    EXPECT_EQ(workspace->toolbarError(), std::nullopt);
}

TEST_F(TagsPageTest, UntilTheToolbarStateIsReadNoRemoteIsOfferedAndDeletingWaits) {
    auto backend = useFake();
    show(repo, backend);
    // The next toolbar-state read is held, so the refresh below stays unfinished until proceed.
    backend->hold("toolbarState");
    workspace->refresh();
    auto reading = backend->take("toolbarState", repo.repository());
    ASSERT_TRUE(reading);

    hoverRow(page(), rowOf("v1.0"));
    // With no toolbar state, remotesFor offers no remote, so there is no push button.
    EXPECT_FALSE(rowButton(page(), "pushTag")->isVisible());
    EXPECT_TRUE(rowButton(page(), "deleteTag")->isVisible());
    // Delete is shown but waits, disabled, for the held read.
    EXPECT_FALSE(rowButton(page(), "deleteTag")->isEnabled());

    // Letting the held read finish gives the page its remotes back.
    reading->proceed();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(rowButton(page(), "pushTag")->isVisible());
    EXPECT_TRUE(rowButton(page(), "pushTag")->isEnabled());
    EXPECT_TRUE(rowButton(page(), "deleteTag")->isEnabled());
    // The refresh read the remotes' tags again.
    const auto calls = backend->log();
    // rfind(prefix, 0) == 0 counts the logged calls that start with "badge.publishedTags".
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const std::string& call) {
                                return call.rfind("badge.publishedTags", 0) == 0;
                            }),
              4);
}

TEST_F(TagsPageTest, AnAnnotatedTagTellsItsAnnotationAndAnyTagItsCutName) {
    // A lightweight tag whose 80-character name is too long for its row.
    repo.git({"tag", std::string(80, 'x')});
    // An annotation shows as git's messages do: its lines kept, its other
    // controls as escapes.
    repo.git({"tag", "-a", "-m", "Fix \u202Eit\n\nC:\\dir", "v2"});
    show(repo);
    const auto tooltip = [&](const std::string& name) {
        const QModelIndex index = page().model().indexOf(name);
        const QRect rect = page().view()->visualRect(index);
        auto* delegate = static_cast<TextRowDelegate*>(page().view()->itemDelegate());
        // Asks the row's delegate for its tooltips over the row's rect and takes the first one's
        // text.
        return delegate->itemTooltips(*page().view(), index, rect).front().content.text;
    };
    // An annotated tag gives its name, a newline, then its annotation.
    EXPECT_EQ(tooltip("v1.0"), QStringLiteral("v1.0\nFirst release"));
    // A short lightweight tag has nothing to add, so its tooltip text is empty.
    EXPECT_EQ(tooltip("v1.1"), QString());
    EXPECT_EQ(tooltip("v2"), QStringLiteral("v2\nFix \\u202Eit\n\nC:\\dir"));
    // The long name gets its full text in the tooltip, where the row may cut it.
    EXPECT_EQ(tooltip(std::string(80, 'x')), QString(80, QLatin1Char('x')));
}

}  // namespace
