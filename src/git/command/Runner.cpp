#include "git/command/Runner.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>
#include <string_view>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "git/command/RunFolders.h"
#include "platform/Bundle.h"
#include "platform/JobStop.h"
#include "platform/TemporaryFolder.h"
#include "platform/Text.h"

extern char** environ;

namespace Git {

namespace {

// Variables that would make git act on another repository than the folder
// each call names.
constexpr std::array<std::string_view, 5> repositorySelectingVariables{
    "GIT_DIR", "GIT_WORK_TREE", "GIT_INDEX_FILE", "GIT_OBJECT_DIRECTORY", "GIT_COMMON_DIR"};

std::string_view variableName(std::string_view entry) {
    return entry.substr(0, entry.find('='));
}

std::system_error platformError(int code, const std::string& what) {
    return std::system_error(code, std::generic_category(), what);
}

class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        reset(std::exchange(other.fd_, -1));
        return *this;
    }

    int get() const { return fd_; }
    bool isOpen() const { return fd_ >= 0; }
    void reset(int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }
    // Closes and reports the error, for the one close whose failure matters.
    int close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd);
    }

private:
    int fd_ = -1;
};

struct Pipe {
    Descriptor read;
    Descriptor write;
};

Pipe makePipe() {
    int fds[2];
#if defined(__linux__)
    if (::pipe2(fds, O_CLOEXEC) != 0) throw platformError(errno, "Couldn’t create a pipe for git");
#else
    if (::pipe(fds) != 0) throw platformError(errno, "Couldn’t create a pipe for git");
    ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    ::fcntl(fds[1], F_SETFD, FD_CLOEXEC);
#endif
    Pipe pipe;
    pipe.read.reset(fds[0]);
    pipe.write.reset(fds[1]);
    return pipe;
}

// A child that must be reaped whatever happens to the call.
struct Child {
    pid_t pid = -1;

    int wait() {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0) {
            if (errno != EINTR) break;
        }
        pid = -1;
        return status;
    }
    ~Child() {
        if (pid > 0) wait();
    }
};


void ignoreBrokenPipes() {
    // A write to a git that exited early must fail with EPIPE, not kill us.
    static std::once_flag once;
    std::call_once(once, [] { std::signal(SIGPIPE, SIG_IGN); });
}

std::vector<std::string> applicationEnvironment() {
    std::vector<std::string> environment;
    for (char** entry = environ; entry && *entry; ++entry) environment.emplace_back(*entry);
    return environment;
}

std::string askPassPath() {
    const auto bundle = Bundle::folder();
    if (!bundle) return {};
    const auto path = *bundle / "Contents" / "Helpers" / "TarnwickAskPass";
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return {};
    if (::access(path.c_str(), X_OK) != 0) return {};
    return path.string();
}

enum class ReadStep { more, end, failed };

// One read from `from`, appended to `bytes`. An interrupted read may go on;
// a failed one leaves errno set.
ReadStep readSome(const Descriptor& from, std::string& bytes) {
    char buffer[65536];
    const ssize_t n = ::read(from.get(), buffer, sizeof buffer);
    if (n > 0) bytes.append(buffer, static_cast<std::size_t>(n));
    if (n == 0) return ReadStep::end;
    return n > 0 || errno == EINTR ? ReadStep::more : ReadStep::failed;
}

// Reads `from` to its end; false, with errno set, when a read failed.
bool readAll(const Descriptor& from, std::string& bytes) {
    for (;;) {
        const ReadStep step = readSome(from, bytes);
        if (step != ReadStep::more) return step == ReadStep::end;
    }
}

// Whether a process of the group is still alive; the unreaped leader, a
// zombie, does not count where that can be told.
bool groupAlive(pid_t group) {
#if defined(__linux__)
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        Descriptor file(::open((entry.path() / "stat").c_str(), O_RDONLY | O_CLOEXEC));
        std::string stat;
        if (!file.isOpen() || !readAll(file, stat)) continue;
        // After the name in parentheses: state, parent, process group.
        const auto close = stat.rfind(')');
        if (close == std::string::npos || close + 2 >= stat.size()) continue;
        const char state = stat[close + 2];
        const auto fields = Text::split(std::string_view(stat).substr(close + 2), ' ');
        if (fields.size() > 2 && fields[2] == std::to_string(group) && state != 'Z' && state != 'X') {
            return true;
        }
    }
    return false;
#else
    return ::kill(-group, 0) == 0;
#endif
}

// Ends a child's process group when a stop is requested: SIGTERM, which lets
// git clean up after itself, then SIGKILL for whatever is left once the grace
// is over. A watcher thread does it, since the running call sits in a
// blocking read. Once it has started, finish() waits until the whole group
// has ended. The call makes finish() before it reaps the child, so the
// group's id, which the unreaped leader holds, can never belong to someone
// else while signals are sent.
class ChildStopper {
public:
    ChildStopper(std::stop_token stop, pid_t group) {
        if (stop.stop_possible()) thread_ = std::thread([this, stop, group] { watch(stop, group); });
    }
    ~ChildStopper() { finish(); }
    ChildStopper(const ChildStopper&) = delete;
    ChildStopper& operator=(const ChildStopper&) = delete;

    void finish() {
        {
            const std::lock_guard lock(mutex_);
            finished_ = true;
        }
        changed_.notify_all();
        if (thread_.joinable()) thread_.join();
    }
    // Valid after finish().
    bool stopped() const { return stopped_; }

private:
    void watch(std::stop_token stop, pid_t group) {
        std::unique_lock lock(mutex_);
        if (changed_.wait(lock, stop, [this] { return finished_; })) return;
        stopped_ = true;
        ::kill(-group, SIGTERM);
        const auto deadline = std::chrono::steady_clock::now() + stopGrace;
        while (groupAlive(group)) {
            if (std::chrono::steady_clock::now() >= deadline) {
                ::kill(-group, SIGKILL);
                return;
            }
            changed_.wait_for(lock, std::chrono::milliseconds(10));
        }
    }

    std::mutex mutex_;
    std::condition_variable_any changed_;
    bool finished_ = false;
    bool stopped_ = false;
    std::thread thread_;
};

// A new file of the run's folder, open for reading and writing.
Descriptor createFile(const std::filesystem::path& path) {
    Descriptor file(::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!file.isOpen()) throw platformError(errno, "Couldn’t create " + path.string());
    return file;
}

// A file of the run's folder read from its start; false, with errno set,
// when that failed.
bool readFile(const Descriptor& file, std::string& bytes) {
    if (::lseek(file.get(), 0, SEEK_SET) != 0) return false;
    return readAll(file, bytes);
}

// Git's error output; empty when it cannot be read.
std::string readErrorFile(const Descriptor& file) {
    std::string bytes;
    if (!readFile(file, bytes)) return {};
    return bytes;
}

// Writes the whole of `bytes` to `file` and goes back to its start, where
// the child will read it.
void writeInputFile(const Descriptor& file, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(file.get(), bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw platformError(errno, "Couldn’t write git’s input");
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    if (::lseek(file.get(), 0, SEEK_SET) != 0) throw platformError(errno, "Couldn’t write git’s input");
}

// Waits until the child has ended, leaving it unreaped (see ChildStopper).
void waitForExit(pid_t pid) {
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) != 0) {
        if (errno != EINTR) break;
    }
}

// Whether git's error output reports an error, not only warnings or progress.
bool reportsError(std::string_view errorOutput) {
    for (const auto line : Text::split(errorOutput, '\n')) {
        if (line.starts_with("error: ") || line.starts_with("fatal: ")) return true;
    }
    return false;
}

// git's own words when it left any, decoded lossily: a path that is not valid
// UTF-8 must not cost the whole message. Otherwise how git ended.
std::string failureMessage(const std::string& errorOutput, int status) {
    const std::string text = Text::decodeLossy(errorOutput);
    const std::string_view trimmed = Text::trimmed(text);
    if (!trimmed.empty()) return std::string(trimmed);
    if (WIFSIGNALED(status)) {
        return "Git was ended by signal " + std::to_string(WTERMSIG(status)) + ".";
    }
    return "Git exited with status " + std::to_string(WEXITSTATUS(status)) + ".";
}

// Feeds `input` to the child while draining its output, so neither side can
// fill a pipe and wait on the other.
void exchange(Descriptor& inputEnd, const std::string& input, Descriptor& outputEnd,
              std::string& output) {
    if (input.empty()) {
        if (inputEnd.close() != 0) throw platformError(errno, "Couldn’t write git’s input");
        return;
    }
    ::fcntl(inputEnd.get(), F_SETFL, ::fcntl(inputEnd.get(), F_GETFL) | O_NONBLOCK);
    std::size_t written = 0;
    bool outputOpen = true;
    while (written < input.size()) {
        pollfd fds[2] = {{inputEnd.get(), POLLOUT, 0}, {outputEnd.get(), POLLIN, 0}};
        if (::poll(fds, outputOpen ? 2 : 1, -1) < 0) {
            if (errno == EINTR) continue;
            throw platformError(errno, "Couldn’t write git’s input");
        }
        if (fds[0].revents & (POLLOUT | POLLERR | POLLHUP)) {
            const ssize_t n = ::write(inputEnd.get(), input.data() + written, input.size() - written);
            if (n < 0 && errno != EAGAIN && errno != EINTR) {
                throw platformError(errno, "Couldn’t write git’s input");
            }
            if (n > 0) written += static_cast<std::size_t>(n);
        }
        if (outputOpen && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) {
            const ReadStep step = readSome(outputEnd, output);
            if (step == ReadStep::end) outputOpen = false;
            if (step == ReadStep::failed && errno != EAGAIN) {
                throw platformError(errno, "Couldn’t read git’s output");
            }
        }
    }
    if (inputEnd.close() != 0) throw platformError(errno, "Couldn’t write git’s input");
}

}  // namespace

std::vector<std::string> childEnvironment(const std::vector<std::string>& environment,
                                          const RunOptions& options) {
    const bool interactiveNetwork = options.interactiveNetwork;
    std::vector<std::string> result;
    result.reserve(environment.size() + 3);
    bool hasAskPass = false;
    bool hasReflogAction = false;
    for (const auto& entry : environment) {
        const auto name = variableName(entry);
        if (std::find(repositorySelectingVariables.begin(), repositorySelectingVariables.end(),
                      name) != repositorySelectingVariables.end()) {
            continue;
        }
        if (interactiveNetwork && name == "GIT_TERMINAL_PROMPT") continue;
        if (options.untranslated && (name == "LC_ALL" || name == "LANGUAGE")) continue;
        if (name == "GIT_ASKPASS") hasAskPass = true;
        if (name == "GIT_REFLOG_ACTION") hasReflogAction = true;
        result.push_back(entry);
    }
    if (interactiveNetwork) {
        // An inherited GIT_ASKPASS, even an empty one, is the user's choice.
        if (!hasAskPass) {
            const auto askPass = askPassPath();
            if (!askPass.empty()) result.push_back("GIT_ASKPASS=" + askPass);
        }
        result.emplace_back("GIT_TERMINAL_PROMPT=0");
    }
    // LC_ALL outranks every other locale variable; LANGUAGE, which gettext
    // would otherwise still honour, goes.
    if (options.untranslated) result.emplace_back("LC_ALL=C");
    // An inherited action wins, as it does over git's own commands.
    if (options.reflogAction && !hasReflogAction) {
        result.push_back("GIT_REFLOG_ACTION=" + *options.reflogAction);
    }
    return result;
}

std::string runData(const std::vector<std::string>& arguments, const std::string& in,
                    const RunOptions& options) {
    ignoreBrokenPipes();
    const bool stoppable = !options.writes || options.interactiveNetwork;
    const JobStop::Either stop(stoppable ? options.stop : std::stop_token(),
                               stoppable ? JobStop::current() : std::stop_token());
    if (stop.token().stop_requested()) throw Stopped();

    const TemporaryFolder folder(runFolderPrefix);
    // Declared after the folder: closed before the folder is removed.
    const Descriptor errorFile = createFile(folder.path() / "stderr");
    // A write's input and output go through files, which outlive us.
    Descriptor outputFile;
    Descriptor inputFile;
    if (options.writes) {
        outputFile = createFile(folder.path() / "stdout");
        if (options.input) {
            inputFile = createFile(folder.path() / "stdin");
            writeInputFile(inputFile, *options.input);
        }
    }

    // A remote that accepts the connection and then says nothing would keep
    // git waiting for ever; these settings outrank the user's own.
    std::vector<std::string> argumentList{
        gitExecutable, "--no-pager", "--no-optional-locks", "-c", "http.lowSpeedLimit=1", "-c",
        "http.lowSpeedTime=" + std::to_string(stalledTransferSeconds)};
    if (options.literalPaths) argumentList.emplace_back("--literal-pathspecs");
    argumentList.insert(argumentList.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& argument : argumentList) argv.push_back(argument.data());
    argv.push_back(nullptr);

    auto environment = childEnvironment(applicationEnvironment(), options);
    std::vector<char*> envp;
    for (auto& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);

    Pipe output;
    Pipe input;
    if (!options.writes) {
        output = makePipe();
        if (options.input) input = makePipe();
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(
        &actions, options.writes ? outputFile.get() : output.write.get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errorFile.get(), STDERR_FILENO);
    if (options.input) {
        posix_spawn_file_actions_adddup2(
            &actions, options.writes ? inputFile.get() : input.read.get(), STDIN_FILENO);
    } else {
        // Never the application's own input, whatever that is.
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    }
#if defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 34)
    // Descriptors opened elsewhere without close-on-exec (libcurl's sockets
    // among them) stay with us.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
#endif
    posix_spawn_file_actions_addchdir_np(&actions, in.c_str());

    // Own session: neither git nor ssh can reach the terminal we were started
    // from. Signal dispositions and mask start from the defaults.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t allSignals, noSignals;
    sigfillset(&allSignals);
    sigemptyset(&noSignals);
    posix_spawnattr_setsigdefault(&attributes, &allSignals);
    posix_spawnattr_setsigmask(&attributes, &noSignals);
    short flags = POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
#if defined(POSIX_SPAWN_CLOEXEC_DEFAULT)
    // Only the descriptors the file actions set up reach the child.
    flags |= POSIX_SPAWN_CLOEXEC_DEFAULT;
#endif
    posix_spawnattr_setflags(&attributes, flags);

    Child child;
    const int spawnError =
        ::posix_spawn(&child.pid, gitExecutable, &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawnError != 0) {
        child.pid = -1;
        throw platformError(spawnError, "Couldn’t start git in " + Text::visibleControls(in));
    }
    output.write.reset();
    input.read.reset();
    // Destroyed before `child`: the watcher is gone before the child is reaped.
    ChildStopper stopper(stop.token(), child.pid);

    std::string bytes;
    if (options.writes) {
        waitForExit(child.pid);
    } else {
        try {
            if (options.input) exchange(input.write, *options.input, output.read, bytes);
            if (!readAll(output.read, bytes)) throw platformError(errno, "Couldn’t read git’s output");
        } catch (...) {
            // Closing our ends lets the child finish, so ~Child can reap it.
            input.write.reset();
            output.read.reset();
            // A pipe that broke because git was stopped is no platform failure.
            if (stop.token().stop_requested()) throw Stopped();
            throw;
        }
        output.read.reset();
    }
    stopper.finish();
    const int status = child.wait();
    if (stopper.stopped()) throw Stopped();

    const bool exited = WIFEXITED(status);
    const auto result = [&] {
        if (options.writes && !readFile(outputFile, bytes)) {
            throw platformError(errno, "Couldn’t read git’s output");
        }
        return std::move(bytes);
    };
    const bool succeeded = exited && WEXITSTATUS(status) == 0;
    if (succeeded && !options.errorLog) return result();
    const std::string errorOutput = readErrorFile(errorFile);
    if (options.errorLog) *options.errorLog += errorOutput;
    if (succeeded) return result();
    if (exited && WEXITSTATUS(status) == 1 && options.allowDifferences && !reportsError(errorOutput)) {
        return result();
    }
    throw Failure(failureMessage(options.errorLog ? *options.errorLog : errorOutput, status));
}

std::string run(const std::vector<std::string>& arguments, const std::string& in,
                bool allowDifferences) {
    return Text::decodeLossy(runData(arguments, in, {.allowDifferences = allowDifferences}));
}

std::string runTrimmed(const std::vector<std::string>& arguments, const std::string& in,
                       const RunOptions& options) {
    return std::string(Text::trimmedLineBreaks(Text::decodeLossy(runData(arguments, in, options))));
}

std::string runDataTrimmed(const std::vector<std::string>& arguments, const std::string& in,
                           const RunOptions& options) {
    return std::string(Text::trimmedLineBreaks(runData(arguments, in, options)));
}

namespace {

// A reading whose failure is an answer.
template <class Read>
std::optional<std::string> orNothing(const Read& read) {
    try {
        return read();
    } catch (const Failure&) {
        return std::nullopt;
    }
}

}  // namespace

std::optional<std::string> runDataOrNothing(const std::vector<std::string>& arguments,
                                            const std::string& in, const RunOptions& options) {
    return orNothing([&] { return runDataTrimmed(arguments, in, options); });
}

std::optional<std::string> runOrNothing(const std::vector<std::string>& arguments,
                                        const std::string& in, const RunOptions& options) {
    return orNothing([&] { return runTrimmed(arguments, in, options); });
}

}  // namespace Git
