#pragma once

#include <exception>
#include <string>

namespace Git {

// The error the git layer, the GitHub client and the workspace throw for what
// they detect themselves; `message` is shown to the user as git's messages
// are, its controls as escapes. A name or path in a message of their own is
// written through Text::visibleControls, so that it reads as it does in the
// lists and keeps to its line.
struct Failure : std::exception {
    explicit Failure(std::string message) : message(std::move(message)) {}

    const char* what() const noexcept override { return message.c_str(); }
    const std::string& errorDescription() const noexcept { return message; }

    friend bool operator==(const Failure& a, const Failure& b) { return a.message == b.message; }

    std::string message;
};

}  // namespace Git
