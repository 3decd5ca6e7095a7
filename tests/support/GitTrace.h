#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/TestEnvironment.h"

// Records every git command started while it exists (git's own GIT_TRACE), so
// a test can tell whether the code under test ran a command at all. Fixture
// commands run meanwhile are recorded too.
class GitTrace {
public:
    GitTrace() : file_(TestEnvironment::makeFolder("trace") / "trace") {
        setenv("GIT_TRACE", file_.c_str(), 1);
    }
    ~GitTrace() { unsetenv("GIT_TRACE"); }
    GitTrace(const GitTrace&) = delete;
    GitTrace& operator=(const GitTrace&) = delete;

    // Whether "git <command>" ran, for a built-in command name such as "merge".
    bool ran(const std::string& command) const {
        std::ifstream stream(file_);
        const std::string trace{std::istreambuf_iterator<char>(stream),
                                std::istreambuf_iterator<char>()};
        const auto line = "trace: built-in: git " + command;
        for (auto at = trace.find(line); at != std::string::npos; at = trace.find(line, at + 1)) {
            const auto end = at + line.size();
            if (end == trace.size() || trace[end] == ' ' || trace[end] == '\n') return true;
        }
        return false;
    }

    // Whether any git command ran at all.
    bool ranAny() const {
        std::ifstream stream(file_);
        return stream && stream.peek() != std::ifstream::traits_type::eof();
    }

private:
    std::filesystem::path file_;
};
