/*
 * Checks that FileSystem::readContent returns a file's bytes unchanged, embedded NUL and CR LF
 * included, and that each failure surfaces as a std::system_error whose code names the cause.
 */
#include "platform/FileSystem.h"

#include <fstream>
#include <system_error>

#include <gmock/gmock.h>

#include "support/TestEnvironment.h"

// Callers tell a missing file from other failures by the error's code.
TEST(FileSystem, ReadContentThrowsTheErrnoOfTheFailingCall) {
    const auto folder = TestEnvironment::makeFolder("read");
    // The explicit length 5 keeps the NUL inside the string; without it the literal would stop
    // after "a".
    const std::string bytes("a\0b\r\n", 5);
    std::ofstream(folder / "file", std::ios::binary) << bytes;
    EXPECT_EQ(FileSystem::readContent(folder / "file"), bytes);

    const std::vector<std::pair<std::filesystem::path, std::errc>> failures{
        {folder / "missing", std::errc::no_such_file_or_directory},
        {folder, std::errc::is_a_directory},
    };
    for (const auto& [path, code] : failures) {
        try {
            FileSystem::readContent(path);
            ADD_FAILURE() << path << " was read";
        } catch (const std::system_error& error) {
            EXPECT_EQ(error.code(), code) << path;
        }
    }
}
