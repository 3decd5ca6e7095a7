/*
 * Tests the stash-conflict record and the git state checks used alongside it. A StashConflict
 * holds a repository path, branch, tip, stash ID, message and the unmerged index lines.
 * encodeStashConflict writes it as JSON keyed by field names, and decodeStashConflict reads it
 * back, returning nullopt for anything it cannot read. The record is thrown as its own exception
 * type, apart from Git::Failure, and id() is built from path and stash ID. unmergedEntries lists
 * the index stages of conflicted paths, and operationInProgress detects git's marker files or
 * folders.
 */
#include "git/operations/StashConflict.h"

#include <filesystem>
#include <fstream>

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include "support/FixtureRepository.h"
#include "support/TestEnvironment.h"

namespace {

using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// Non-ASCII path and branch, a message with quotes and a tab, and stage lines containing tabs make
// the JSON escaping matter.
Git::StashConflict sampleRecord() {
    return Git::StashConflict("/home/me/Projekte/größe", "feature/ß", std::string(40, 'a'),
                              std::string(40, 'b'), "WIP: \"quoted\"\tand tabbed",
                              {"100644 " + std::string(40, 'c') + " 1\tsrc/ä b.txt",
                               "100644 " + std::string(40, 'd') + " 2\tsrc/ä b.txt"});
}

}  // namespace

TEST(StashConflictRecord, RoundTripsThroughJsonKeyedByFieldNames) {
    const auto record = sampleRecord();
    const auto encoded = Git::encodeStashConflict(record);

    const auto json = nlohmann::json::parse(encoded);
    // Keys are gathered into a set because member order is not part of the format.
    std::set<std::string> keys;
    for (const auto& [key, value] : json.items()) keys.insert(key);
    EXPECT_THAT(keys, UnorderedElementsAre("path", "branch", "tip", "stashID", "message", "stages"));
    EXPECT_EQ(json["stashID"], record.stashID);

    // Decoding the encoded text must give back a record equal to the original.
    EXPECT_EQ(Git::decodeStashConflict(encoded), record);
}

TEST(StashConflictRecord, ReadsAnyMemberOrderAndIgnoresExtraMembers) {
    // Members come in another order, an extra version member is present, and stages are given as
    // b, a, b. The result must still equal a record built with a and b.
    const auto decoded = Git::decodeStashConflict(
        R"({"stages":["b","a","b"],"message":"m","stashID":"s","tip":"t","branch":"",)"
        R"("path":"/r","version":2})");
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, Git::StashConflict("/r", "", "t", "s", "m", {"a", "b"}));
}

TEST(StashConflictRecord, UnreadableRecordsAreNoRecord) {
    // Wrong types, missing or null members, a key that differs only in case, and truncated text
    // must all decode to nullopt without throwing.
    const std::vector<std::pair<const char*, std::string>> cases{
        {"not JSON", "stashConflict"},
        {"empty", ""},
        {"array", R"([])"},
        {"stages missing", R"({"path":"/r","branch":"b","tip":"t","stashID":"s","message":"m"})"},
        {"stages not an array",
         R"({"path":"/r","branch":"b","tip":"t","stashID":"s","message":"m","stages":"x"})"},
        {"stages holding a number",
         R"({"path":"/r","branch":"b","tip":"t","stashID":"s","message":"m","stages":["x",1]})"},
        {"branch null",
         R"({"path":"/r","branch":null,"tip":"t","stashID":"s","message":"m","stages":[]})"},
        {"tip a number",
         R"({"path":"/r","branch":"b","tip":7,"stashID":"s","message":"m","stages":[]})"},
        {"key of other case",
         R"({"path":"/r","branch":"b","tip":"t","stashId":"s","message":"m","stages":[]})"},
        {"truncated",
         R"({"path":"/r","branch":"b","tip":"t","stashID":"s","message":"m","stages":[)"},
    };
    for (const auto& [what, json] : cases) {
        EXPECT_EQ(Git::decodeStashConflict(json), std::nullopt) << what;
    }
}

TEST(StashConflictRecord, IdentityIsRepositoryAndStash) {
    // The two records differ in tip and stages but share an id of path, colon and stash ID: /r and
    // s give /r:s.
    const Git::StashConflict first("/r", "main", "t1", "s", "m", {"a"});
    const Git::StashConflict later("/r", "main", "t2", "s", "m", {"b"});
    EXPECT_EQ(first.id(), "/r:s");
    EXPECT_EQ(first.id(), later.id());
}

TEST(StashConflictRecord, IsThrownAndCaughtByItsType) {
    // The Failure handler comes first, so reaching the second handler shows the record is not
    // caught as a Failure.
    try {
        throw sampleRecord();
    } catch (const Git::Failure&) {
        FAIL() << "a conflict record is not a failure";
    } catch (const Git::StashConflict& record) {
        EXPECT_EQ(record, sampleRecord());
    }
}

TEST(UnmergedEntries, ContentConflictAndDeletedSide) {
    const auto fixture = FixtureRepository::create();
    // An unborn repository and a clean one both report no unmerged entries.
    EXPECT_THAT(Git::unmergedEntries(fixture.path().string()), IsEmpty()) << "unborn";
    fixture.write("both", "base\n");
    fixture.write("gone", "base\n");
    fixture.commit("Base");
    fixture.switchToNewBranch("side");
    fixture.write("both", "side\n");
    fixture.remove("gone");
    fixture.commit("Side");
    fixture.checkout("main");
    fixture.write("both", "main\n");
    fixture.write("gone", "main\n");
    fixture.commit("Main");
    EXPECT_THAT(Git::unmergedEntries(fixture.path().string()), IsEmpty()) << "clean";

    // The merge stops because both sides changed both, while side deleted gone and main changed
    // it.
    EXPECT_NE(fixture.gitStatus({"merge", "-q", "side"}), 0);

    const auto entries = Git::unmergedEntries(fixture.path().string());
    // The result must match what the fixture reads itself. It holds stages 1, 2 and 3 for both,
    // but only 1 and 2 for gone, since the side that deleted it has no entry.
    EXPECT_EQ(entries, fixture.unmergedEntries());
    const auto both = fixture.revParse("main:both");
    const auto gone = fixture.revParse("main:gone");
    EXPECT_THAT(entries, UnorderedElementsAre(
                             "100644 " + fixture.revParse("main~1:both") + " 1\tboth",
                             "100644 " + both + " 2\tboth",
                             "100644 " + fixture.revParse("side:both") + " 3\tboth",
                             "100644 " + fixture.revParse("main~1:gone") + " 1\tgone",
                             "100644 " + gone + " 2\tgone"));
}

TEST(OperationInProgress, EachMarkerAsFileOrFolder) {
    const char* markers[] = {"MERGE_HEAD",   "CHERRY_PICK_HEAD", "REVERT_HEAD",
                             "rebase-merge", "rebase-apply",     "sequencer"};
    // Each marker is tried as a file holding the head commit and as an empty folder, each time in
    // a fresh repository. Either form must count as an operation in progress.
    for (const bool asFolder : {false, true}) {
        for (const char* marker : markers) {
            const auto fixture = FixtureRepository::create();
            fixture.commitFile("file", "1\n", "First");
            EXPECT_FALSE(Git::operationInProgress(fixture.repository())) << marker;

            const auto path = fixture.path() / ".git" / marker;
            if (asFolder) {
                std::filesystem::create_directory(path);
            } else {
                std::ofstream(path) << fixture.head() << "\n";
            }
            EXPECT_TRUE(Git::operationInProgress(fixture.repository()))
                << marker << (asFolder ? " folder" : " file");
        }
    }
}

TEST(OperationInProgress, RealConflictedOperations) {
    const auto fixture = FixtureRepository::create();
    fixture.commitFile("file", "base\n", "Base");
    fixture.switchToNewBranch("side");
    const auto side = fixture.commitFile("file", "side\n", "Side");
    fixture.checkout("main");
    fixture.commitFile("file", "main\n", "Main");
    EXPECT_FALSE(Git::operationInProgress(fixture.repository()));

    const std::vector<std::vector<std::string>> operations{
        {"merge", "-q", "side"},
        {"cherry-pick", side},
        {"revert", "--no-edit", "HEAD~1"},  // the root commit: modify/delete
        {"rebase", "-q", "side"},
    };
    for (const auto& operation : operations) {
        EXPECT_NE(fixture.gitStatus(operation), 0) << operation[0];
        EXPECT_TRUE(Git::operationInProgress(fixture.repository())) << operation[0];
        // Each operation is aborted before the next, so each one starts again from main with
        // nothing in progress.
        EXPECT_EQ(fixture.gitStatus({operation[0], "--abort"}), 0) << operation[0];
        EXPECT_FALSE(Git::operationInProgress(fixture.repository())) << operation[0];
    }
}

TEST(OperationInProgress, OutsideARepositoryFails) {
    const auto folder = TestEnvironment::makeFolder("plain");
    // A plain folder is no repository, so the check throws Failure instead of answering false.
    EXPECT_THROW(Git::operationInProgress(Repository{folder.string()}), Git::Failure);
}
