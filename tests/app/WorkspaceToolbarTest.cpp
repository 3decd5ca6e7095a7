/*
 * Tests the workspace's toolbar logic: when a push is offered, when a saved stash conflict still
 * counts, how published tags are read per remote, and how toolbar actions run, fail, get dropped
 * or stop. Tests on WorkspaceTest script a fake backend: respond sets an answer, hold keeps a call
 * waiting, take hands a held call to the test, and proceed releases it. Tests on GitWorkspaceTest
 * work on real repositories built with FixtureRepository. settle waits for background work, and is
 * given 1 where one held call is meant to stay waiting.
 */
#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <thread>

#include "WorkspaceTesting.h"
#include "git/operations/StashConflict.h"
#include "support/FixtureRepository.h"
#include "support/LoopbackServer.h"

namespace {

using Branch = RepositoryBranches::Branch;

// ----- canPush, over readings the test gives

// Where the reading of the branches stands when canPush is asked.
enum class BranchesReading {
    // The reading has finished, whether with branches or with a failure.
    ended,
    // Still held in the fake backend, so no branches have arrived yet.
    running,
    // Ended once, and running again for a later refresh, as after a push,
    // which leaves the tip where it was: the counts read before are stale.
    runningAgain,
};

// One row of the canPush table; expected is the answer canPush must give for that row.
struct PushState {
    const char* name;
    std::optional<std::vector<Branch>> branches;  // none: the reading failed
    BranchesReading reading = BranchesReading::ended;
    // False makes the toolbarState reading fail, so the workspace has no toolbar state to compare
    // branches against.
    bool toolbarStateRead = true;
    bool expected = false;
};

// googletest calls this to print the parameter, so a failing row shows its name instead of raw
// bytes.
void PrintTo(const PushState& state, std::ostream* out) {
    *out << state.name;
}

class CanPush : public WorkspaceTest, public testing::WithParamInterface<PushState> {};

// Across the rows, canPush is true only when the first current branch has the toolbar's tip "t"
// and has outgoing commits or needs publishing, the branch reading of the latest refresh has
// finished, and a toolbar state was read.
TEST_P(CanPush, OnlyForTheCheckedOutBranchAsTheToolbarSawIt) {
    const PushState& state = GetParam();
    answerBadgesAtOnce();
    answerReadingsAtOnce("t");  // toolbar state: branch "main" at tip "t"
    if (state.branches)
        backend->respond("branches", [&](const Repository&) -> std::any {
            return RepositoryBranches{.local = *state.branches};
        });
    else
        backend->respond("branches", FakeWorkspaceBackend::failing("fatal: broken"));
    // Held before the first refresh, so the branch reading never answers during the test.
    if (state.reading == BranchesReading::running) backend->hold("branches");
    if (!state.toolbarStateRead)
        backend->respond("toolbarState", FakeWorkspaceBackend::failing("fatal: broken"));

    makeWorkspace({a}, a).refresh();
    // The first refresh completes, so counts are known. Then the next branch reading is held and a
    // second refresh starts, leaving only the counts from before, which must not allow a push.
    if (state.reading == BranchesReading::runningAgain) {
        ASSERT_TRUE(settle());
        backend->hold("branches");
        workspace->refresh();
    }
    // One branch reading stays held in both running cases, so settle waits for everything but it.
    ASSERT_TRUE(settle(state.reading == BranchesReading::ended ? 0 : 1));
    // Guards the row itself: without the expected toolbar state, the canPush check would test a
    // different case.
    ASSERT_EQ(workspace->toolbarState().has_value(), state.toolbarStateRead);
    EXPECT_EQ(workspace->canPush(), state.expected);
}

// The current "main" at the toolbar's tip with two outgoing commits: the one branch that allows a
// push on its own.
const Branch ahead{.tip = "t", .name = "main", .isCurrent = true, .outgoing = 2};

// In "FirstCurrentMatchCounts" an in-step current "main" listed before `ahead` gives false, so
// only the first current branch is weighed; "AnotherTip" fails because its tip "u" is not the
// toolbar's "t". The last lambda names each instance after its row.
INSTANTIATE_TEST_SUITE_P(
    Table, CanPush,
    testing::Values(
        PushState{"OutgoingCommits", std::vector{ahead}, BranchesReading::ended, true, true},
        PushState{"Unpublished",
                  std::vector<Branch>{
                      {.tip = "t", .name = "main", .isCurrent = true, .needsPublishing = true}},
                  BranchesReading::ended, true, true},
        PushState{"InStep", std::vector<Branch>{{.tip = "t", .name = "main", .isCurrent = true}},
                  BranchesReading::ended, true, false},
        PushState{"FirstCurrentMatchCounts",
                  std::vector<Branch>{{.tip = "t", .name = "main", .isCurrent = true}, ahead},
                  BranchesReading::ended, true, false},
        PushState{
            "AnotherTip",
            std::vector<Branch>{{.tip = "u", .name = "main", .isCurrent = true, .outgoing = 2}},
            BranchesReading::ended, true, false},
        PushState{"NotCheckedOut", std::vector<Branch>{{.tip = "t", .name = "main", .outgoing = 2}},
                  BranchesReading::ended, true, false},
        PushState{"BranchesFailed", std::nullopt, BranchesReading::ended, true, false},
        PushState{"BranchesLoading", std::vector{ahead}, BranchesReading::running, true, false},
        PushState{"BranchesOfTheRefreshBefore", std::vector{ahead}, BranchesReading::runningAgain,
                  true, false},
        PushState{"NoToolbarState", std::vector{ahead}, BranchesReading::ended, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ----- saved stash conflicts

Git::StashConflict conflictOn(const Repository& repository, const std::string& branch,
                              const std::string& tip) {
    // The stash id, message and index line are fixed, so two records made here differ only by
    // branch and tip.
    return Git::StashConflict(repository.path, branch, tip, "stash-id", "WIP",
                              {"100644 abc 1\ta.txt"});
}

// The stored record must match the toolbar state's branch "main" and tip "t"; a record that does
// not match, or does not decode, is ignored but left in the preferences.
TEST_F(WorkspaceTest, ASavedStashConflictCountsOnlyOnTheBranchAndTipItWasRecordedOn) {
    struct Case {
        const char* name;
        std::optional<QByteArray> stored;
        bool found;
    };
    // Encodes a record the same way the workspace reads it back from the preferences.
    const auto encoded = [&](const std::string& branch, const std::string& tip) {
        return QByteArray::fromStdString(Git::encodeStashConflict(conflictOn(a, branch, tip)));
    };
    const Case cases[] = {
        {"same branch and tip", encoded("main", "t"), true},
        {"another tip", encoded("main", "s"), false},
        {"another branch", encoded("topic", "t"), false},
        {"not a record", QByteArray("{\"path\": 5}"), false},
        {"nothing stored", std::nullopt, false},
    };
    answerBadgesAtOnce();
    answerReadingsAtOnce("t");
    // A matching record is already stored, yet with no toolbar state read yet the workspace offers
    // nothing.
    preferences->setValue(Workspace::stashConflictKey(a), encoded("main", "t"));
    makeWorkspace({a}, a);
    EXPECT_FALSE(workspace->savedStashConflict(a));  // no toolbar state yet
    workspace->refresh();
    ASSERT_TRUE(settle());

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removed first, so the "nothing stored" case really has no key left over from the case
        // before it.
        preferences->remove(Workspace::stashConflictKey(a));
        if (c.stored) preferences->setValue(Workspace::stashConflictKey(a), *c.stored);

        const auto found = workspace->savedStashConflict(a);
        EXPECT_EQ(found.has_value(), c.found);
        if (c.found) {
            EXPECT_EQ(*found, conflictOn(a, "main", "t"));
        }
        // A record that does not count now stays stored.
        EXPECT_EQ(preferences->value(Workspace::stashConflictKey(a)).isValid(),
                  c.stored.has_value());
    }
}

// Each repository holds a record under its own key. Finishing the resolution for a removes only
// a's key, even though the stored "{}" is not a full record, so removal does not compare the
// stored contents.
TEST_F(WorkspaceTest, FinishingAStashResolutionForgetsOnlyItsRecord) {
    makeWorkspace({a, b}, a);
    preferences->setValue(Workspace::stashConflictKey(a), QByteArray("{}"));
    preferences->setValue(Workspace::stashConflictKey(b), QByteArray("{}"));

    workspace->finishStashResolution(conflictOn(a, "main", "t"));

    EXPECT_FALSE(preferences->value(Workspace::stashConflictKey(a)).isValid());
    EXPECT_TRUE(preferences->value(Workspace::stashConflictKey(b)).isValid());
    // The removal is done on the spot: no background job is left running.
    EXPECT_EQ(Background::jobsInFlight(), 0);
}

// ----- published tags, over real remotes

using PublishedTags = GitWorkspaceTest;
using TagMap = std::map<std::string, std::string>;

// A clone of a bare "origin" with the tags v0 and v1 pushed there, and a
// second remote "backup" that has only v1.
struct TaggedClone {
    // The commit comes first, so every tag points at the head. main, v0 and v1 go to origin,
    // backup gets only v1, and v2 is never pushed, so it must appear under no remote.
    TaggedClone() {
        local.commitFile("a.txt", "one\n", "one");
        local.git({"tag", "v0"});
        local.git({"tag", "v1"});
        local.git({"push", "origin", "HEAD:refs/heads/main", "v0", "v1"});
        local.addRemote("backup", backup.url());
        local.git({"push", "backup", "v1"});
        local.git({"tag", "v2"});  // local only
    }
    // Members are built in declaration order, so origin exists before local clones it, and backup
    // exists before the constructor body adds it as a remote.
    FixtureRepository origin = FixtureRepository::createBare();
    FixtureRepository backup = FixtureRepository::createBare("main", "backup.git");
    FixtureRepository local = FixtureRepository::cloneOf(origin);
};

// Each remote maps tag names to object ids. The second read lists the remotes in the other order:
// origin's map is replaced, dropping the deleted v0, while backup's failed read keeps its old v1.
// An empty list finishes at once.
TEST_F(PublishedTags, EachReadReplacesItsRemoteAndAFailedOneKeepsWhatWasKnown) {
    const TaggedClone clone;
    const std::string head = clone.local.head();
    loaded({clone.local.repository()}, clone.local.repository());

    int finished = 0;
    workspace->readPublishedTags({"origin", "backup"}, nullptr, [&] { ++finished; });
    ASSERT_TRUE(settle());
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(workspace->publishedTags(),
              (std::map<std::string, TagMap>{{"origin", {{"v0", head}, {"v1", head}}},
                                             {"backup", {{"v1", head}}}}));

    clone.origin.git({"tag", "-d", "v0"});
    // Points backup at a folder that does not exist, so reading that remote fails.
    clone.local.git({"remote", "set-url", "backup", clone.local.path().string() + "/missing"});
    workspace->readPublishedTags({"backup", "origin"}, nullptr, [&] { ++finished; });
    ASSERT_TRUE(settle());
    EXPECT_EQ(finished, 2);
    EXPECT_EQ(
        workspace->publishedTags(),
        (std::map<std::string, TagMap>{{"origin", {{"v1", head}}}, {"backup", {{"v1", head}}}}));

    workspace->readPublishedTags({}, nullptr, [&] { ++finished; });
    // Checked without settling: with no remotes the callback runs before readPublishedTags
    // returns, and no job is started.
    EXPECT_EQ(finished, 3);
    EXPECT_EQ(Background::jobsInFlight(), 0);
}

// The reading for the first repository is held while another repository is selected. When it is
// released, the callback still runs, but its tags are dropped, and the backend saw only one
// reading call.
TEST_F(PublishedTags, ReadingStopsWhenAnotherRepositoryBecomesActive) {
    const TaggedClone clone;
    const auto other = FixtureRepository::create("main", "other");
    loaded({clone.local.repository(), other.repository()}, clone.local.repository());
    backend->hold("badge.publishedTags");

    bool finished = false;
    workspace->readPublishedTags({"origin", "backup"}, nullptr, [&] { finished = true; });
    const auto reading = backend->take("badge.publishedTags", clone.local.repository());
    ASSERT_TRUE(reading);
    workspace->select(other.repository());
    reading->proceed();
    ASSERT_TRUE(settle());

    EXPECT_TRUE(finished);
    EXPECT_TRUE(workspace->publishedTags().empty());
    EXPECT_EQ(callsOf({"badge.publishedTags"}).size(), 1u);
}

// The context dies before the held reading is released, so the callback never runs and no tags are
// stored.
TEST_F(PublishedTags, DestroyingTheContextCancelsTheReading) {
    const TaggedClone clone;
    loaded({clone.local.repository()}, clone.local.repository());
    backend->hold("badge.publishedTags");

    auto context = std::make_unique<QObject>();
    bool finished = false;
    workspace->readPublishedTags({"origin"}, context.get(), [&] { finished = true; });
    const auto reading = backend->take("badge.publishedTags", clone.local.repository());
    ASSERT_TRUE(reading);
    context.reset();
    reading->proceed();
    ASSERT_TRUE(settle());

    EXPECT_FALSE(finished);
    EXPECT_TRUE(workspace->publishedTags().empty());
}

}  // namespace

namespace {

// ----- toolbar actions over real repositories

using ToolbarActions = GitWorkspaceTest;

// Undo moves the head back to the parent and records the undone commit, which redoCommit offers
// while the head stays at that parent. Redo returns to the undone commit and clears the offer. A
// commit made on top hides the offer, and a soft reset back to the parent shows it again, so the
// record is kept and compared with the current tip.
TEST_F(ToolbarActions, RedoOffersTheUndoneCommitWhileTheBranchStaysWhereUndoLeftIt) {
    const auto fixture = FixtureRepository::create();
    const std::string parent = fixture.commitFile("a.txt", "one\n", "one");
    const std::string undone = fixture.commitFile("a.txt", "two\n", "two");
    loaded({fixture.repository()}, fixture.repository());
    EXPECT_FALSE(workspace->redoCommit());

    workspace->runToolbar(Git::Undo{});
    // Busy as soon as the action starts, before any background work has finished.
    EXPECT_TRUE(workspace->toolbarBusy());
    ASSERT_TRUE(settle());
    EXPECT_FALSE(workspace->toolbarBusy());
    EXPECT_EQ(fixture.head(), parent);
    EXPECT_EQ(workspace->redoCommit(), undone);

    workspace->runToolbar(Git::Redo{undone});
    ASSERT_TRUE(settle());
    EXPECT_EQ(fixture.head(), undone);
    EXPECT_FALSE(workspace->redoCommit());

    workspace->runToolbar(Git::Undo{});
    ASSERT_TRUE(settle());
    ASSERT_EQ(workspace->redoCommit(), undone);
    fixture.commitFile("b.txt", "new\n", "elsewhere");
    workspace->refresh();
    ASSERT_TRUE(settle());
    EXPECT_FALSE(workspace->redoCommit());
    // The record stays: back at the parent, it counts again.
    fixture.git({"reset", "--soft", parent});
    workspace->refresh();
    ASSERT_TRUE(settle());
    EXPECT_EQ(workspace->redoCommit(), undone);
}

#if defined(__linux__)
// The session and state of every process with its command line, read while
// processes come and go: one that ends on the way is left out.
struct ProcessEntry {
    // The raw cmdline file, with arguments separated by NUL bytes; a substring search still finds
    // text inside one argument.
    std::string commandLine;
    // The whole stat line, which is also what a failure prints for each process left over.
    std::string stat;
    long session = 0;
    bool running = false;  // neither a zombie nor dead
};

// Entries under /proc that are not processes, and processes that end before their files are read,
// give a stat with no ')' and are skipped. The command name sits in parentheses and may itself
// hold spaces or ')', so parsing starts after the last ')'. For "1234 (git remote-http) S 1200
// 1234 1234 …" the fields read are state S, parent 1200, group 1234 and session 1234.
std::vector<ProcessEntry> processes() {
    const auto read = [](const std::filesystem::path& path) {
        try {
            std::ifstream file(path, std::ios::binary);
            // A file that cannot be opened yields an empty string, because ifstream reports
            // failure through its state by default; the catch covers any exception thrown while
            // reading.
            return std::string((std::istreambuf_iterator<char>(file)), {});
        } catch (const std::exception&) {
            return std::string();
        }
    };
    std::vector<ProcessEntry> found;
    std::error_code error;
    // The error_code overloads end the walk quietly if /proc cannot be read, instead of throwing.
    for (std::filesystem::directory_iterator entry("/proc", error), end; !error && entry != end;
         entry.increment(error)) {
        ProcessEntry process{read(entry->path() / "cmdline"), read(entry->path() / "stat")};
        const auto name = process.stat.rfind(')');
        if (name == std::string::npos) continue;
        std::istringstream fields(process.stat.substr(name + 2));
        std::string state, parent, group;
        if (!(fields >> state >> parent >> group >> process.session)) continue;
        // In proc's state letters, Z is a zombie and X is dead.
        process.running = state != "Z" && state != "X";
        found.push_back(std::move(process));
    }
    return found;
}

// The sessions of the running processes whose command line mentions `text`.
std::set<long> sessionsMentioning(const std::string& text) {
    std::set<long> sessions;
    for (const auto& process : processes())
        if (process.running && process.commandLine.find(text) != std::string::npos)
            sessions.insert(process.session);
    return sessions;
}

// Returns stat lines rather than ids, so a failing check shows what is still running.
std::vector<std::string> runningInSessions(const std::set<long>& sessions) {
    std::vector<std::string> found;
    for (const auto& process : processes())
        if (process.running && sessions.contains(process.session)) found.push_back(process.stat);
    return found;
}

// For up to 1000 × 10 ms = 10 s, waits until the server has a request and some running process
// names its host. Stopping must then take under 5 s and leave nothing running in those sessions,
// including children that never named the host. The dropped fetch reports no error, and
// toolbarBusy stays true because the action never finishes.
TEST_F(ToolbarActions, QuittingEndsAFetchStuckOnASilentServerAndDropsItsResult) {
    // The server takes the request and never answers.
    const LoopbackServer silent([](const LoopbackServer::Request&) {
        // Ten minutes is far beyond the test's run, so the fetch stays stuck until it is stopped.
        return LoopbackServer::Reply{.delay = std::chrono::minutes(10)};
    });
    const auto fixture = FixtureRepository::create();
    fixture.commitFile("a.txt", "one\n", "one");
    fixture.addRemote("origin", silent.url("/team/tool.git"));
    loaded({fixture.repository()}, fixture.repository());

    workspace->runToolbar(Git::Fetch{});
    std::set<long> sessions;
    for (int i = 0; i < 1000 && (silent.requests().empty() || sessions.empty()); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        sessions = sessionsMentioning(silent.host());
    }
    ASSERT_FALSE(silent.requests().empty());
    ASSERT_FALSE(sessions.empty());
    ASSERT_FALSE(runningInSessions(sessions).empty());

    // What the application does as it quits.
    QElapsedTimer stopping;
    stopping.start();
    Background::stopAll();
    EXPECT_LT(stopping.elapsed(), 5000);
    // Compared with an empty vector, so a failure lists the stat lines of every process left over.
    EXPECT_EQ(runningInSessions(sessions), std::vector<std::string>{});

    ASSERT_TRUE(settle());
    // Dropped: the stopped fetch shows no error and ends nothing.
    EXPECT_EQ(workspace->toolbarError(), std::nullopt);
    EXPECT_TRUE(workspace->toolbarBusy());
}
#endif

// The second Undo fails because the branch moved after the shown state was read: the message is
// shown and busy clears. A soft reset back to the parent shows the earlier undo record survived
// the failure.
TEST_F(ToolbarActions, AFailedActionShowsItsMessageAndKeepsTheUndoRecord) {
    const auto fixture = FixtureRepository::create();
    const std::string parent = fixture.commitFile("a.txt", "one\n", "one");
    const std::string undone = fixture.commitFile("a.txt", "two\n", "two");
    loaded({fixture.repository()}, fixture.repository());
    workspace->runToolbar(Git::Undo{});
    ASSERT_TRUE(settle());

    fixture.commitFile("b.txt", "new\n", "made outside");  // the shown state is stale now
    workspace->runToolbar(Git::Undo{});
    ASSERT_TRUE(settle());

    EXPECT_EQ(workspace->toolbarError(),
              "The checked-out branch changed. Review the refreshed history and try again.");
    EXPECT_FALSE(workspace->toolbarBusy());
    fixture.git({"reset", "--soft", parent});
    workspace->refresh();
    ASSERT_TRUE(settle());
    EXPECT_EQ(workspace->redoCommit(), undone);
}

// Both clicks come before settling, so the second arrives while the first is still running. Only
// one perform call is made, and the branch ends on "topic".
TEST_F(ToolbarActions, ASecondClickWhileTheFirstRunsIsDropped) {
    const auto fixture = FixtureRepository::create();
    fixture.commitFile("a.txt", "one\n", "one");
    loaded({fixture.repository()}, fixture.repository());

    workspace->runToolbar(Git::CreateBranch{"topic"});
    workspace->runToolbar(Git::CreateBranch{"other"});
    ASSERT_TRUE(settle());

    EXPECT_EQ(callsOf({"perform"}).size(), 1u);
    EXPECT_EQ(fixture.git({"branch", "--show-current"}), "topic\n");
    EXPECT_FALSE(workspace->toolbarError());
}

// a.txt stashed as "stashed", then committed as "changed": popping conflicts.
FixtureRepository repositoryWithConflictingStash(const std::string& name = "repo") {
    auto fixture = FixtureRepository::create("main", name);
    fixture.commitFile("a.txt", "base\n", "base");
    fixture.write("a.txt", "stashed\n");
    fixture.git({"stash", "push", "-m", "WIP"});
    fixture.commitFile("a.txt", "changed\n", "changed");
    return fixture;
}

// Decodes the record straight from the preferences, so the checks do not depend on
// savedStashConflict.
std::optional<Git::StashConflict> storedConflict(const Preferences& preferences,
                                                 const Repository& repository) {
    const QByteArray json =
        preferences.value(Workspace::stashConflictKey(repository)).toByteArray();
    return Git::decodeStashConflict(std::string_view(json.constData(), json.size()));
}

// The pop conflicts, yet no error is shown: the resolver opens with the repository's path and the
// stash message, and the same record is stored. After the resolver closes, the record is still
// offered, and git keeps a stash whose pop conflicted, so the list is not empty.
TEST_F(ToolbarActions, AConflictedRestoreIsRecordedAndOpensTheResolverWithoutAnError) {
    const auto fixture = repositoryWithConflictingStash();
    const Repository repository = fixture.repository();
    loaded({repository}, repository);

    workspace->runToolbar(Git::Pop{});
    ASSERT_TRUE(settle());

    EXPECT_FALSE(workspace->toolbarError());
    EXPECT_FALSE(workspace->toolbarBusy());
    ASSERT_TRUE(workspace->stashResolver());
    EXPECT_EQ(workspace->stashResolver()->path, repository.path);
    EXPECT_EQ(workspace->stashResolver()->message, "WIP");
    EXPECT_EQ(storedConflict(*preferences, repository), workspace->stashResolver());
    // The resolver closed, the record is still offered while branch and tip stay.
    workspace->setStashResolver(std::nullopt);
    EXPECT_EQ(workspace->savedStashConflict(repository), storedConflict(*preferences, repository));
    EXPECT_NE(fixture.git({"stash", "list"}), "");
}

// The pop is held while another repository is selected, and settle(1) waits with it still held.
// Once it is released, the conflict is stored for the first repository, but no resolver opens, no
// error shows, no new toolbarState reading runs, and busy clears.
TEST_F(ToolbarActions, AConflictedRestoreEndingInAnotherRepositoryIsOnlyRecorded) {
    const auto fixture = repositoryWithConflictingStash("first");
    const auto other = FixtureRepository::create("main", "other");
    loaded({fixture.repository(), other.repository()}, fixture.repository());
    backend->hold("perform");

    workspace->runToolbar(Git::Pop{});
    const auto held = backend->take("perform", fixture.repository());
    ASSERT_TRUE(held);
    workspace->select(other.repository());
    ASSERT_TRUE(settle(1));
    const auto readingsBefore = callsOf({"toolbarState"});
    held->proceed();
    ASSERT_TRUE(settle());

    EXPECT_TRUE(storedConflict(*preferences, fixture.repository()));
    EXPECT_FALSE(workspace->stashResolver());
    EXPECT_FALSE(workspace->toolbarError());
    EXPECT_EQ(callsOf({"toolbarState"}), readingsBefore);
    EXPECT_FALSE(workspace->toolbarBusy());
}

// An annotated tag has its own object id. The pushed tag must be recorded under origin with that
// id, and origin's refs/tags/v1 must resolve to the same id.
TEST_F(ToolbarActions, APublishedTagIsRecordedForItsRemote) {
    const auto origin = FixtureRepository::createBare();
    const auto clone = FixtureRepository::cloneOf(origin);
    clone.commitFile("a.txt", "one\n", "one");
    clone.git({"push", "origin", "HEAD:refs/heads/main"});
    clone.git({"tag", "-a", "v1", "-m", "first"});
    loaded({clone.repository()}, clone.repository());
    // tags() is a loaded result: both its presence and its value are checked before at(0) is used.
    ASSERT_TRUE(workspace->tags() && workspace->tags()->hasValue());
    const Git::Tag tag = workspace->tags()->value().at(0);

    workspace->runToolbar(Git::PushTag{tag, "origin"});
    ASSERT_TRUE(settle());

    EXPECT_FALSE(workspace->toolbarError());
    EXPECT_EQ(workspace->publishedTags(),
              (std::map<std::string, TagMap>{{"origin", {{"v1", tag.objectID}}}}));
    EXPECT_EQ(origin.revParse("refs/tags/v1"), tag.objectID);
}

// ----- the saved conflict handed to an action, over readings the test gives

TEST_F(WorkspaceTest, AnActionReceivesTheSavedConflictOnlyWhileBranchAndTipMatch) {
    // With tip "t" the stored record matches the toolbar state, so perform is passed the saved
    // stash id. With "s" it does not match, so the call carries no saved conflict. Each setValue
    // replaces the record from the pass before.
    answerBadgesAtOnce();
    answerReadingsAtOnce("t");  // branch "main" at tip "t"
    // An empty answer lets the pull succeed without running git.
    backend->respond("perform", [](const Repository&) -> std::any { return std::monostate{}; });
    makeWorkspace({a}, a).refresh();
    ASSERT_TRUE(settle());

    for (const std::string tip : {"t", "s"}) {
        preferences->setValue(
            Workspace::stashConflictKey(a),
            QByteArray::fromStdString(Git::encodeStashConflict(conflictOn(a, "main", tip))));
        workspace->runToolbar(Git::Pull{});
        ASSERT_TRUE(settle());
    }
    EXPECT_EQ(callsOf({"perform"}),
              (std::vector<std::string>{"perform " + a.path + " pull saved:stash-id",
                                        "perform " + a.path + " pull"}));
}

// Without a refresh no toolbar state exists, so runToolbar does nothing: it is not busy, and the
// backend sees no call at all.
TEST_F(WorkspaceTest, NoToolbarActionRunsBeforeTheToolbarStateIsRead) {
    makeWorkspace({a}, a);
    workspace->runToolbar(Git::Fetch{});
    EXPECT_FALSE(workspace->toolbarBusy());
    EXPECT_EQ(backend->callCount(), 0);
}

}  // namespace
