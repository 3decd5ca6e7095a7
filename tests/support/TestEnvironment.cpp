#include "support/TestEnvironment.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

#include <csignal>

#include <unistd.h>

namespace TestEnvironment {

namespace {

std::filesystem::path rootFolder;

void set(const char* name, const std::string& value) { ::setenv(name, value.c_str(), 1); }

void removeRoot() {
    std::error_code ignored;
    if (!rootFolder.empty()) std::filesystem::remove_all(rootFolder, ignored);
}

}  // namespace

void prepare() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/tarnwick-test-XXXXXX";
    if (!::mkdtemp(pattern.data())) throw std::system_error(errno, std::generic_category(), pattern);
    rootFolder = std::filesystem::canonical(pattern);
    std::atexit(removeRoot);

    const auto folder = [](const char* name) {
        const auto path = rootFolder / name;
        std::filesystem::create_directories(path);
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        return path.string();
    };
    set("HOME", folder("home"));
    set("XDG_CONFIG_HOME", folder("home/.config"));
    set("XDG_DATA_HOME", folder("home/.local/share"));
    set("XDG_CACHE_HOME", folder("home/.cache"));
    set("XDG_STATE_HOME", folder("home/.local/state"));
    const std::string runtime = folder("runtime");
    set("XDG_RUNTIME_DIR", runtime);
    // The session bus would be in the runtime folder, which has none: no test
    // reaches the desktop's bus, and libdbus does not try to start one of its
    // own for a test's display (that attempt leaks its buffer).
    set("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + runtime + "/bus");
    set("TMPDIR", folder("tmp"));

    for (const char* name : {"GIT_DIR", "GIT_WORK_TREE", "GIT_INDEX_FILE", "GIT_OBJECT_DIRECTORY",
                             "GIT_COMMON_DIR", "GIT_ASKPASS", "SSH_ASKPASS", "GIT_TERMINAL_PROMPT",
                             "GIT_CONFIG_GLOBAL", "GIT_CONFIG_PARAMETERS", "GIT_EDITOR",
                             "GIT_SEQUENCE_EDITOR", "EDITOR", "VISUAL"}) {
        ::unsetenv(name);
    }
    set("GIT_CONFIG_NOSYSTEM", "1");
    set("GIT_AUTHOR_NAME", authorName);
    set("GIT_AUTHOR_EMAIL", authorEmail);
    set("GIT_COMMITTER_NAME", authorName);
    set("GIT_COMMITTER_EMAIL", authorEmail);
    const std::string date = "@" + std::to_string(firstCommitTime) + " +0000";
    set("GIT_AUTHOR_DATE", date);
    set("GIT_COMMITTER_DATE", date);
    // git speaks English to the tests, unless a run of the suite keeps the
    // caller's locale (TARNWICK_TEST_KEEP_LOCALE=1) to try another language.
    const char* keepLocale = std::getenv("TARNWICK_TEST_KEEP_LOCALE");
    if (!keepLocale || std::string(keepLocale) != "1") {
        set("LC_ALL", "C.UTF-8");
        ::unsetenv("LANGUAGE");
    }
    set("TZ", "UTC");
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::signal(SIGPIPE, SIG_IGN);
}

const std::filesystem::path& root() { return rootFolder; }

std::filesystem::path makeFolder(const std::string& prefix) {
    std::string pattern = (rootFolder / (prefix + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) throw std::system_error(errno, std::generic_category(), pattern);
    return pattern;
}

}  // namespace TestEnvironment
