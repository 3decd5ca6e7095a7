#include "git/history/Reflogs.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <system_error>
#include <unordered_set>

#include "git/command/Runner.h"
#include "platform/Text.h"
#include "platform/WorkingFile.h"

namespace Git {

namespace {

constexpr auto hexDigits = [] {
    std::array<bool, 256> table{};
    for (const char c : std::string_view("0123456789abcdefABCDEF")) {
        table[static_cast<unsigned char>(c)] = true;
    }
    return table;
}();

// An object ID of either hash git uses, followed by a space, and the rest of
// `text` after them.
std::optional<std::string_view> objectID(std::string_view& text) {
    for (const std::size_t length : {std::size_t{40}, std::size_t{64}}) {
        if (text.size() <= length || text[length] != ' ') continue;
        const std::string_view id = text.substr(0, length);
        if (!std::all_of(id.begin(), id.end(),
                         [](char c) { return hexDigits[static_cast<unsigned char>(c)]; })) {
            return std::nullopt;
        }
        text.remove_prefix(length + 1);
        return id;
    }
    return std::nullopt;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// One whole line of a reflog file (git skips a last line without its feed),
// the feed left off; what git's reader accepts, in the same order of checks.
std::optional<ReflogEntry> parseLine(std::string_view line) {
    const auto old = objectID(line);
    if (!old) return std::nullopt;
    const auto id = objectID(line);
    if (!id || id->size() != old->size()) return std::nullopt;
    const std::size_t emailEnd = line.find('>');
    if (emailEnd == std::string_view::npos || emailEnd + 1 >= line.size() ||
        line[emailEnd + 1] != ' ') {
        return std::nullopt;
    }
    std::string_view rest = line.substr(emailEnd + 2);
    std::uint64_t seconds = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), seconds);
    if (error != std::errc() || seconds == 0) return std::nullopt;
    rest.remove_prefix(static_cast<std::size_t>(end - rest.data()));
    // " +hhmm", then a tab before the subject.
    if (rest.size() < 6 || rest[0] != ' ' || (rest[1] != '+' && rest[1] != '-') ||
        !std::all_of(rest.begin() + 2, rest.begin() + 6, isDigit)) {
        return std::nullopt;
    }
    rest.remove_prefix(rest.size() > 6 && rest[6] == '\t' ? 7 : 6);
    // A walk lists only entries whose commit it can read; a zero ID is none.
    if (id->find_first_not_of('0') == std::string_view::npos) return std::nullopt;
    return ReflogEntry{*id, seconds, rest};
}

// The date of a line that parseLine() reads, found as it finds it (object IDs
// hold no ">"); for other lines possibly a number all the same.
std::optional<std::uint64_t> lineDate(std::string_view line) {
    const std::size_t emailEnd = line.find('>');
    if (emailEnd == std::string_view::npos || line.size() < emailEnd + 3) return std::nullopt;
    std::uint64_t seconds = 0;
    const char* start = line.data() + emailEnd + 2;
    if (std::from_chars(start, line.data() + line.size(), seconds).ec != std::errc()) {
        return std::nullopt;
    }
    return seconds;
}

}  // namespace

std::vector<ReflogEntry> parseReflogFile(std::string_view bytes) {
    auto lines = Text::split(bytes, '\n', std::string_view::npos, true);
    lines.pop_back();  // what follows the last line feed is no whole line
    std::vector<ReflogEntry> entries;
    for (const auto line : lines) {
        if (auto entry = parseLine(line)) entries.push_back(*entry);
    }
    std::reverse(entries.begin(), entries.end());
    return entries;
}

std::vector<ReflogEntry> reflogEntriesAt(std::string_view bytes,
                                         const std::unordered_set<std::uint64_t>& dates) {
    // Oldest first, as in the file, with where each line starts.
    std::vector<std::pair<std::size_t, ReflogEntry>> kept;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) break;  // no whole line
        const std::size_t next = end + 1;
        const std::string_view line = bytes.substr(start, end - start);
        // Most lines are passed over on their date alone.
        const auto seconds = lineDate(line);
        const auto entry = seconds && dates.contains(*seconds) ? parseLine(line) : std::nullopt;
        if (entry) {
            // The next older entry git lists: the nearest line before that
            // reads as one, unless it is kept already.
            for (std::size_t lineEnd = start; lineEnd > 0;) {
                // That line ends with the feed at lineEnd - 1.
                const std::size_t feed =
                    lineEnd >= 2 ? bytes.rfind('\n', lineEnd - 2) : std::string_view::npos;
                const std::size_t lineStart = feed == std::string_view::npos ? 0 : feed + 1;
                if (!kept.empty() && kept.back().first == lineStart) break;
                if (auto older = parseLine(bytes.substr(lineStart, lineEnd - 1 - lineStart))) {
                    kept.emplace_back(lineStart, *older);
                    break;
                }
                lineEnd = lineStart;
            }
            kept.emplace_back(start, *entry);
        }
        start = next;
    }
    std::vector<ReflogEntry> entries;
    for (auto at = kept.rbegin(); at != kept.rend(); ++at) entries.push_back(at->second);
    return entries;
}

std::string readReflogFile(const std::filesystem::path& path) {
    return WorkingFile::readRegular(path.parent_path(), path.filename().string()).value_or("");
}

std::filesystem::path ReflogPlaces::of(std::string_view fullReference) const {
    constexpr std::string_view refs = "refs/";
    if (fullReference.starts_with(refs)) fullReference.remove_prefix(refs.size());
    return references / fullReference;
}

namespace {

// A path that a file of git's folder names, relative to `base` unless absolute.
std::optional<std::filesystem::path> namedPath(const std::filesystem::path& file,
                                               std::string_view prefix,
                                               const std::filesystem::path& base) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
    const std::string content = readReflogFile(file);
    std::string_view text = Text::trimmedLineBreaks(content);
    if (!text.starts_with(prefix) || text.size() == prefix.size()) return std::nullopt;
    text.remove_prefix(prefix.size());
    return base / text;
}

// git's folder as the work tree's ".git" names it: that folder itself, or
// the folder a ".git" file names ("gitdir: <path>"), which for a linked
// worktree names the folder shared with the others in its "commondir" file.
std::optional<ReflogPlaces> placesInWorkTree(const std::filesystem::path& workTree) {
    const auto dotGit = workTree / ".git";
    std::error_code error;
    if (std::filesystem::is_directory(dotGit, error)) {
        return ReflogPlaces{.head = dotGit / "logs/HEAD", .references = dotGit / "logs/refs"};
    }
    const auto gitFolder = namedPath(dotGit, "gitdir: ", workTree);
    if (!gitFolder) return std::nullopt;
    const auto common = namedPath(*gitFolder / "commondir", "", *gitFolder).value_or(*gitFolder);
    return ReflogPlaces{.head = *gitFolder / "logs/HEAD", .references = common / "logs/refs"};
}

}  // namespace

std::optional<ReflogPlaces> reflogPlaces(const Repository& in) {
    const std::filesystem::path folder(in.path);
    if (auto places = placesInWorkTree(folder)) return places;
    const auto output = runDataOrNothing(
        {"rev-parse", "--git-path", "logs/HEAD", "--git-path", "logs/refs"}, in.path);
    if (!output) return std::nullopt;
    const auto lines = Text::split(*output, '\n');
    if (lines.size() != 2) return std::nullopt;
    // Relative to the folder git ran in, or absolute.
    return ReflogPlaces{.head = folder / lines[0], .references = folder / lines[1]};
}

}  // namespace Git
