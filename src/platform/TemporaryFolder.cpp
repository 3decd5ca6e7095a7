#include "platform/TemporaryFolder.h"

#include <array>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string_view>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/random.h>
#else
#include <stdlib.h>
#endif

std::string makeUuidString() {
    std::array<unsigned char, 16> bytes{};
#if defined(__linux__)
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw std::system_error(errno, std::generic_category(), "getrandom");
        }
        filled += static_cast<std::size_t>(got);
    }
#else
    arc4random_buf(bytes.data(), bytes.size());
#endif
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    char text[37];
    std::snprintf(text, sizeof text,
                  "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X",
                  bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7],
                  bytes[8], bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14],
                  bytes[15]);
    return text;
}

namespace {

bool isUuid(std::string_view text) {
    if (text.size() != 36) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        const char c = text[i];
        if (hyphen ? c != '-' : !std::isxdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

int openFolder(const std::filesystem::path& path) {
    return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

int lock(int fd, int operation) {
    int result;
    do result = ::flock(fd, operation);
    while (result != 0 && errno == EINTR);
    return result;
}

}  // namespace

TemporaryFolder::TemporaryFolder(const std::string& prefix) {
    const auto folder = std::filesystem::temp_directory_path();
    for (;;) {
        path_ = folder / (prefix + makeUuidString());
        if (::mkdir(path_.c_str(), 0700) != 0) {
            throw std::system_error(errno, std::generic_category(),
                                    "Couldn’t create the temporary folder " + path_.string());
        }
        lock_ = openFolder(path_);
        if (lock_ < 0 && errno == ENOENT) continue;  // removed at once, see below
        if (lock_ < 0 || lock(lock_, LOCK_EX) != 0) {
            const int error = errno;
            if (lock_ >= 0) ::close(lock_);
            std::error_code ignored;
            std::filesystem::remove(path_, ignored);
            throw std::system_error(error, std::generic_category(),
                                    "Couldn’t lock the temporary folder " + path_.string());
        }
        // Another process that cleans up may have taken the folder between
        // its creation and the lock, and removed it: then take a new one.
        struct stat opened {}, named {};
        if (::fstat(lock_, &opened) == 0 && ::lstat(path_.c_str(), &named) == 0 &&
            opened.st_dev == named.st_dev && opened.st_ino == named.st_ino) {
            return;
        }
        ::close(lock_);
    }
}

TemporaryFolder::~TemporaryFolder() {
    // Removed while still locked, so no other process takes it for abandoned.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
    ::close(lock_);
}

int TemporaryFolder::removeAbandoned(const std::string& prefix) {
    int removed = 0;
    std::error_code error;
    std::filesystem::directory_iterator entries(std::filesystem::temp_directory_path(error), error);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const auto& path = entries->path();
        const std::string name = path.filename().string();
        if (!name.starts_with(prefix) || !isUuid(std::string_view(name).substr(prefix.size()))) {
            continue;
        }
        const int fd = openFolder(path);
        if (fd < 0) continue;
        struct stat folder {};
        // Free: its owner has ended. Held: a living process works in it.
        if (::fstat(fd, &folder) == 0 && folder.st_uid == ::geteuid() &&
            lock(fd, LOCK_EX | LOCK_NB) == 0) {
            std::error_code ignored;
            if (std::filesystem::remove_all(path, ignored) > 0 && !ignored) ++removed;
        }
        ::close(fd);
    }
    return removed;
}
