#pragma once

#include <exception>
#include <string>

namespace Git {

// The error the git layer, the GitHub client and the workspace throw for what
// they detect themselves; `message` is shown to the user unchanged.
struct Failure : std::exception {
    explicit Failure(std::string message) : message(std::move(message)) {}

    const char* what() const noexcept override { return message.c_str(); }
    const std::string& errorDescription() const noexcept { return message; }

    friend bool operator==(const Failure& a, const Failure& b) { return a.message == b.message; }

    std::string message;
};

}  // namespace Git
