#include "git/command/HunkStaging.h"

#include <charconv>
#include <optional>
#include <vector>

#include "git/command/Runner.h"
#include "git/command/WorkingDiff.h"
#include "platform/Text.h"

namespace Git {

namespace {

bool isHunkHeader(std::string_view line) { return line.starts_with("@@ "); }

std::optional<long long> decimal(std::string_view text) {
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

std::string hunkPatch(std::string_view diffBytes, std::size_t headerLine) {
    const auto lines = Text::components(diffBytes, "\n");
    if (headerLine >= lines.size() || !isHunkHeader(lines[headerLine])) {
        throw Failure{"This hunk is no longer available."};
    }
    std::size_t firstHunk = 0;
    while (!isHunkHeader(lines[firstHunk])) ++firstHunk;
    std::size_t end = headerLine + 1;
    while (end < lines.size() && !isHunkHeader(lines[end])) ++end;

    const std::string header = Text::decodeLossy(lines[headerLine]);
    const auto parts = Text::split(header, ' ', 3);
    if (parts.size() != 4) throw Failure{"Invalid hunk header."};
    const auto oldRange = Text::split(parts[1].substr(1), ',');
    const auto newRange = Text::split(parts[2].substr(1), ',');
    const auto oldStart = oldRange.empty() ? std::nullopt : decimal(oldRange[0]);
    if (!oldStart || newRange.empty()) throw Failure{"Invalid hunk range."};

    // Applied alone to the index, whose content is the diff's old side, the
    // hunk's new side starts where its old side does; an empty range names
    // the line before its position.
    long long newStart = *oldStart;
    if (oldRange.size() > 1 && oldRange[1] == "0") ++newStart;
    if (newRange.size() > 1 && newRange[1] == "0") --newStart;
    const std::string newCount = newRange.size() > 1 ? "," + std::string(newRange[1]) : "";

    std::string patch;
    for (std::size_t index = 0; index < firstHunk; ++index) {
        // A mode change is never staged with a hunk.
        const auto line = lines[index];
        if (line.starts_with("old mode ") || line.starts_with("new mode ")) continue;
        patch += line;
        patch += '\n';
    }
    patch += "@@ ";
    patch += parts[1];
    patch += " +" + std::to_string(newStart) + newCount + " ";
    patch += parts[3];
    patch += '\n';
    // Blank context lines keep their space, so the only empty piece is the
    // one after the diff's final line feed.
    for (std::size_t index = headerLine + 1; index < end; ++index) {
        if (lines[index].empty()) continue;
        patch += lines[index];
        patch += '\n';
    }
    return patch;
}

void stageHunk(const Change& change, const std::string& diff, std::size_t headerLine,
               const Repository& repository) {
    if (!change.canStageHunks()) throw Failure{"Select an unstaged modification to stage a hunk."};
    // The diff's "index" line names the index blob, so an equal diff also
    // means an unchanged index entry. Text decoded from bytes that are not
    // UTF-8 never equals them.
    const std::string fresh = workingDiffData(change, repository);
    if (fresh != diff) {
        throw Failure{
            "The file changed or the preview cannot represent its original bytes. Review the "
            "current diff before staging."};
    }
    runData({"apply", "--cached", "--whitespace=nowarn", "-"}, repository.path,
            {.input = hunkPatch(fresh, headerLine), .writes = true});
}

}  // namespace Git
