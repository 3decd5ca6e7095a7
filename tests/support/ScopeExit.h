#pragma once

#include <functional>
#include <utility>

// Runs an action when the scope ends, however it ends: a test that holds git
// (a hook waiting for a file) lets it go even when an assertion returns early,
// so that the run it waits for ends and the test fails instead of hanging.
//
//   const ScopeExit letGo([&] { std::ofstream{release}; });
class ScopeExit {
public:
    explicit ScopeExit(std::function<void()> action) : action_(std::move(action)) {}
    ~ScopeExit() { action_(); }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

private:
    std::function<void()> action_;
};
