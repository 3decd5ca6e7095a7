#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Application bundles for tests: a Tarnwick.app folder with an information
// list, made the running application's bundle.
namespace TestBundle {

// One text entry of a property list: the key and its <string> value, escaped.
std::string textEntry(std::string_view key, std::string_view value);

// A fresh bundle folder whose Contents/Info.plist holds `entries` (key and
// value elements as written; no list at all for none); Bundle::folder() names
// it until the next make() or reset().
std::filesystem::path make(const std::optional<std::string>& entries);

// The bundle is found from the running executable again.
void reset();

}  // namespace TestBundle
