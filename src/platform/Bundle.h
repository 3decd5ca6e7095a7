#pragma once

#include <filesystem>
#include <optional>

// The application's bundle-shaped folder (Tarnwick.app), found from the running
// executable at Tarnwick.app/Contents/MacOS/Tarnwick.
namespace Bundle {

// The bundle folder, or nothing when the running executable is not inside one.
std::optional<std::filesystem::path> folder();

// Points folder() at another folder (tests); nothing restores the default.
void setFolder(std::optional<std::filesystem::path> folder);

}  // namespace Bundle
