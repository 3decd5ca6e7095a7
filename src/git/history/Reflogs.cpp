#include "git/history/Reflogs.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <system_error>
#include <unordered_set>

#include "git/command/Runner.h"
#include "git/model/References.h"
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

// One line of a reflog file, its line feed included; what git's reader
// accepts, in the same order of checks.
std::optional<ReflogEntry> parseLine(std::string_view line) {
    if (line.empty() || line.back() != '\n') return std::nullopt;
    line.remove_suffix(1);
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

}  // namespace

std::vector<ReflogEntry> parseReflogFile(std::string_view bytes) {
    std::vector<ReflogEntry> entries;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find('\n', start);
        const std::size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
        if (auto entry = parseLine(bytes.substr(start, next - start))) entries.push_back(*entry);
        start = next;
    }
    std::reverse(entries.begin(), entries.end());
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

std::optional<std::vector<std::string>> localBranches(const Repository& in) {
    const auto output =
        runDataOrNothing({"rev-parse", "--symbolic-full-name", "--branches"}, in.path);
    if (!output) return std::nullopt;
    std::vector<std::string> branches;
    // A symbolic branch is listed under its target, which then comes twice.
    std::unordered_set<std::string_view> listed;
    for (const auto line : Text::split(*output, '\n')) {
        if (line.starts_with(References::heads) && listed.insert(line).second) {
            branches.emplace_back(line);
        }
    }
    return branches;
}

}  // namespace Git
