#pragma once

// The baselines the benchmarks compare with: git started straight through
// posix_spawn with one pipe for its output, and the processor time spent.

#include <stdexcept>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// Runs `line` (the program's path and its arguments) with `environment`, in
// `folder` when one is given; returns its standard output once it has ended.
inline std::string runProgram(std::vector<std::string> line, char** environment,
                              const char* folder = nullptr) {
    int out[2];
    if (::pipe(out) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    if (folder) posix_spawn_file_actions_addchdir_np(&actions, folder);
    std::vector<char*> argv;
    for (auto& argument : line) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int error = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environment);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (error != 0) {
        ::close(out[0]);
        throw std::runtime_error("posix_spawn");
    }
    std::string output;
    char buffer[65536];
    ssize_t n;
    while ((n = ::read(out[0], buffer, sizeof buffer)) > 0) output.append(buffer, n);
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return output;
}

// Runs /usr/bin/git with exactly `arguments` in `folder`; returns its output.
inline std::string bareGit(const std::vector<std::string>& arguments, const std::string& folder) {
    std::vector<std::string> line{"/usr/bin/git"};
    line.insert(line.end(), arguments.begin(), arguments.end());
    return runProgram(std::move(line), environ, folder.c_str());
}

// Processor time of this process and of its waited-for children.
inline double processorSeconds() {
    double seconds = 0;
    for (const int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage usage{};
        ::getrusage(who, &usage);
        for (const timeval& t : {usage.ru_utime, usage.ru_stime}) {
            seconds += static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
        }
    }
    return seconds;
}
