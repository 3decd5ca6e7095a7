#include "git/command/Stashes.h"

#include <utility>

#include "git/command/Runner.h"
#include "git/command/UnixTime.h"
#include "platform/Text.h"

namespace Git {

namespace {

// Splits "WIP on <branch>: <message>" or "On <branch>: <message>"; a subject
// without such a lead-in is all message.
std::pair<std::string, std::optional<std::string>> splitSubject(std::string_view subject) {
    for (const std::string_view leadIn : {"WIP on ", "On "}) {
        if (!subject.starts_with(leadIn)) continue;
        const auto rest = subject.substr(leadIn.size());
        const auto colon = rest.find(": ");
        if (colon == std::string_view::npos) continue;
        return {std::string(rest.substr(colon + 2)), std::string(rest.substr(0, colon))};
    }
    return {std::string(subject), std::nullopt};
}

}  // namespace

std::vector<Stash> parseStashList(std::string_view output) {
    std::vector<Stash> result;
    const auto lines = Text::split(output, '\n');
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const auto fields = Text::split(lines[index], '\t', 4, true);
        if (fields.size() != 5) continue;
        const auto committedAt = unixTime(fields[2]);
        if (!committedAt) continue;
        auto [message, branch] = splitSubject(fields[4]);

        CommitGraph::Commit commit{
            .id = std::string(fields[0]),
            .shortID = std::string(fields[0].substr(0, 8)),
            .subject = message,
            .committedAt = *committedAt,
            .isStash = true,
        };
        for (const auto parent : Text::split(fields[1], ' ')) commit.parents.emplace_back(parent);

        result.push_back(Stash{
            .selector = "stash@{" + std::to_string(index) + "}",
            .message = std::move(message),
            .branch = std::move(branch),
            .date = std::string(fields[3]),
            .commit = std::move(commit),
        });
    }
    return result;
}

std::vector<Stash> stashes(const Repository& repository) {
    return parseStashList(run({"stash", "list", "--date=format:%d-%b-%y %H:%M",
                               "--format=%H%x09%P%x09%ct%x09%cd%x09%gs"},
                              repository.path));
}

}  // namespace Git
