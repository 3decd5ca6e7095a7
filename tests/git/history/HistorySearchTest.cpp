/*
 * Tests for history search: the field menu values, the parser for git log output, and searches and
 * file histories run on fixture repositories. parseHistory reads NUL-separated records of ID,
 * author, time, subject and parents. When a file's history is asked for, a status record may
 * follow each commit. historyMatches checks the query, skips git for queries it cannot use, and
 * otherwise runs git to match a field or to follow one file across renames. Malformed output fails
 * the whole list with a message, and a requested stop ends the running git with Git::Stopped.
 */
#include "git/history/HistorySearch.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>

#include <gmock/gmock.h>

#include "git/command/Runner.h"
#include "platform/Enumeration.h"
#include "platform/Text.h"
#include "support/Commits.h"
#include "support/FixtureRepository.h"
#include "support/TestEnvironment.h"
#include "support/Failures.h"

using Git::HistoryField;
using Git::HistoryMatch;
using File = Git::CommitDetails::File;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

namespace {

// A one-character string holding NUL; building it from the literal "\0" would give an empty
// string.
const std::string nul(1, '\0');

// Fields each followed by a NUL, as "log -z" ends every one.
std::string record(std::initializer_list<std::string> fields) {
    std::string text;
    // Every field, the last included, gets a trailing NUL, so a record ends on a separator as
    // git's own output does.
    for (const auto& field : fields) text += field + nul;
    return text;
}

// Turns whole seconds into the sys_seconds stored in HistoryMatch::date.
std::chrono::sys_seconds at(long long seconds) {
    return std::chrono::sys_seconds(std::chrono::seconds(seconds));
}

// Projects matches to their subjects, which are unique in each fixture and readable in failure
// messages.
std::vector<std::string> subjects(const std::vector<HistoryMatch>& matches) {
    std::vector<std::string> result;
    for (const auto& match : matches) result.push_back(match.subject);
    return result;
}

// Reads one revision's committer time. The "--" keeps git from taking the revision as a path.
long long committerTime(const FixtureRepository& fixture, const std::string& revision) {
    return std::stoll(fixture.git({"log", "-1", "--format=%ct", revision, "--"}));
}

// `count` empty commits on main, one second apart, imported in one run.
void importCommits(const FixtureRepository& fixture, int count, const std::string& subject) {
    std::string stream;
    for (int i = 0; i < count; ++i) {
        const std::string message = subject + " " + std::to_string(i) + "\n";
        // Each commit names refs/heads/main with no parent command, so fast-import chains it onto
        // the one before in the same stream. Times rise by one second per commit, and the data
        // length counts the message including its newline.
        stream += "commit refs/heads/main\ncommitter Importer <imp@example.com> " +
                  std::to_string(TestEnvironment::firstCommitTime + i) + " +0000\ndata " +
                  std::to_string(message.size()) + "\n" + message + "\n";
    }
    fixture.git({"fast-import", "--quiet"}, stream);
}

}  // namespace

// Each field's raw value equals its title, and fromRawValue gives the field back. The menu order
// is Message, Author, Commit ID, File path. The lower-case "message" finds nothing, so the lookup
// is case-sensitive.
TEST(HistoryField, RawValuesAreTheTitlesInMenuOrder) {
    std::vector<std::string> titles;
    for (const auto field : Git::allHistoryFields) {
        EXPECT_EQ(Git::title(field), Git::rawValue(field));
        EXPECT_EQ(fromRawValue(Git::allHistoryFields, Git::rawValue(field)), field);
        titles.emplace_back(Git::title(field));
    }
    EXPECT_THAT(titles, ElementsAre("Message", "Author", "Commit ID", "File path"));
    EXPECT_EQ(fromRawValue(Git::allHistoryFields, "message"), std::nullopt);
}

// Records are ID, author, time, subject and parents. In file history, a field beginning with a
// newline is a status record: a letter with an optional score, then one path, or source and
// destination for R and C. Author text is decoded with invalid bytes replaced, while paths stay
// bytes. C maps to "Renamed", T and an empty letter to "Modified", and a commit without a status
// record has no file.
TEST(HistoryParser, ReadsRecordsAndStatusRecords) {
    const std::string a(40, 'a'), b(40, 'b'), c(40, 'c');
    struct Case {
        std::string name;
        std::string output;
        bool fileHistory;
        std::vector<HistoryMatch> matches;
    };
    const std::vector<Case> cases{
        {"search records; a root has no parents; display texts decoded, bad bytes replaced",
         record({a, "Ann", "100", "two parents", b + " " + c, b, "B\xff", "200", "root", ""}),
         false,
         {{.id = a, .author = "Ann", .date = at(100), .subject = "two parents",
           .parents = {b, c}},
          {.id = b, .author = "B\uFFFD", .date = at(200), .subject = "root"}}},
        {"status records: rename with score, addition, type change; paths kept as bytes",
         record({a, "Ann", "3", "moved", b, "\nR087", "old", "n\xe9w",
                 b, "Ann", "2", "retyped", c, "\nT", "old",
                 c, "Ann", "1", "added", "", "\nA", "old"}),
         true,
         {{.id = a, .author = "Ann", .date = at(3), .subject = "moved", .parents = {b},
           .file = File{.status = "Renamed", .path = "n\xe9w", .originalPath = "old"}},
          {.id = b, .author = "Ann", .date = at(2), .subject = "retyped", .parents = {c},
           .file = File{.status = "Modified", .path = "old"}},
          {.id = c, .author = "Ann", .date = at(1), .subject = "added",
           .file = File{.status = "Added", .path = "old"}}}},
        {"copy and deletion; a status without a letter; a commit without a status record",
         record({a, "Ann", "4", "copied", b, "\nC100", "x", "y",
                 b, "Ann", "3", "deleted", c, "\nD", "y",
                 c, "Ann", "2", "odd", "", "\n", "y",
                 a, "Ann", "1", "merge", b + " " + c}),
         true,
         {{.id = a, .author = "Ann", .date = at(4), .subject = "copied", .parents = {b},
           .file = File{.status = "Renamed", .path = "y", .originalPath = "x"}},
          {.id = b, .author = "Ann", .date = at(3), .subject = "deleted", .parents = {c},
           .file = File{.status = "Deleted", .path = "y"}},
          {.id = c, .author = "Ann", .date = at(2), .subject = "odd",
           .file = File{.status = "Modified", .path = "y"}},
          {.id = a, .author = "Ann", .date = at(1), .subject = "merge", .parents = {b, c}}}},
        {"fewer than five fields left over are ignored", record({a, "Ann", "1", "s", ""}) + "x",
         false, {{.id = a, .author = "Ann", .date = at(1), .subject = "s"}}},
        {"empty output", "", true, {}},
    };
    // Each case's name is streamed into the failure message, so a mismatch names the case that
    // broke.
    for (const auto& c : cases) {
        EXPECT_EQ(Git::parseHistory(c.output, c.fileHistory), c.matches) << c.name;
    }
}

// Unlike the page parser, one bad record here fails the whole list. An unreadable or empty time
// gives "Couldn’t read the history record.", and so does output out of step, where a parent ID is
// followed by "Ann" read as the next ID and "t" as its time. A status without its paths gives
// "Incomplete file history.". Messages use a curly apostrophe and must match byte for byte.
TEST(HistoryParser, MalformedRecordsFailTheWholeList) {
    const std::string id(40, 'a');
    const std::string good = record({id, "Ann", "1", "s", ""});
    struct Case {
        std::string name;
        std::string output;
        std::string message;
    };
    const std::vector<Case> cases{
        {"time not a number", good + record({id, "Ann", "soon", "s", ""}),
         "Couldn’t read the history record."},
        {"empty time", record({id, "Ann", "", "s", ""}), "Couldn’t read the history record."},
        {"records out of step", record({id, "Ann", "1", "s", id, "Ann", "2", "t", ""}),
         "Couldn’t read the history record."},
        {"status without its path", good + "\nM", "Incomplete file history."},
        {"rename without its destination", good + "\nR100" + nul + "old",
         "Incomplete file history."},
        {"rename cut after its source's separator", good + "\nR100" + nul + "old" + nul,
         "Incomplete file history."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(failureOf([&] { Git::parseHistory(c.output, true); }), c.message) << c.name;
    }
}

// The repository folder does not exist, so any git run throws. Empty queries for every field
// return nothing. So do commit-ID queries of three digits, of 65, with a non-hex letter or with a
// space. Only the four-digit hex query reaches git and throws std::system_error.
TEST(HistorySearch, UnusableQueriesRunNoGit) {
    // git cannot start in a folder that does not exist, so any run would throw.
    const Repository missing{(TestEnvironment::root() / "no such folder").string()};
    const std::vector<std::pair<HistoryField, std::string>> queries{
        {HistoryField::message, ""},   {HistoryField::author, ""},
        {HistoryField::path, ""},      {HistoryField::hash, ""},
        {HistoryField::hash, "abc"},   {HistoryField::hash, std::string(65, 'a')},
        {HistoryField::hash, "abcg"},  {HistoryField::hash, "12 34"},
    };
    for (const auto& [field, query] : queries) {
        EXPECT_THAT(Git::historyMatches(missing, field, query, 10), IsEmpty())
            << Git::rawValue(field) << " \"" << query << '"';
    }
    EXPECT_THROW(Git::historyMatches(missing, HistoryField::hash, "abcd", 10),
                 std::system_error);
}

// Matching ignores case in every field and treats the query literally: a dot, star or brackets
// match only themselves. The branch side is found while main is checked out, so all references are
// searched. Author queries match the name or the email, and results run newest first.
TEST(HistorySearch, MatchesEachFieldLiterallyAndIgnoringCaseInAllReferences) {
    const auto fixture = FixtureRepository::create();
    fixture.commitFile("src/a*b.txt", "1\n", "fix a.b parser");
    fixture.commitFile("src/axxb.txt", "2\n", "fix axb parser");
    fixture.write("Docs/Guide.md", "3\n");
    fixture.git({"add", "-A"});
    fixture.git({"commit", "-q", "--author=J. Doe <jd@example.com>", "-m", "by doe"});
    fixture.switchToNewBranch("side");
    fixture.write("x[1].txt", "4\n");
    fixture.git({"add", "-A"});
    fixture.git({"commit", "-q", "--author=JxDoe <jx@example.com>", "-m", "on side only"});
    fixture.checkout("main");
    const std::string sideID = fixture.revParse("side");

    // An upper-case nine-digit prefix shows that commit-ID lookup ignores case.
    std::string upperPrefix = sideID.substr(0, 9);
    for (auto& c : upperPrefix) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

    struct Case {
        HistoryField field;
        std::string query;
        std::vector<std::string> subjects;
    };
    const std::vector<Case> cases{
        {HistoryField::message, "A.B", {"fix a.b parser"}},
        {HistoryField::message, "PARSER", {"fix axb parser", "fix a.b parser"}},
        {HistoryField::message, "side", {"on side only"}},
        {HistoryField::author, "j. doe", {"by doe"}},
        {HistoryField::author, "JX@EXAMPLE", {"on side only"}},
        {HistoryField::path, "a*b", {"fix a.b parser"}},
        {HistoryField::path, "docs/", {"by doe"}},
        {HistoryField::path, "[1]", {"on side only"}},
        {HistoryField::path, "nothing", {}},
        {HistoryField::hash, upperPrefix, {"on side only"}},
        {HistoryField::hash, sideID, {"on side only"}},
    };
    for (const auto& c : cases) {
        EXPECT_THAT(subjects(Git::historyMatches(fixture.repository(), c.field, c.query, 10)),
                    ElementsAreArray(c.subjects))
            << Git::rawValue(c.field) << " \"" << c.query << '"';
    }

    // A full-ID match also carries the author name, the committer time as its date, and main's tip
    // as its one parent, since side forked from it.
    const auto found = Git::historyMatches(fixture.repository(), HistoryField::hash, sideID, 10);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], (HistoryMatch{.id = sideID,
                                      .author = "JxDoe",
                                      .date = at(committerTime(fixture, sideID)),
                                      .subject = "on side only",
                                      .parents = {fixture.revParse("main")}}));
}

// 101 matching commits lie under one newer commit that does not match. Limits 0, 100 and 101
// return that many matches, and 102 returns all 101. The first match is the newest matching
// commit, "match 100", not the newer non-matching one.
TEST(HistorySearch, ReturnsAtMostTheLimit) {
    const auto fixture = FixtureRepository::create();
    importCommits(fixture, 101, "match");
    fixture.commitFile("a.txt", "a\n", "other");

    // The window asks for one more than it shows to learn whether more exist.
    const std::vector<std::pair<std::size_t, std::size_t>> limitsAndCounts{
        {0, 0}, {100, 100}, {101, 101}, {102, 101}};
    for (const auto& [limit, count] : limitsAndCounts) {
        const auto matches = Git::historyMatches(fixture.repository(), HistoryField::message,
                                                 "match", limit);
        EXPECT_EQ(matches.size(), count) << "limit " << limit;
        if (!matches.empty()) {
            EXPECT_EQ(matches.front().subject, "match 100");
        }
    }
}

// With a file given, the field and query are not applied: "ignored" contains non-hex letters,
// which a commit-ID search alone would turn down. The unrelated commit is left out, the rename is
// followed, and each row carries that commit's own change to the file.
TEST(FileHistory, FollowsRenamesWithEachCommitsChange) {
    const auto fixture = FixtureRepository::create();
    const std::string text = "one\ntwo\nthree\nfour\n";
    fixture.commitFile("a.txt", text, "add a");
    fixture.commitFile("other.txt", "x\n", "unrelated");
    const auto changed = fixture.commitFile("a.txt", text + "five\n", "change a");
    fixture.git({"mv", "a.txt", "b.txt"});
    const auto renamed = fixture.commit("rename to b");
    const auto latest = fixture.commitFile("b.txt", text + "six\n", "change b");

    const auto history = Git::historyMatches(fixture.repository(), HistoryField::hash,
                                             "ignored", 10, "b.txt");
    EXPECT_THAT(subjects(history), ElementsAre("change b", "rename to b", "change a", "add a"));
    ASSERT_EQ(history.size(), 4u);
    EXPECT_EQ(history[0], (HistoryMatch{.id = latest,
                                        .author = TestEnvironment::authorName,
                                        .date = at(committerTime(fixture, latest)),
                                        .subject = "change b",
                                        .parents = {renamed},
                                        .file = File{.status = "Modified", .path = "b.txt"}}));
    EXPECT_EQ(history[1].file,
              (File{.status = "Renamed", .path = "b.txt", .originalPath = "a.txt"}));
    EXPECT_EQ(history[2].file, (File{.status = "Modified", .path = "a.txt"}));
    EXPECT_EQ(history[3].file, (File{.status = "Added", .path = "a.txt"}));
    EXPECT_THAT(history[3].parents, IsEmpty());

    // From an older revision, under the name the file had there.
    EXPECT_THAT(subjects(Git::historyMatches(fixture.repository(), HistoryField::message, "", 10,
                                             "a.txt", changed)),
                ElementsAre("change a", "add a"));
    // A limit of zero gives an empty file history.
    EXPECT_THAT(Git::historyMatches(fixture.repository(), HistoryField::message, "", 0, "b.txt"),
                IsEmpty());
}

// Commits that touched the old names on a branch merged after the renames
// come later in a topological order than the renames themselves.
TEST(FileHistory, ListsWhatGitsOwnFollowListsAcrossRenamesAndMerges) {
    const auto fixture = FixtureRepository::create();
    const std::string lines = "1\n2\n3\n4\n5\n6\n7\n8\n";
    fixture.commitFile("src/a.c", lines, "add");
    fixture.switchToNewBranch("topic");
    // Each topic commit prepends a line to the file under its old name, before main renames it.
    for (const auto* step : {"t1", "t2", "t3"}) {
        fixture.commitFile("src/a.c", std::string(step) + "\n" + lines, step);
    }
    fixture.checkout("main");
    std::filesystem::create_directories(fixture.path() / "src/lib");
    fixture.git({"mv", "src/a.c", "src/lib/a.c"});
    fixture.commit("first rename");
    fixture.merge("topic", "merge topic");
    std::filesystem::create_directories(fixture.path() / "lib");
    fixture.git({"mv", "src/lib/a.c", "lib/a.c"});
    fixture.commit("second rename");
    fixture.commitFile("lib/a.c", lines + "9\n", "change");

    // The IDs must equal, in the same order, the list git log --follow prints for the same path.
    const auto history =
        Git::historyMatches(fixture.repository(), HistoryField::message, "", 50, "lib/a.c");
    std::vector<std::string> ids;
    for (const auto& match : history) ids.push_back(match.id);
    const auto expected = fixture.git({"log", "--follow", "--format=%H", "--", "lib/a.c"});
    EXPECT_THAT(ids, ElementsAreArray(Text::split(expected, '\n')));
    EXPECT_THAT(subjects(history), testing::IsSupersetOf({"t1", "t2", "t3", "add"}));
}

// The star in the path is matched literally, so the second file, whose name it would match as a
// pattern, is not listed. A file named HEAD is read as a path, not a revision. Each path has
// exactly one Added row.
TEST(FileHistory, PathsAreLiteralBytesAndAFileNamedHeadIsNoRevision) {
    const auto fixture = FixtureRepository::create();
    const std::string latin1 = "caf\xe9*.txt";
    fixture.commitFile(latin1, "1\n", "latin-1");
    fixture.commitFile("caf\xe9 2.txt", "2\n", "a name its pattern would match");
    fixture.commitFile("HEAD", "3\n", "file named HEAD");

    for (const std::string& path : {latin1, std::string("HEAD")}) {
        const auto history =
            Git::historyMatches(fixture.repository(), HistoryField::path, "", 10, path);
        ASSERT_EQ(history.size(), 1u) << path;
        EXPECT_EQ(history[0].file, (File{.status = "Added", .path = path}));
    }
}

// In a repository with no commits, file history from the default HEAD is empty. Naming main, which
// does not exist yet, makes git fail and throws Git::Failure.
TEST(FileHistory, UnbornHeadGivesNothingButAnotherRevisionIsStillRead) {
    const auto fixture = FixtureRepository::create();
    EXPECT_THAT(Git::historyMatches(fixture.repository(), HistoryField::message, "", 10, "a.txt"),
                IsEmpty());
    EXPECT_THROW(
        Git::historyMatches(fixture.repository(), HistoryField::message, "", 10, "a.txt", "main"),
        Git::Failure);
}

TEST(HistorySearch, AStoppedSearchEndsItsGitWhicheverCommandItIsAt) {
    const auto fixture = FixtureRepository::create();
    const std::string id = fixture.commitFile("a.txt", "1\n", "add a");
    std::stop_source stop;
    // The stop is requested before each call, so every case must end with Git::Stopped instead of
    // running to completion.
    stop.request_stop();
    struct Case {
        HistoryField field;
        std::string query;
        std::optional<std::string> file;
    };
    // The message log, the commit-ID rev-list before its log, and the file
    // history's check of HEAD before its log.
    const std::vector<Case> cases{{HistoryField::message, "add", std::nullopt},
                                  {HistoryField::hash, id.substr(0, 8), std::nullopt},
                                  {HistoryField::message, "", "a.txt"}};
    for (const auto& c : cases) {
        EXPECT_THROW(Git::historyMatches(fixture.repository(), c.field, c.query, 10, c.file,
                                         "HEAD", stop.get_token()),
                     Git::Stopped)
            << Git::rawValue(c.field) << " " << c.file.value_or("");
    }
}
