/*
 * Tests Git::updateIndex with Stage, Unstage and StageAll actions, and Git::commitStaged, in fresh
 * fixture repositories. Results are judged by git's own porcelain status rather than by the code's
 * status reader. Cases cover renames, copies, files changed in both the index and the working
 * tree, an unborn branch, paths that look like patterns or hold unusual characters, and how commit
 * messages are laid out and when commits are refused.
 */
#include "git/command/IndexUpdate.h"

#include <filesystem>
#include <functional>

#include <gmock/gmock.h>

#include "git/command/WorkingDiff.h"
#include "support/Changes.h"
#include "support/Conflicts.h"
#include "support/Failures.h"
#include "support/FixtureRepository.h"

using ::testing::HasSubstr;

namespace {

// What git itself reports, independently of the status reader under test.
std::string shortStatus(const FixtureRepository& fixture) {
    return fixture.git({"status", "--porcelain", "--untracked-files=all"});
}

// Twenty lines give the files enough in common that git still reports a rename or a copy after one
// line is added.
const std::string twentyLines = "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n16\n17\n18\n19\n20\n";

}  // namespace

TEST(IndexUpdate, StagesAndUnstagesEachKindOfChange) {
    enum class Kind { stage, unstage, stageAll };
    struct Case {
        std::string name;
        std::function<void(const FixtureRepository&)> setup;
        Kind kind;
        std::string changeId;
        std::string statusAfter;
    };
    // Each case starts from a commit of kept.txt, gone.txt and old.txt, runs its setup, applies
    // one action, and compares the porcelain status.
    const std::vector<Case> cases{
        {"modified file",
         [](auto& f) { f.write("kept.txt", "changed\n"); },
         Kind::stage, "unstaged:kept.txt", "M  kept.txt\n"},
        {"deleted file: its removal is staged",
         [](auto& f) { f.remove("gone.txt"); },
         Kind::stage, "unstaged:gone.txt", "D  gone.txt\n"},
        {"untracked file in a new folder",
         [](auto& f) { f.write("new/file.txt", "x\n"); },
         Kind::stage, "untracked:new/file.txt", "A  new/file.txt\n"},
        {"unstaged rename: the old path's deletion goes with it",
         [](auto& f) {
             // The mv followed by reset leaves old.txt deleted in the working tree and new.txt
             // untracked.
             f.git({"mv", "old.txt", "new.txt"});
             f.git({"reset", "-q"});
             // The intent-to-add entry makes new.txt appear as an unstaged change. Staging it must
             // also stage old.txt's deletion, so the status shows a rename.
             f.git({"add", "-N", "new.txt"});
         },
         Kind::stage, "unstaged:new.txt", "R  old.txt -> new.txt\n"},
        {"staged rename: both paths return to HEAD",
         [](auto& f) { f.git({"mv", "old.txt", "new.txt"}); },
         Kind::unstage, "staged:new.txt", " D old.txt\n?? new.txt\n"},
        {"unstaged half of a renamed file: only its path",
         [](auto& f) {
             // The rename is staged, and the edit to new.txt is left as its unstaged half.
             f.git({"mv", "old.txt", "new.txt"});
             f.write("new.txt", twentyLines + "21\n");
         },
         Kind::stage, "unstaged:new.txt", "R  old.txt -> new.txt\n"},
        {"staged copy: only the new path, its source stays staged",
         [](auto& f) {
             // With copies detection on, copy.txt shows as a copy of old.txt. Unstaging it must
             // leave old.txt's own staged change in place.
             f.git({"config", "status.renames", "copies"});
             f.write("old.txt", twentyLines + "21\n");
             f.write("copy.txt", twentyLines);
             f.git({"add", "old.txt", "copy.txt"});
         },
         Kind::unstage, "staged:copy.txt", "M  old.txt\n?? copy.txt\n"},
        {"modified in both: the staged half",
         [](auto& f) {
             f.write("kept.txt", "staged\n");
             f.git({"add", "kept.txt"});
             f.write("kept.txt", "worktree\n");
         },
         Kind::unstage, "staged:kept.txt", " M kept.txt\n"},
        {"stage all",
         [](auto& f) {
             f.write("kept.txt", "changed\n");
             f.remove("gone.txt");
             f.write("new/file.txt", "x\n");
         },
         Kind::stageAll, "", "D  gone.txt\nM  kept.txt\nA  new/file.txt\n"},
    };
    for (const auto& c : cases) {
        const auto fixture = FixtureRepository::create();
        fixture.write("kept.txt", "kept\n");
        fixture.write("gone.txt", "gone\n");
        fixture.write("old.txt", twentyLines);
        fixture.commit("base");
        c.setup(fixture);

        try {
            // StageAll is the default, and the other kinds replace it with an action on the change
            // looked up by id.
            Git::StagingAction action = Git::StageAll{};
            if (c.kind == Kind::stage) action = Git::Stage{changeWithId(fixture, c.changeId)};
            if (c.kind == Kind::unstage) action = Git::Unstage{changeWithId(fixture, c.changeId)};
            Git::updateIndex(action, fixture.repository());
            EXPECT_EQ(shortStatus(fixture), c.statusAfter) << c.name;
        } catch (const std::exception& error) {
            ADD_FAILURE() << c.name << ": " << error.what();
        }
    }
}

TEST(IndexUpdate, UnstagesAFileNewInAnUnbornRepository) {
    // There is no commit yet, so unstaging has no HEAD entry to return to, and the file must
    // become untracked again.
    const auto fixture = FixtureRepository::create();
    fixture.write("first.txt", "x\n");
    fixture.git({"add", "first.txt"});
    Git::updateIndex(Git::Unstage{changeWithId(fixture, "staged:first.txt")}, fixture.repository());
    EXPECT_EQ(shortStatus(fixture), "?? first.txt\n");
}

TEST(IndexUpdate, PathsAreNotPatterns) {
    const auto fixture = FixtureRepository::create();
    // A file named literally "*.txt" is staged on its own, and plain.txt stays untracked.
    fixture.write("*.txt", "star\n");
    fixture.write("plain.txt", "plain\n");
    Git::updateIndex(Git::Stage{changeWithId(fixture, "untracked:*.txt")}, fixture.repository());
    EXPECT_EQ(shortStatus(fixture), "A  *.txt\n?? plain.txt\n");
}

TEST(IndexUpdate, OddPathsSurviveStatusDiffStageAndUnstage) {
    // The names include a space, quotes, a newline, a byte that is not UTF-8, a leading dash, and
    // a tab inside a folder with a space.
    const std::vector<std::string> paths{
        "with space.txt", "quote\"d 'name'.txt", "new\nline.txt", "latin1 caf\xe9.txt",
        "-leading dash.txt", "sub dir/ tab\there.txt"};
    const auto fixture = FixtureRepository::create();
    fixture.commitFile("base.txt", "base\n", "base");
    for (const auto& path : paths) fixture.write(path, "first\n");

    const auto repository = fixture.repository();
    // For each path: the untracked diff shows its content, staging marks it added, and the staged
    // diff shows the same line.
    for (const auto& path : paths) {
        const auto untracked = changeWithId(fixture, "untracked:" + path);
        EXPECT_THAT(Git::workingDiffData(untracked, repository), HasSubstr("\n+first\n")) << path;
        Git::updateIndex(Git::Stage{untracked}, repository);
        const auto staged = changeWithId(fixture, "staged:" + path);
        EXPECT_EQ(staged.code, 'A') << path;
        EXPECT_THAT(Git::workingDiffData(staged, repository), HasSubstr("\n+first\n")) << path;
    }
    fixture.git({"commit", "-q", "-m", "odd paths"});

    // After a commit, each path goes through modify, stage, unstage and stage again, then is
    // committed before the next path.
    for (const auto& path : paths) {
        fixture.write(path, "second\n");
        const auto unstaged = changeWithId(fixture, "unstaged:" + path);
        EXPECT_THAT(Git::workingDiffData(unstaged, repository), HasSubstr("\n-first\n+second\n"))
            << path;
        Git::updateIndex(Git::Stage{unstaged}, repository);
        const auto staged = changeWithId(fixture, "staged:" + path);
        EXPECT_THAT(Git::workingDiffData(staged, repository), HasSubstr("\n-first\n+second\n"))
            << path;
        Git::updateIndex(Git::Unstage{staged}, repository);
        // Exactly one change remains after unstaging, so no other path was touched.
        EXPECT_EQ(Git::workingChanges(repository).changes.size(), 1u) << path;
        EXPECT_EQ(changeWithId(fixture, "unstaged:" + path).code, 'M') << path;
        Git::updateIndex(Git::Stage{changeWithId(fixture, "unstaged:" + path)}, repository);
        fixture.git({"commit", "-q", "-m", "next"});
    }
    EXPECT_EQ(shortStatus(fixture), "");
}

TEST(Commit, MessageAndDescriptionLayout) {
    struct Case {
        std::string message;
        std::string description;
        std::string body;
    };
    // A message starting with a dash stays the subject and is not read as an option. A description
    // of only whitespace, including non-breaking and em spaces, is dropped. Otherwise the
    // description follows a blank line, with its leading and trailing blank lines trimmed but its
    // indentation kept.
    const std::vector<Case> cases{
        {"Subject", "", "Subject\n"},
        {"-x", "", "-x\n"},
        {"--amend", "--allow-empty", "--amend\n\n--allow-empty\n"},
        {"Subject", " \n\t\u00A0\u2003\n", "Subject\n"},
        {"Subject", "First paragraph.\n\nSecond one.", "Subject\n\nFirst paragraph.\n\nSecond one.\n"},
        {"Subject", "\n  indented, untrimmed\n\n", "Subject\n\n  indented, untrimmed\n"},
    };
    for (const auto& c : cases) {
        const auto fixture = FixtureRepository::create();
        const auto parent = fixture.commitFile("f.txt", "1\n", "first");
        fixture.write("f.txt", "2\n");
        fixture.git({"add", "f.txt"});

        Git::commitStaged(c.message, c.description, fixture.repository());
        // The format %B ends with an extra newline, hence body plus "\n".
        EXPECT_EQ(fixture.git({"log", "-1", "--format=%B"}), c.body + "\n") << c.message;
        // The new commit sits directly on the parent made above.
        EXPECT_EQ(fixture.revParse("HEAD^"), parent) << c.message;
        EXPECT_EQ(shortStatus(fixture), "") << c.message;
    }
}

TEST(Commit, RefusedWhileAMergeIsUnderWay) {
    const auto fixture = FixtureRepository::create("main");
    mergeStoppedBeforeCommit(fixture);
    const auto tip = fixture.head();

    EXPECT_EQ(failureOf([&] { Git::commitStaged("Subject", "", fixture.repository()); }),
              "Finish or abort the merge in progress before committing.");
    // The refused commit leaves HEAD where it was and leaves the merge in progress.
    EXPECT_EQ(fixture.head(), tip);
    EXPECT_TRUE(std::filesystem::exists(fixture.path() / ".git" / "MERGE_HEAD"));
}

TEST(Commit, NothingStagedFails) {
    const auto fixture = FixtureRepository::create();
    fixture.commitFile("f.txt", "1\n", "first");
    // With nothing staged, commitStaged throws Git::Failure.
    EXPECT_THROW(Git::commitStaged("Subject", "", fixture.repository()), Git::Failure);
}
