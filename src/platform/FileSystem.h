#pragma once

#include <filesystem>
#include <string>

// Queries on one path of the file system, for what git itself reads from the
// working tree.
namespace FileSystem {

// The file's whole content. Throws std::system_error with the errno of the
// failing call.
std::string readContent(const std::filesystem::path& path);

// Whether the user may execute the file.
bool isExecutable(const std::filesystem::path& path);

}  // namespace FileSystem
