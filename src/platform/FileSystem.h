#pragma once

#include <filesystem>
#include <string>

// Queries on one path of the file system, for what git itself reads from the
// working tree.
namespace FileSystem {

// Whether the user may execute the file.
bool isExecutable(const std::filesystem::path& path);

}  // namespace FileSystem
