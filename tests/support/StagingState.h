#pragma once

#include <filesystem>
#include <ostream>
#include <string>

#include "support/FixtureRepository.h"

// What staging may and may not change, read without the code under test.

// One working-tree entry: its kind, permission bits and bytes (a link's target).
struct WorkingFileState {
    std::filesystem::file_type type = std::filesystem::file_type::none;
    std::filesystem::perms permissions = std::filesystem::perms::none;
    std::string bytes;

    friend bool operator==(const WorkingFileState&, const WorkingFileState&) = default;
};

inline void PrintTo(const WorkingFileState& state, std::ostream* out) {
    *out << "{type " << static_cast<int>(state.type) << ", mode " << std::oct
         << static_cast<unsigned>(state.permissions) << std::dec << ", \"" << state.bytes << "\"}";
}

inline WorkingFileState workingFileState(const FixtureRepository& fixture,
                                         const std::string& path) {
    const auto file = fixture.path() / path;
    const auto status = std::filesystem::symlink_status(file);
    WorkingFileState state{status.type(), status.permissions(), {}};
    if (std::filesystem::is_symlink(status)) {
        state.bytes = std::filesystem::read_symlink(file).string();
    } else if (std::filesystem::is_regular_file(status)) {
        state.bytes = fixture.read(path);
    }
    return state;
}

// The index as git lists it and as its file holds it, byte for byte.
struct IndexState {
    std::string entries;
    std::string file;

    friend bool operator==(const IndexState&, const IndexState&) = default;
};

inline void PrintTo(const IndexState& state, std::ostream* out) { *out << state.entries; }

inline IndexState indexState(const FixtureRepository& fixture) {
    return {fixture.git({"ls-files", "-s"}), fixture.read(".git/index")};
}

// Points the index entry of `path` at a new blob holding `bytes`, leaving
// the working tree alone.
inline void setIndexContent(const FixtureRepository& fixture, const std::string& path,
                            const std::string& bytes, const std::string& mode = "100644") {
    const auto id = fixture.git({"hash-object", "-w", "--stdin"}, bytes).substr(0, 40);
    fixture.git({"update-index", "--cacheinfo", mode + "," + id + "," + path});
}
