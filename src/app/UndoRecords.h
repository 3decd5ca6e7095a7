#pragma once

#include <optional>
#include <string>
#include <unordered_map>

#include "git/model/Repository.h"
#include "git/operations/ToolbarActions.h"
#include "git/operations/ToolbarState.h"

// The last commit undone in each repository, which redo can restore. Kept in
// memory for the life of the application, for every repository alike.
class UndoRecords {
public:
    // Notes a toolbar action that succeeded against `expected`: an undo
    // records the commit it dropped, a redo forgets the record.
    void record(const Git::ToolbarAction& action, const Git::ToolbarState& expected,
                const Repository& repository);

    // The commit a redo would restore in `repository`, while `shown` has the
    // branch standing where the undo left it. A record that does not match
    // stays: the branch may come back to it.
    std::optional<std::string> redoCommit(const Repository& repository,
                                          const std::optional<Git::ToolbarState>& shown) const;

private:
    struct UndoneCommit {
        std::string branch;  // the branch at the undo
        std::string parent;  // where the branch was moved back to
        std::string commit;  // the commit that was undone
    };

    std::unordered_map<Repository, UndoneCommit> undone_;
};
