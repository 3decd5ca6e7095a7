#include "git/history/CommittedFile.h"

#include <functional>

#include <gmock/gmock.h>

#include "support/Commits.h"
#include "support/FixtureRepository.h"

using File = Git::CommitDetails::File;
using testing::HasSubstr;

namespace {

// The file at `path` as the commit's details list it.
File listedFile(const CommitGraph::Commit& commit, const std::string& path,
                const FixtureRepository& fixture) {
    for (const auto& file : Git::details(commit, fixture.repository()).files) {
        if (file.path == path) return file;
    }
    throw std::runtime_error("not listed: " + path);
}

}  // namespace

TEST(CommittedFile, ComparesTheFirstParentWithTheCommit) {
    struct Case {
        std::string name;
        // Builds the history; returns the commit and the file to show.
        std::function<std::pair<CommitGraph::Commit, File>(const FixtureRepository&)> setup;
        std::string before;
        std::string after;
        std::string patchPart;  // a piece the patch must hold
    };
    const std::string text = "one\ntwo\nthree\nfour\n";
    const std::vector<Case> cases{
        {"rename: the original path in the parent, shown as one change",
         [&](auto& f) {
             f.commitFile("old.txt", text, "add");
             f.git({"mv", "old.txt", "new.txt"});
             f.commitFile("new.txt", text + "five\n", "rename");
             const auto commit = commitAt(f, "HEAD");
             return std::pair(commit, listedFile(commit, "new.txt", f));
         },
         text, text + "five\n", "rename from old.txt\nrename to new.txt\n"},
        {"addition",
         [&](auto& f) {
             f.commitFile("a.txt", "a\n", "first");
             f.commitFile("n.txt", "new\n", "add");
             const auto commit = commitAt(f, "HEAD");
             return std::pair(commit, listedFile(commit, "n.txt", f));
         },
         "", "new\n", "new file mode"},
        {"deletion",
         [&](auto& f) {
             f.commitFile("a.txt", "a\n", "first");
             f.remove("a.txt");
             f.commit("delete");
             const auto commit = commitAt(f, "HEAD");
             return std::pair(commit, listedFile(commit, "a.txt", f));
         },
         "a\n", "", "deleted file mode"},
        {"root commit: no parent to read",
         [&](auto& f) {
             f.commitFile("a.txt", "a\n", "first");
             const auto commit = commitAt(f, "HEAD");
             return std::pair(commit, listedFile(commit, "a.txt", f));
         },
         "", "a\n", "new file mode"},
        {"merge: against the first parent only",
         [&](auto& f) {
             f.commitFile("a.txt", "base\n", "base");
             f.switchToNewBranch("side");
             f.commitFile("a.txt", "side\n", "side");
             f.checkout("main");
             f.commitFile("other.txt", "main\n", "main");
             f.merge("side", "merge");
             const auto commit = commitAt(f, "HEAD");
             return std::pair(commit, listedFile(commit, "a.txt", f));
         },
         "base\n", "side\n", "-base\n+side\n"},
        {"untracked file of a stash: read from the untracked-files commit",
         [&](auto& f) {
             f.commitFile("a.txt", "a\n", "first");
             f.write("a.txt", "changed\n");
             f.write("u.txt", "untracked\n");
             f.git({"stash", "push", "-q", "-u"});
             const auto commit = commitAt(f, "stash@{0}", true);
             return std::pair(commit, listedFile(commit, "u.txt", f));
         },
         "", "untracked\n", "new file mode 100644"},
        {"copy: the source in the parent",
         [&](auto& f) {
             f.commitFile("src.txt", text, "first");
             f.commitFile("dst.txt", text + "more\n", "copy");
             return std::pair(commitAt(f, "HEAD"),
                              File{.status = "Copied", .path = "dst.txt",
                                   .originalPath = "src.txt"});
         },
         text, text + "more\n", "+more\n"},
    };
    for (const auto& c : cases) {
        const auto fixture = FixtureRepository::create();
        const auto [commit, file] = c.setup(fixture);
        const auto comparison = Git::comparison(file, commit, fixture.repository());
        EXPECT_EQ(comparison.beforeData, c.before) << c.name;
        EXPECT_EQ(comparison.afterData, c.after) << c.name;
        EXPECT_FALSE(comparison.allowsLineStaging) << c.name;
        const auto patch = Git::diff(file, commit, fixture.repository());
        EXPECT_THAT(patch, HasSubstr(c.patchPart)) << c.name;
        EXPECT_EQ(patch.find("diff --git", 1), std::string::npos) << c.name << ": one file only";
    }
}

TEST(CommittedFile, AStatusThatDoesNotMatchTheCommitFailsWithGitsMessage) {
    const auto fixture = FixtureRepository::create();
    fixture.commitFile("a.txt", "a\n", "first");
    fixture.commitFile("n.txt", "new\n", "add");
    const File wrong{.status = "Modified", .path = "n.txt"};

    try {
        Git::comparison(wrong, commitAt(fixture, "HEAD"), fixture.repository());
        FAIL() << "no failure";
    } catch (const Git::Failure& failure) {
        EXPECT_THAT(failure.message, HasSubstr("n.txt"));
    }
}
