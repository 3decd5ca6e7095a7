#include "git/command/WorkingComparison.h"

#include <filesystem>
#include <system_error>

#include "git/command/Runner.h"
#include "platform/Text.h"
#include "platform/WorkingFile.h"

namespace Git {

namespace {

namespace fs = std::filesystem;

const char* const noTextFile = "This entry has no text file to display.";

bool isMissing(const std::error_code& error) {
    return error == std::errc::no_such_file_or_directory;
}

// The message names the path as it reads in the lists.
fs::filesystem_error unreadable(const char* what, const fs::path& path, std::error_code error) {
    return fs::filesystem_error(what, fs::path(Text::visibleControls(path.native())), error);
}

// The working file as git would store it: a link's target text (never what
// it points to), a regular file's content. A file that does not exist reads
// as empty when `missingIsEmpty`, and fails otherwise.
std::string workingVersion(const Change& change, const Repository& repository,
                           bool missingIsEmpty) {
    const fs::path path = fs::path(repository.path) / change.path;
    const fs::file_status status = fs::symlink_status(path);
    if (status.type() == fs::file_type::not_found) {
        if (missingIsEmpty) return {};
        throw unreadable("Couldn’t read the working file", path,
                         std::make_error_code(std::errc::no_such_file_or_directory));
    }
    if (fs::is_symlink(status)) {
        std::error_code error;
        const fs::path target = fs::read_symlink(path, error);
        if (error) {
            if (missingIsEmpty && isMissing(error)) return {};
            throw unreadable("Couldn’t read the symbolic link", path, error);
        }
        return target.string();
    }
    if (!fs::is_regular_file(status)) throw Failure{noTextFile};
    // Read without following links and without blocking, and checked again
    // on what was opened: a pipe or a device swapped in after the check above
    // must not hang the reading.
    std::optional<std::string> content;
    try {
        content = WorkingFile::read(repository.path, change.path);
    } catch (const std::system_error& error) {
        if (missingIsEmpty && isMissing(error.code())) return {};
        throw;
    }
    if (!content) throw Failure{noTextFile};
    return std::move(*content);
}

// Whether the index holds our side (stage 2) of the conflicted path.
bool hasOurSide(const Change& change, const Repository& repository) {
    const std::string entries =
        runData({"ls-files", "--unmerged", "-z", "--", change.path}, repository.path);
    for (const auto entry : Text::split(entries, '\0')) {
        if (entry.substr(0, entry.find('\t')).ends_with(" 2")) return true;
    }
    return false;
}

}  // namespace

std::string blob(const std::string& object, const Repository& repository) {
    return runData({"cat-file", "blob", object}, repository.path);
}

FileComparison comparison(const Change& change, const Repository& repository) {
    // The index and the commit hold a submodule's commit, which no blob
    // reading can show; its folder is no file either.
    if (change.isSubmodule) throw Failure{noTextFile};
    const bool isCopyOrRename = change.code == 'R' || change.code == 'C';
    const std::string& source =
        isCopyOrRename && change.originalPath ? *change.originalPath : change.path;

    std::string before;
    switch (change.area) {
        case Change::Area::staged: {
            // HEAD against the index; the working file plays no part.
            if (change.code != 'A') before = blob("HEAD:" + source, repository);
            std::string after =
                change.code == 'D' ? std::string() : blob(":0:" + change.path, repository);
            return FileComparison(std::move(before), std::move(after));
        }
        case Change::Area::unstaged:
            // The index version through the path's working-tree filters, so it
            // compares with the file as checkout would write it.
            if (change.code != 'A') {
                before = runData({"cat-file", "--filters", "--path=" + source, ":0:" + source},
                                 repository.path);
            }
            break;
        case Change::Area::untracked:
            break;
        case Change::Area::conflict:
            if (hasOurSide(change, repository)) before = blob(":2:" + change.path, repository);
            break;
    }

    std::string after;
    if (change.code != 'D') {
        after = workingVersion(change, repository, change.area == Change::Area::conflict);
    }
    return FileComparison(std::move(before), std::move(after), change.canStageLines());
}

}  // namespace Git
