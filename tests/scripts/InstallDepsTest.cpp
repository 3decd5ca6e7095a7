// scripts/install-deps against stand-ins for apt-get, dpkg-query, sudo and
// sleep put first on PATH: the real package manager is never touched, and no
// test waits for real.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/Process.h"
#include "support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;

void writeProgram(const fs::path& path, const std::string& text) {
    std::ofstream(path) << text;
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
}

std::string read(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every package is missing. apt-get logs each call's command to `calls` and
// reports the lock of that command held as often as `<command>.held` says
// ("always": on every call), with apt's own words; then it fails with
// `<command>.error` when that file holds text, or succeeds. sleep only adds
// its seconds to `slept`.
fs::path makeStandIns() {
    const fs::path folder = TestEnvironment::makeFolder("install-deps");
    writeProgram(folder / "apt-get", R"(#!/bin/bash
here=$(dirname "$0")
for argument; do case $argument in update|install) command=$argument ;; esac; done
echo "$command" >> "$here/calls"
held=$(cat "$here/$command.held" 2>/dev/null || echo 0)
if [[ $held == always ]] || ((held > 0)); then
  [[ $held == always ]] || echo $((held - 1)) > "$here/$command.held"
  if [[ $command == update ]]; then
    echo 'E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (apt-get)' >&2
    echo 'E: Unable to lock directory /var/lib/apt/lists/' >&2
  else
    echo 'E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (apt-get)' >&2
    echo 'E: Unable to acquire the dpkg frontend lock (/var/lib/dpkg/lock-frontend), is another process using it?' >&2
  fi
  exit 100
fi
if [[ -s $here/$command.error ]]; then cat "$here/$command.error" >&2; exit 100; fi
exit 0
)");
    writeProgram(folder / "dpkg-query", "#!/bin/bash\nexit 1\n");
    writeProgram(folder / "sudo", "#!/bin/bash\nexec \"$@\"\n");
    writeProgram(folder / "sleep", "#!/bin/bash\necho \"$1\" >> \"$(dirname \"$0\")/slept\"\n");
    return folder;
}

TEST(InstallDeps, WaitsWhileAnotherProgramHoldsThePackageManagersLock) {
    struct Case {
        const char* name;
        const char* updateHeld;
        const char* installHeld;
        const char* installError;
        bool succeeds;
        bool waits;
        bool givesUp;
        int installCalls;
        int sleptSeconds;
    };
    const Case cases[] = {
        {"the locks free", "0", "0", "", true, false, false, 1, 0},
        {"the lists' lock held during the update", "3", "0", "", true, true, false, 1, 15},
        {"dpkg's lock held during the install", "0", "2", "", true, true, false, 3, 10},
        // Bounded: ten minutes of waiting, then apt's own error.
        {"the lock never freed", "0", "always", "", false, true, true, 121, 600},
        // Any other failure ends the set-up at once.
        {"another failure", "0", "0", "E: Unable to locate package clang\n", false, false, false, 1,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = makeStandIns();
        std::ofstream(folder / "update.held") << c.updateHeld;
        std::ofstream(folder / "install.held") << c.installHeld;
        std::ofstream(folder / "install.error") << c.installError;

        const auto result = runProcess({TARNWICK_INSTALL_DEPS}, folder, {},
                                       {"PATH=" + folder.string() + ":" + std::getenv("PATH")});
        EXPECT_EQ(result.status == 0, c.succeeds) << result.output << result.error;
        const bool said = result.output.find("install-deps: another program is using the package "
                                             "manager; waiting for it (up to 10 minutes)") !=
                          std::string::npos;
        EXPECT_EQ(said, c.waits) << result.output;
        if (c.waits) {
            EXPECT_NE(result.output.find("It is held by process 4242 (apt-get)"), std::string::npos)
                << result.output;
        }
        EXPECT_EQ(result.error.find("gave up") != std::string::npos, c.givesUp) << result.error;
        if (!c.succeeds && !c.givesUp) {
            EXPECT_NE(result.error.find(c.installError), std::string::npos) << result.error;
        }

        std::istringstream calls(read(folder / "calls"));
        int installCalls = 0;
        for (std::string line; std::getline(calls, line);) installCalls += line == "install";
        EXPECT_EQ(installCalls, c.installCalls);
        std::istringstream slept(read(folder / "slept"));
        int sleptSeconds = 0;
        for (int seconds = 0; slept >> seconds;) sleptSeconds += seconds;
        EXPECT_EQ(sleptSeconds, c.sleptSeconds);
    }
}

}  // namespace
