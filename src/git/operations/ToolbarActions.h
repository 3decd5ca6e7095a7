#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <variant>

#include "git/model/Failure.h"
#include "git/model/Repository.h"
#include "git/model/Stash.h"
#include "git/model/Tag.h"
#include "git/operations/StashConflict.h"
#include "git/operations/ToolbarState.h"

namespace Git {

// An existing empty remote repository, by its address as typed.
struct URLDestination {
    std::string url;
    friend bool operator==(const URLDestination&, const URLDestination&) = default;
};

// A repository of the signed-in GitHub user, created first when `create`
// (private when `isPrivate`).
struct GitHubDestination {
    std::string name;
    bool create = false;
    bool isPrivate = false;
    friend bool operator==(const GitHubDestination&, const GitHubDestination&) = default;
};

// Where the first push of a repository without remotes goes.
using FirstPushDestination = std::variant<URLDestination, GitHubDestination>;

// Moves the branch forward again to `commit`, the one the last undo removed.
struct Redo {
    std::string commit;
    friend bool operator==(const Redo&, const Redo&) = default;
};

// Connects a repository without remotes to a new remote "origin" and
// publishes its branch there as `branch`, renaming the local branch to it.
struct FirstPush {
    FirstPushDestination destination;
    std::string branch;
    friend bool operator==(const FirstPush&, const FirstPush&) = default;
};

// Pushes the checked-out branch to `remote`.
struct Push {
    std::string remote;
    friend bool operator==(const Push&, const Push&) = default;
};

// Creates the branch `name` at the tip and switches to it.
struct CreateBranch {
    std::string name;
    friend bool operator==(const CreateBranch&, const CreateBranch&) = default;
};

// Applies `stash`, or pops it when `pop`.
struct RestoreStash {
    Stash stash;
    bool pop = false;
    friend bool operator==(const RestoreStash&, const RestoreStash&) = default;
};

// Drops `stash`.
struct DeleteStash {
    Stash stash;
    friend bool operator==(const DeleteStash&, const DeleteStash&) = default;
};

// Publishes `tag` to `remote`.
struct PushTag {
    Tag tag;
    std::string remote;
    friend bool operator==(const PushTag&, const PushTag&) = default;
};

// Deletes the local tag while it still names the same object.
struct DeleteTag {
    Tag tag;
    friend bool operator==(const DeleteTag&, const DeleteTag&) = default;
};

// Moves the branch back to the undo parent; the changes stay staged.
struct Undo {
    friend bool operator==(const Undo&, const Undo&) = default;
};

// Fast-forwards the branch from its upstream.
struct Pull {
    friend bool operator==(const Pull&, const Pull&) = default;
};

// Fetches every remote.
struct Fetch {
    friend bool operator==(const Fetch&, const Fetch&) = default;
};

// Saves every change, untracked files included, as a new stash.
struct SaveStash {
    friend bool operator==(const SaveStash&, const SaveStash&) = default;
};

// Pops the latest stash.
struct Pop {
    friend bool operator==(const Pop&, const Pop&) = default;
};

// One request of the graph toolbar or of a stash or tag row.
using ToolbarAction = std::variant<Redo, FirstPush, Push, CreateBranch, RestoreStash, DeleteStash,
                                   PushTag, DeleteTag, Undo, Pull, Fetch, SaveStash, Pop>;

// Carries out `action` after reading the toolbar state again: refused unless
// the checked-out branch and tip are still those of `expected`. Blocks while
// git (and, for a first push to GitHub, the GitHub request) runs; callers run
// it on a worker thread. `savedConflict` is the repository's recorded stash
// conflict when its branch and tip match `expected`; `stopToken` can cut the
// GitHub request short. Throws Git::Failure, a StashConflict when a stash
// restore stops with conflicts, and passes platform and transport errors on.
void perform(const ToolbarAction& action, const ToolbarState& expected,
             const Repository& repository, const std::optional<StashConflict>& savedConflict,
             std::stop_token stopToken = {});

}  // namespace Git
