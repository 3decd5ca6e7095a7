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
        run({"add", "--", path}, folder);
        return;
    }

    const bool ours = std::holds_alternative<KeepOurs>(resolution);
    const auto& side = ours ? seen.ours : seen.theirs;
    if (!side) {
        run({"rm", "--", path}, folder);  // that side deleted the file
    } else if (side->mode == "160000") {
        // A submodule: record its commit at stage 0 and leave its folder alone.
        run({"update-index", "--cacheinfo", side->mode, side->oid, path}, folder);
    } else {
        run({"checkout", ours ? "--ours" : "--theirs", "--", path}, folder);
        run({"add", "--", path}, folder);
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
        run({"merge", "--abort"}, folder);
    } else {
        run({"commit", "--no-edit"}, folder);  // with the message git prepared for the merge
    }
}

}  // namespace Git
