#include "git/history/MainHistory.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "git/command/Runner.h"
#include "git/history/Reflogs.h"
#include "git/model/References.h"
#include "platform/Text.h"

namespace Git {

namespace {
const std::string originPrefix = References::remoteBranch("origin", "");

std::string dropFirst(std::string_view text, std::size_t count) {
    return std::string(text.substr(std::min(count, text.size())));
}

std::optional<std::string> configuredDefaultBranch(const Repository& repository) {
    // Status 1 (the setting is absent) is a failure like any other here.
    return runDataOrNothing({"config", "--get", "init.defaultBranch"}, repository.path);
}

// The reference's reflog as "reflog show --format=%H%x09%gs" prints it.
std::string branchReflog(const std::string& reference, const std::optional<ReflogPlaces>& places) {
    if (!places) return {};
    const std::string bytes = readReflogFile(places->of(reference));
    std::string printed;
    for (const auto& entry : parseReflogFile(bytes)) {
        printed.append(entry.commitID).append("\t").append(entry.subject).append("\n");
    }
    return printed;
}

std::optional<CommitGraph::MainHistory> mainHistoryWith(
    const ReferenceTips& refTips, const std::optional<std::string>& defaultRef,
    const Repository& repository, const std::function<std::optional<ReflogPlaces>()>& places) {
    // The configured name is the last candidate: it is read only when no
    // branch before it exists.
    auto reference = mainReference(refTips, defaultRef, std::nullopt);
    if (!reference || !reference->starts_with(References::heads)) {
        reference = mainReference(refTips, defaultRef, configuredDefaultBranch(repository));
    }
    if (!reference) return std::nullopt;
    const auto tip = refTips.find(*reference);
    if (tip == refTips.end()) return std::nullopt;
    const auto name = dropFirst(*reference, reference->starts_with(References::heads)
                                                ? References::heads.size()
                                                : References::remotes.size());
    return CommitGraph::MainHistory{
        .name = name,
        .tip = tip->second,
        .fastForwards = parseFastForwards(branchReflog(*reference, places())),
    };
}

}  // namespace

std::optional<std::string> mainReference(const ReferenceTips& refTips,
                                         const std::optional<std::string>& defaultRef,
                                         const std::optional<std::string>& configuredName) {
    std::vector<std::string> candidates;
    // The remote's default names its branch below the origin prefix, which is
    // cut by length without being checked.
    if (defaultRef) candidates.push_back(dropFirst(*defaultRef, originPrefix.size()));
    candidates.emplace_back("master");
    candidates.emplace_back("main");
    if (configuredName) candidates.push_back(*configuredName);
    for (const auto& name : candidates) {
        auto reference = References::localBranch(name);
        if (refTips.contains(reference)) return reference;
    }
    return defaultRef;
}

std::unordered_map<std::string, std::string> parseFastForwards(std::string_view reflog) {
    std::vector<std::vector<std::string_view>> records;
    for (const auto line : Text::split(reflog, '\n')) records.push_back(Text::split(line, '\t', 1));

    std::unordered_map<std::string, std::string> fastForwards;
    for (std::size_t i = 0; i + 1 < records.size(); ++i) {
        const auto& record = records[i];
        const auto& older = records[i + 1];
        if (record.size() != 2 || older.empty() || record[0] == older[0]) continue;
        const auto subject = record[1];
        if (!subject.starts_with("merge ") || subject.find(": Fast-forward") == std::string_view::npos) {
            continue;
        }
        // A commit reached twice keeps the older entry's previous tip.
        fastForwards[std::string(record[0])] = std::string(older[0]);
    }
    return fastForwards;
}

std::optional<CommitGraph::MainHistory> mainHistory(const ReferenceTips& refTips,
                                                    const std::optional<std::string>& defaultRef,
                                                    const Repository& repository) {
    return mainHistoryWith(refTips, defaultRef, repository,
                           [&] { return reflogPlaces(repository); });
}

std::optional<CommitGraph::MainHistory> mainHistory(const ReferenceTips& refTips,
                                                    const std::optional<std::string>& defaultRef,
                                                    const Repository& repository,
                                                    const std::optional<ReflogPlaces>& places) {
    return mainHistoryWith(refTips, defaultRef, repository, [&] { return places; });
}

}  // namespace Git
