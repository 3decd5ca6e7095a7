#include "git/operations/ConflictResolution.h"

#include "git/command/Runner.h"
#include "platform/WorkingFile.h"

namespace Git {

namespace {

std::optional<std::string> objectOf(const std::optional<ConflictVersion>& side) {
    if (!side) return std::nullopt;
    return side->oid;
}

}  // namespace

void resolve(const MergeConflict& seen, const Resolution& resolution,
             const ConflictContext& context) {
    const auto& path = seen.path;
    const auto current = conflict(path, context);
    if (objectOf(current.ours) != objectOf(seen.ours) ||
        objectOf(current.theirs) != objectOf(seen.theirs) ||
        current.workingText != seen.workingText) {
        throw Failure{"This file changed. Reload the conflict before applying a resolution."};
    }

    const auto folder = repository(context).path;
    if (const auto* edited = std::get_if<EditedText>(&resolution)) {
        if (!current.workingText) throw Failure{"This file cannot be edited as text."};
        // In place of the file rather than through it, keeping its mode so
        // that the add stages no mode change.
        WorkingFile::replace(folder, path, edited->text);
        runData({"add", "--", path}, folder, {.writes = true});
        return;
    }

    const bool ours = std::holds_alternative<KeepOurs>(resolution);
    const auto& side = ours ? seen.ours : seen.theirs;
    if (!side) {
        runData({"rm", "--", path}, folder, {.writes = true});  // that side deleted the file
    } else if (side->mode == "160000") {
        // A submodule: record its commit at stage 0 and leave its folder alone.
        runData({"update-index", "--cacheinfo", side->mode, side->oid, path}, folder,
                {.writes = true});
    } else {
        runData({"checkout", ours ? "--ours" : "--theirs", "--", path}, folder, {.writes = true});
        runData({"add", "--", path}, folder, {.writes = true});
    }
}

void endMerge(const BranchComparison& comparison, bool abort) {
    const ConflictContext context = comparison;
    checkPending(context);
    if (!abort && !conflictPaths(context).empty()) {
        throw Failure{"Resolve each file before finishing the merge."};
    }
    const auto& folder = comparison.request.repository.path;
    if (abort) {
        runData({"merge", "--abort"}, folder, {.writes = true});
    } else if (runOrNothing({"merge-base", "--is-ancestor", comparison.sourceTip, "HEAD"}, folder)) {
        // The merge commit exists and only git's record of the merge is
        // left (its last step was cut short): a commit now would merge the
        // same branch a second time. The index and working tree stay.
        runData({"merge", "--quit"}, folder, {.writes = true});
    } else {
        // With the message git prepared for the merge.
        runData({"commit", "--no-edit"}, folder, {.writes = true});
    }
}

}  // namespace Git
