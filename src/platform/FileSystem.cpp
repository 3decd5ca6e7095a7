#include "platform/FileSystem.h"

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace FileSystem {

namespace {

// Takes errno's value before anything can allocate and change it.
std::system_error failure(int error, const char* what, const std::filesystem::path& path) {
    return std::system_error(error, std::generic_category(), std::string(what) + " " + path.string());
}

}  // namespace

std::string readContent(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw failure(errno, "Couldn’t open", path);
    std::string content;
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR) continue;
            const auto error = failure(errno, "Couldn’t read", path);
            ::close(fd);
            throw error;
        }
        if (count == 0) break;
        content.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(fd);
    return content;
}

bool isExecutable(const std::filesystem::path& path) {
    return ::access(path.c_str(), X_OK) == 0;
}

}  // namespace FileSystem
