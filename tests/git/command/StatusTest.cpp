/*
 * Checks how Git::parseWorkingChanges turns git's NUL-separated status records into a branch label
 * and a list of Change values. It runs first on hand-built output, then through
 * Git::workingChanges on real fixture repositories. The helpers below build that output and the
 * expected changes. Each table row feeds one output string and compares the whole resulting list,
 * so order and every field count. A record with letters in both status columns yields two changes,
 * the staged one first.
 */
#include "git/command/Status.h"

#include <gmock/gmock.h>

#include "support/Changes.h"
#include "support/Failures.h"
#include "support/FixtureRepository.h"
#include "support/TestEnvironment.h"

namespace {

using Area = Change::Area;

// Status output: each record followed by NUL, as git prints it.
std::string records(std::initializer_list<std::string> lines) {
    // Every record, the last one included, ends with a NUL. A rename's source path therefore
    // arrives as a record of its own, and an empty string in the list becomes an empty record.
    std::string output;
    for (const auto& line : lines) {
        output += line;
        output += '\0';
    }
    return output;
}

// Fills the three mode fields and two object-name fields that an ordinary or rename record carries
// before its path; the rows that drop one of them show that a short record yields nothing.
const std::string heads = "100644 100644 100644 1111111111 2222222222";
// Unmerged records carry four modes and three object names, so they need these seven fields before
// the path.
const std::string unmergedHeads = "100644 100644 100644 100644 1111111111 2222222222 3333333333";

// Source path and submodule flag default to absent and false, so most rows give only path, code
// and area.
Change change(std::string path, char code, Area area, std::optional<std::string> originalPath = {},
              bool isSubmodule = false) {
    return Change{.path = std::move(path),
                  .originalPath = std::move(originalPath),
                  .code = code,
                  .area = area,
                  .isSubmodule = isSubmodule};
}

}  // namespace

TEST(Status, ParsesRecords) {
    struct Case {
        std::string name;
        std::string output;
        std::vector<Change> changes;
    };
    // The path is everything after the fixed fields, so inner and trailing spaces and raw bytes
    // stay as they are. The first status letter feeds the staged area and the second the unstaged
    // one, with a dot meaning no change. The status field must be exactly two letters, and
    // unmerged records become 'U' in the conflict area whatever their letters.
    const std::vector<Case> cases{
        {"headers only", records({"# branch.oid 0123456789abcdef", "# branch.head main"}), {}},
        {"modified in both, staged first",
         records({"1 MM N... " + heads + " a.txt"}),
         {change("a.txt", 'M', Area::staged), change("a.txt", 'M', Area::unstaged)}},
        {"worktree only", records({"1 .M N... " + heads + " a"}), {change("a", 'M', Area::unstaged)}},
        {"index only", records({"1 A. N... " + heads + " a"}), {change("a", 'A', Area::staged)}},
        {"rename with its source path",
         records({"2 R. N... " + heads + " R100 new name", "old name"}),
         {change("new name", 'R', Area::staged, "old name")}},
        {"renamed and modified: both halves carry the source",
         records({"2 RM N... " + heads + " R87 new", "old"}),
         {change("new", 'R', Area::staged, "old"), change("new", 'M', Area::unstaged, "old")}},
        {"rename as the last record has no source",
         records({"2 R. N... " + heads + " R100 new"}),
         {change("new", 'R', Area::staged)}},
        {"spaces in a path, doubled and trailing, are kept",
         records({"1 .M N... " + heads + " a  b ", "2 R. N... " + heads + " R100 c d", "e f"}),
         {change("a  b ", 'M', Area::unstaged), change("c d", 'R', Area::staged, "e f")}},
        {"path bytes that are not UTF-8 are kept",
         records({"1 .M N... " + heads + " bad\xff\xfe", "? new\n\"line\""}),
         {change("bad\xff\xfe", 'M', Area::unstaged), change("new\n\"line\"", '?', Area::untracked)}},
        {"submodule",
         records({"1 .M SC.. 160000 160000 160000 1111111111 2222222222 lib"}),
         {change("lib", 'M', Area::unstaged, {}, true)}},
        {"unmerged, whatever its letters",
         records({"u UU N... " + unmergedHeads + " both", "u AA N... " + unmergedHeads + " a b"}),
         {change("both", 'U', Area::conflict), change("a b", 'U', Area::conflict)}},
        {"untracked", records({"? dir/file"}), {change("dir/file", '?', Area::untracked)}},
        {"ordinary record with too few fields",
         records({"1 .M N... 100644 100644 100644 1111111111 a"}),
         {}},
        {"status field of 1 or 3 letters",
         records({"1 M N... " + heads + " a", "1 MMM N... " + heads + " b"}),
         {}},
        {"malformed rename still takes the record after it",
         records({"2 R. N... " + heads + " b", "1 .M N... " + heads + " swallowed",
                  "? kept"}),
         {change("kept", '?', Area::untracked)}},
        {"unmerged record with too few fields",
         records({"u UU N... 100644 100644 100644 100644 1111111111 2222222222 a"}),
         {}},
        {"untracked record without a path", records({"?", "? "}), {}},
        {"ignored and unknown records, empty pieces",
         records({"! build/", "x what", "", "1"}),
         {}},
    };
    // A rename still takes the record after it as its source even when its own fields are short,
    // which is why only the untracked record survives that row; ignored, unknown and empty records
    // add nothing.
    for (const auto& c : cases) {
        const auto result = Git::parseWorkingChanges(c.output);
        EXPECT_EQ(result.changes, c.changes) << c.name;
    }
}

TEST(Status, BranchText) {
    // The label is the branch.head value. For "(detached)" it becomes the first seven characters
    // of branch.oid: 0123456789abcdef gives 0123456, 01234 stays whole, and a missing oid leaves
    // nothing after the dot. Without a branch.head record the label is "Unknown branch", and
    // invalid UTF-8 bytes become U+FFFD.
    const std::vector<std::pair<std::string, std::string>> cases{
        {records({"# branch.oid 0123456789abcdef", "# branch.head feature/x"}), "feature/x"},
        {records({"# branch.oid (initial)", "# branch.head trunk"}), "trunk"},
        {records({"# branch.oid 0123456789abcdef", "# branch.head (detached)"}),
         "Detached HEAD · 0123456"},
        {records({"# branch.oid 01234", "# branch.head (detached)"}), "Detached HEAD · 01234"},
        {records({"# branch.head (detached)"}), "Detached HEAD · "},
        {records({"# branch.upstream origin/main", "# branch.ab +1 -2", "# stash 3"}),
         "Unknown branch"},
        {"", "Unknown branch"},
        {records({"# branch.head n\xff"}), "n\uFFFD"},
    };
    for (const auto& [output, branch] : cases) {
        EXPECT_EQ(Git::parseWorkingChanges(output).branch, branch) << output;
    }
}

TEST(Status, ReadsEveryKindOfChangeFromARepository) {
    // This repository becomes the fixture's submodule sub, so it needs a commit of its own first.
    const auto library = FixtureRepository::create("main", "library");
    library.commitFile("lib.txt", "one\n", "library");

    const auto fixture = FixtureRepository::create();
    fixture.write("both.txt", "1\n");
    fixture.write("conflict.txt", "base\n");
    fixture.write("deleted.txt", "gone soon\n");
    // Eight lines, so changing only the last one later still leaves the file similar enough for
    // git to pair it as a rename.
    fixture.write("old name.txt", "a\nb\nc\nd\ne\nf\ng\nh\n");
    // git refuses to clone a submodule over the file protocol unless this setting allows it.
    fixture.git({"-c", "protocol.file.allow=always", "submodule", "add", "-q",
                 library.path().string(), "sub"});
    fixture.commit("base");
    fixture.createBranch("other");
    fixture.commitFile("conflict.txt", "ours\n", "ours");
    fixture.checkout("other");
    fixture.commitFile("conflict.txt", "theirs\n", "theirs");
    fixture.checkout("main");
    // A non-zero exit shows the merge stopped on conflict.txt, leaving it unmerged for the status
    // read below.
    ASSERT_NE(fixture.gitStatus({"merge", "-q", "other"}), 0);

    fixture.write("both.txt", "2\n");
    fixture.git({"add", "both.txt"});
    // both.txt now holds 2 in the index and 3 on disk, so it differs in both areas.
    fixture.write("both.txt", "3\n");
    fixture.git({"mv", "old name.txt", "renamed file.txt"});
    fixture.write("renamed file.txt", "a\nb\nc\nd\ne\nf\ng\nH\n");
    fixture.remove("deleted.txt");
    fixture.write("new folder/untracked.txt", "new\n");
    // Editing a file inside the submodule makes sub show as modified in the unstaged area with the
    // submodule flag set.
    fixture.write("sub/lib.txt", "two\n");

    const auto result = Git::workingChanges(fixture.repository());
    EXPECT_EQ(result.branch, "main");
    // The expected order lists the staged and unstaged entries by path, then the conflict, then
    // the untracked file.
    const std::vector<Change> expected{
        change("both.txt", 'M', Area::staged),
        change("both.txt", 'M', Area::unstaged),
        change("deleted.txt", 'D', Area::unstaged),
        change("renamed file.txt", 'R', Area::staged, "old name.txt"),
        change("renamed file.txt", 'M', Area::unstaged, "old name.txt"),
        change("sub", 'M', Area::unstaged, {}, true),
        change("conflict.txt", 'U', Area::conflict),
        change("new folder/untracked.txt", '?', Area::untracked),
    };
    EXPECT_EQ(result.changes, expected);
    std::vector<std::string> ids;
    // id() joins the area name and the path with a colon, e.g. "staged:both.txt", so the two
    // halves of a change keep distinct ids.
    for (const auto& c : result.changes) ids.push_back(c.id());
    EXPECT_THAT(ids, ::testing::ElementsAre(
                         "staged:both.txt", "unstaged:both.txt", "unstaged:deleted.txt",
                         "staged:renamed file.txt", "unstaged:renamed file.txt", "unstaged:sub",
                         "conflict:conflict.txt",
                         "untracked:new folder/untracked.txt"));
}

TEST(Status, BranchTextOfADetachedHeadAndAnUnbornBranch) {
    const auto detached = FixtureRepository::create();
    const auto id = detached.commitFile("f", "x", "first");
    // Detaching at the only commit makes branch.head read "(detached)", so the label ends with
    // that commit's first seven characters.
    detached.git({"checkout", "-q", "--detach"});
    EXPECT_EQ(Git::workingChanges(detached.repository()).branch, "Detached HEAD · " + id.substr(0, 7));

    // No commit is ever made here, so the branch is unborn; its name is still the label, and the
    // added file shows as a staged 'A'.
    const auto unborn = FixtureRepository::create("trunk");
    unborn.write("f", "x");
    unborn.git({"add", "f"});
    const auto result = Git::workingChanges(unborn.repository());
    EXPECT_EQ(result.branch, "trunk");
    EXPECT_EQ(result.changes, std::vector<Change>{change("f", 'A', Area::staged)});
}

TEST(Status, AFolderThatIsNoRepositoryFailsWithGitsText) {
    const auto folder = TestEnvironment::makeFolder("plain");
    // Outside any repository git fails, and its own message must reach the failure text.
    EXPECT_THAT(failureOf([&] { Git::workingChanges(Repository{folder.string()}); }),
                ::testing::HasSubstr("not a git repository"));
}
