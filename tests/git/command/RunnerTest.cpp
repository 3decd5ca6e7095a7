/*
 * Exercises the Git::run/runData runner with real git, often through a shell alias that fails or
 * reports exactly as a case needs. It checks how exit statuses, signals and error text become
 * Git::Failure messages, and how input and output are streamed. It also checks how
 * childEnvironment builds the child's environment, and how stops, from a token or the current
 * job's scope, end git and its children while local writes run on. Helpers read the environment a
 * child sees and list the temporary folders the runner left behind, so leaks can be checked after
 * each kind of call.
 */
#include "git/command/Runner.h"

#include <algorithm>
#include <fstream>
#include <future>
#include <map>
#include <system_error>
#include <thread>

#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Bundle.h"
#include "platform/Http.h"
#include "platform/JobStop.h"
#include "support/FixtureRepository.h"
#include "support/LoopbackServer.h"
#include "support/Process.h"
#include "support/ScopedGermanGit.h"
#include "support/ScopeExit.h"
#include "support/ScopedVariable.h"
#include "support/TestEnvironment.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// A folder outside any repository, where shell aliases stand in for git
// commands that fail in exactly the way a case needs.
std::string plainFolder() {
    // Made once per test process and reused by every caller.
    static const auto folder = TestEnvironment::makeFolder("plain");
    return folder.string();
}

std::vector<std::string> alias(const std::string& shellCommand) {
    // With "-c alias.probe=!cmd", git runs cmd through a shell when "probe" is given, so the
    // shell's parent ($PPID) is git itself.
    return {"-c", "alias.probe=!" + shellCommand, "probe"};
}

// Runs in the plain folder and returns the Failure message, or "(no failure)" when the call
// returns. Other exceptions reach the test.
std::string failureOf(const std::vector<std::string>& arguments, const Git::RunOptions& options = {}) {
    try {
        Git::runData(arguments, plainFolder(), options);
    } catch (const Git::Failure& failure) {
        return failure.message;
    }
    return "(no failure)";
}

// The environment a child sees, read through a shell alias.
std::map<std::string, std::string> childEnvironmentSeen(const Git::RunOptions& options = {}) {
    // env -0 ends each entry with a NUL rather than a line feed, so values holding line breaks
    // split correctly.
    const std::string bytes = Git::runData(alias("env -0"), plainFolder(), options);
    std::map<std::string, std::string> environment;
    std::size_t start = 0;
    // Splits at each NUL and at the first '=' of each entry; after a final NUL the loop stops when
    // start reaches the end.
    while (start < bytes.size()) {
        const auto end = bytes.find('\0', start);
        const std::string entry = bytes.substr(start, end - start);
        const auto equals = entry.find('=');
        environment[entry.substr(0, equals)] = entry.substr(equals + 1);
        // Without a final NUL the last piece runs to the end of the bytes and the loop stops.
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return environment;
}

std::vector<std::string> leftoverRunnerFolders() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::temp_directory_path())) {
        const auto name = entry.path().filename().string();
        // rfind from position 0 can only match at the start, so this is a prefix test for the
        // runner's temporary folder names.
        if (name.rfind("Tarnwick-", 0) == 0) names.push_back(name);
    }
    return names;
}

}  // namespace

TEST(Runner, StatusOneIsAFailureUnlessDifferencesAreAllowed) {
    const auto folder = TestEnvironment::makeFolder("diff");
    std::ofstream(folder / "a") << "one\n";
    std::ofstream(folder / "b") << "two\n";
    // diff --no-index exits with status 1 when the files differ.
    const std::vector<std::string> diff{"diff", "--no-index", "a", "b"};

    // Without the allowance, status 1 is a failure.
    EXPECT_THROW(Git::runData(diff, folder.string()), Git::Failure);
    const std::string output = Git::runData(diff, folder.string(), {.allowDifferences = true});
    EXPECT_THAT(output, HasSubstr("-one\n+two\n"));
    // The third argument of run grants the same allowance.
    EXPECT_THAT(Git::run(diff, folder.string(), true), HasSubstr("+two"));
    // A write's output comes from its file.
    EXPECT_EQ(Git::runData(diff, folder.string(), {.allowDifferences = true, .writes = true}),
              output);
}

TEST(Runner, FailureMessages) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        bool allowDifferences;
        std::string message;
    };
    // Messages are trimmed of outer white space but keep inner line breaks, and white space alone
    // falls back to the status text. Each invalid byte becomes one U+FFFD. $PPID is git, so the
    // kills end git itself and give its signal number. With differences allowed, status 1 still
    // fails on an error: or fatal: line but passes with only a warning.
    const std::vector<Case> cases{
        {"empty error output", alias("exit 128"), false, "Git exited with status 128."},
        {"white space only", alias("printf ' \\n\\t\\r\\n' >&2; exit 128"), false,
         "Git exited with status 128."},
        {"invalid UTF-8 decoded lossily", alias("printf 'bad \\377\\376 text' >&2; exit 2"), false,
         "bad \uFFFD\uFFFD text"},
        {"one line and a line break", alias("printf 'fatal: no such thing\\n' >&2; exit 128"),
         false, "fatal: no such thing"},
        {"inner line breaks kept", alias("printf '\\n  first\\nsecond  \\n\\n' >&2; exit 3"), false,
         "first\nsecond"},
        {"status 2 with differences allowed", alias("exit 2"), true, "Git exited with status 2."},
        {"killed by a signal", alias("kill -KILL $PPID"), false, "Git was ended by signal 9."},
        {"signal 1 with differences allowed", alias("kill -HUP $PPID"), true,
         "Git was ended by signal 1."},
        {"status 1 with an error, differences allowed",
         alias("printf 'error: Could not access x\\n' >&2; exit 1"), true,
         "error: Could not access x"},
        {"status 1 with a fatal error, differences allowed",
         alias("printf 'fatal: bad\\n' >&2; exit 1"), true, "fatal: bad"},
        {"status 1 with a warning, differences allowed",
         alias("printf 'warning: only this\\n' >&2; exit 1"), true, "(no failure)"},
    };
    // Writes take their output another way, so every case runs both ways and must give the same
    // message.
    for (const bool writes : {false, true}) {
        for (const auto& c : cases) {
            EXPECT_EQ(failureOf(c.arguments, {.allowDifferences = c.allowDifferences, .writes = writes}),
                      c.message)
                << c.name << (writes ? " (a write)" : "");
        }
    }
}

TEST(Runner, RealGitErrorTextIsTrimmed) {
    const auto repository = FixtureRepository::create();
    try {
        Git::run({"rev-parse", "--verify", "no-such-branch"}, repository.path().string());
        FAIL() << "expected a failure";
    } catch (const Git::Failure& failure) {
        // git's trailing line feed is trimmed, and what() returns the same text as message.
        EXPECT_EQ(failure.message, "fatal: Needed a single revision");
        EXPECT_STREQ(failure.what(), "fatal: Needed a single revision");
    }
}

TEST(Runner, InputIsWrittenToGit) {
    const std::string empty;
    // 1 << 20 = 1,048,576 bytes.
    const std::string mebibyte(1 << 20, 'x');
    for (const bool writes : {false, true}) {
        for (const std::string* input : {&empty, &mebibyte}) {
            // The expected hash comes from git run directly with the same input, independent of
            // the runner.
            const auto expected =
                runProcess({"/usr/bin/git", "hash-object", "--stdin"}, plainFolder(), *input).output;
            EXPECT_EQ(Git::runData({"hash-object", "--stdin"}, plainFolder(),
                                   {.input = *input, .writes = writes}),
                      expected)
                << input->size() << " bytes" << (writes ? ", a write" : "");
        }
        // The empty input gives the empty blob: git read an empty input, not
        // the test's own standard input.
        EXPECT_EQ(Git::runData({"hash-object", "--stdin"}, plainFolder(),
                               {.input = "", .writes = writes}),
                  "e69de29bb2d1d6434b8b29ae775ad8c2e48c5391\n");
    }
}

TEST(Runner, LargeInputAndLargeOutputDoNotDeadlock) {
    // cat-file answers each line as it reads it: a runner that wrote all
    // input before reading any output would wait forever here.
    const auto repository = FixtureRepository::create();
    const auto tip = repository.commitFile("file", "content\n", "first");
    std::string input;
    // 40000 lines, each the commit id and a line feed.
    for (int i = 0; i < 40000; ++i) input += tip + "\n";
    const std::string output =
        Git::runData({"cat-file", "--batch-check"}, repository.path().string(), {.input = input});
    // One answer line per input line means no input was lost.
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 40000);
    // The id followed by " commit " spans tip.size() + 8 characters.
    EXPECT_EQ(output.substr(0, tip.size() + 8), tip + " commit ");
}

TEST(Runner, InputToAGitThatExitedEarlyIsAPlatformError) {
    // 8 << 20 = 8 MiB; the alias's shell exits without reading any of it, so the write cannot
    // complete.
    const std::string input(8 << 20, 'x');
    EXPECT_THROW(Git::runData(alias("exit 0"), plainFolder(), {.input = input}), std::system_error);
    // Even after this platform error the temporary folder is gone.
    EXPECT_THAT(leftoverRunnerFolders(), ::testing::IsEmpty());
}

// The folder reads as in the lists, never reordering the message.
TEST(Runner, AFolderThatIsGoneIsNamedAsTheListsShowIt) {
    const std::string gone = plainFolder() + "/bidi\u202Eevil";
    try {
        Git::runData({"status"}, gone);
        ADD_FAILURE() << "git started";
    } catch (const std::system_error& error) {
        // A missing working folder keeps its no_such_file_or_directory code.
        EXPECT_EQ(error.code(), std::errc::no_such_file_or_directory);
        EXPECT_THAT(error.what(), ::testing::StartsWith("Couldn’t start git in " + plainFolder() +
                                                        "/bidi\\u202Eevil"));
    }
}

TEST(Runner, RunDecodesInvalidUtf8WithReplacementCharacters) {
    // \377 becomes one replacement character, and the cut-short sequence \342\202 becomes a single
    // one too.
    EXPECT_EQ(Git::run(alias("printf 'a\\377b\\342\\202'"), plainFolder()), "a\uFFFDb\uFFFD");
    // The literal is split because "\xFFb" would be read as one longer hex escape. runData hands
    // the raw bytes back undecoded.
    EXPECT_EQ(Git::runData(alias("printf 'a\\377b'"), plainFolder()), "a\xFF" "b");
}

TEST(Runner, GlobalOptionsPrecedeTheSubcommand) {
    // --literal-pathspecs and --no-optional-locks reach git as settings that it
    // exports to its children.
    const auto literal = childEnvironmentSeen();
    // Both settings are present in a default run.
    EXPECT_EQ(literal.at("GIT_LITERAL_PATHSPECS"), "1");
    EXPECT_EQ(literal.at("GIT_OPTIONAL_LOCKS"), "0");
    const auto patterns = childEnvironmentSeen({.literalPaths = false});
    // With literalPaths off, the child sees no literal-pathspec setting.
    EXPECT_FALSE(patterns.contains("GIT_LITERAL_PATHSPECS"));
}

TEST(Runner, AnUntranslatedRunHasTheCLocaleAndNoLanguage) {
    const std::vector<std::string> german{"PATH=/usr/bin", "LANG=de_DE.UTF-8", "LANGUAGE=de",
                                          "LC_ALL=de_DE.UTF-8"};
    // An untranslated run drops LANGUAGE and sets LC_ALL to C while keeping LANG; a default run
    // passes the list through unchanged.
    EXPECT_EQ(Git::childEnvironment(german, {.untranslated = true}),
              (std::vector<std::string>{"PATH=/usr/bin", "LANG=de_DE.UTF-8", "LC_ALL=C"}));
    EXPECT_EQ(Git::childEnvironment(german, {}), german);
}

TEST(Runner, AnUntranslatedRunGetsGitsEnglishFromAGermanGit) {
    const ScopedGermanGit german;
    // Without a German locale or catalogue the second expectation could not hold, so the test is
    // skipped.
    if (!ScopedGermanGit::speaksGerman()) GTEST_SKIP() << "no German locale or git catalogue";
    const auto repository = FixtureRepository::create();
    const std::vector<std::string> missing{"rev-parse", "--verify", "no-such-branch"};
    const auto failure = [&](const Git::RunOptions& options) {
        // Like failureOf, but in a repository and with the options under test.
        try {
            Git::runData(missing, repository.path().string(), options);
        } catch (const Git::Failure& failure) {
            return failure.message;
        }
        return std::string("(no failure)");
    };

    EXPECT_EQ(failure({.untranslated = true}), "fatal: Needed a single revision");
    // Elsewhere git's messages stay in the user's language.
    EXPECT_THAT(failure({}), ::testing::StartsWith("Schwerwiegend: "));
}

TEST(Runner, RepositorySelectingVariablesAreNotInherited) {
    const auto target = FixtureRepository::create("main", "target");
    const auto other = FixtureRepository::create("main", "other");
    const ScopedVariable gitDir("GIT_DIR", (other.path() / ".git").c_str());
    const ScopedVariable workTree("GIT_WORK_TREE", other.path().c_str());
    const ScopedVariable index("GIT_INDEX_FILE", (other.path() / ".git/index").c_str());
    // The run still finds target, so GIT_DIR, GIT_WORK_TREE and GIT_INDEX_FILE from our
    // environment never reach git.
    EXPECT_EQ(Git::run({"rev-parse", "--show-toplevel"}, target.path().string()),
              target.path().string() + "\n");
}

TEST(Runner, EnvironmentRules) {
    // A bundle folder with a Helpers subfolder. setFolder points Bundle at it, and the ask-pass
    // helper file is created only later.
    const auto bundle = TestEnvironment::makeFolder("bundle") / "Tarnwick.app";
    const auto helpers = bundle / "Contents" / "Helpers";
    std::filesystem::create_directories(helpers);
    const auto askPass = helpers / "TarnwickAskPass";
    Bundle::setFolder(bundle);

    const std::vector<std::string> inherited{"PATH=/usr/bin", "GIT_TERMINAL_PROMPT=1", "LANG=C",
                                             "GIT_DIR=/elsewhere/.git", "GIT_COMMON_DIR=/x",
                                             "GIT_OBJECT_DIRECTORY=/y"};
    // The inherited list minus the three repository-selecting variables.
    const std::vector<std::string> plain{"PATH=/usr/bin", "GIT_TERMINAL_PROMPT=1", "LANG=C"};
    // with appends entries at the end, and without removes every entry equal to the one given.
    const auto with = [](std::vector<std::string> base, std::initializer_list<std::string> more) {
        base.insert(base.end(), more);
        return base;
    };
    const auto without = [](std::vector<std::string> base, const std::string& entry) {
        std::erase(base, entry);
        return base;
    };

    // Missing helper: no GIT_ASKPASS; the prompt is switched off all the same.
    EXPECT_EQ(Git::childEnvironment(inherited, {.interactiveNetwork = true}),
              with(without(plain, "GIT_TERMINAL_PROMPT=1"), {"GIT_TERMINAL_PROMPT=0"}));
    // A default run drops the repository-selecting variables and leaves the prompt at 1.
    EXPECT_EQ(Git::childEnvironment(inherited, {}), plain);

    // The helper exists but is not executable (0644).
    std::ofstream(askPass) << "#!/bin/sh\n";
    ::chmod(askPass.c_str(), 0644);
    EXPECT_EQ(Git::childEnvironment(plain, {.interactiveNetwork = true}),
              with(without(plain, "GIT_TERMINAL_PROMPT=1"), {"GIT_TERMINAL_PROMPT=0"}))
        << "a helper that is not executable is not used";

    ::chmod(askPass.c_str(), 0755);
    // Once executable (0755) the helper is named in GIT_ASKPASS, listed ahead of
    // GIT_TERMINAL_PROMPT=0 at the end.
    EXPECT_EQ(Git::childEnvironment(plain, {.interactiveNetwork = true}),
              with(without(plain, "GIT_TERMINAL_PROMPT=1"),
                   {"GIT_ASKPASS=" + askPass.string(), "GIT_TERMINAL_PROMPT=0"}));

    for (const std::string entry : {"GIT_ASKPASS=", "GIT_ASKPASS=/usr/bin/mine"}) {
        // An inherited GIT_ASKPASS, even an empty one, stays as it was and no helper is added.
        EXPECT_EQ(Git::childEnvironment(with(plain, {entry}), {.interactiveNetwork = true}),
                  with(without(plain, "GIT_TERMINAL_PROMPT=1"), {entry, "GIT_TERMINAL_PROMPT=0"}))
            << "an inherited " << entry << " stays as it was";
    }

    // A reflog action is added unless one is inherited, as git's pull does.
    EXPECT_EQ(Git::childEnvironment(plain, {.reflogAction = "pull --ff-only"}),
              with(plain, {"GIT_REFLOG_ACTION=pull --ff-only"}));
    EXPECT_EQ(Git::childEnvironment(with(plain, {"GIT_REFLOG_ACTION=mine"}),
                                    {.reflogAction = "pull --ff-only"}),
              with(plain, {"GIT_REFLOG_ACTION=mine"}));

    // The same rules as a child sees them.
    const ScopedVariable prompt("GIT_TERMINAL_PROMPT", "1");
    {
        const ScopedVariable emptyAskPass("GIT_ASKPASS", "");
        const auto seen = childEnvironmentSeen({.interactiveNetwork = true});
        // An empty inherited GIT_ASKPASS reaches the child still empty.
        EXPECT_EQ(seen.at("GIT_ASKPASS"), "");
        EXPECT_EQ(seen.at("GIT_TERMINAL_PROMPT"), "0");
    }
    const auto network = childEnvironmentSeen({.interactiveNetwork = true});
    EXPECT_EQ(network.at("GIT_ASKPASS"), askPass.string());
    EXPECT_EQ(network.at("GIT_TERMINAL_PROMPT"), "0");
    // A run without network use adds no helper and leaves the prompt at 1.
    const auto local = childEnvironmentSeen();
    EXPECT_FALSE(local.contains("GIT_ASKPASS"));
    EXPECT_EQ(local.at("GIT_TERMINAL_PROMPT"), "1");

    // With no bundle folder no helper can be found, so none is set.
    Bundle::setFolder(std::nullopt);
    EXPECT_FALSE(childEnvironmentSeen({.interactiveNetwork = true}).contains("GIT_ASKPASS"));
}

#if defined(__linux__)
TEST(Runner, GitRunsInItsOwnSession) {
    // Field 6 of /proc/<pid>/stat is the session; the alias's parent is git,
    // which leads a session of its own.
    const auto lines = Git::run(alias("cut -d' ' -f6 /proc/$PPID/stat; echo $PPID"), plainFolder());
    const auto newline = lines.find('\n');
    // The first output line is git's session id, the second git's pid.
    const long session = std::stol(lines.substr(0, newline));
    EXPECT_EQ(session, std::stol(lines.substr(newline + 1)));
    // Equal values mean git leads its own session, which differs from the test's.
    EXPECT_NE(session, static_cast<long>(::getsid(0)));
}
#endif

#if defined(__linux__)
// Whether a process is running; a zombie has ended.
bool running(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    // No stat file means the process has ended and been reaped.
    if (!std::getline(stat, line)) return false;
    // The state letter follows the ") " that closes the command name; rfind is used because the
    // name itself may contain ')'.
    const auto name = line.rfind(')');
    return name != std::string::npos && name + 2 < line.size() && line[name + 2] != 'Z';
}

TEST(Runner, AStopEndsGitAndEverythingItStarted) {
    const std::string stoppedMessage = "Git was stopped before it finished.";
    struct Case {
        const char* what;
        std::string prelude;
    };
    // trap '' TERM makes the shell ignore SIGTERM. Ignored signals stay ignored across fork and
    // exec, so the background sleep ignores it too and only the later kill ends it.
    for (const Case& c : {Case{"everything ends on SIGTERM", ""},
                          Case{"what ignores SIGTERM is killed after the grace", "trap '' TERM; "}}) {
        const auto pidFile = TestEnvironment::makeFolder("stop") / "pid";
        std::stop_source stop;
        // The shell's background sleep holds git's output open until it ends.
        auto run = std::async(std::launch::async, [&] {
            // The alias writes the background sleep's pid to pidFile, then waits for it.
            return failureOf(alias(c.prelude + "sleep 600 & echo $! > '" + pidFile.string() + "'; wait"),
                             {.stop = stop.get_token()});
        });
        pid_t sleeper = 0;
        // Polls for up to 1000 × 10 ms = 10 s until the pid is written.
        for (int i = 0; i < 1000 && !sleeper; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            std::ifstream(pidFile) >> sleeper;
        }
        ASSERT_NE(sleeper, 0) << c.what;
        ASSERT_TRUE(running(sleeper)) << c.what;

        stop.request_stop();

        // Far beyond the grace; without the kill the sleep would hold on for minutes.
        ASSERT_EQ(run.wait_for(std::chrono::seconds(60)), std::future_status::ready) << c.what;
        EXPECT_EQ(run.get(), stoppedMessage) << c.what;
        // The sleep ended too, so the stop reached git's children, not just git.
        EXPECT_FALSE(running(sleeper)) << c.what;
    }

    const auto marker = TestEnvironment::makeFolder("stop") / "ran";
    std::stop_source early;
    // Requested before the call: git must not start at all, so the marker is never created.
    early.request_stop();
    EXPECT_EQ(failureOf(alias("touch '" + marker.string() + "'"), {.stop = early.get_token()}),
              stoppedMessage);
    EXPECT_FALSE(std::filesystem::exists(marker));
    // A stop that is possible but never requested changes nothing.
    std::stop_source unused;
    EXPECT_EQ(Git::run(alias("echo done"), plainFolder()), "done\n");
    EXPECT_EQ(Git::runData(alias("echo done"), plainFolder(), {.stop = unused.get_token()}), "done\n");
}
#endif

TEST(Runner, GitGetsNoDescriptorOfOursAndReadsNothing) {
    // A request held open by the server: libcurl's socket is a descriptor of
    // ours without close-on-exec while it waits.
    const LoopbackServer server([](const LoopbackServer::Request&) {
        // The server holds the request open for 60 s so the socket stays open during the runs
        // below.
        return LoopbackServer::Reply{.delay = std::chrono::seconds(60)};
    });
    std::stop_source stopRequest;
    auto request = std::async(std::launch::async, [&] {
        try {
            Http::send({.url = server.url("/held")}, stopRequest.get_token());
        } catch (const Http::Error&) {
        }
    });
    // Waits until the request has reached the server, so the socket is surely open.
    for (int i = 0; i < 1000 && server.requests().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(server.requests().size(), 1u);

    // Our standard input is a pipe that nobody writes; git's is /dev/null.
    int input[2];
    // We keep input[1] open, so a read from input[0] would block forever. cat returning at once
    // shows git's input is not ours.
    ASSERT_EQ(::pipe(input), 0);
    // Saved so our standard input can be put back afterwards.
    const int savedInput = ::dup(STDIN_FILENO);
    ::dup2(input[0], STDIN_FILENO);

    // The descriptors of the shell that git started: one of ours left open
    // would pass through git to it. (git's own list is not read: git holds a
    // close-on-exec pipe of its own for a moment while it starts the shell.)
    // The trailing command keeps the shell from becoming ls.
    const std::string seen = Git::run(
        alias("ls /proc/$$/fd | tr '\\n' ' '; echo; readlink /proc/$$/fd/0; true"),
        plainFolder());
    // Only 0, 1 and 2 are open in the shell, and its 0 is /dev/null.
    EXPECT_EQ(seen, "0 1 2 \n/dev/null\n");
    EXPECT_EQ(Git::run(alias("cat"), plainFolder()), "");

    ::dup2(savedInput, STDIN_FILENO);
    for (const int fd : {savedInput, input[0], input[1]}) ::close(fd);
    // Ends the held request; its Http::Error is swallowed, and get() waits for the thread to
    // finish.
    stopRequest.request_stop();
    request.get();
}

TEST(Runner, StalledHttpTransfersEndWhateverTheRepositorySays) {
    // git's own settings outrank the repository's, which here would switch
    // the limit off; a child git sees the same.
    const auto repository = FixtureRepository::create();
    repository.git({"config", "http.lowSpeedLimit", "0"});
    repository.git({"config", "http.lowSpeedTime", "0"});
    // The child git reads 1 and 60 despite the repository's zeros.
    EXPECT_EQ(Git::run(alias("git config http.lowSpeedLimit; git config http.lowSpeedTime"),
                       repository.path().string()),
              "1\n60\n");
}

#if defined(__linux__)
TEST(Runner, TheCurrentJobsStopEndsARun) {
    std::stop_source job;
    const auto pidFile = TestEnvironment::makeFolder("jobStop") / "pid";
    // No stop option is passed: the run has to pick up the token that JobStop::Scope sets for the
    // thread.
    auto run = std::async(std::launch::async, [&] {
        std::string failure;
        {
            const JobStop::Scope scope(job.get_token());
            // The shell writes its own pid ($$) and then sleeps, so the test knows git is running
            // before it stops the job.
            failure = failureOf(alias("echo $$ > '" + pidFile.string() + "'; sleep 600"));
        }
        // Once the scope has ended the thread has no job token.
        return std::pair(failure, JobStop::current().stop_possible());
    });
    // Stopped while git runs, not before it started.
    pid_t shell = 0;
    for (int i = 0; i < 1000 && !shell; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream(pidFile) >> shell;
    }
    ASSERT_NE(shell, 0);
    job.request_stop();
    ASSERT_EQ(run.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    const auto [failure, stoppable] = run.get();
    EXPECT_EQ(failure, "Git was stopped before it finished.");
    EXPECT_FALSE(stoppable);
}
#endif

TEST(Runner, ALocalWriteRunsToItsEndWhateverStopIsRequested) {
    struct Case {
        const char* what;
        bool network;
        std::string result;
    };
    for (const Case& c : {Case{"a local write ignores the stop", false, "done\n"},
                          Case{"a network write is stopped", true, "Git was stopped before it finished."}}) {
        const auto folder = TestEnvironment::makeFolder("write");
        const auto started = folder / "started";
        const auto release = folder / "release";
        std::stop_source job;
        std::stop_source stop;
        auto run = std::async(std::launch::async, [&] {
            const JobStop::Scope scope(job.get_token());
            try {
                // The alias marks its start, then loops until the release file exists.
                return Git::runData(alias("touch '" + started.string() + "'; while [ ! -e '" +
                                          release.string() + "' ]; do sleep 0.05; done; echo done"),
                                    plainFolder(),
                                    {.interactiveNetwork = c.network, .stop = stop.get_token(),
                                     .writes = true});
            } catch (const Git::Failure& failure) {
                return failure.message;
            }
        });
        // Let go before the run is waited for, however the case ends.
        const ScopeExit letGo([&] { std::ofstream{release}; });
        for (int i = 0; i < 1000 && !std::filesystem::exists(started); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(std::filesystem::exists(started)) << c.what;

        job.request_stop();
        stop.request_stop();
        // A local write must still be running after stopGrace + 500 ms, past the point where a
        // stopped git would have been killed. Only then is it released.
        if (!c.network) {
            // Past the grace after which a stopped git has been killed.
            EXPECT_EQ(run.wait_for(Git::stopGrace + std::chrono::milliseconds(500)),
                      std::future_status::timeout)
                << c.what;
            std::ofstream{release};
        }
        // A stopped network write ends without being let go.
        ASSERT_EQ(run.wait_for(std::chrono::seconds(60)), std::future_status::ready) << c.what;
        EXPECT_EQ(run.get(), c.result) << c.what;
    }
}

TEST(Runner, NoTemporaryFolderOutlivesACall) {
    const auto repository = FixtureRepository::create();
    // A plain read, a write with input, a git failure and a failure to start, one after another.
    Git::run({"status"}, repository.path().string());
    Git::runData({"hash-object", "--stdin"}, repository.path().string(),
                 {.input = "text", .writes = true});
    EXPECT_THROW(Git::run({"rev-parse", "--verify", "nothing"}, repository.path().string()),
                 Git::Failure);
    EXPECT_THROW(Git::run({"status"}, "/no/such/folder"), std::system_error);
    EXPECT_THAT(leftoverRunnerFolders(), ::testing::IsEmpty());
}

TEST(Runner, EightRunsInParallelAllFinish) {
    const auto repository = FixtureRepository::create();
    repository.commitFile("file", "content\n", "first");
    std::vector<std::future<std::string>> runs;
    for (int i = 0; i < 8; ++i) {
        // i is copied into each task; repository is shared by reference and outlives the futures,
        // since each is got below.
        runs.push_back(std::async(std::launch::async, [&, i] {
            // Half feed input: a pipe end leaked into a sibling's child would
            // keep that input open and its git waiting.
            if (i % 2 == 0) {
                return Git::runData({"hash-object", "--stdin"}, repository.path().string(),
                                    {.input = std::string(256 * 1024, char('a' + i))});
            }
            return Git::run({"log", "--format=%s"}, repository.path().string());
        }));
    }
    for (int i = 0; i < 8; ++i) {
        const auto result = runs[i].get();
        if (i % 2 == 0) {
            // A hash printed as 40 hex digits and a line feed, 41 characters.
            EXPECT_EQ(result.size(), 41u);
        } else {
            EXPECT_EQ(result, "first\n");
        }
    }
    // Concurrent runs leave no temporary folder behind either.
    EXPECT_THAT(leftoverRunnerFolders(), ::testing::IsEmpty());
}
