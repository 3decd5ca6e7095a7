/*
 * Reads the conflicts the resolver shows. Each entry point first checks, through checkPending,
 * that the merge or stash restore still matches the repository, then asks git for the unmerged
 * paths or for one path's index entries. Entries are parsed from ls-files output, and stages 2 and
 * 3 become ours and theirs. A regular-file blob is read as text only when it passes textOf, and
 * the working file is read only when each side is text or absent.
 */
#include "git/operations/ConflictReading.h"

#include <algorithm>

#include "git/command/Runner.h"
#include "git/operations/ToolbarState.h"
#include "platform/Text.h"
#include "platform/WorkingFile.h"

namespace Git {

namespace {

// Content shown and edited as text: no 0 byte and valid UTF-8.
std::optional<std::string> textOf(std::string bytes) {
    if (bytes.find('\0') != std::string::npos || !Text::isValidUtf8(bytes)) return std::nullopt;
    return bytes;
}

}  // namespace

std::optional<UnmergedRecord> parseUnmergedRecord(std::string_view record) {
    // Without a tab the fields come from the whole record and the path is empty. "100644 abc
    // 2\tsrc/a.c" gives mode 100644, oid abc, stage 2 and path src/a.c.
    const auto tab = record.find('\t');
    const auto fields = Text::split(record.substr(0, tab), ' ');
    if (fields.size() != 3) return std::nullopt;
    return UnmergedRecord{
        .mode = std::string(fields[0]),
        .oid = std::string(fields[1]),
        .stage = std::string(fields[2]),
        .path = tab == std::string_view::npos ? std::string() : std::string(record.substr(tab + 1)),
    };
}

Repository repository(const ConflictContext& context) {
    if (const auto* comparison = std::get_if<BranchComparison>(&context)) {
        return comparison->request.repository;
    }
    return Repository{std::get<StashConflict>(context).path};
}

void checkPending(const ConflictContext& context) {
    if (const auto* comparison = std::get_if<BranchComparison>(&context)) {
        if (!isPendingMerge(*comparison)) {
            throw Failure{"The merge changed outside Tarnwick. Close and refresh the repository."};
        }
        return;
    }

    const auto& record = std::get<StashConflict>(context);
    const auto state = toolbarState(repository(context));
    if (state.branch == record.branch && state.tip == record.tip) {
        // Resolving a file removes its entries; none may have appeared.
        const auto entries = unmergedEntries(record.path);
        // std::includes expects both ranges sorted the same way; the current entries must be a
        // subset of the recorded ones, since resolving only removes entries.
        if (std::includes(record.stages.begin(), record.stages.end(), entries.begin(),
                          entries.end())) {
            try {
                // MERGE_HEAD resolving means a merge began since the stash conflict, so control
                // falls through to the throw.
                run({"rev-parse", "--verify", "MERGE_HEAD"}, record.path);
            } catch (const Failure&) {
                return;  // no merge under way
            }
        }
    }
    throw Failure{
        "The working tree or conflict entries changed. Close and review the current repository."};
}

std::vector<std::string> conflictPaths(const ConflictContext& context) {
    checkPending(context);
    // As bytes: a path that is not UTF-8 must come back to git unchanged.
    const auto output = runData({"diff", "--name-only", "--diff-filter=U", "-z", "--"},
                                repository(context).path);
    std::vector<std::string> paths;
    for (const auto path : Text::split(output, '\0')) paths.emplace_back(path);
    return paths;
}

MergeConflict conflict(const std::string& path, const ConflictContext& context) {
    checkPending(context);
    const auto folder = repository(context).path;

    const auto output = runData({"ls-files", "-u", "-z", "--", path}, folder);
    MergeConflict conflict{.path = path};
    bool unmerged = false;
    for (const auto piece : Text::split(output, '\0')) {
        // The path as a pathspec also matches what lies below a folder of that name.
        const auto record = parseUnmergedRecord(piece);
        if (!record || record->path != path) continue;
        unmerged = true;
        // The base stage only marks the path as unmerged; it is not shown as a side.
        if (record->stage == "1") continue;
        ConflictVersion version{.mode = record->mode, .oid = record->oid};
        // Only a regular file (mode 100644 or 100755) has its blob read; a link or submodule keeps
        // no text.
        if (record->mode.starts_with("100")) {
            version.text = textOf(runData({"cat-file", "blob", record->oid}, folder));
        }
        (record->stage == "2" ? conflict.ours : conflict.theirs) = std::move(version);
    }
    if (!unmerged) throw Failure{"This file is already resolved."};

    // An absent side, a deletion, counts as text, so a modify/delete conflict can still be edited
    // when the working file reads as text.
    const auto isText = [](const std::optional<ConflictVersion>& side) {
        return !side || side->text;
    };
    if (isText(conflict.ours) && isText(conflict.theirs)) {
        // Nothing comes back for a file that is not regular or is reached through a link, which
        // leaves workingText empty.
        if (auto bytes = WorkingFile::readRegular(folder, path)) {
            conflict.workingText = textOf(std::move(*bytes));
        }
    }
    return conflict;
}

}  // namespace Git
