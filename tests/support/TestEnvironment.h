#pragma once

#include <filesystem>

// Isolates a test process from the machine it runs on: a private HOME, XDG
// folders and TMPDIR, no system git configuration, a fixed author and
// committer, the C.UTF-8 locale without LANGUAGE (unless
// TARNWICK_TEST_KEEP_LOCALE=1 keeps the caller's), the offscreen Qt platform
// unless another is asked for.
namespace TestEnvironment {

// Call once at the start of main, before any thread exists.
void prepare();

// The private folder everything above lives in; removed at exit.
const std::filesystem::path& root();

// A fresh empty folder under root() whose name starts with `prefix`.
std::filesystem::path makeFolder(const std::string& prefix);

// The fixed identity and first commit date used by fixtures.
inline constexpr const char* authorName = "Tarnwick Tester";
inline constexpr const char* authorEmail = "tester@example.com";
inline constexpr long long firstCommitTime = 1767268800;  // 2026-01-01 12:00:00 UTC

}  // namespace TestEnvironment
