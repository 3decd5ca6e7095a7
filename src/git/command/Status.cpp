#include "git/command/Status.h"

#include <optional>
#include <string>
#include <vector>

#include "git/command/Runner.h"
#include "platform/Text.h"

namespace Git {

namespace {

constexpr std::string_view branchHeadHeader = "# branch.head ";
constexpr std::string_view branchOidHeader = "# branch.oid ";
constexpr std::size_t shortIdLength = 7;

// Appends the staged and then the unstaged half of an ordinary or rename record.
void appendHalves(std::vector<Change>& changes, std::string_view letters, std::string_view path,
                  const std::optional<std::string>& originalPath, bool isSubmodule) {
    const Change::Area areas[2] = {Change::Area::staged, Change::Area::unstaged};
    for (std::size_t side = 0; side < 2; ++side) {
        if (letters[side] == '.') continue;
        changes.push_back(Change{.path = std::string(path),
                                 .originalPath = originalPath,
                                 .code = letters[side],
                                 .area = areas[side],
                                 .isSubmodule = isSubmodule});
    }
}

}  // namespace

WorkingChanges parseWorkingChanges(std::string_view output) {
    std::string branch = "Unknown branch";
    std::string shortId;
    std::vector<Change> changes;

    const auto records = Text::split(output, '\0');
    for (std::size_t index = 0; index < records.size(); ++index) {
        const std::string_view record = records[index];
        switch (record.front()) {
            case '#':
                if (record.starts_with(branchHeadHeader)) {
                    branch = Text::decodeLossy(record.substr(branchHeadHeader.size()));
                } else if (record.starts_with(branchOidHeader)) {
                    shortId = Text::decodeLossy(
                        record.substr(branchOidHeader.size()).substr(0, shortIdLength));
                }
                break;
            case '?':
                if (record.size() <= 2) break;  // no path
                changes.push_back(Change{.path = std::string(record.substr(2)),
                                         .code = '?',
                                         .area = Change::Area::untracked});
                break;
            case '1':
            case '2': {
                const bool isRename = record.front() == '2';
                const std::size_t fieldCount = isRename ? 10 : 9;
                const auto fields = Text::split(record, ' ', fieldCount - 1, true);
                // A rename's source path is the next record, taken even when
                // this one turns out malformed so that it is never read as a
                // record of its own.
                std::optional<std::string> originalPath;
                if (isRename && index + 1 < records.size()) {
                    originalPath = std::string(records[++index]);
                }
                if (fields.size() != fieldCount || fields[1].size() != 2) break;
                appendHalves(changes, fields[1], fields.back(), originalPath,
                             fields[2].starts_with('S'));
                break;
            }
            case 'u': {
                const auto fields = Text::split(record, ' ', 10, true);
                if (fields.size() != 11) break;
                changes.push_back(Change{.path = std::string(fields.back()),
                                         .code = 'U',
                                         .area = Change::Area::conflict});
                break;
            }
            default:
                break;
        }
    }

    if (branch == "(detached)") branch = "Detached HEAD · " + shortId;
    return WorkingChanges{.branch = std::move(branch), .changes = std::move(changes)};
}

WorkingChanges workingChanges(const Repository& repository) {
    // Bytes, not text: a path that is not valid UTF-8 must reach later git
    // commands unchanged.
    return parseWorkingChanges(runData(
        {"status", "--porcelain=v2", "-z", "--branch", "--untracked-files=all"}, repository.path));
}

}  // namespace Git
