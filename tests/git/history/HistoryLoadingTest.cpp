/*
 * Tests turning git output into history data, from parsing text to loading real repositories.
 * parseHistoryPage reads NUL-separated six-field records into Commit values and stops at the first
 * record it cannot read. parseBranchReferences splits tab-separated reference lines into tips,
 * branch names per commit, local names and a default reference. commitGraph runs git on fixture
 * repositories and returns laid-out rows with lanes, colours, tips and branch notes, plus a
 * hasMore flag. historyPosition reports a commit's index in that same row order, and each fixture
 * test builds its own repository.
 */
#include "git/history/HistoryLoading.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "git/history/LaneLayout.h"
#include "support/FixtureRepository.h"
#include "support/TestEnvironment.h"

using Commit = CommitGraph::Commit;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// Forty-character IDs made of one repeated hex digit, the length of a full object name; the
// parsers only read text, so these need not name real objects.
const std::string a(40, 'a');
const std::string b(40, 'b');
const std::string c(40, 'c');

// Turns whole seconds since the epoch into the sys_seconds that Commit::committedAt holds, so
// expected dates can be written as plain numbers.
std::chrono::sys_seconds at(long long seconds) {
    return std::chrono::sys_seconds(std::chrono::seconds(seconds));
}

// Builds one record of six NUL-terminated fields in the order the page parser reads them: ID,
// space-separated parents, the first seven characters as short ID, the decorations "HEAD -> main",
// the subject, and the commit time, "100" unless given.
std::string record(const std::string& id, const std::string& parents, const std::string& subject,
                   const std::string& time = "100") {
    using namespace std::string_literals;
    // The "s suffix makes each "\0" a one-character std::string; a plain "\0" literal would be
    // read as an empty C string and add no separator.
    return id + "\0"s + parents + "\0"s + id.substr(0, 7) + "\0"s + "HEAD -> main"s + "\0"s +
           subject + "\0"s + time + "\0"s;
}

// Reduces a parsed page to its IDs so each case can list only which records were read.
std::vector<std::string> ids(const std::vector<Commit>& commits) {
    std::vector<std::string> result;
    for (const auto& commit : commits) result.push_back(commit.id);
    return result;
}

// Finds the row for a commit by linear search and throws when it is absent, so a missing commit
// fails the test instead of dereferencing the end iterator.
const CommitGraph::Row& rowOf(const CommitGraph& graph, const std::string& id) {
    const auto row = std::find_if(graph.rows.begin(), graph.rows.end(),
                                  [&](const auto& row) { return row.id() == id; });
    if (row == graph.rows.end()) throw std::runtime_error("no row " + id);
    return *row;
}

// Concatenates each note's name, connector and other fields with nothing between them, so "f
// created from main" means the connector carries its own spaces.
std::vector<std::string> noteTexts(const CommitGraph::Row& row) {
    std::vector<std::string> texts;
    for (const auto& note : row.branchNotes()) texts.push_back(note.name + note.connector + note.other);
    return texts;
}

}  // namespace

// Fields are split only on NUL, so the tab and newline stay in the subject, "b c" gives two
// parents and an empty parent field gives none. The time "12.7" is read as 12 seconds.
TEST(HistoryPage, ReadsSixFieldsPerCommit) {
    using namespace std::string_literals;
    const auto commits = Git::parseHistoryPage(
        record(a, b + " " + c, "Merge\tit\nnow", "1767268800") + record(b, "", "", "12.7"));
    EXPECT_THAT(commits, ElementsAre(
        Commit{.id = a, .parents = {b, c}, .shortID = a.substr(0, 7), .refs = "HEAD -> main",
               .subject = "Merge\tit\nnow", .committedAt = at(1767268800)},
        Commit{.id = b, .parents = {}, .shortID = b.substr(0, 7), .refs = "HEAD -> main",
               .subject = "", .committedAt = at(12)}));
}

// A record the parser cannot read ends the page without an error, and only the records before it
// are returned. An empty ID, a time of "soon", "nan" or "", five fields, or a bare ID each stop
// reading, even when a good record follows.
TEST(HistoryPage, AMalformedRecordEndsThePage) {
    using namespace std::string_literals;
    const std::string good = record(a, b, "Good");
    const std::string second = record(b, "", "Second");
    struct Case {
        std::string output;
        std::vector<std::string> read;
    };
    const std::vector<Case> cases{
        {"", {}},
        {good + second, {a, b}},
        {good + "\0"s + second, {a}},                                 // empty ID: the end
        {good + record(b, "", "Late", "soon") + record(c, "", "x"), {a}},
        {good + record(b, "", "Late", "nan") + record(c, "", "x"), {a}},
        {good + record(b, "", "Late", "") + record(c, "", "x"), {a}},
        {good + b + "\0"s + "\0"s + "b\0"s + "\0"s + "subject"s, {a}},  // five fields
        {good + b, {a}},
        {good + second.substr(0, second.size() - 1), {a, b}},       // the last NUL is optional
    };
    // PrintToString puts the raw output in the failure message so a failing case can be told apart
    // from the others.
    for (const auto& c : cases) {
        EXPECT_EQ(ids(Git::parseHistoryPage(c.output)), c.read) << testing::PrintToString(c.output);
    }
}

// Each line is an ID, a reference and a symbolic target, separated by tabs. Lines with a target,
// such as origin/HEAD, are not tips. Lines with two or four fields, and the empty last line, are
// skipped. branchTips drops the refs/heads/ and refs/remotes/ prefixes, localTips keeps only
// refs/heads names, and origin/HEAD's target becomes defaultReference.
TEST(BranchReferences, LocalRemoteAndDefaultReferences) {
    const std::string output =
        a + "\trefs/heads/main\t\n" +
        a + "\trefs/remotes/origin/main\t\n" +
        a + "\trefs/remotes/origin/HEAD\trefs/remotes/origin/main\n" +
        b + "\trefs/remotes/upstream/HEAD\trefs/remotes/upstream/dev\n" +
        b + "\trefs/heads/feature/x\t\n" +
        b + "\trefs/remotes/upstream/dev\t\n" +
        c + "\trefs/heads/broken\n" +
        c + "\trefs/heads/extra\t\textra\n" +
        "\n";
    const auto references = Git::parseBranchReferences(output);
    EXPECT_EQ(references, (Git::BranchReferences{
        .tips = {{"refs/heads/main", a}, {"refs/remotes/origin/main", a},
                 {"refs/heads/feature/x", b}, {"refs/remotes/upstream/dev", b}},
        .branchTips = {{a, {"main", "origin/main"}}, {b, {"feature/x", "upstream/dev"}}},
        .localTips = {{a, {"main"}}, {b, {"feature/x"}}},
        .defaultReference = "refs/remotes/origin/main",
    }));
    // A HEAD under a remote other than origin sets no default reference.
    EXPECT_EQ(Git::parseBranchReferences(b + "\trefs/remotes/upstream/HEAD\trefs/remotes/upstream/dev\n")
                  .defaultReference,
              std::nullopt);
}

// With exactly three commits and a limit of three, hasMore is false, so it reports only commits
// beyond the limit. After a fourth commit, rows run newest first, rows[2] is the second commit
// made, and the branch tip shows as "main".
TEST(CommitGraphLoading, LimitAndMore) {
    const auto fixture = FixtureRepository::create();
    std::vector<std::string> made;
    for (int n = 0; n < 3; ++n) made.push_back(fixture.commit("Commit " + std::to_string(n)));

    const auto whole = Git::commitGraph(fixture.repository(), 3);
    EXPECT_EQ(whole.rows.size(), 3u);
    EXPECT_FALSE(whole.hasMore);

    made.push_back(fixture.commit("Commit 3"));
    const auto page = Git::commitGraph(fixture.repository(), 3);
    ASSERT_EQ(page.rows.size(), 3u);
    EXPECT_TRUE(page.hasMore);
    EXPECT_EQ(page.rows[0].id(), made[3]);
    EXPECT_EQ(page.rows[0].commit.parents, std::vector<std::string>{made[2]});
    EXPECT_EQ(page.rows[0].commit.subject, "Commit 3");
    EXPECT_EQ(page.rows[0].commit.refs, "HEAD -> main");
    EXPECT_EQ(page.rows[0].branchTips, std::vector<std::string>{"main"});
    EXPECT_EQ(page.rows[2].id(), made[1]);

    // A limit of zero loads no rows but still reports more, because the repository has commits.
    const auto none = Git::commitGraph(fixture.repository(), 0);
    EXPECT_THAT(none.rows, IsEmpty());
    EXPECT_TRUE(none.hasMore);
}

// The subject is the first paragraph of the message. Its line break becomes a space and the tab
// stays. Each of the two invalid bytes becomes U+FFFD, and the body after the blank line is left
// out.
TEST(CommitGraphLoading, SubjectWithTabsLineBreaksAndInvalidUtf8) {
    const auto fixture = FixtureRepository::create();
    const auto first = fixture.commit("First");
    // Written as a raw object: git commit would re-encode the invalid bytes.
    const std::string identity = "Tester <tester@example.com> 1767268800 +0000\n";
    // A raw commit object: tree, parent, author and committer headers, then the message after the
    // blank line that ends the headers.
    const std::string object = "tree " + fixture.revParse("HEAD^{tree}") + "\nparent " + first +
                               "\nauthor " + identity + "committer " + identity +
                               "\nTab\there\nnext line \xff\xfe end\n\nBody\n";
    // hash-object prints the new object's ID followed by a newline, and the first forty characters
    // keep only the ID.
    const auto odd = fixture.git({"hash-object", "-t", "commit", "-w", "--stdin"}, object).substr(0, 40);
    // Moving main onto the hand-written commit makes the next commit its child, so it sits in the
    // middle of the history.
    fixture.git({"update-ref", "refs/heads/main", odd});
    const auto last = fixture.commit("Last");

    const auto graph = Git::commitGraph(fixture.repository(), 10);
    ASSERT_EQ(graph.rows.size(), 3u);
    EXPECT_EQ(graph.rows[0].id(), last);
    EXPECT_EQ(graph.rows[1].id(), odd);
    EXPECT_EQ(graph.rows[1].commit.subject, "Tab\there next line \uFFFD\uFFFD end");
    EXPECT_EQ(graph.rows[1].commit.parents, std::vector<std::string>{first});
    EXPECT_EQ(graph.rows[2].id(), first);
    EXPECT_FALSE(graph.hasMore);
}

// Both the decoration text and the branch tip names keep the non-UTF-8 byte as git wrote it, while
// subjects are decoded. The tag appears in refs but not among the branch tips.
TEST(CommitGraphLoading, DecorationsKeepGitsBytes) {
    const auto fixture = FixtureRepository::create();
    fixture.commit("Tagged");
    const std::string latin1 = "caf\xe9";
    fixture.git({"tag", latin1});
    fixture.git({"branch", "topic-" + latin1});

    const auto graph = Git::commitGraph(fixture.repository(), 10);
    ASSERT_EQ(graph.rows.size(), 1u);
    EXPECT_EQ(graph.rows[0].commit.refs, "HEAD -> main, tag: " + latin1 + ", topic-" + latin1);
    EXPECT_THAT(graph.rows[0].branchTips, ElementsAre("main", "topic-" + latin1));
}

// An unborn HEAD gives an empty graph with hasMore false instead of a Failure.
TEST(CommitGraphLoading, EmptyRepositoryGivesAnEmptyGraph) {
    const auto fixture = FixtureRepository::create();
    const auto graph = Git::commitGraph(fixture.repository(), 300);
    EXPECT_THAT(graph.rows, IsEmpty());
    EXPECT_FALSE(graph.hasMore);
}

// A folder that is not a repository makes git fail, and the loader throws Git::Failure.
TEST(CommitGraphLoading, FailuresOfGitAreThrown) {
    const Repository notARepository{TestEnvironment::makeFolder("plain").string()};
    EXPECT_THROW(Git::commitGraph(notARepository, 300), Git::Failure);
}

// The note goes on base, the commit the branch started at, not on the branch's own new commit.
TEST(CommitGraphLoading, BranchCreatedBySwitchingShowsWhereItCameFrom) {
    const auto fixture = FixtureRepository::create();
    // A file named HEAD must not make the reflog's HEAD ambiguous.
    const auto base = fixture.commitFile("HEAD", "a file\n", "Base");
    fixture.git({"switch", "-q", "-c", "f"});
    const auto work = fixture.commit("Work on f");
    const auto graph = Git::commitGraph(fixture.repository(), 300);
    EXPECT_THAT(noteTexts(rowOf(graph, base)), ElementsAre("f created from main"));
    EXPECT_THAT(noteTexts(rowOf(graph, work)), IsEmpty());
}

// Each rename note sits on the commit that was the branch's tip when it was renamed, and the names
// follow the chain first, second, third.
TEST(CommitGraphLoading, RenamedBranchNotes) {
    const auto fixture = FixtureRepository::create();
    const auto base = fixture.commit("Base");
    fixture.switchToNewBranch("first");
    const auto work = fixture.commit("Work");
    fixture.git({"branch", "-m", "first", "second"});
    const auto more = fixture.commit("More");
    fixture.git({"branch", "-m", "second", "third"});
    const auto graph = Git::commitGraph(fixture.repository(), 300);
    EXPECT_THAT(noteTexts(rowOf(graph, base)), ElementsAre("first created from main"));
    EXPECT_THAT(noteTexts(rowOf(graph, work)), ElementsAre("first renamed to second"));
    EXPECT_THAT(noteTexts(rowOf(graph, more)), ElementsAre("second renamed to third"));
}

// With core.logAllRefUpdates false no reflog is written, so no row gets a note, and loading must
// not fail for lack of the logs.
TEST(CommitGraphLoading, WithoutReflogsTheGraphStillLoads) {
    const auto fixture = FixtureRepository::create();
    fixture.git({"config", "core.logAllRefUpdates", "false"});
    const auto base = fixture.commit("Base");
    fixture.git({"switch", "-q", "-c", "topic"});
    const auto topic = fixture.commit("Topic");
    fixture.checkout("main");
    fixture.git({"merge", "-q", "--ff-only", "topic"});

    const auto graph = Git::commitGraph(fixture.repository(), 300);
    ASSERT_EQ(graph.rows.size(), 2u);
    for (const auto& row : graph.rows) EXPECT_THAT(row.branchNotes(), IsEmpty()) << row.id();
    // The main branch is still known from its reference; without its reflog
    // the fast-forwarded commit is taken as main's own.
    EXPECT_EQ(rowOf(graph, topic).lane, 0);
    EXPECT_EQ(rowOf(graph, topic).branchLabel, "main");
    EXPECT_EQ(rowOf(graph, base).lane, 0);
}

// Here main's reflog records the fast-forward, so the two topic commits get a lane and colour
// other than 0. Only base, which main held itself, stays on lane 0 with colour 0.
TEST(CommitGraphLoading, FastForwardedCommitsStayOffTheMainLane) {
    const auto fixture = FixtureRepository::create();
    const auto base = fixture.commit("Base");
    fixture.switchToNewBranch("topic");
    const auto one = fixture.commit("Topic one");
    const auto two = fixture.commit("Topic two");
    fixture.checkout("main");
    fixture.git({"merge", "-q", "--ff-only", "topic"});

    const auto graph = Git::commitGraph(fixture.repository(), 300);
    ASSERT_EQ(graph.rows.size(), 3u);
    EXPECT_EQ(rowOf(graph, base).lane, 0);
    EXPECT_EQ(rowOf(graph, base).color, 0);
    for (const auto& id : {one, two}) {
        EXPECT_NE(rowOf(graph, id).lane, 0) << id;
        EXPECT_NE(rowOf(graph, id).color, 0) << id;
    }
}

// The bare remote's HEAD is develop, so the clone's origin/HEAD points to origin/develop. Develop,
// not main, is then drawn on lane 0. Base carries both remote tips, sorted by name, because the
// local branches have moved past it.
TEST(CommitGraphLoading, OriginDefaultBranchIsTheMainBranch) {
    const auto remote = FixtureRepository::createBare("develop");
    const auto seed = FixtureRepository::cloneOf(remote, "seed");
    const auto base = seed.commit("Base");
    seed.git({"push", "-q", "origin", "HEAD:develop", "HEAD:main"});
    const auto clone = FixtureRepository::cloneOf(remote);  // origin/HEAD -> origin/develop
    clone.git({"branch", "-q", "--track", "main", "origin/main"});
    clone.checkout("main");
    const auto onMain = clone.commit("On main");
    clone.checkout("develop");
    const auto onDevelop = clone.commit("On develop");

    const auto graph = Git::commitGraph(clone.repository(), 300);
    ASSERT_EQ(graph.rows.size(), 3u);
    EXPECT_EQ(rowOf(graph, onDevelop).lane, 0);
    EXPECT_EQ(rowOf(graph, onDevelop).branchLabel, "develop");
    EXPECT_EQ(rowOf(graph, base).lane, 0);
    EXPECT_NE(rowOf(graph, onMain).lane, 0);
    EXPECT_EQ(rowOf(graph, onMain).branchLabel, "main");
    EXPECT_EQ(rowOf(graph, base).branchTips,
              (std::vector<std::string>{"origin/develop", "origin/main"}));
}

// The stash commit is loaded as an ordinary row with two parents, base and the index commit, and
// isStash stays false. refs/stash is not a branch, so it adds no tip. The third row is the index
// commit, whose subject git writes.
TEST(CommitGraphLoading, StashCommitsAreReadLikeOthers) {
    const auto fixture = FixtureRepository::create();
    const auto base = fixture.commitFile("file", "1\n", "Base");
    fixture.write("file", "2\n");
    fixture.git({"stash", "push", "-q", "-m", "Keep"});
    const auto stash = fixture.revParse("refs/stash");
    const auto index = fixture.revParse("refs/stash^2");

    const auto graph = Git::commitGraph(fixture.repository(), 300);
    ASSERT_EQ(graph.rows.size(), 3u);
    EXPECT_EQ(rowOf(graph, stash).commit.parents, (std::vector<std::string>{base, index}));
    EXPECT_FALSE(rowOf(graph, stash).commit.isStash);
    EXPECT_THAT(rowOf(graph, stash).branchTips, IsEmpty());
    EXPECT_EQ(rowOf(graph, index).commit.subject, "index on main: " + base.substr(0, 7) + " Base");
}

// A reveal reads a commit's position first and then one page that reaches it,
// so the position must count in the order the page lists.
TEST(HistoryPosition, CountsInTheOrderOfTheHistoryPage) {
    const auto fixture = FixtureRepository::create();
    fixture.commit("Base");
    fixture.switchToNewBranch("topic");
    fixture.commit("Topic one");
    fixture.checkout("main");
    fixture.commit("Main one");
    fixture.switchToNewBranch("side");
    fixture.commit("Side one");
    fixture.checkout("topic");
    fixture.commit("Topic two");
    fixture.checkout("main");
    fixture.merge("topic", "Merge topic");
    fixture.commit("Main two");
    // The annotated tag points at side's tip, which is already a row, so the total stays seven.
    fixture.git({"tag", "-a", "-m", "Old", "v1", "side"});
    // commit-tree writes a commit without moving any reference, so nothing the history lists
    // reaches it.
    const auto dangling =
        fixture.git({"commit-tree", "-m", "Dangling", "HEAD^{tree}"}).substr(0, 40);

    const auto graph = Git::commitGraph(fixture.repository(), 300);
    ASSERT_EQ(graph.rows.size(), 7u);
    // Each of the seven rows must have its own row index as its position, and all must give the
    // same total.
    for (std::size_t i = 0; i < graph.rows.size(); ++i) {
        const auto position = Git::historyPosition(fixture.repository(), graph.rows[i].id());
        EXPECT_EQ(position, (Git::HistoryPosition{static_cast<int>(i), 7})) << i;
    }
    // An unreachable commit has no index but still reports the total of seven.
    EXPECT_EQ(Git::historyPosition(fixture.repository(), dangling), (Git::HistoryPosition{{}, 7}));

    // A page one longer than the position ends on the commit.
    const auto& deep = graph.rows[5];
    const auto page = Git::commitGraph(fixture.repository(), 6);
    EXPECT_EQ(page.rows.back().id(), deep.id());
    EXPECT_TRUE(page.hasMore);
}

// A repository without commits gives no index and a total of 0 instead of failing, while a plain
// folder throws Git::Failure.
TEST(HistoryPosition, EmptyAndBrokenRepositories) {
    const auto fixture = FixtureRepository::create();
    EXPECT_EQ(Git::historyPosition(fixture.repository(), std::string(40, 'a')),
              (Git::HistoryPosition{{}, 0}));
    const Repository notARepository{TestEnvironment::makeFolder("plain").string()};
    EXPECT_THROW(Git::historyPosition(notARepository, std::string(40, 'a')), Git::Failure);
}
