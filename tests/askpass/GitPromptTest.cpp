#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <httplib.h>

#include "git/command/Runner.h"
#include "platform/Bundle.h"
#include "support/Process.h"
#include "support/TestEnvironment.h"

extern char** environ;

using ::testing::HasSubstr;

namespace {

using namespace std::chrono_literals;

// A private X server, so that keystrokes never reach a real desktop.
class VirtualDisplay {
public:
    VirtualDisplay() {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category());
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Xvfb picks a free display and writes its number to descriptor 3.
        posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const char* argv[] = {"Xvfb", "-displayfd", "3", "-nolisten", "tcp",
                              "-screen", "0", "1280x800x24", nullptr};
        const int error = ::posix_spawnp(&pid_, argv[0], &actions, nullptr,
                                         const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (error != 0) {
            ::close(fds[0]);
            pid_ = -1;
            throw std::system_error(error, std::generic_category(), "Xvfb");
        }
        std::string number;
        char c;
        while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(fds[0]);
        if (number.empty()) throw std::runtime_error("Xvfb did not start");
        name_ = ":" + number;
    }
    ~VirtualDisplay() { stop(); }

    const std::string& name() const { return name_; }

    // Also ends every program that shows a window on it.
    void stop() {
        std::lock_guard lock(mutex_);
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
    }

private:
    std::mutex mutex_;
    pid_t pid_ = -1;
    std::string name_;
};

// A remote that answers only requests with the expected Basic login, and
// serves one branch over git's plain HTTP protocol.
class LoginServer {
public:
    explicit LoginServer(std::string expectedAuthorization)
        : expected_(std::move(expectedAuthorization)) {
        server_.Get(R"(/repo\.git/(.*))", [this](const httplib::Request& request,
                                                 httplib::Response& response) {
            const auto authorization = request.get_header_value("Authorization");
            {
                std::lock_guard lock(mutex_);
                seen_.push_back(authorization);
            }
            if (authorization != expected_) {
                response.status = 401;
                response.set_header("WWW-Authenticate", "Basic realm=\"loopback\"");
                return;
            }
            if (request.matches[1] == "info/refs") {
                response.set_content(std::string(tip) + "\trefs/heads/main\n", "text/plain");
            } else if (request.matches[1] == "HEAD") {
                response.set_content("ref: refs/heads/main\n", "text/plain");
            } else {
                response.status = 404;
            }
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        // Bound and listening already: requests wait until the loop runs.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~LoginServer() {
        server_.stop();
        thread_.join();
    }

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/repo.git"; }
    std::vector<std::string> authorizations() {
        std::lock_guard lock(mutex_);
        return seen_;
    }

    static constexpr const char* tip = "0123456789abcdef0123456789abcdef01234567";

private:
    std::string expected_;
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<std::string> seen_;
};

// The first line xdotool prints, empty when it fails.
std::string xdotool(const std::string& display, const std::vector<std::string>& arguments) {
    std::vector<std::string> command{"xdotool"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const auto result = runProcess(command, TestEnvironment::root(), {}, {"DISPLAY=" + display});
    if (result.status != 0) return {};
    return result.output.substr(0, result.output.find('\n'));
}

// Answers each prompt window as a person would: waits for the window of a
// new prompt process to take the keyboard by itself, types, presses Return.
// Returns what went wrong, or nothing.
std::optional<std::string> answerPrompts(const std::string& display,
                                         const std::vector<std::string>& answers) {
    // Window ids are reused by later clients; process ids tell prompts apart.
    std::vector<std::string> answeredProcesses;
    // With no window manager the keyboard follows the pointer unless a
    // window takes it: keep the pointer off every prompt.
    xdotool(display, {"mousemove", "0", "0"});
    for (const auto& text : answers) {
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        for (;;) {
            if (std::chrono::steady_clock::now() > deadline) {
                return "no prompt window took the keyboard for the answer " + text;
            }
            std::this_thread::sleep_for(50ms);
            const std::string focused = xdotool(display, {"getwindowfocus", "-f"});
            const std::string found =
                xdotool(display, {"search", "--onlyvisible", "--name", "Git authentication$"});
            if (focused.empty() || found != focused) continue;
            const std::string process = xdotool(display, {"getwindowpid", focused});
            if (process.empty() || std::find(answeredProcesses.begin(), answeredProcesses.end(),
                                             process) != answeredProcesses.end()) {
                continue;
            }
            answeredProcesses.push_back(process);
            break;
        }
        xdotool(display, {"type", "--delay", "10", text});
        xdotool(display, {"key", "Return"});
    }
    return std::nullopt;
}

TEST(GitPrompt, gitSendsTheUserNameAndPasswordTypedIntoTheProgram) {
    VirtualDisplay display;
    ::setenv("DISPLAY", display.name().c_str(), 1);
    ::unsetenv("WAYLAND_DISPLAY");
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    Bundle::setFolder(std::filesystem::path(TARNWICK_BUNDLE_DIR));

    // base64("alice:s3cret pass")
    LoginServer server("Basic YWxpY2U6czNjcmV0IHBhc3M=");
    auto driver = std::async(std::launch::async, [&] {
        auto problem = answerPrompts(display.name(), {"alice", "s3cret pass"});
        // Without an answer the prompt would hold git forever.
        if (problem) display.stop();
        return problem;
    });

    std::string output;
    std::string failure;
    try {
        output = Git::runData({"ls-remote", server.url()}, TestEnvironment::root().string(),
                              {.interactiveNetwork = true});
    } catch (const std::exception& error) {
        failure = error.what();
    }
    const auto problem = driver.get();

    EXPECT_EQ(problem, std::nullopt);
    EXPECT_EQ(failure, "");
    EXPECT_THAT(output, HasSubstr(std::string(LoginServer::tip) + "\trefs/heads/main\n"));
    const auto authorizations = server.authorizations();
    ASSERT_FALSE(authorizations.empty());
    EXPECT_EQ(authorizations.front(), "");
    EXPECT_EQ(authorizations.back(), "Basic YWxpY2U6czNjcmV0IHBhc3M=");
}

}  // namespace
