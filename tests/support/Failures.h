#pragma once

#include <functional>
#include <string>

#include "git/model/Failure.h"

// The message of the Git::Failure that `action` throws, or "(no failure)".
// Other exceptions pass through, so a platform error is not mistaken for one.
inline std::string failureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Git::Failure& failure) {
        return failure.message;
    }
    return "(no failure)";
}
