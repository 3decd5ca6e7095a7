/*
 * Turns a stash-conflict record into JSON and back again, rejecting any text where a field is
 * missing or has the wrong type. It also reads the repository's unmerged index entries and checks
 * whether a merge-like operation is paused. The restore code compares these entry sets with a
 * record's `stages` to decide whether the conflicts in the tree belong to a given stash.
 */
#include "git/operations/StashConflict.h"

#include <array>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "git/command/Runner.h"
#include "platform/Text.h"

namespace Git {

std::string encodeStashConflict(const StashConflict& record) {
    const nlohmann::json json{
        {"path", record.path},       {"branch", record.branch},
        {"tip", record.tip},         {"stashID", record.stashID},
        {"message", record.message}, {"stages", record.stages},
    };
    // A folder name that is not UTF-8 is stored with replacements rather than
    // losing the whole record; such a record then names no repository.
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<StashConflict> decodeStashConflict(std::string_view text) {
    // With exceptions turned off, malformed text gives a discarded value, which fails the object
    // check, so bad input returns nothing instead of throwing.
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object()) return std::nullopt;

    // Returns nothing when the key is absent or does not hold a string, for example when a number
    // is stored under "tip".
    const auto string = [&json](const char* key) -> std::optional<std::string> {
        const auto member = json.find(key);
        if (member == json.end() || !member->is_string()) return std::nullopt;
        return member->get<std::string>();
    };
    const auto path = string("path");
    const auto branch = string("branch");
    const auto tip = string("tip");
    const auto stashID = string("stashID");
    const auto message = string("message");
    const auto stages = json.find("stages");
    if (!path || !branch || !tip || !stashID || !message) return std::nullopt;
    if (stages == json.end() || !stages->is_array()) return std::nullopt;

    // A set drops duplicates and ignores order, so ["b","a","a"] decodes to {"a","b"}.
    std::set<std::string> entries;
    for (const auto& entry : *stages) {
        if (!entry.is_string()) return std::nullopt;
        entries.insert(entry.get<std::string>());
    }
    return StashConflict(*path, *branch, *tip, *stashID, *message, std::move(entries));
}

std::set<std::string> unmergedEntries(const std::string& repositoryPath) {
    // "-z" ends each record with NUL, so paths containing newlines or quotes stay whole and
    // unquoted.
    const auto output = run({"ls-files", "-u", "-z"}, repositoryPath);
    std::set<std::string> entries;
    for (const auto record : Text::split(output, '\0')) entries.emplace(record);
    return entries;
}

bool operationInProgress(const Repository& repository) {
    static constexpr std::array markers{"MERGE_HEAD",   "CHERRY_PICK_HEAD", "REVERT_HEAD",
                                        "rebase-merge", "rebase-apply",     "sequencer"};
    // The absolute git folder is the right one for linked worktrees and for separate git folders
    // as well.
    const std::filesystem::path gitFolder(
        runTrimmed({"rev-parse", "--absolute-git-dir"}, repository.path));
    for (const auto* marker : markers) {
        // The error_code overload treats an unreadable path as absent instead of throwing.
        std::error_code error;
        if (std::filesystem::exists(gitFolder / marker, error)) return true;
    }
    return false;
}

}  // namespace Git
