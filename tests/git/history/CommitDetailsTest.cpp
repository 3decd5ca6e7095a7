#include "git/history/CommitDetails.h"

#include <functional>

#include <gmock/gmock.h>

#include "support/Commits.h"
#include "support/FixtureRepository.h"
#include "support/Failures.h"

using File = Git::CommitDetails::File;
using testing::ElementsAre;

namespace {

const std::string nul(1, '\0');

std::string joined(std::initializer_list<std::string> pieces) {
    std::string text;
    for (const auto& piece : pieces) text += piece + nul;
    return text;
}

}  // namespace

TEST(ChangedFiles, ParsesNameStatusRecords) {
    struct Case {
        std::string name;
        std::string output;
        std::vector<File> files;
    };
    const std::vector<Case> cases{
        {"modification, rename with score, deletion",
         joined({"M", "a/x", "R087", "b/old", "b/new", "D", "c/y"}),
         {{.status = "Modified", .path = "a/x"},
          {.status = "Renamed", .path = "b/new", .originalPath = "b/old"},
          {.status = "Deleted", .path = "c/y"}}},
        {"copy", joined({"C100", "src", "dst"}),
         {{.status = "Copied", .path = "dst", .originalPath = "src"}}},
        {"addition and type change", joined({"A", "n", "T", "link"}),
         {{.status = "Added", .path = "n"}, {.status = "Type changed", .path = "link"}}},
        {"a letter without a word keeps git's field", joined({"U", "x", "X123", "y"}),
         {{.status = "U", .path = "x"}, {.status = "X123", .path = "y"}}},
        {"a status at the very end is ignored", joined({"M", "a", "D"}),
         {{.status = "Modified", .path = "a"}}},
        {"paths stay git's bytes", joined({"M", "caf\xe9\n.txt"}),
         {{.status = "Modified", .path = "caf\xe9\n.txt"}}},
        {"empty output", "", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Git::changedFiles(c.output), c.files) << c.name;
    }
}

TEST(ChangedFiles, RenameOrCopyWithoutDestinationFailsWholeList) {
    for (const std::string status : {"R100", "C075"}) {
        EXPECT_EQ(failureOf([&] { Git::changedFiles(joined({"M", "a", status, "old"})); }),
                  "Incomplete file change.")
            << status;
    }
}

TEST(CommitMetadata, NeedsExactlyFivePiecesAndTrimsOnlyLineBreaksOfTheBody) {
    const auto details = Git::parseCommitMetadata("A <a@x>" + nul + "01-Jan-26 12:00" + nul +
                                                  "C <c@x>" + nul + "02-Jan-26 01:05" + nul +
                                                  "\r\n  indented\n\ttail \n\n\n");
    EXPECT_EQ(details, (Git::CommitDetails{.author = "A <a@x>",
                                           .authored = "01-Jan-26 12:00",
                                           .committer = "C <c@x>",
                                           .committed = "02-Jan-26 01:05",
                                           .body = "  indented\n\ttail "}));

    for (const std::string& output : {"a" + nul + "b" + nul + "c" + nul + "d",
                                     "a" + nul + "b" + nul + "c" + nul + "d" + nul + "e" + nul}) {
        EXPECT_EQ(failureOf([&] { Git::parseCommitMetadata(output); }),
                  "Couldn’t read commit metadata.");
    }
}

TEST(CommitDetails, ReadsMetadataAndListsARootCommitAsAdded) {
    const auto fixture = FixtureRepository::create();
    fixture.write("a.txt", "a\n");
    fixture.write("dir/b.txt", "b\n");
    fixture.git({"add", "-A"});
    // An afternoon author date shows the 12-hour clock without AM or PM.
    fixture.git({"commit", "-q", "--cleanup=verbatim", "--date=2026-03-05T15:07:00+0000", "-m",
                 "Subject\n\n  First line of the body\nsecond\n\n\n"});

    const auto details = Git::details(commitAt(fixture, "HEAD"), fixture.repository());
    EXPECT_EQ(details.author, "Tarnwick Tester <tester@example.com>");
    EXPECT_EQ(details.committer, "Tarnwick Tester <tester@example.com>");
    EXPECT_EQ(details.authored, "05-Mar-26 03:07");
    EXPECT_EQ(details.committed, "01-Jan-26 12:01");
    EXPECT_EQ(details.body, "  First line of the body\nsecond");
    EXPECT_THAT(details.files, ElementsAre(File{.status = "Added", .path = "a.txt"},
                                           File{.status = "Added", .path = "dir/b.txt"}));

    fixture.commitFile("a.txt", "changed\n", "Subject only");
    EXPECT_EQ(Git::details(commitAt(fixture, "HEAD"), fixture.repository()).body, "");
}

TEST(CommitDetails, ComparesAMergeWithItsFirstParent) {
    const auto fixture = FixtureRepository::create();
    fixture.commitFile("base.txt", "base\n", "base");
    fixture.switchToNewBranch("side");
    fixture.commitFile("side.txt", "side\n", "side");
    fixture.checkout("main");
    fixture.commitFile("main.txt", "main\n", "main");
    fixture.merge("side", "Merge branch 'side'");

    const auto details = Git::details(commitAt(fixture, "HEAD"), fixture.repository());
    EXPECT_THAT(details.files, ElementsAre(File{.status = "Added", .path = "side.txt"}));
}

TEST(CommitDetails, KeepsPathBytesAndDetectsRenames) {
    const auto fixture = FixtureRepository::create();
    const std::string latin1 = "caf\xe9.txt";
    fixture.commitFile("old.txt", "same content\nover several\nlines\n", "add");
    fixture.commitFile(latin1, "x\n", "latin-1 name");
    fixture.git({"mv", "old.txt", "new.txt"});
    fixture.commit("rename");

    const auto repository = fixture.repository();
    EXPECT_THAT(Git::details(commitAt(fixture, "HEAD~1"), repository).files,
                ElementsAre(File{.status = "Added", .path = latin1}));
    const auto renamed = File{.status = "Renamed", .path = "new.txt", .originalPath = "old.txt"};
    EXPECT_THAT(Git::details(commitAt(fixture, "HEAD"), repository).files, ElementsAre(renamed));
    EXPECT_THAT(Git::changedFiles(fixture.revParse("HEAD~2"), "HEAD", repository),
                ElementsAre(File{.status = "Added", .path = latin1}, renamed));
}

TEST(CommitDetails, AFileNamedLikeTheCommitDoesNotMakeItAmbiguous) {
    const auto fixture = FixtureRepository::create();
    const auto id = fixture.commitFile("a.txt", "a\n", "add");
    fixture.write(id, "untracked file named after the commit\n");

    EXPECT_EQ(Git::details(commitAt(fixture, id), fixture.repository()).files.size(), 1u);
}

TEST(CommitDetails, StashListsItsUntrackedFilesFromTheThirdParent) {
    const auto fixture = FixtureRepository::create();
    fixture.commitFile("tracked.txt", "base\n", "base");
    fixture.write("tracked.txt", "changed\n");
    fixture.write("new/untracked.txt", "new\n");
    fixture.write("other.txt", "other\n");
    fixture.git({"stash", "push", "-q", "-u"});
    fixture.write("tracked.txt", "changed again\n");
    fixture.git({"stash", "push", "-q"});

    const auto repository = fixture.repository();
    const auto withUntracked = commitAt(fixture, "stash@{1}", true);
    ASSERT_EQ(withUntracked.parents.size(), 3u);
    const std::string untrackedTree = withUntracked.parents[2];
    EXPECT_THAT(Git::details(withUntracked, repository).files,
                ElementsAre(File{.status = "Modified", .path = "tracked.txt"},
                            File{.status = "Added", .path = "new/untracked.txt",
                                 .untrackedTree = untrackedTree},
                            File{.status = "Added", .path = "other.txt",
                                 .untrackedTree = untrackedTree}));

    EXPECT_THAT(Git::details(commitAt(fixture, "stash@{0}", true), repository).files,
                ElementsAre(File{.status = "Modified", .path = "tracked.txt"}));
}
