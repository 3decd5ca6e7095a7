#pragma once

#include <string>
#include <vector>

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
