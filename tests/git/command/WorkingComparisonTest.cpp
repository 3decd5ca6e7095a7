/*
 * Checks Git::comparison, which gives the before and after text of one Change and whether its
 * lines may be staged. The cases cover every area plus renames, intent-to-add entries, symbolic
 * links, line-ending conversion, awkward paths, conflicts, submodules and nested repositories.
 * Each case builds its state in a fresh repository and then looks the change up by its id. Entries
 * with no text fail with one fixed message, and a missing working file fails with a system error.
 * A path that keeps turning into a pipe must be refused without hanging.
 */
#include "git/command/WorkingComparison.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <future>
#include <set>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>

#include "support/Changes.h"
#include "support/Failures.h"
#include "support/FixtureRepository.h"

namespace {

// `theirs` is committed on a side branch, `ours` on main, then merged.
void conflict(const FixtureRepository& fixture, const std::string& path,
              const std::optional<std::string>& ours, const std::string& theirs) {
    // side starts from main's current commit, so the merge meets both edits of path.
    fixture.createBranch("side");
    fixture.checkout("side");
    fixture.commitFile(path, theirs, "theirs");
    fixture.checkout("main");
    if (ours) fixture.commitFile(path, *ours, "ours");
    // A clean merge would leave no conflict entry to compare, so the setup throws instead.
    if (fixture.gitStatus({"merge", "-q", "side"}) == 0) throw std::runtime_error("no conflict");
}

}  // namespace

TEST(WorkingComparison, VersionsComparedInEachArea) {
    struct Case {
        std::string name;
        std::function<void(const FixtureRepository&)> setup;
        std::string changeId;
        std::string before;
        std::string after;
        bool allowsLineStaging;
    };
    // Staged changes compare HEAD with the index and refuse line staging. Unstaged and untracked
    // ones compare the index, or nothing, with the working file and allow it. Conflicts compare
    // our side with the working file and refuse it.
    const std::vector<Case> cases{
        {"staged modification: HEAD against the index, the working file unread",
         [](auto& f) {
             f.write("f.txt", "staged\n");
             f.git({"add", "f.txt"});
             // This third version on disk must not appear in the staged comparison.
             f.write("f.txt", "working\n");
         },
         "staged:f.txt", "base\n", "staged\n", false},
        {"staged rename: the original path in HEAD",
         [](auto& f) {
             // The before text comes from HEAD under the old name f.txt, since g.txt does not
             // exist there.
             f.git({"mv", "f.txt", "g.txt"});
             f.write("g.txt", "base\nmore\n");
             f.git({"add", "g.txt"});
         },
         "staged:g.txt", "base\n", "base\nmore\n", false},
        {"staged addition", [](auto& f) { f.write("n.txt", "new\n"); f.git({"add", "n.txt"}); },
         "staged:n.txt", "", "new\n", false},
        {"staged deletion", [](auto& f) { f.git({"rm", "-q", "f.txt"}); },
         "staged:f.txt", "base\n", "", false},
        {"unstaged modification: the index version against the working file",
         [](auto& f) {
             f.write("f.txt", "staged\n");
             f.git({"add", "f.txt"});
             f.write("f.txt", "working\n");
         },
         "unstaged:f.txt", "staged\n", "working\n", true},
        {"unstaged deletion: the missing file is no error",
         [](auto& f) { f.remove("f.txt"); }, "unstaged:f.txt", "base\n", "", true},
        {"intent-to-add entry",
         [](auto& f) {
             f.write("n.txt", "new\n");
             // add -N records the path with no content, so before is empty while the change sits
             // in the unstaged area.
             f.git({"add", "-N", "n.txt"});
         },
         "unstaged:n.txt", "", "new\n", true},
        {"untracked file", [](auto& f) { f.write("dir/n.txt", "new\n"); },
         "untracked:dir/n.txt", "", "new\n", true},
        {"untracked symbolic link: its target text, not what it points to",
         [](auto& f) { std::filesystem::create_symlink("f.txt", f.path() / "link"); },
         "untracked:link", "", "f.txt", true},
        {"unstaged symbolic link",
         [](auto& f) {
             // The link's target string is what gets compared, so before is f.txt and after is
             // dir/other.
             std::filesystem::create_symlink("f.txt", f.path() / "link");
             f.commit("link");
             std::filesystem::remove(f.path() / "link");
             std::filesystem::create_symlink("dir/other", f.path() / "link");
         },
         "unstaged:link", "f.txt", "dir/other", true},
        {"line endings converted as checkout would write them",
         [](auto& f) {
             // With autocrlf on, the index text base\n is shown as base\r\n, the form checkout
             // would write, so only the added line differs from the CRLF file on disk.
             f.git({"config", "core.autocrlf", "true"});
             f.write("f.txt", "base\r\nmore\r\n");
         },
         "unstaged:f.txt", "base\r\n", "base\r\nmore\r\n", true},
        {"a file named HEAD and a colon in the path",
         [](auto& f) {
             // A file called HEAD and a colon in a path could be read as a revision or a
             // revision:path pair; the staged text must still come from a:b.txt.
             f.write("HEAD", "x\n");
             f.write("a:b.txt", "x\n");
             f.commit("odd names");
             f.write("a:b.txt", "y\n");
             f.git({"add", "a:b.txt"});
         },
         "staged:a:b.txt", "x\n", "y\n", false},
        {"a path that is not UTF-8",
         [](auto& f) {
             // The byte in the name that is not UTF-8 must pass through to git and the file system
             // unchanged.
             f.commitFile("caf\xe9.txt", "x\n", "latin-1 name");
             f.write("caf\xe9.txt", "y\n");
         },
         "unstaged:caf\xe9.txt", "x\n", "y\n", true},
        {"conflict: our side against the working file with its markers",
         [](auto& f) { conflict(f, "c.txt", "ours\n", "theirs\n"); },
         "conflict:c.txt", "ours\n",
         "<<<<<<< HEAD\nours\n=======\ntheirs\n>>>>>>> side\n", false},
        {"conflict deleted on our side: no stage 2, nothing before",
         [](auto& f) {
             f.createBranch("side");
             f.checkout("side");
             f.commitFile("f.txt", "theirs\n", "theirs");
             f.checkout("main");
             f.git({"rm", "-q", "f.txt"});
             f.commit("ours");
             // The merge's exit status is not checked here. Deleting the file on our side leaves
             // no stage 2, so before is empty.
             f.gitStatus({"merge", "-q", "side"});
         },
         "conflict:f.txt", "", "theirs\n", false},
        {"conflict whose working file was deleted",
         [](auto& f) {
             conflict(f, "c.txt", "ours\n", "theirs\n");
             // Removing the conflicted file gives an empty after text instead of the missing-file
             // error seen outside a conflict.
             f.remove("c.txt");
         },
         "conflict:c.txt", "ours\n", "", false},
    };
    for (const auto& c : cases) {
        const auto fixture = FixtureRepository::create();
        // Every row starts from one commit holding f.txt as base\n, which several expected before
        // texts rely on.
        fixture.commitFile("f.txt", "base\n", "base");
        // A setup or comparison that throws is reported under the row's name, and the loop goes on
        // to the next row.
        try {
            c.setup(fixture);
            const auto comparison =
                Git::comparison(changeWithId(fixture, c.changeId), fixture.repository());
            EXPECT_EQ(comparison.beforeData, c.before) << c.name;
            EXPECT_EQ(comparison.afterData, c.after) << c.name;
            EXPECT_EQ(comparison.allowsLineStaging, c.allowsLineStaging) << c.name;
        } catch (const std::exception& error) {
            ADD_FAILURE() << c.name << ": " << error.what();
        }
    }
}

TEST(WorkingComparison, ANestedRepositoryHasNoTextFile) {
    const auto fixture = FixtureRepository::create();
    fixture.commitFile("f.txt", "base\n", "base");
    // git init inside the work tree makes an untracked entry ending in /, which is a repository,
    // not a file.
    fixture.git({"init", "-q", "nested"});
    const auto nested = changeWithId(fixture, "untracked:nested/");
    EXPECT_EQ(failureOf([&] { Git::comparison(nested, fixture.repository()); }),
              "This entry has no text file to display.");
}

// The index holds a submodule's commit, not a file: nothing is read for it.
TEST(WorkingComparison, ASubmoduleHasNoTextFileInEitherArea) {
    const auto library = FixtureRepository::create("main", "library");
    library.commitFile("lib.txt", "one\n", "library");
    const auto fixture = FixtureRepository::create();
    fixture.git({"-c", "protocol.file.allow=always", "submodule", "add", "-q",
                 library.path().string(), "sub"});
    fixture.commit("add the submodule");

    // Each change is captured before the next step: edited submodule content, then a new submodule
    // commit, then that commit staged.
    fixture.write("sub/lib.txt", "edited\n");
    const auto edited = changeWithId(fixture, "unstaged:sub");
    fixture.git({"-C", "sub", "commit", "-q", "-am", "moved on"});
    const auto moved = changeWithId(fixture, "unstaged:sub");
    fixture.git({"add", "sub"});
    const auto staged = changeWithId(fixture, "staged:sub");
    for (const auto& change : {edited, moved, staged}) {
        EXPECT_TRUE(change.isSubmodule) << change.id();
        EXPECT_EQ(failureOf([&] { Git::comparison(change, fixture.repository()); }),
                  "This entry has no text file to display.")
            << change.id();
    }
}

TEST(WorkingComparison, AMissingWorkingFileFailsOutsideAConflict) {
    const auto fixture = FixtureRepository::create();
    fixture.commitFile("f.txt", "base\n", "base");
    // Built by hand, because status does not list a file that is not there.
    const Change vanished{.path = "gone.txt", .code = '?', .area = Change::Area::untracked};
    try {
        Git::comparison(vanished, fixture.repository());
        ADD_FAILURE() << "no failure";
    } catch (const std::system_error& error) {
        // The failure carries ENOENT as a std::errc code.
        EXPECT_EQ(error.code(), std::errc::no_such_file_or_directory);
    }
    // The message names the path as the lists show it.
    const Change escaped{.path = "gone\u202E.txt", .code = '?', .area = Change::Area::untracked};
    try {
        Git::comparison(escaped, fixture.repository());
        ADD_FAILURE() << "no failure";
    } catch (const std::system_error& error) {
        // U+202E shows as escape text after the repository path, and the raw character never
        // appears.
        EXPECT_THAT(error.what(), testing::HasSubstr("/gone\\u202E.txt"));
        EXPECT_THAT(error.what(), testing::Not(testing::HasSubstr("\u202E")));
    }
}

TEST(WorkingComparison, AFileSwappedForAPipeIsRefusedWithoutBlocking) {
    // The file keeps turning into a pipe without a writer and back, each
    // time in one step, while it is compared: whenever the pipe is what the
    // read finds, however late, it is refused.
    const auto fixture = FixtureRepository::create();
    fixture.commitFile("f.txt", "base\n", "base");
    fixture.write("swapped.txt", "text\n");
    const auto change = changeWithId(fixture, "untracked:swapped.txt");
    // The spares sit beside the repository, not inside it, so they never show up as untracked
    // entries.
    const auto spares = fixture.path().parent_path() / "spares";
    std::filesystem::create_directory(spares);
    const auto pipe = spares / "pipe";
    const auto file = spares / "file";
    // A FIFO with no writer: a read-only open or a read on it would wait for one.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::filesystem::copy_file(fixture.path() / "swapped.txt", file);

    std::atomic<bool> done = false;
    std::atomic<bool> giveUp = false;
    // link then rename replaces swapped.txt in one step, so a reader always finds either the FIFO
    // or the regular file, never no file at all.
    std::thread swapper([&] {
        const auto next = spares / "next";
        for (bool toPipe = true; !done; toPipe = !toPipe) {
            ::link((toPipe ? pipe : file).c_str(), next.c_str());
            ::rename(next.c_str(), (fixture.path() / "swapped.txt").c_str());
        }
    });
    auto comparing = std::async(std::launch::async, [&] {
        // At least 3,000 comparisons, and on until one has met the pipe: a
        // busy machine may let the swapper run rarely.
        const std::string refused = "This entry has no text file to display.";
        // The deadline only stretches the loop past 3,000 rounds while no refusal has been seen.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        std::set<std::string> outcomes;
        for (int i = 0; !giveUp && (i < 3000 || (!outcomes.contains(refused) &&
                                                std::chrono::steady_clock::now() < deadline));
             ++i) {
            try {
                // A successful read yields the file's text and a refusal yields the fixed message;
                // both go into one set.
                outcomes.insert(Git::comparison(change, fixture.repository()).afterData);
            } catch (const Git::Failure& failure) {
                outcomes.insert(failure.message);
            }
        }
        return outcomes;
    });
    // Allows five seconds beyond the loop's own deadline before the run counts as blocked.
    const bool finished = comparing.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    // The swapper stops before the result is examined, whichever of the two files it left in
    // place.
    done = true;
    swapper.join();
    if (!finished) {
        // A reader stuck on the pipe is let go by a writer that comes and goes.
        giveUp = true;
        while (comparing.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
            // A non-blocking write open succeeds only while a reader waits on the FIFO. Opening
            // and closing at once lets that reader's open return and its read see end of file.
            const int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) ::close(writer);
        }
        FAIL() << "a comparison blocked on the pipe";
    }
    const auto outcomes = comparing.get();
    // The pipe must have been met at least once, and every other outcome must be the file's text.
    EXPECT_TRUE(outcomes.contains("This entry has no text file to display."));
    for (const auto& outcome : outcomes) {
        EXPECT_TRUE(outcome == "text\n" || outcome == "This entry has no text file to display.")
            << outcome;
    }
}
