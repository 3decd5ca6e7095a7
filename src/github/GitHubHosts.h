#pragma once

// The two GitHub host names: the web host (clone addresses, address
// recognition, the credential request) and the API host (REST requests).
// Process-wide settings, safe to read and change from any thread; nothing but
// tests changes them.

#include <string>
#include <string_view>

namespace GitHubHosts {

inline constexpr std::string_view defaultWebHost = "github.com";
inline constexpr std::string_view defaultApiHost = "api.github.com";

std::string webHost();
std::string apiHost();
void setWebHost(std::string host);
void setApiHost(std::string host);

// True for "127.0.0.1" and "[::1]", with or without a port.
bool isLoopbackHost(std::string_view host);

// Scheme and API host, without a trailing slash: "https://" and the host,
// except that a loopback API host (a test server) is spoken to over plain
// "http://". Any other host always gets https, so the token never travels
// unencrypted beyond this machine.
std::string apiBaseAddress();

}  // namespace GitHubHosts
