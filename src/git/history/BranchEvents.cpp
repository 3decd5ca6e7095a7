#include "git/history/BranchEvents.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "git/command/Runner.h"
#include "git/command/UnixTime.h"
#include "git/model/References.h"
#include "platform/Text.h"

namespace Git {

namespace {
constexpr std::string_view createdPrefix = "branch: Created from ";
constexpr std::string_view renamedPrefix = "Branch: renamed ";
constexpr std::string_view checkoutPrefix = "checkout: moving from ";
const std::string reflogFormat = "--format=%H%x09%gD%x09%gs";

std::optional<std::string> reflog(const std::vector<std::string>& arguments, const Repository& in) {
    return runOrNothing(arguments, in.path);
}

}  // namespace

BranchEvents parseBranchEvents(std::string_view reflog, const CheckoutSources& sources) {
    BranchEvents events;
    // Current full reference -> an earlier one. A branch's reflog lists its
    // renames before its creation, newest first, so by the creation line this
    // holds the name before the oldest rename: the name it was created with.
    std::unordered_map<std::string, std::string> renamedFrom;

    for (const auto line : Text::split(reflog, '\n')) {
        const auto fields = Text::split(line, '\t', 2);
        if (fields.size() != 3) continue;
        const auto commitID = fields[0];
        const auto selector = fields[1];
        const auto subject = fields[2];
        const auto at = selector.find("@{");
        if (!selector.starts_with(References::heads) || at == std::string_view::npos) continue;
        const auto reference = selector.substr(0, at);
        auto dateText = selector.substr(at + 2);
        if (!dateText.empty()) dateText.remove_suffix(1);
        const auto date = unixTime(dateText);
        const auto dateSuffix = selector.substr(at);

        if (subject.starts_with(renamedPrefix)) {
            const auto words = Text::split(subject.substr(renamedPrefix.size()), ' ');
            if (words.size() != 3 || words[1] != "to" || !words[0].starts_with(References::heads) ||
                !words[2].starts_with(References::heads)) {
                continue;
            }
            renamedFrom[std::string(reference)] = std::string(words[0]);
            events.renames[std::string(commitID)].push_back(CommitGraph::BranchRename{
                .previous = std::string(words[0].substr(References::heads.size())),
                .current = std::string(words[2].substr(References::heads.size())),
                .date = date,
            });
        } else if (subject.starts_with(createdPrefix)) {
            const auto renamed = renamedFrom.find(std::string(reference));
            const std::string_view createdAs =
                renamed == renamedFrom.end() ? reference : std::string_view(renamed->second);
            std::string name(createdAs.substr(References::heads.size()));
            std::string startingPoint(subject.substr(createdPrefix.size()));
            if (startingPoint == "HEAD" || startingPoint == commitID) {
                const auto source =
                    sources.find(name + std::string(dateSuffix) + std::string(commitID));
                if (source != sources.end() && source->second.size() == 1) {
                    startingPoint = *source->second.begin();
                }
            }
            auto& atCommit = events.creations[std::string(commitID)];
            const bool known = std::any_of(atCommit.begin(), atCommit.end(),
                                           [&](const auto& creation) { return creation.name == name; });
            if (!known) {
                atCommit.push_back(CommitGraph::BranchCreation{
                    .name = std::move(name), .startingPoint = std::move(startingPoint), .date = date});
            }
        }
    }
    return events;
}

CheckoutSources parseCheckoutSources(std::string_view headReflog) {
    auto lines = Text::split(headReflog, '\n');
    std::reverse(lines.begin(), lines.end());  // oldest entry first

    CheckoutSources sources;
    std::optional<std::string_view> previousCommit;
    for (const auto line : lines) {
        const auto fields = Text::split(line, '\t', 2, true);
        const std::optional<std::string_view> olderCommit = previousCommit;
        previousCommit = fields[0];
        // Only a checkout that left HEAD on the commit it was at names the
        // branch that a branch created there was created from.
        if (fields.size() != 3 || fields[0] != olderCommit) continue;
        const auto commitID = fields[0];
        const auto selector = fields[1];
        const auto subject = fields[2];
        const auto at = selector.find("@{");
        if (!subject.starts_with(checkoutPrefix) || at == std::string_view::npos) continue;
        const auto parts = Text::components(subject.substr(checkoutPrefix.size()), " to ");
        if (parts.size() != 2) continue;
        const auto source = parts[0];
        const auto target = parts[1];
        // A source that is this commit's ID, whole or abbreviated, was a detached HEAD.
        if (source == "HEAD" || commitID.starts_with(source)) continue;
        sources[std::string(target) + std::string(selector.substr(at)) + std::string(commitID)]
            .insert(std::string(source));
    }
    return sources;
}

CheckoutSources checkoutSources(const Repository& in) {
    // "--" keeps HEAD a revision when a file of that name exists.
    const auto output = reflog({"reflog", "show", "HEAD", "--date=unix", reflogFormat, "--"}, in);
    return output ? parseCheckoutSources(*output) : CheckoutSources{};
}

BranchEvents branchEvents(const Repository& in) {
    const auto output = reflog({"reflog", "show", "--all", "--date=unix", reflogFormat,
                                "--grep-reflog=^" + std::string(createdPrefix),
                                "--grep-reflog=^" + std::string(renamedPrefix)},
                               in);
    if (!output) return {};
    return parseBranchEvents(*output, checkoutSources(in));
}

}  // namespace Git
