/*
 * Tests WorkingFile::replace, read and readRegular, which write or read a file named by a relative
 * path inside a working folder. replace puts in the new bytes while keeping the old permissions,
 * leaves no other entry behind, and replaces a symbolic link rather than writing through it. read
 * and readRegular refuse paths that leave the folder or pass through links. read throws
 * std::system_error with a code that tells the cause, while readRegular gives nullopt for any
 * failure.
 */
#include "platform/WorkingFile.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include <gmock/gmock.h>
#include <sys/stat.h>

#include "support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string readFile(const fs::path& path) {
    std::ifstream stream(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// Masks to the permission and special bits; lstat reports on a link itself, and 0 stands for a
// failed call.
mode_t permissionsOf(const fs::path& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) return 0;
    return status.st_mode & 07777;
}

std::vector<std::string> entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A working folder with "dir/file", and a folder outside it.
struct Folders {
    // Both folders are made by these initializers before the constructor body runs, which writes
    // into them.
    fs::path work = TestEnvironment::makeFolder("work");
    fs::path outside = TestEnvironment::makeFolder("outside");

    Folders() {
        fs::create_directory(work / "dir");
        writeFile(work / "dir" / "file", "old\r\n");
        writeFile(outside / "file", "outside\n");
    }
};

}  // namespace

TEST(WorkingFileReplace, WritesTheBytesAndKeepsThePermissions) {
    for (const mode_t mode : {0755, 0640, 0600}) {
        SCOPED_TRACE(mode);
        const Folders folders;
        const auto file = folders.work / "dir" / "file";
        ::chmod(file.c_str(), mode);

        WorkingFile::replace(folders.work, "dir/file", "new\r\nno final line break");

        EXPECT_EQ(readFile(file), "new\r\nno final line break");
        EXPECT_EQ(permissionsOf(file), mode);
        // Only "file" remains, so whatever the write went through was renamed or removed.
        EXPECT_THAT(entries(folders.work / "dir"), testing::ElementsAre("file"));
    }
}

TEST(WorkingFileReplace, MissingFileIsCreatedWithTheUsualPermissions) {
    const Folders folders;
    // The umask can only be read by setting it, so the old mask is put back at once.
    const mode_t mask = ::umask(0);
    ::umask(mask);

    WorkingFile::replace(folders.work, "dir/new", "");

    EXPECT_EQ(readFile(folders.work / "dir" / "new"), "");
    // A new file gets 0666 less the process mask, for example 0644 under a mask of 022.
    EXPECT_EQ(permissionsOf(folders.work / "dir" / "new"), 0666 & ~mask);
}

TEST(WorkingFileReplace, ReplacesALinkInsteadOfWritingThroughIt) {
    const Folders folders;
    const auto file = folders.work / "dir" / "file";
    fs::remove(file);
    fs::create_symlink(folders.outside / "file", file);

    WorkingFile::replace(folders.work, "dir/file", "inside\n");

    EXPECT_FALSE(fs::is_symlink(file));
    EXPECT_EQ(readFile(file), "inside\n");
    EXPECT_EQ(readFile(folders.outside / "file"), "outside\n");
}

TEST(WorkingFileReplace, RefusesAPathLeadingOutOfTheFolder) {
    const Folders folders;
    fs::remove_all(folders.work / "dir");
    // "dir" now links outside, so even the plain "dir/file" must be refused, not only paths with
    // ".." or a leading slash.
    fs::create_directory_symlink(folders.outside, folders.work / "dir");
    for (const std::string path : {"dir/file", "../outside/file", "dir/../dir/file", "/file"}) {
        SCOPED_TRACE(path);
        EXPECT_THROW(WorkingFile::replace(folders.work, path, "inside\n"), std::system_error);
    }
    EXPECT_EQ(readFile(folders.outside / "file"), "outside\n");
    // Nothing was written outside, not even an extra entry beside "file".
    EXPECT_THAT(entries(folders.outside), testing::ElementsAre("file"));
}

TEST(WorkingFileRead, ReadsOnlyARegularFileReachedWithoutLinks) {
    const Folders folders;
    const auto& work = folders.work;
    fs::create_symlink(folders.outside / "file", work / "leaf-link");
    fs::create_directory_symlink(folders.outside, work / "folder-link");
    ASSERT_EQ(::mkfifo((work / "pipe").c_str(), 0600), 0);
    writeFile(work / "bytes", std::string("a\0b\r\n", 5));

    EXPECT_EQ(WorkingFile::readRegular(work, "dir/file"), "old\r\n");
    EXPECT_EQ(WorkingFile::read(work, "bytes"), std::string("a\0b\r\n", 5));
    // A pipe without a writer would block an ordinary open for ever.
    for (const std::string path : {"pipe", "dir"}) {
        SCOPED_TRACE(path);
        // A FIFO and a folder are not regular files, so read gives nullopt instead of throwing.
        EXPECT_EQ(WorkingFile::read(work, path), std::nullopt);
    }
    // Callers tell a missing file from other failures by the error's code.
    const std::vector<std::pair<std::string, std::errc>> failures{
        {"missing", std::errc::no_such_file_or_directory},
        {"leaf-link", std::errc::too_many_symbolic_link_levels},
        {"folder-link/file", std::errc::not_a_directory},
        {"../outside/file", std::errc::invalid_argument},
    };
    for (const auto& [path, code] : failures) {
        SCOPED_TRACE(path);
        try {
            WorkingFile::read(work, path);
            ADD_FAILURE() << "was read";
        } catch (const std::system_error& error) {
            EXPECT_EQ(error.code(), code);
        }
        // readRegular gives nullopt for each of these, the missing file included, so its callers
        // cannot tell them apart.
        EXPECT_EQ(WorkingFile::readRegular(work, path), std::nullopt);
    }
}

// The message names the path as the lists show it: a line feed would split
// it, "bidi" U+202E "evil" would reorder the rest of the message.
TEST(WorkingFileRead, AFailureNamesThePathAsTheListsShowIt) {
    const Folders folders;
    try {
        WorkingFile::read(folders.work, "new\nbidi\u202Eevil");
        ADD_FAILURE() << "was read";
    } catch (const std::system_error& error) {
        // The path appears escaped as Text::visibleControls shows it, so the message stays on one
        // line and in order.
        EXPECT_THAT(error.what(), testing::StartsWith("Couldn’t open new\\nbidi\\u202Eevil"));
    }
}
