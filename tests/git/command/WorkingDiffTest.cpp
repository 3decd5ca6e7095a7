/*
 * Checks Git::workingDiffArguments, which builds the git diff command line for each kind of
 * Change, and Git::diff and workingDiffData, which run it on fixture repositories. Fixed options
 * keep the user's diff, colour and prefix settings from changing the text. The selected paths
 * depend on the area and on whether the change is a rename or copy. Raw bytes stay in the data,
 * while the text form replaces invalid UTF-8.
 */
#include "git/command/WorkingDiff.h"

#include <gmock/gmock.h>

#include "support/Changes.h"
#include "support/FixtureRepository.h"
#include "support/ScopedGermanGit.h"

using ::testing::HasSubstr;
using Area = Change::Area;

TEST(WorkingDiff, CommandLineByArea) {
    struct Case {
        Change change;
        std::vector<std::string> selection;
    };
    // Untracked files diff ./path against /dev/null with --no-index, and staged ones add --cached.
    // A source path goes before the path only for code R or C, so an unstaged M with a source
    // passes the new path alone. Conflicts pass just the path.
    const std::vector<Case> cases{
        {{.path = "a b", .code = '?', .area = Area::untracked},
         {"--no-index", "--", "/dev/null", "./a b"}},
        {{.path = "f", .code = 'M', .area = Area::staged}, {"--cached", "--", "f"}},
        {{.path = "new", .originalPath = "old", .code = 'R', .area = Area::staged},
         {"--cached", "--", "old", "new"}},
        {{.path = "copy", .originalPath = "src", .code = 'C', .area = Area::staged},
         {"--cached", "--", "src", "copy"}},
        {{.path = "new", .originalPath = "old", .code = 'M', .area = Area::unstaged},
         {"--", "new"}},
        {{.path = "new", .originalPath = "old", .code = 'R', .area = Area::unstaged},
         {"--", "old", "new"}},
        {{.path = "c", .code = 'U', .area = Area::conflict}, {"--", "c"}},
    };
    // -c turns off suppressBlankEmpty for this run only. The other options fix context, prefixes,
    // colour, relative paths and submodule form, and skip external tools, so the text always has
    // one shape.
    const std::vector<std::string> fixed{
        "-c", "diff.suppressBlankEmpty=false", "diff", "--no-ext-diff", "--no-textconv",
        "--no-color", "--unified=3", "--src-prefix=a/", "--dst-prefix=b/", "--no-relative",
        "--submodule=short"};
    for (const auto& c : cases) {
        auto expected = fixed;
        expected.insert(expected.end(), c.selection.begin(), c.selection.end());
        EXPECT_EQ(Git::workingDiffArguments(c.change), expected) << c.change.id();
    }
}

TEST(WorkingDiff, AnUntrackedFileIsDiffedAgainstNothingAlthoughGitExitsWithOne) {
    const auto fixture = FixtureRepository::create();
    fixture.write("new folder/file.txt", "hello\n");
    // git diff --no-index exits with 1 when the files differ, and that must not count as a
    // failure.
    const auto text = Git::diff(changeWithId(fixture, "untracked:new folder/file.txt"), fixture.repository());
    EXPECT_THAT(text, HasSubstr("new file mode 100644\n"));
    EXPECT_THAT(text, HasSubstr("--- /dev/null\n"));
    EXPECT_THAT(text, HasSubstr("\n+hello\n"));
}

TEST(WorkingDiff, AnUntrackedFileThatVanishedReportsGitsError) {
    // A name that is not UTF-8 reaches the message too, replaced where invalid.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"gone.txt", "error: Could not access './gone.txt'"},
        {"caf\xe9.txt", "error: Could not access './caf\uFFFD.txt'"},
    };
    for (const auto& [name, message] : cases) {
        const auto fixture = FixtureRepository::create();
        fixture.write(name, "soon gone\n");
        const Change change = changeWithId(fixture, "untracked:" + name);
        fixture.remove(name);
        // Also with git speaking another language.
        const ScopedGermanGit german;
        try {
            Git::diff(change, fixture.repository());
            ADD_FAILURE() << "no failure for " << name;
        } catch (const Git::Failure& failure) {
            EXPECT_EQ(failure.message, message);
        }
    }
}

TEST(WorkingDiff, TheUsersDiffSettingsDoNotChangeTheText) {
    const auto fixture = FixtureRepository::create();
    fixture.commitFile("f.txt", "one\n\ntwo\nthree\n", "first");
    fixture.write("f.txt", "one\n\ntwo\nTHREE\n");
    // Each of these settings would alter the output: empty blank lines, missing or lettered
    // prefixes, colour codes, or no context.
    for (const auto& [key, value] :
         {std::pair{"diff.suppressBlankEmpty", "true"}, {"diff.noprefix", "true"},
          {"diff.mnemonicPrefix", "true"}, {"color.diff", "always"}, {"diff.context", "0"}}) {
        fixture.git({"config", key, value});
    }

    const auto text = Git::diff(changeWithId(fixture, "unstaged:f.txt"), fixture.repository());
    EXPECT_THAT(text, HasSubstr("--- a/f.txt\n+++ b/f.txt\n"));
    // A blank context line is one space, never an empty line.
    EXPECT_THAT(text, HasSubstr("@@ -1,4 +1,4 @@\n one\n \n two\n-three\n+THREE\n"));
    EXPECT_THAT(text, ::testing::Not(HasSubstr("\x1b[")));
}

TEST(WorkingDiff, AStagedRenameComparesBothPaths) {
    const auto fixture = FixtureRepository::create();
    fixture.commitFile("old.txt", "1\n2\n3\n4\n5\n6\n", "first");
    fixture.git({"mv", "old.txt", "new.txt"});
    const auto text = Git::diff(changeWithId(fixture, "staged:new.txt"), fixture.repository());
    EXPECT_THAT(text, HasSubstr("rename from old.txt\nrename to new.txt\n"));
}

TEST(WorkingDiff, AConflictIsDiffedLikeAnUnstagedChange) {
    const auto fixture = FixtureRepository::create();
    fixture.commitFile("c.txt", "base\n", "base");
    fixture.createBranch("other");
    fixture.commitFile("c.txt", "ours\n", "ours");
    fixture.checkout("other");
    fixture.commitFile("c.txt", "theirs\n", "theirs");
    fixture.checkout("main");
    ASSERT_NE(fixture.gitStatus({"merge", "-q", "other"}), 0);

    const auto text = Git::diff(changeWithId(fixture, "conflict:c.txt"), fixture.repository());
    // A conflict gets git's combined diff, whose lines carry two marker columns such as ++.
    EXPECT_THAT(text, HasSubstr("diff --cc c.txt\n"));
    EXPECT_THAT(text, HasSubstr("++<<<<<<< HEAD\n"));
}

TEST(WorkingDiff, BytesThatAreNotUtf8AreKeptInTheDataAndReplacedInTheText) {
    const auto fixture = FixtureRepository::create();
    fixture.commitFile("latin1.txt", "caf\xe9\n", "first");
    fixture.write("latin1.txt", "na\xefve\n");
    const auto change = changeWithId(fixture, "unstaged:latin1.txt");

    // workingDiffData keeps the invalid bytes as they are, while diff replaces each one with
    // U+FFFD.
    EXPECT_THAT(Git::workingDiffData(change, fixture.repository()),
                HasSubstr("-caf\xe9\n+na\xefve\n"));
    EXPECT_THAT(Git::diff(change, fixture.repository()), HasSubstr("-caf\uFFFD\n+na\uFFFDve\n"));
}
