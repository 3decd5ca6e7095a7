#include "git/command/LineStaging.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "git/command/Runner.h"
#include "git/command/Status.h"
#include "git/command/WorkingComparison.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

namespace {

constexpr std::string_view noNewline = "\\ No newline at end of file\n";

// The lines of `data` with their bytes, without the line feed; an empty
// last piece after a final line feed is kept, so line n is piece n - 1.
std::vector<std::string_view> pieces(std::string_view data) {
    return Text::components(data, "\n");
}

// The lines a patch removes or adds: the pieces less the empty one after a
// final line feed (or of empty data).
std::vector<std::string_view> patchLines(std::string_view data) {
    auto lines = pieces(data);
    if (data.empty() || data.ends_with('\n')) lines.pop_back();
    return lines;
}

std::string quotedPath(std::string_view prefix, std::string_view path) {
    std::string quoted = "\"";
    quoted += prefix;
    for (const char byte : path) {
        char octal[5];
        std::snprintf(octal, sizeof octal, "\\%03o", static_cast<unsigned char>(byte));
        quoted += octal;
    }
    quoted += '"';
    return quoted;
}

}  // namespace

namespace Git {

namespace {

constexpr const char* notStageable = "Select changed lines in an unstaged text file.";
constexpr const char* statusChanged =
    "The file’s staging status changed. Review the updated comparison.";
constexpr const char* indexEntryChanged = "The index entry changed. Refresh and review the file.";
constexpr const char* fileChanged =
    "The file changed. Review the updated comparison and select the lines again.";

bool isSymbolicLink(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_symlink(std::filesystem::symlink_status(path, error));
}

struct IndexEntry {
    std::string mode;
    std::string objectId;
};

// The regular-file entry of the path from "ls-files --stage", refusing a
// symbolic link, a submodule or a missing entry.
IndexEntry regularIndexEntry(std::string_view output) {
    const auto fields = Text::split(output.substr(0, output.find('\t')), ' ');
    if (fields.size() < 2 || (fields[0] != "100644" && fields[0] != "100755")) {
        throw Failure{indexEntryChanged};
    }
    return {std::string(fields[0]), std::string(fields[1])};
}

}  // namespace

std::string wholeFilePatch(std::string_view path, std::string_view oldBytes,
                           std::string_view newBytes, const WholeFilePatchOptions& options) {
    const std::string a = quotedPath("a/", path);
    const std::string b = quotedPath("b/", path);
    const auto oldLines = patchLines(oldBytes);
    const auto newLines = patchLines(newBytes);

    std::string patch = "diff --git " + a + " " + b + "\n";
    if (options.newFileMode) patch += "new file mode " + *options.newFileMode + "\n";
    if (options.deletedFileMode) patch += "deleted file mode " + *options.deletedFileMode + "\n";
    patch += "--- " + (options.newFileMode ? std::string("/dev/null") : a) + "\n";
    patch += "+++ " + (options.deletedFileMode ? std::string("/dev/null") : b) + "\n";
    const auto range = [](std::size_t count) {
        return std::to_string(count > 0 ? 1 : 0) + "," + std::to_string(count);
    };
    patch += "@@ -" + range(oldLines.size()) + " +" + range(newLines.size()) + " @@\n";

    const auto appendLines = [&](char sign, const std::vector<std::string_view>& lines,
                                 std::string_view bytes) {
        for (const auto line : lines) {
            patch += sign;
            patch += line;
            patch += '\n';
        }
        if (!bytes.empty() && !bytes.ends_with('\n')) patch += noNewline;
    };
    appendLines('-', oldLines, oldBytes);
    appendLines('+', newLines, newBytes);
    return patch;
}

void stageLines(const Change& change, const FileComparison& preview,
                const std::set<std::size_t>& rows, const Repository& repository) {
    const std::filesystem::path workingPath = std::filesystem::path(repository.path) / change.path;
    const bool isUntracked = change.area == Change::Area::untracked;

    const bool rowsAreChanged = std::ranges::all_of(rows, [&](std::size_t index) {
        return index < preview.rows.size() && preview.rows.changed(index);
    });
    if (!change.canStageLines() || !preview.allowsLineStaging || rows.empty() || !rowsAreChanged) {
        throw Failure{notStageable};
    }
    // An untracked link's comparison shows its target text; staged from that
    // it would become a regular file, so it is refused like any non-text file.
    if (isUntracked && isSymbolicLink(workingPath)) throw Failure{notStageable};

    const auto current = workingChanges(repository).changes;
    if (std::ranges::find(current, change) == current.end()) {
        throw Failure{statusChanged};
    }

    const std::string entries =
        runData({"ls-files", "--stage", "-z", "--", change.path}, repository.path);
    std::optional<IndexEntry> entry;
    if (isUntracked) {
        if (!entries.empty()) throw Failure{indexEntryChanged};
    } else {
        entry = regularIndexEntry(entries);
    }
    const std::string indexBytes = entry ? blob(entry->objectId, repository) : std::string();

    const FileComparison fresh = comparison(change, repository);
    if (!fresh.allowsLineStaging || fresh.beforeData != preview.beforeData ||
        fresh.afterData != preview.afterData) {
        throw Failure{fileChanged};
    }

    const std::string content = preview.content(rows);
    const bool isDeletion = change.code == 'D' && content.empty();

    // Through the path's clean filters, in the form the index holds.
    const std::string objectId = runTrimmed(
        {"hash-object", "-w", "--path=" + change.path, "--stdin"}, repository.path,
        {.input = content, .writes = true});
    const std::string newBytes = blob(objectId, repository);

    WholeFilePatchOptions options;
    if (isUntracked) {
        options.newFileMode = FileSystem::isExecutable(workingPath) ? "100755" : "100644";
    }
    if (isDeletion) options.deletedFileMode = entry->mode;
    // The patch names every byte it replaces, so it applies only to the index
    // content read above.
    runData({"apply", "--cached", "--whitespace=nowarn", "-"}, repository.path,
            {.input = wholeFilePatch(change.path, indexBytes, newBytes, options), .writes = true});
}

}  // namespace Git
