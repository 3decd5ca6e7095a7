#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "app/Preferences.h"
#include "git/model/Repository.h"
#include "git/operations/StashConflict.h"
#include "git/operations/ToolbarState.h"

// The interrupted stash restore of each repository, kept in the preferences
// so that its resolver can be opened again, also after a restart.
class StashConflictRecords {
public:
    explicit StashConflictRecords(std::shared_ptr<Preferences> preferences)
        : preferences_(std::move(preferences)) {}

    // The preference that holds the record of `repository`.
    static QString key(const Repository& repository);

    void save(const Git::StashConflict& conflict, const Repository& repository);
    // The record of `repository`, while `shown` has the branch and tip it was
    // made on: only then can its conflicts still be the working tree's.
    // Other records stay stored.
    std::optional<Git::StashConflict> saved(const Repository& repository,
                                            const std::optional<Git::ToolbarState>& shown) const;
    void forget(const Repository& repository);

private:
    std::shared_ptr<Preferences> preferences_;
};
