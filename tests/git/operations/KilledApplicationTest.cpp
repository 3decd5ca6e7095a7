// The application is killed (SIGKILL) while git writes: git must still
// finish as if the application had lived. A child program stands in for the
// application and runs the real git-layer operation; a hook or filter holds
// git until the child has been killed.

#if defined(__linux__)

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include <gmock/gmock.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "git/command/RunFolders.h"
#include "support/FixtureRepository.h"
#include "support/ScopeExit.h"
#include "support/TestEnvironment.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// A script that records the git that runs it (the leader of git's own
// session) and waits for the test's word; as a filter it then passes its
// input through.
class Hold {
public:
    Hold() : folder_(TestEnvironment::makeFolder("hold")) {
        write("hook", "");
        write("filter", "exec cat\n");
    }
    // However the case ends, nothing stays held.
    ~Hold() { release(); }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

    fs::path hook() const { return folder_ / "hook"; }
    std::string filterCommand() const { return "sh '" + (folder_ / "filter").string() + "'"; }

    // git's process ID once git is held; 0 when it never was.
    pid_t waitUntilHeld(pid_t child) const {
        for (int i = 0; i < 6000; ++i) {
            pid_t git = 0;
            if (std::ifstream(folder_ / "git") >> git) return git;
            if (::waitpid(child, nullptr, WNOHANG) == child) return 0;  // it ended early
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return 0;
    }
    void release() const { std::ofstream(folder_ / "release") << ""; }
    fs::path log() const { return folder_ / "child.log"; }

private:
    void write(const std::string& name, const std::string& tail) const {
        const auto path = folder_ / name;
        const auto marker = (folder_ / "git").string();
        std::ofstream(path) << "#!/bin/sh\n"
                            << "ps -o sid= -p $$ | tr -d ' ' > '" << marker << ".new'\n"
                            << "mv '" << marker << ".new' '" << marker << "'\n"
                            << "while [ ! -e '" << (folder_ / "release").string()
                            << "' ]; do sleep 0.05; done\n"
                            << tail;
        fs::permissions(path, fs::perms::owner_all);
    }

    fs::path folder_;
};

pid_t startChild(const std::vector<std::string>& arguments, const fs::path& log) {
    std::vector<std::string> all{TARNWICK_GIT_LAYER_CHILD};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& argument : all) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    const int error = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

std::string contents(const fs::path& path) {
    std::ifstream file(path);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::vector<std::string> runFolders() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::temp_directory_path())) {
        const auto name = entry.path().filename().string();
        if (name.starts_with(Git::runFolderPrefix)) names.push_back(name);
    }
    return names;
}

// What a finished operation leaves: no lock, no operation under way, nothing
// changed or untracked.
void expectSettled(const FixtureRepository& fixture) {
    for (const char* leftover : {"index.lock", "HEAD.lock", "MERGE_HEAD", "MERGE_MSG", "MERGE_MODE",
                                 "AUTO_MERGE", "ORIG_HEAD.lock"}) {
        EXPECT_FALSE(fs::exists(fixture.path() / ".git" / leftover)) << leftover;
    }
    EXPECT_EQ(fixture.git({"status", "--porcelain", "--untracked-files=all"}), "");
}

// Passes "slow" through the holding filter: `direction` "smudge" as git
// writes it into the working tree, "clean" as git reads it from there.
void holdOn(const FixtureRepository& fixture, const Hold& hold, const std::string& direction) {
    fixture.git({"config", "filter.hold." + direction, hold.filterCommand()});
}

struct Interruption {
    const char* name;
    // Prepares the fixture and returns the child's arguments.
    std::function<std::vector<std::string>(FixtureRepository&, const Hold&)> prepare;
    std::function<void(const FixtureRepository&)> check;
};

const std::vector<Interruption> interruptions{
    {"a commit held by its pre-commit hook",
     [](FixtureRepository& fixture, const Hold& hold) {
         fixture.commitFile("file", "one\n", "First");
         fixture.write("file", "two\n");
         fixture.git({"add", "file"});
         fs::copy_file(hold.hook(), fixture.path() / ".git" / "hooks" / "pre-commit");
         return std::vector<std::string>{"commit", fixture.path().string(), "Second"};
     },
     [](const FixtureRepository& fixture) {
         EXPECT_EQ(fixture.git({"log", "--format=%s"}), "Second\nFirst\n");
         EXPECT_EQ(fixture.git({"show", "HEAD:file"}), "two\n");
     }},
    {"a branch switch held by a smudge filter",
     [](FixtureRepository& fixture, const Hold& hold) {
         fixture.write(".gitattributes", "slow filter=hold\n");
         fixture.commitFile("slow", "main\n", "First");
         fixture.switchToNewBranch("other");
         fixture.commitFile("slow", "other\n", "Other");
         fixture.checkout("main");
         holdOn(fixture, hold, "smudge");
         return std::vector<std::string>{"switch", fixture.path().string(), "other"};
     },
     [](const FixtureRepository& fixture) {
         EXPECT_EQ(fixture.git({"symbolic-ref", "HEAD"}), "refs/heads/other\n");
         EXPECT_EQ(fixture.read("slow"), "other\n");
     }},
    {"a stash held by a clean filter while it saves the working tree",
     [](FixtureRepository& fixture, const Hold& hold) {
         fixture.write(".gitattributes", "slow filter=hold\n");
         fixture.commitFile("slow", "main\n", "First");
         fixture.write("slow", "changed\n");
         fixture.write("untracked", "new\n");
         holdOn(fixture, hold, "clean");
         return std::vector<std::string>{"stash", fixture.path().string()};
     },
     [](const FixtureRepository& fixture) {
         EXPECT_EQ(fixture.git({"stash", "list", "--format=%H"}),
                   fixture.revParse("stash@{0}") + "\n");
         EXPECT_EQ(fixture.git({"show", "stash@{0}:slow"}), "changed\n");
         EXPECT_EQ(fixture.read("slow"), "main\n");
         EXPECT_FALSE(fs::exists(fixture.path() / "untracked"));
         EXPECT_EQ(fixture.git({"show", "stash@{0}^3:untracked"}), "new\n");
     }},
    {"a merge of a compared branch held by its pre-merge-commit hook",
     [](FixtureRepository& fixture, const Hold& hold) {
         fixture.commitFile("base", "base\n", "Base");
         fixture.switchToNewBranch("feature");
         fixture.commitFile("feature", "feature\n", "Feature");
         fixture.checkout("main");
         fixture.commitFile("main", "main\n", "Main");
         fs::copy_file(hold.hook(), fixture.path() / ".git" / "hooks" / "pre-merge-commit");
         return std::vector<std::string>{"merge", fixture.path().string(), "feature", "main"};
     },
     [](const FixtureRepository& fixture) {
         EXPECT_EQ(fixture.git({"log", "-1", "--format=%s"}), "Merge branch 'feature' into main\n");
         EXPECT_EQ(fixture.git({"rev-parse", "HEAD^2"}), fixture.git({"rev-parse", "feature"}));
         EXPECT_EQ(fixture.read("feature"), "feature\n");
     }},
};

}  // namespace

TEST(KilledApplication, AWriteThatGitHasStartedFinishesAsIfTheApplicationHadLived) {
    // git outlives the killed child; it comes to this process to be reaped,
    // for this test alone.
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    const ScopeExit reapNoMore([] { ::prctl(PR_SET_CHILD_SUBREAPER, 0); });
    for (const auto& c : interruptions) {
        SCOPED_TRACE(c.name);
        const Hold hold;
        auto fixture = FixtureRepository::create();
        const auto arguments = c.prepare(fixture, hold);
        const auto before = runFolders();

        const pid_t child = startChild(arguments, hold.log());
        ASSERT_GT(child, 0);
        const pid_t git = hold.waitUntilHeld(child);
        ASSERT_GT(git, 0) << contents(hold.log());
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        hold.release();
        int status = 0;
        ASSERT_EQ(::waitpid(git, &status, 0), git);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "git ended with " << status;

        c.check(fixture);
        expectSettled(fixture);
        // The killed child's run folder is left, and removed at the next launch.
        EXPECT_THAT(runFolders(), SizeIs(before.size() + 1));
        Git::removeAbandonedRunFolders();
        EXPECT_THAT(runFolders(), IsEmpty());
    }
}

#endif
