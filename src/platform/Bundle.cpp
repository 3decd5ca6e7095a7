#include "platform/Bundle.h"

#include <mutex>
#include <system_error>

#if defined(__APPLE__)
#include <mach-o/dyld.h>
#endif

namespace Bundle {

namespace {

std::mutex mutex;
bool overridden = false;
std::optional<std::filesystem::path> overrideFolder;

std::optional<std::filesystem::path> executablePath() {
    std::error_code error;
#if defined(__APPLE__)
    char buffer[4096];
    uint32_t size = sizeof buffer;
    if (_NSGetExecutablePath(buffer, &size) != 0) return std::nullopt;
    auto path = std::filesystem::canonical(buffer, error);
#else
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
#endif
    if (error) return std::nullopt;
    return path;
}

std::optional<std::filesystem::path> folderFromExecutable() {
    const auto executable = executablePath();
    if (!executable) return std::nullopt;
    const auto macOS = executable->parent_path();
    const auto contents = macOS.parent_path();
    if (macOS.filename() != "MacOS" || contents.filename() != "Contents") return std::nullopt;
    return contents.parent_path();
}

}  // namespace

std::optional<std::filesystem::path> folder() {
    {
        std::lock_guard lock(mutex);
        if (overridden) return overrideFolder;
    }
    static const std::optional<std::filesystem::path> fromExecutable = folderFromExecutable();
    return fromExecutable;
}

void setFolder(std::optional<std::filesystem::path> folder) {
    std::lock_guard lock(mutex);
    overridden = true;
    overrideFolder = std::move(folder);
}

}  // namespace Bundle
