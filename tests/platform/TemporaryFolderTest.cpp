#include "platform/TemporaryFolder.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>

#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const std::string prefix = "Tarnwick-";

fs::path abandonedFolder() {
    const auto path = fs::temp_directory_path() / (prefix + makeUuidString());
    fs::create_directory(path);
    std::ofstream(path / "stderr") << "left behind";
    return path;
}

// A child process that holds the folder's lock until it is killed, as a
// running application holds its run folders.
pid_t holdInAnotherProcess(const fs::path& folder) {
    int ready[2];
    if (::pipe(ready) != 0) return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ready[0]);
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
        // Ending closes the pipe, so that the parent reads nothing rather than waits.
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
        (void)!::write(ready[1], "1", 1);
        for (;;) ::pause();
    }
    ::close(ready[1]);
    char byte = 0;
    const bool locked = ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    return locked ? child : -1;
}

}  // namespace

TEST(TemporaryFolder, OnlyFoldersNoLivingProcessHoldsAreRemoved) {
    const auto abandoned = abandonedFolder();
    std::optional<TemporaryFolder> live(std::in_place, prefix);
    const auto livePath = live->path();
    const auto heldElsewhere = abandonedFolder();
    const pid_t holder = holdInAnotherProcess(heldElsewhere);
    ASSERT_GT(holder, 0);

    // Names the cleanup must not touch, whatever their state.
    const auto temporary = fs::temp_directory_path();
    const auto notAUuid = temporary / (prefix + "notes");
    const auto otherPrefix = temporary / ("Other-" + makeUuidString());
    const auto lowerCasePrefix = temporary / ("tarnwick-" + makeUuidString());
    for (const auto& folder : {notAUuid, otherPrefix, lowerCasePrefix}) fs::create_directory(folder);
    const auto file = temporary / (prefix + makeUuidString());
    std::ofstream(file) << "a file";
    const auto link = temporary / (prefix + makeUuidString());
    fs::create_directory_symlink(abandonedFolder(), link);

    EXPECT_EQ(TemporaryFolder::removeAbandoned(prefix), 2);  // `abandoned` and the link's target
    EXPECT_FALSE(fs::exists(abandoned));
    for (const auto& kept : {livePath, heldElsewhere, notAUuid, otherPrefix, lowerCasePrefix, file}) {
        EXPECT_TRUE(fs::exists(kept)) << kept;
    }
    EXPECT_TRUE(fs::is_symlink(link));
    // The live folder is still whole and in use.
    std::ofstream(livePath / "stdout") << "more";
    EXPECT_TRUE(fs::exists(livePath / "stdout"));

    // Once its holder has ended, however it ended, a folder is abandoned.
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    live.reset();
    EXPECT_FALSE(fs::exists(livePath));
    EXPECT_EQ(TemporaryFolder::removeAbandoned(prefix), 1);
    EXPECT_FALSE(fs::exists(heldElsewhere));
}
