/*
 * Hands git configuration through GIT_CONFIG_COUNT and numbered GIT_CONFIG_KEY_i and
 * GIT_CONFIG_VALUE_i variables. The constructor refuses to start while a count is already set,
 * because a second instance would overwrite the first one's numbered entries. The destructor
 * removes the count first and then every numbered pair it set.
 */
#include "support/ScopedGitConfig.h"

#include <cstdlib>
#include <stdexcept>

ScopedGitConfig::ScopedGitConfig(const std::vector<std::pair<std::string, std::string>>& entries)
    : count_(entries.size()) {
    if (std::getenv("GIT_CONFIG_COUNT")) throw std::logic_error("A ScopedGitConfig is already active");
    for (std::size_t i = 0; i < entries.size(); ++i) {
        ::setenv(("GIT_CONFIG_KEY_" + std::to_string(i)).c_str(), entries[i].first.c_str(), 1);
        ::setenv(("GIT_CONFIG_VALUE_" + std::to_string(i)).c_str(), entries[i].second.c_str(), 1);
    }
    ::setenv("GIT_CONFIG_COUNT", std::to_string(entries.size()).c_str(), 1);
}

ScopedGitConfig::~ScopedGitConfig() {
    ::unsetenv("GIT_CONFIG_COUNT");
    for (std::size_t i = 0; i < count_; ++i) {
        ::unsetenv(("GIT_CONFIG_KEY_" + std::to_string(i)).c_str());
        ::unsetenv(("GIT_CONFIG_VALUE_" + std::to_string(i)).c_str());
    }
}
