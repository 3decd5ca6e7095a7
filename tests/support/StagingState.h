#pragma once

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "support/Failures.h"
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

// A repository whose committed "f" (1, 2, 3) has an unstaged change (1, TWO, 3).
inline FixtureRepository unstagedChangeToF() {
    auto fixture = FixtureRepository::create();
    fixture.commitFile("f", "1\n2\n3\n", "base");
    fixture.write("f", "1\nTWO\n3\n");
    return fixture;
}

// Expects `stage` to be refused with `message` and to leave the index and the
// working file at `path` exactly as they were; `name` labels the failures.
inline void expectStagingRefused(const FixtureRepository& fixture, const std::string& path,
                                 const std::function<void()>& stage, const std::string& message,
                                 const std::string& name) {
    const auto index = indexState(fixture);
    const auto working = workingFileState(fixture, path);
    EXPECT_EQ(failureOf(stage), message) << name;
    EXPECT_EQ(indexState(fixture), index) << name;
    EXPECT_EQ(workingFileState(fixture, path), working) << name;
}
