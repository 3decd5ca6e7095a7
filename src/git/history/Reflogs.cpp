#include "git/history/Reflogs.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <system_error>
#include <unordered_set>

#include "git/command/Runner.h"
#include "git/model/References.h"
#include "platform/Text.h"
#include "platform/WorkingFile.h"

namespace Git {

namespace {

bool isHex(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

// An object ID of either hash git uses, and the rest of `text` after it.
std::optional<std::string_view> objectID(std::string_view& text) {
    const std::size_t end = text.find(' ');
    if (end == std::string_view::npos || (end != 40 && end != 64)) return std::nullopt;
    const std::string_view id = text.substr(0, end);
    if (!isHex(id)) return std::nullopt;
    text.remove_prefix(end + 1);
    return id;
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

std::optional<ReflogPlaces> reflogPlaces(const Repository& in, bool withBranches) {
    std::vector<std::string> arguments{"rev-parse", "--git-path", "logs/HEAD", "--git-path",
                                       "logs/refs"};
    if (withBranches) arguments.insert(arguments.end(), {"--symbolic-full-name", "--branches"});
    const auto output = runDataOrNothing(arguments, in.path);
    if (!output) return std::nullopt;
    const auto lines = Text::split(*output, '\n');
    if (lines.size() < 2) return std::nullopt;
    // The paths are relative to the folder git ran in, or absolute.
    const std::filesystem::path folder(in.path);
    ReflogPlaces places{.head = folder / lines[0], .references = folder / lines[1]};
    // A symbolic branch is listed under its target, which then comes twice.
    std::unordered_set<std::string_view> listed;
    for (std::size_t i = 2; i < lines.size(); ++i) {
        if (lines[i].starts_with(References::heads) && listed.insert(lines[i]).second) {
            places.branches.emplace_back(lines[i]);
        }
    }
    return places;
}

}  // namespace Git
