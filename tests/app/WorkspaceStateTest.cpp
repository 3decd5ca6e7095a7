/*
 * Checks that constructing a Workspace only reads its stored repository list and active path.
 * Construction must make no git call, start no job and write nothing back to preferences. Each
 * table row stores the two keys in some form, including wrong types, duplicates, empty values and
 * missing keys. It also gives the list and active repository the Workspace is expected to hold.
 */
#include <QCoreApplication>
#include <QStringList>
#include <QVariantList>

#include "WorkspaceTesting.h"

namespace {

struct StoredState {
    const char* name;
    QVariant repositories;  // invalid: no key
    QVariant active;        // invalid: no key
    std::vector<std::string> expectedList;
    std::optional<std::string> expectedActive;
};

class WorkspaceConstruction : public WorkspaceTest,
                              public testing::WithParamInterface<StoredState> {};

TEST_P(WorkspaceConstruction, ReadsListAndActiveRepositoryWithoutGitOrWrites) {
    const StoredState& state = GetParam();
    if (state.repositories.isValid()) preferences->setValue("repositories", state.repositories);
    if (state.active.isValid()) preferences->setValue("activeRepository", state.active);
    const auto storedBefore = preferences->values();

    Workspace workspace(preferences, backend);
    // Lets queued events run, so any work posted during construction would show up in the checks
    // below.
    QCoreApplication::processEvents();

    std::vector<std::string> list;
    for (const auto& repository : workspace.repositories()) list.push_back(repository.path);
    EXPECT_EQ(list, state.expectedList);
    EXPECT_EQ(workspace.activeRepository() ? std::optional(workspace.activeRepository()->path)
                                           : std::nullopt,
              state.expectedActive);
    // The stored values must be unchanged, so falling back to another active repository is never
    // written back.
    EXPECT_EQ(preferences->values(), storedBefore);
    EXPECT_EQ(backend->callCount(), 0);
    EXPECT_EQ(Background::jobsInFlight(), 0);
}

// The rows fix these rules: a list that is not a list of strings reads as empty. An active path
// that is missing from the list, absent or not a string falls back to the first entry. Duplicates
// and trailing slashes are kept exactly as stored.
INSTANTIATE_TEST_SUITE_P(
    Table, WorkspaceConstruction,
    testing::Values(
        StoredState{"NoKeys", {}, {}, {}, std::nullopt},
        StoredState{"SavedActive", QStringList{"/a", "/b"}, QString("/b"), {"/a", "/b"}, "/b"},
        StoredState{
            "ActiveNotListed", QStringList{"/a", "/b"}, QString("/gone"), {"/a", "/b"}, "/a"},
        StoredState{"NoActiveKey", QStringList{"/a", "/b"}, {}, {"/a", "/b"}, "/a"},
        StoredState{"DuplicatesKept",
                    QStringList{"/b", "/a", "/b"},
                    QString("/b"),
                    {"/b", "/a", "/b"},
                    "/b"},
        StoredState{"TrailingSlashIsAnotherPath",
                    QStringList{"/a/", "/a"},
                    QString("/a"),
                    {"/a/", "/a"},
                    "/a"},
        StoredState{"ListIsText", QString("/a"), QString("/a"), {}, std::nullopt},
        StoredState{"ListIsNumber", 5, {}, {}, std::nullopt},
        StoredState{"ListHoldsNumbers", QVariantList{1, 2}, {}, {}, std::nullopt},
        StoredState{"ActiveIsList", QStringList{"/a", "/b"}, QStringList{"/b"}, {"/a", "/b"}, "/a"},
        StoredState{"EmptyList", QStringList{}, QString("/a"), {}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
