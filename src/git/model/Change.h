#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One changed path of the working tree as the status reader reports it.
struct Change {
    enum class Area { staged, unstaged, untracked, conflict };
    static constexpr std::array<Area, 4> allAreas{Area::staged, Area::unstaged, Area::untracked,
                                                  Area::conflict};
    static std::optional<Area> areaFromRawValue(std::string_view text);

    // Git's bytes, which need not be valid UTF-8: decode them for display,
    // hand them back to git unchanged. For a rename or copy, the new path.
    std::string path;
    std::optional<std::string> originalPath;  // source of a rename or copy
    char code = 'M';                          // M T A D R C, ? untracked, U conflict
    Area area = Area::unstaged;
    bool isSubmodule = false;

    // Area word, ":", path: the staged and unstaged change of a file differ.
    std::string id() const;
    // The word shown in the working-file row.
    std::string_view status() const;
    bool canStageLines() const;
    bool canStageHunks() const;

    friend bool operator==(const Change&, const Change&) = default;
};

std::string_view rawValue(Change::Area area);

// The status reader's whole result.
struct WorkingChanges {
    std::string branch;  // name, "Detached HEAD · " + short ID, or "Unknown branch"
    std::vector<Change> changes;

    // Distinct paths: a file both staged and unstaged counts once.
    std::size_t changedFileCount() const;

    friend bool operator==(const WorkingChanges&, const WorkingChanges&) = default;
};
