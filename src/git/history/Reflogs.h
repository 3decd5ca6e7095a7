#pragma once

// Reflogs read from git's own files. "git reflog show" reads the commit of
// every entry it lists, some 10 to 25 µs each, and its walk of several
// reflogs compares every reflog at every step: a HEAD reflog of 10,000
// entries or thousands of remote-tracking reflogs cost more than the page of
// history they serve. The files (the files reference store, the only one in
// the git this runs with) hold everything the readers use: commit ID, date,
// subject. Unlike git's walk, entries whose commit was pruned are listed too.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "git/model/Repository.h"

namespace Git {

// One entry as "reflog show --date=unix --format=%H%x09%gD%x09%gs" prints it.
struct ReflogEntry {
    std::string_view commitID;  // %H: where the reference went
    std::uint64_t seconds = 0;  // the date in %gD
    std::string_view subject;   // %gs

    friend bool operator==(const ReflogEntry&, const ReflogEntry&) = default;
};

// The entries of a reflog file in the order git lists them, newest first,
// without the lines git skips: a line without its final line feed or not of
// the form "<old> <new> <name> <<email>> <seconds> <zone>[\t<subject>]", a
// zero date, and an entry that names no commit (a zero ID).
std::vector<ReflogEntry> parseReflogFile(std::string_view bytes);

// The entries of parseReflogFile() dated one of `dates`, each followed by the
// next older entry, which a reader compares it with; in the same order. Only
// lines of those dates are read whole.
std::vector<ReflogEntry> reflogEntriesAt(std::string_view bytes,
                                         const std::unordered_set<std::uint64_t>& dates);

// The file's bytes; empty when it does not exist or cannot be read, as git
// treats a reflog it cannot open.
std::string readReflogFile(const std::filesystem::path& path);

// Where git keeps the reflogs of a work tree: HEAD's (of this worktree) and
// the folder of the "refs/…" ones (shared by all worktrees). Read from the
// ".git" of the repository's folder, a folder or a file naming one as git
// lays them out, else asked of "rev-parse --git-path". Nothing when git fails.
struct ReflogPlaces {
    std::filesystem::path head;
    std::filesystem::path references;  // holds "heads/…", "remotes/…"

    std::filesystem::path of(std::string_view fullReference) const;

    friend bool operator==(const ReflogPlaces&, const ReflogPlaces&) = default;
};
std::optional<ReflogPlaces> reflogPlaces(const Repository& in);

}  // namespace Git
