#include "git/operations/StashRestore.h"

#include <algorithm>
#include <exception>

#include "git/command/Runner.h"
#include "git/operations/ConflictReading.h"
#include "git/operations/TreeMerge.h"

namespace Git {

namespace {

bool isSubset(const std::set<std::string>& part, const std::set<std::string>& whole) {
    return std::includes(whole.begin(), whole.end(), part.begin(), part.end());
}

[[noreturn]] void refuseExistingConflicts() {
    throw Failure{
        "This working tree already has conflicts. Review the unresolved files in Uncommitted "
        "Changes before restoring this stash."};
}

// The restore itself. Returns the error to report, or nothing when the stash
// came back with its staging. git keeps a popped stash unless it applied
// cleanly, and the fallback only ever applies, so no stash is lost here.
std::exception_ptr restore(const Stash& stash, bool pop, const Repository& repository) {
    try {
        // Untranslated: the fallback is chosen by git's message.
        runData({"stash", pop ? "pop" : "apply", "--index", pop ? stash.selector : stash.id()},
                repository.path, {.untranslated = true, .writes = true});
        return nullptr;
    } catch (const Failure& failure) {
        if (failure.message.find("Try without --index") == std::string::npos) {
            return std::current_exception();
        }
    } catch (...) {
        return std::current_exception();
    }

    // The saved staging no longer fits the index: bring back the files alone.
    try {
        verifyStash(stash, repository);
        runData({"stash", "apply", stash.id()}, repository.path, {.writes = true});
    } catch (...) {
        return std::current_exception();
    }
    return std::make_exception_ptr(Failure{
        "Restored the files without their saved staging. The original stash was kept. Review "
        "and stage the changes before deleting it."});
}

// The entries restoring `stash` onto `tip` leaves, merged from the commit the
// stash was made on; nothing when that cannot be worked out.
std::optional<std::set<std::string>> predictedConflicts(const Stash& stash, const std::string& tip,
                                                        const Repository& repository) {
    if (stash.commit.parents.empty()) return std::nullopt;
    try {
        const auto merge = mergeTrees(stash.commit.parents.front(), tip, stash.id(), repository);
        return std::set<std::string>(merge.conflicts.begin(), merge.conflicts.end());
    } catch (const Failure&) {
        return std::nullopt;
    }
}

// The tree already has unmerged entries: rethrow the record of this stash's
// conflict, or refuse. Changes nothing.
[[noreturn]] void reportExistingConflicts(const Stash& stash, const ToolbarState& state,
                                          const Repository& repository,
                                          const std::optional<StashConflict>& savedConflict,
                                          const std::set<std::string>& entries) {
    if (savedConflict && savedConflict->path == repository.path &&
        savedConflict->branch == state.branch && savedConflict->tip == state.tip &&
        isSubset(entries, savedConflict->stages)) {
        checkPending(ConflictContext{*savedConflict});
        if (savedConflict->stashID == stash.id()) throw *savedConflict;
        throw Failure{
            "Another stash has unresolved files. Choose Resolve stash conflicts in Uncommitted "
            "Changes."};
    }

    // Entries of an interrupted merge can look like this stash's; never claim them.
    if (operationInProgress(repository)) refuseExistingConflicts();
    const auto predicted = predictedConflicts(stash, state.tip, repository);
    if (!predicted || !isSubset(entries, *predicted)) refuseExistingConflicts();
    throw StashConflict(repository.path, state.branch, state.tip, stash.id(), stash.message,
                        entries);
}

}  // namespace

void restoreStash(const Stash& stash, bool pop, const ToolbarState& state,
                  const Repository& repository, const std::optional<StashConflict>& savedConflict) {
    verifyStash(stash, repository);
    const auto before = unmergedEntries(repository.path);
    if (!before.empty()) reportExistingConflicts(stash, state, repository, savedConflict, before);

    const auto error = restore(stash, pop, repository);
    if (!error) return;
    auto after = unmergedEntries(repository.path);
    if (after.empty()) std::rethrow_exception(error);
    throw StashConflict(repository.path, state.branch, state.tip, stash.id(), stash.message,
                        std::move(after));
}

}  // namespace Git
