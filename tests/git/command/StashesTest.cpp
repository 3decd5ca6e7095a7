/*
 * Tests how stash list output becomes stash entries, first by feeding Git::parseStashList
 * hand-made lines, then by running Git::stashes on fixture repositories after real stash pushes.
 * stashLine builds one tab-separated line of id, space-separated parents, commit time in seconds,
 * formatted date and subject, so a test can vary just the subject or the time field.
 */
#include "git/command/Stashes.h"

#include <gmock/gmock.h>

#include "support/FixtureRepository.h"

namespace {

using ::testing::ElementsAre;

const std::string stashID = "0123456789abcdef0123456789abcdef01234567";

std::string stashLine(const std::string& subject, const std::string& time = "1767268800") {
    return stashID + "\t" + std::string(40, 'b') + " " + std::string(40, 'c') + "\t" + time +
           "\t01-Jan-26 12:00\t" + subject + "\n";
}

}  // namespace

TEST(StashList, MessageAndBranchFromTheSubject) {
    struct Case {
        std::string subject;
        std::string message;
        std::optional<std::string> branch;
    };
    // A branch is read only from a subject starting with "WIP on " or "On " that has ": " after
    // the branch; the rest becomes the message, even when empty or holding a further ": " or a
    // tab. Any other subject is kept whole as the message with no branch.
    const std::vector<Case> cases{
        {"WIP on main: 1a2b3c4 Fix the parser", "1a2b3c4 Fix the parser", "main"},
        {"On feature/ünï: note: keep this", "note: keep this", "feature/ünï"},
        {"On main: ", "", "main"},
        {"autostash", "autostash", std::nullopt},
        {"WIP on main without colon", "WIP on main without colon", std::nullopt},
        {"On main:no space", "On main:no space", std::nullopt},
        {"Not On main: x", "Not On main: x", std::nullopt},
        {"On main: with\ttab", "with\ttab", "main"},
    };
    for (const auto& c : cases) {
        const auto stashes = Git::parseStashList(stashLine(c.subject));
        ASSERT_EQ(stashes.size(), 1u) << c.subject;
        EXPECT_EQ(stashes[0].message, c.message) << c.subject;
        EXPECT_EQ(stashes[0].branch, c.branch) << c.subject;
        // The commit subject is the stripped message, not the full subject field.
        EXPECT_EQ(stashes[0].commit.subject, c.message) << c.subject;
    }
}

TEST(StashList, CommitOfAnEntry) {
    const auto stashes = Git::parseStashList(stashLine("On main: x"));
    ASSERT_EQ(stashes.size(), 1u);
    // The selector comes from the line's position, and the short id is the first 8 characters of
    // the id.
    EXPECT_EQ(stashes[0].selector, "stash@{0}");
    EXPECT_EQ(stashes[0].date, "01-Jan-26 12:00");
    EXPECT_EQ(stashes[0].id(), stashID);
    EXPECT_EQ(stashes[0].commit, (CommitGraph::Commit{
                                     .id = stashID,
                                     .parents = {std::string(40, 'b'), std::string(40, 'c')},
                                     .shortID = "01234567",
                                     .refs = "",
                                     .subject = "x",
                                     .committedAt = std::chrono::sys_seconds(
                                         std::chrono::seconds(1767268800)),
                                     .isStash = true,
                                 }));
}

TEST(StashList, MalformedLinesAreSkippedAndKeepTheirPositions) {
    // Positions count non-empty lines, malformed ones included, so surviving entries keep the
    // selector their position gives them.
    const std::string output = stashLine("On main: zero") + "\n" +      // empty line: not counted
                               "too\tfew\tfields\n" +                  // stash@{1}
                               stashLine("On main: two", "later") +    // stash@{2}: bad time
                               stashLine("On main: three", "inf") +    // stash@{3}: bad time
                               stashLine("On main: four");
    const auto stashes = Git::parseStashList(output);
    std::vector<std::pair<std::string, std::string>> read;
    for (const auto& stash : stashes) read.emplace_back(stash.selector, stash.message);
    EXPECT_THAT(read, ElementsAre(std::pair<std::string, std::string>{"stash@{0}", "zero"},
                                  std::pair<std::string, std::string>{"stash@{4}", "four"}));
}

TEST(Stashes, ReadsEntriesNewestFirst) {
    const auto fixture = FixtureRepository::create();
    const auto base = fixture.commitFile("file", "0\n", "Base commit");
    // Each push saves the change to file and restores the base content, so every write makes a new
    // change and the last push ends up as stash@{0}.
    for (const char* content : {"1\n", "2\n", "3\n"}) {
        fixture.write("file", content);
        fixture.git({"stash", "push", "-q"});
    }

    const auto stashes = Git::stashes(fixture.repository());

    ASSERT_EQ(stashes.size(), 3u);
    // The default stash subject names the base commit by an abbreviated id; the test expects 7
    // characters of it, followed by the base subject.
    const std::string expectedMessage = base.substr(0, 7) + " Base commit";
    for (std::size_t i = 0; i < stashes.size(); ++i) {
        const auto& stash = stashes[i];
        const auto id = fixture.revParse("stash@{" + std::to_string(i) + "}");
        EXPECT_EQ(stash.selector, "stash@{" + std::to_string(i) + "}");
        EXPECT_EQ(stash.branch, "main");
        EXPECT_EQ(stash.message, expectedMessage);
        EXPECT_EQ(stash.commit.id, id);
        EXPECT_EQ(stash.commit.shortID, id.substr(0, 8));
        // The first parent is the base commit and the second is the commit holding the index.
        EXPECT_EQ(stash.commit.parents,
                  (std::vector<std::string>{base, fixture.revParse(id + "^2")}));
        EXPECT_TRUE(stash.commit.isStash);
        EXPECT_EQ(stash.commit.refs, "");
        // git show ends its output with a newline, hence the one appended to the parsed date.
        EXPECT_EQ(stash.date + "\n", fixture.git({"show", "-s", "--date=format:%d-%b-%y %H:%M",
                                                "--format=%cd", id}));
    }
    const auto time = std::stoll(fixture.git({"show", "-s", "--format=%ct", "stash@{0}"}));
    EXPECT_EQ(stashes[0].commit.committedAt.time_since_epoch().count(), time);
}

TEST(Stashes, NamesWithSlashesAndNonAsciiTextAreReadBackExactly) {
    const auto fixture = FixtureRepository::create();
    fixture.commitFile("file", "0\n", "Base");
    fixture.switchToNewBranch("feature/größe");
    fixture.write("file", "1\n");
    fixture.write("new", "untracked\n");
    // The message itself contains ": ", which must stay in the message rather than cut the branch
    // short.
    fixture.git({"stash", "push", "-q", "-u", "-m", "Größe: ändern ✓"});

    const auto stashes = Git::stashes(fixture.repository());

    ASSERT_EQ(stashes.size(), 1u);
    EXPECT_EQ(stashes[0].branch, "feature/größe");
    EXPECT_EQ(stashes[0].message, "Größe: ändern ✓");
    EXPECT_EQ(stashes[0].commit.parents.size(), 3u);  // base, index, untracked files
}

TEST(Stashes, NoStashesGiveAnEmptyList) {
    const auto fixture = FixtureRepository::create();
    fixture.commitFile("file", "0\n", "Base");
    EXPECT_TRUE(Git::stashes(fixture.repository()).empty());
}
