#pragma once

#include <string>
#include <vector>

#include "support/ScopedVariable.h"

// A git credential helper script that answers every "get" with `answer` and
// keeps each request it is given.
class TestCredentialHelper {
public:
    explicit TestCredentialHelper(const std::string& answer);

    // The value for "credential.helper".
    std::string command() const;
    // The "get" requests so far, each as git wrote it.
    std::vector<std::string> requests() const;

private:
    std::string folder_;
};

// A credential prompt program that a person cancels: it keeps each prompt it
// is started with and exits 1 without an answer. While it lives, every git
// this process starts uses it (GIT_ASKPASS).
class CancelledPrompt {
public:
    CancelledPrompt();

    // The prompts so far, in order.
    std::vector<std::string> prompts() const;

private:
    std::string folder_;
    ScopedVariable askPass_;
};
