/*
 * Spawns a program with posix_spawnp in a given folder, with three pipes as its stdin, stdout and
 * stderr. Its environment is this process's environ, minus any names the caller overrides, plus
 * the caller's entries. While it runs, one thread writes the input, another reads stderr, and the
 * calling thread reads stdout, so no pipe can fill and stall the child. Afterwards it reaps the
 * child and turns its wait status into one number.
 */
#include "support/Process.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Reads to end of file, retrying on EINTR and stopping on any other error, then closes the
// descriptor.
std::string readAll(int fd) {
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) bytes.append(buffer, static_cast<std::size_t>(n));
        else if (n == 0 || errno != EINTR) break;
    }
    ::close(fd);
    return bytes;
}

}  // namespace

ProcessResult runProcess(const std::vector<std::string>& arguments,
                         const std::filesystem::path& folder, const std::string& input,
                         const std::vector<std::string>& environment) {
    // With O_CLOEXEC the pipe ends close on exec; only the copies dup2 places on 0, 1 and 2 reach
    // the child.
    int in[2], out[2], err[2];
    if (::pipe2(in, O_CLOEXEC) || ::pipe2(out, O_CLOEXEC) || ::pipe2(err, O_CLOEXEC)) {
        throw std::system_error(errno, std::generic_category(), "pipe");
    }
    // The arguments are copied because argv needs non-const char pointers.
    std::vector<std::string> args = arguments;
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // An entry given here replaces the inherited one: with duplicates, the
    // child would see whichever comes first.
    const auto overridden = [&](std::string_view entry) {
        const auto equals = entry.find('=');
        if (equals == std::string_view::npos) return false;
        // The name keeps its '=', so that overriding "PATH=" does not also drop "PATHEXT=…".
        // Inherited entries without '=' are always kept.
        const auto name = entry.substr(0, equals + 1);
        for (const auto& e : environment) {
            if (std::string_view(e).starts_with(name)) return true;
        }
        return false;
    };
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        if (!overridden(*e)) env.emplace_back(*e);
    }
    env.insert(env.end(), environment.begin(), environment.end());
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = -1;
    const int spawnError =
        ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    // The parent closes the child's ends so that reading out[0] and err[0] sees end of file once
    // the child exits.
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    if (spawnError != 0) {
        ::close(in[1]);
        ::close(out[0]);
        ::close(err[0]);
        throw std::system_error(spawnError, std::generic_category(), "spawn " + arguments.front());
    }
    // Closing the write end after the input is sent gives the child end of file on stdin; a failed
    // write stops sending early.
    std::thread writer([fd = in[1], &input] {
        std::size_t written = 0;
        while (written < input.size()) {
            const ssize_t n = ::write(fd, input.data() + written, input.size() - written);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            written += static_cast<std::size_t>(n);
        }
        ::close(fd);
    });
    ProcessResult result;
    std::thread errorReader([&] { result.error = readAll(err[0]); });
    result.output = readAll(out[0]);
    errorReader.join();
    writer.join();
    int status = 0;
    // Retries only on EINTR.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // For example, a child killed by signal 9 gives 137.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}
