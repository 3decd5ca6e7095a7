#pragma once

#include <filesystem>
#include <optional>
#include <string>

// A file inside a working folder, named by a path relative to that folder.
// Symbolic links below the folder are never followed, so neither reading nor
// writing can reach a file outside it through a link the folder holds.
namespace WorkingFile {

// The content of the file at `relativePath`; nothing when it is no regular
// file (a folder, a pipe, a device: it is opened without blocking and checked
// on the open descriptor, so one swapped in after a check is refused too).
// Throws std::system_error with the failing call's errno: ENOENT when it is
// missing, ELOOP when it is a symbolic link, any other when a folder on the
// way is a link or when it cannot be opened or read.
std::optional<std::string> read(const std::filesystem::path& folder,
                                const std::string& relativePath);

// read(), with every failure as nothing.
std::optional<std::string> readRegular(const std::filesystem::path& folder,
                                       const std::string& relativePath);

// Puts `bytes` in place of the file at `relativePath` in one step: a temporary
// file in the same folder, flushed to disk, is renamed over it. The file's
// permission bits are kept; a symbolic link there is replaced, not written
// through. Throws std::system_error; the old file is then unchanged.
void replace(const std::filesystem::path& folder, const std::string& relativePath,
             const std::string& bytes);

}  // namespace WorkingFile
