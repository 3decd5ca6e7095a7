#include "platform/WorkingFile.h"

#include <cerrno>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/TemporaryFolder.h"
#include "platform/Text.h"

namespace WorkingFile {

namespace {

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// Takes errno's value before anything can allocate and change it. The path
// reads as it does in the lists.
std::system_error failure(int error, const char* what, const std::string& path) {
    return std::system_error(error, std::generic_category(),
                             std::string(what) + " " + Text::visibleControls(path));
}

// The folder holding `relativePath`, opened without following a link at any
// step, and the file's name in it.
std::pair<Descriptor, std::string> openParent(const std::filesystem::path& folder,
                                              const std::string& relativePath) {
    std::vector<std::string> pieces;
    for (std::size_t start = 0;;) {
        const auto end = relativePath.find('/', start);
        pieces.push_back(relativePath.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    for (const auto& piece : pieces) {
        // Git never records such paths; refusing them keeps every step inside.
        if (piece.empty() || piece == "." || piece == "..") {
            throw failure(EINVAL, "Not a path inside the repository:", relativePath);
        }
    }

    Descriptor parent(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!parent.valid()) throw failure(errno, "Couldn’t open", folder.native());
    for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
        Descriptor next(::openat(parent.get(), pieces[i].c_str(),
                                 O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next.valid()) throw failure(errno, "Couldn’t open the folder of", relativePath);
        parent = std::move(next);
    }
    return {std::move(parent), pieces.back()};
}

void writeAll(int fd, std::string_view bytes, const std::string& path) {
    while (!bytes.empty()) {
        const ssize_t count = ::write(fd, bytes.data(), bytes.size());
        if (count < 0) {
            if (errno == EINTR) continue;
            throw failure(errno, "Couldn’t write", path);
        }
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
}

}  // namespace

std::optional<std::string> read(const std::filesystem::path& folder,
                                const std::string& relativePath) {
    const auto [parent, name] = openParent(folder, relativePath);
    // Non-blocking, so that a pipe put in the file's place cannot hang the read.
    const Descriptor file(
        ::openat(parent.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file.valid()) throw failure(errno, "Couldn’t open", relativePath);
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) throw failure(errno, "Couldn’t read", relativePath);
    if (!S_ISREG(status.st_mode)) return std::nullopt;
    std::string content;
    // One allocation for a file that keeps its size while it is read.
    content.reserve(static_cast<std::size_t>(status.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(file.get(), buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR) continue;
            throw failure(errno, "Couldn’t read", relativePath);
        }
        if (count == 0) return content;
        content.append(buffer, static_cast<std::size_t>(count));
    }
}

std::optional<std::string> readRegular(const std::filesystem::path& folder,
                                       const std::string& relativePath) {
    try {
        return read(folder, relativePath);
    } catch (const std::system_error&) {
        return std::nullopt;
    }
}

void replace(const std::filesystem::path& folder, const std::string& relativePath,
             const std::string& bytes) {
    const auto [parent, name] = openParent(folder, relativePath);

    // Keep the old file's permissions (git stages the executable bit from
    // them); anything else in its place, a link included, gets a new file's.
    struct stat old {};
    std::optional<mode_t> permissions;
    if (::fstatat(parent.get(), name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISREG(old.st_mode)) permissions = old.st_mode & 0777;
    } else if (errno != ENOENT) {
        throw failure(errno, "Couldn’t read the status of", relativePath);
    }

    const auto temporary = ".tarnwick-" + makeUuidString();
    Descriptor file(::openat(parent.get(), temporary.c_str(),
                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                             permissions ? 0600 : 0666));
    if (!file.valid()) throw failure(errno, "Couldn’t create a temporary file for", relativePath);
    try {
        // fchmod is not narrowed by the umask, unlike the mode given to openat.
        if (permissions && ::fchmod(file.get(), *permissions) != 0) {
            throw failure(errno, "Couldn’t set the permissions of", relativePath);
        }
        writeAll(file.get(), bytes, relativePath);
        if (::fsync(file.get()) != 0) throw failure(errno, "Couldn’t write", relativePath);
        if (::close(file.release()) != 0) throw failure(errno, "Couldn’t write", relativePath);
        if (::renameat(parent.get(), temporary.c_str(), parent.get(), name.c_str()) != 0) {
            throw failure(errno, "Couldn’t replace", relativePath);
        }
    } catch (...) {
        ::unlinkat(parent.get(), temporary.c_str(), 0);
        throw;
    }
    // The new content is in place; a folder that cannot be flushed only
    // leaves the rename less durable, which is no reason to report a failure.
    ::fsync(parent.get());
}

}  // namespace WorkingFile
