#include "git/model/CommitGraph.h"

#include <algorithm>

#include "platform/Enumeration.h"
#include "platform/Text.h"

namespace {

constexpr std::string_view mergePrefixes[] = {"Merge branch '", "Merge remote-tracking branch '"};
constexpr std::string_view intoMarker = "' into ";

bool namesABranch(std::string_view name) {
    return !name.empty() && !Text::containsWhitespace(name);
}

}  // namespace

std::optional<std::string> CommitGraph::Commit::mergedBranchName() const {
    if (parents.size() != 2) return std::nullopt;
    const std::string_view text = subject;
    const auto prefix = std::find_if(std::begin(mergePrefixes), std::end(mergePrefixes),
                                     [&](std::string_view p) { return text.starts_with(p); });
    if (prefix == std::end(mergePrefixes)) return std::nullopt;
    const std::string_view rest = text.substr(prefix->size());
    const std::size_t quote = rest.find('\'');
    if (quote == std::string_view::npos) return std::nullopt;
    const std::string_view name = rest.substr(0, quote);
    const std::string_view after = rest.substr(quote + 1);
    if (!namesABranch(name)) return std::nullopt;
    // Anything else after the name (" of <address>" for a pull from another
    // repository) means the subject does not name a local branch.
    if (!after.empty() && !after.starts_with(" into ")) return std::nullopt;
    return std::string(name);
}

std::optional<std::string> CommitGraph::Commit::mergeDestination() const {
    if (!mergedBranchName()) return std::nullopt;
    const std::size_t marker = subject.find(intoMarker);
    if (marker == std::string::npos) return std::nullopt;
    std::string destination = subject.substr(marker + intoMarker.size());
    if (!namesABranch(destination)) return std::nullopt;
    return destination;
}

std::string_view rawValue(CommitGraph::ForkEvent::Kind kind) {
    switch (kind) {
        case CommitGraph::ForkEvent::Kind::branch: return "branch";
        case CommitGraph::ForkEvent::Kind::merge: return "merge";
    }
    return {};
}

std::optional<CommitGraph::ForkEvent::Kind> CommitGraph::ForkEvent::kindFromRawValue(
    std::string_view text) {
    return fromRawValue(allKinds, text);
}

std::string CommitGraph::ForkEvent::id() const {
    std::string result(rawValue(kind));
    result += ':';
    result += name;
    return result;
}

std::optional<std::string> CommitGraph::Row::displayedBranchName() const {
    if (branchLabel &&
        std::find(localTips.begin(), localTips.end(), *branchLabel) != localTips.end()) {
        return branchLabel;
    }
    if (!localTips.empty()) return localTips.front();
    return branchLabel;
}

std::string CommitGraph::Row::displaySubject() const {
    // git's default subject for a merge into its main branch names no
    // destination; the row's branch supplies it.
    if (const auto merged = commit.mergedBranchName();
        merged && branchLabel && *branchLabel != *merged &&
        commit.subject == "Merge branch '" + *merged + "'") {
        return "Merge branch " + *merged + " into " + *branchLabel;
    }
    return commit.subject.empty() ? "(No subject)" : commit.subject;
}

std::vector<CommitGraph::BranchNote> CommitGraph::Row::branchNotes() const {
    std::vector<BranchNote> notes;
    for (const auto& rename : branchRenames) {
        notes.push_back({rename.previous, " renamed to ", rename.current, rename.date, "Renamed"});
    }
    for (const auto& creation : branchCreations) {
        const std::string& start = creation.startingPoint;
        const bool here = start == "HEAD" || commit.id.starts_with(start);
        notes.push_back({creation.name, here ? " created" : " created from ", here ? "" : start,
                         creation.date, "Created"});
    }
    for (const auto& event : forkEvents) {
        if (event.kind != ForkEvent::Kind::branch) continue;
        notes.push_back({event.name, event.source ? " created from " : " created",
                         event.source.value_or(""), commit.committedAt,
                         "Fork commit (inferred creation)"});
    }
    // An absent date compares below every date, so undated notes end up last.
    std::stable_sort(notes.begin(), notes.end(),
                     [](const BranchNote& a, const BranchNote& b) { return a.date > b.date; });
    return notes;
}
