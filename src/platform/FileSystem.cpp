#include "platform/FileSystem.h"

#include <unistd.h>

namespace FileSystem {

bool isExecutable(const std::filesystem::path& path) {
    return ::access(path.c_str(), X_OK) == 0;
}

}  // namespace FileSystem
