/*
 * Holds the GitHub web and API host names for the whole process, starting from the defaults. One
 * mutex guards both, so readers and setters on different threads each see a whole string. The
 * getters return copies. `apiBaseAddress` builds the API base address and uses plain http only for
 * loopback hosts.
 */
#include "github/GitHubHosts.h"

#include <algorithm>
#include <mutex>

namespace GitHubHosts {

namespace {

struct Hosts {
    std::mutex mutex;
    std::string web{defaultWebHost};
    std::string api{defaultApiHost};
};

// A function-local static is created on first use, and C++ makes that initialisation thread-safe.
Hosts& hosts() {
    static Hosts instance;
    return instance;
}

}  // namespace

std::string webHost() {
    std::lock_guard lock(hosts().mutex);
    return hosts().web;
}

std::string apiHost() {
    std::lock_guard lock(hosts().mutex);
    return hosts().api;
}

void setWebHost(std::string host) {
    std::lock_guard lock(hosts().mutex);
    hosts().web = std::move(host);
}

void setApiHost(std::string host) {
    std::lock_guard lock(hosts().mutex);
    hosts().api = std::move(host);
}

bool isLoopbackHost(std::string_view host) {
    for (const std::string_view loopback : {std::string_view("127.0.0.1"), std::string_view("[::1]")}) {
        if (!host.starts_with(loopback)) continue;
        const auto rest = host.substr(loopback.size());
        if (rest.empty()) return true;
        const auto port = rest.substr(1);
        return rest.front() == ':' && !port.empty() &&
               std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; });
    }
    return false;
}

std::string apiBaseAddress() {
    const std::string host = apiHost();
    return (isLoopbackHost(host) ? "http://" : "https://") + host;
}

}  // namespace GitHubHosts
