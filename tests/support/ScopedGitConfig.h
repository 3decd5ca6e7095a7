#pragma once

#include <string>
#include <utility>
#include <vector>

// Configuration for every git this test process starts from now on (its own
// and the code under test's), given through GIT_CONFIG_COUNT/KEY/VALUE;
// removed again on destruction. One at a time.
class ScopedGitConfig {
public:
    explicit ScopedGitConfig(const std::vector<std::pair<std::string, std::string>>& entries);
    ~ScopedGitConfig();
    ScopedGitConfig(const ScopedGitConfig&) = delete;
    ScopedGitConfig& operator=(const ScopedGitConfig&) = delete;

private:
    std::size_t count_ = 0;
};
