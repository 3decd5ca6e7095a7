#include "git/history/BranchEvents.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <queue>
#include <unordered_set>
#include <vector>

#include "git/command/UnixTime.h"
#include "git/history/Reflogs.h"
#include "git/model/References.h"
#include "platform/Text.h"

namespace Git {

namespace {
constexpr std::string_view createdPrefix = "branch: Created from ";
constexpr std::string_view renamedPrefix = "Branch: renamed ";
constexpr std::string_view checkoutPrefix = "checkout: moving from ";

// One entry as "reflog show --date=unix --format=%H%x09%gD%x09%gs" prints it.
void print(std::string& out, const ReflogEntry& entry, std::string_view reference) {
    out.append(entry.commitID).append("\t").append(reference).append("@{");
    out.append(std::to_string(entry.seconds)).append("}\t").append(entry.subject).append("\n");
}

struct BranchReflogs {
    std::string printed;
    // The dates of the creations that name HEAD or their own commit as their
    // starting point, which only HEAD's reflog can replace with a branch.
    std::unordered_set<std::uint64_t> datesNeedingSources;
};

// The creation and rename entries of the local branches' reflogs, printed as
// "reflog show --all" with those two subjects as its patterns prints them.
// git's walk takes, step by step, the newest next entry of all the reflogs,
// from the first reflog in its list on equal dates.
BranchReflogs branchReflogs(const ReflogPlaces& places, const std::vector<std::string>& branches) {
    struct Log {
        std::string_view reference;
        std::string bytes;
        std::vector<ReflogEntry> entries;  // viewing `bytes`, so a log never moves
        std::size_t next = 0;
    };
    std::vector<Log> logs(branches.size());
    // The newest next entry on top, the first reflog among equal dates.
    const auto later = [&](std::size_t a, std::size_t b) {
        const auto& x = logs[a].entries[logs[a].next];
        const auto& y = logs[b].entries[logs[b].next];
        return x.seconds != y.seconds ? x.seconds < y.seconds : a > b;
    };
    std::priority_queue<std::size_t, std::vector<std::size_t>, decltype(later)> queue(later);
    for (std::size_t i = 0; i < logs.size(); ++i) {
        logs[i].reference = branches[i];
        logs[i].bytes = readReflogFile(places.of(branches[i]));
        logs[i].entries = parseReflogFile(logs[i].bytes);
        if (!logs[i].entries.empty()) queue.push(i);
    }
    BranchReflogs result;
    while (!queue.empty()) {
        const std::size_t i = queue.top();
        queue.pop();
        Log& log = logs[i];
        const ReflogEntry& entry = log.entries[log.next++];
        const bool created = entry.subject.starts_with(createdPrefix);
        if (created || entry.subject.starts_with(renamedPrefix)) {
            print(result.printed, entry, log.reference);
        }
        if (created) {
            const auto start = entry.subject.substr(createdPrefix.size());
            if (start == "HEAD" || start == entry.commitID)
                result.datesNeedingSources.insert(entry.seconds);
        }
        if (log.next < log.entries.size()) queue.push(i);
    }
    return result;
}

// The checkout sources of HEAD's reflog; with `dates`, only those of entries
// at one of them, each printed with the next older one, whose commit it is
// compared with.
CheckoutSources checkoutSourcesIn(const std::filesystem::path& headReflog,
                                  const std::unordered_set<std::uint64_t>* dates = nullptr) {
    const std::string bytes = readReflogFile(headReflog);
    std::string printed;
    for (const auto& entry : dates ? reflogEntriesAt(bytes, *dates) : parseReflogFile(bytes)) {
        print(printed, entry, "HEAD");
    }
    return parseCheckoutSources(printed);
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
    const auto places = reflogPlaces(in);
    return places ? checkoutSourcesIn(places->head) : CheckoutSources{};
}

BranchEvents branchEvents(const std::optional<ReflogPlaces>& places,
                          const std::vector<std::string>& branches) {
    if (!places) return {};
    const auto reflogs = branchReflogs(*places, branches);
    const auto& dates = reflogs.datesNeedingSources;
    return parseBranchEvents(reflogs.printed,
                             dates.empty() ? CheckoutSources{} : checkoutSourcesIn(places->head, &dates));
}

}  // namespace Git
