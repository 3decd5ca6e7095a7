/*
 * Checks the plain value types: a repository named and identified by its stored path, and a
 * working-tree change with its status word, staging abilities, area raw values and identity. It
 * also checks the count of distinct paths among working changes.
 */
#include <gmock/gmock.h>

#include "git/model/Change.h"
#include "git/model/Repository.h"

// A trailing slash is ignored, spaces are kept, and the root path is named "/".
TEST(Repository, NameIsTheLastPathComponent) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"/home/me/projects/tarnwick", "tarnwick"},
        {"/home/me/projects/tarnwick/", "tarnwick"},
        {"/srv/a b", "a b"},
        {"/", "/"},
    };
    for (const auto& [path, name] : cases) EXPECT_EQ(Repository{path}.name(), name) << path;
}

// No normalising is done: a trailing slash or a different letter case makes a different
// repository, while equal paths hash alike.
TEST(Repository, IdentityIsThePathAsStored) {
    const Repository plain{"/work/repo"};
    EXPECT_EQ(plain.id(), "/work/repo");
    EXPECT_EQ(plain, Repository{"/work/repo"});
    EXPECT_NE(plain, Repository{"/work/repo/"});
    EXPECT_NE(plain, Repository{"/work/Repo"});
    EXPECT_EQ(std::hash<Repository>{}(plain), std::hash<Repository>{}(Repository{"/work/repo"}));
}

// '?' counts as Added like 'A', and an unlisted code such as 'X' falls back to Modified.
TEST(Change, StatusWords) {
    const std::vector<std::pair<char, std::string>> cases{
        {'A', "Added"}, {'?', "Added"},        {'D', "Deleted"},  {'R', "Renamed"},
        {'C', "Copied"}, {'T', "Type changed"}, {'U', "Conflict"}, {'M', "Modified"},
        {'X', "Modified"},
    };
    for (const auto& [code, status] : cases) {
        const Change change{.path = "f", .code = code};
        EXPECT_EQ(change.status(), status) << code;
    }
}

// In these cases only unstaged or untracked changes stage by line, and only an unstaged modified
// plain file also stages by hunk. Renames, copies, type changes and unstaged submodules allow
// neither, while an untracked submodule still allows lines.
TEST(Change, WhatCanBeStagedByLineAndByHunk) {
    using Area = Change::Area;
    struct Case {
        char code;
        Area area;
        bool submodule;
        bool lines;
        bool hunks;
    };
    const std::vector<Case> cases{
        {'M', Area::unstaged, false, true, true},
        {'A', Area::unstaged, false, true, false},
        {'D', Area::unstaged, false, true, false},
        {'R', Area::unstaged, false, false, false},
        {'C', Area::unstaged, false, false, false},
        {'T', Area::unstaged, false, false, false},
        {'M', Area::unstaged, true, false, false},
        {'?', Area::untracked, false, true, false},
        {'?', Area::untracked, true, true, false},
        {'M', Area::staged, false, false, false},
        {'A', Area::staged, false, false, false},
        {'U', Area::conflict, false, false, false},
    };
    for (const auto& c : cases) {
        const Change change{.path = "f", .code = c.code, .area = c.area, .isSubmodule = c.submodule};
        EXPECT_EQ(change.canStageLines(), c.lines) << c.code << ' ' << rawValue(c.area);
        EXPECT_EQ(change.canStageHunks(), c.hunks) << c.code << ' ' << rawValue(c.area);
    }
}

// Each area round-trips through its raw value, while different case, a trailing space or a plural
// fails to parse.
TEST(Change, AreaRawValues) {
    for (const auto area : Change::allAreas) {
        EXPECT_EQ(Change::areaFromRawValue(rawValue(area)), area);
    }
    for (const char* text : {"Staged", "", "staged ", "conflicts"}) {
        EXPECT_EQ(Change::areaFromRawValue(text), std::nullopt) << text;
    }
}

TEST(Change, IdentityIsAreaAndPath) {
    const Change staged{.path = "src/a.c", .code = 'M', .area = Change::Area::staged};
    const Change unstaged{.path = "src/a.c", .code = 'M', .area = Change::Area::unstaged};
    EXPECT_EQ(staged.id(), "staged:src/a.c");
    EXPECT_EQ(unstaged.id(), "unstaged:src/a.c");
    EXPECT_NE(staged, unstaged);
}

// "a" counts once across its two areas and the rename counts by its new path, so five entries give
// three files.
TEST(WorkingChanges, ChangedFileCountCountsPathsOnce) {
    const WorkingChanges changes{
        .branch = "main",
        .changes = {{.path = "a", .code = 'M', .area = Change::Area::staged},
                    {.path = "a", .code = 'M', .area = Change::Area::unstaged},
                    {.path = "new", .originalPath = "old", .code = 'R', .area = Change::Area::staged},
                    {.path = "new", .code = 'M', .area = Change::Area::unstaged},
                    {.path = "b", .code = '?', .area = Change::Area::untracked}},
    };
    EXPECT_EQ(changes.changes.size(), 5u);
    EXPECT_EQ(changes.changedFileCount(), 3u);
}
