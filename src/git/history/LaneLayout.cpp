#include "git/history/LaneLayout.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>
#include <limits>
#include <string_view>
#include <utility>

#include "platform/TextOrder.h"

namespace {

using Commit = CommitGraph::Commit;
using ForkEvent = CommitGraph::ForkEvent;
using Names = std::vector<std::string>;  // kept sorted and free of repeats

// Stands for a commit that is not among those laid out.
constexpr std::size_t notLoaded = std::numeric_limits<std::size_t>::max();

// One open line of the drawing, from the row that started it down to the row of
// its target.
struct Lane {
    int color = 0;
    std::size_t target = notLoaded;  // position of the parent it leads to
    std::optional<std::string> branch;        // the branch of the row that started it
    bool isFirstParent = false;
    std::optional<std::string> mergedBranch;  // only on a merge's line to its second parent
};

// Positions of the commits by ID. A repeated ID keeps its first position, so
// every position stands for one ID. The views point into `commits`.
std::unordered_map<std::string_view, std::size_t> indexByID(const std::vector<Commit>& commits) {
    std::unordered_map<std::string_view, std::size_t> index;
    index.reserve(commits.size());
    for (std::size_t i = 0; i < commits.size(); ++i) index.try_emplace(commits[i].id, i);
    return index;
}

std::size_t positionOf(const std::unordered_map<std::string_view, std::size_t>& index,
                       std::string_view id) {
    const auto found = index.find(id);
    return found == index.end() ? notLoaded : found->second;
}

// Positions of the main lane commits, one flag per position.
std::vector<bool> mainLanePositions(const CommitGraph::MainHistory& main,
                                    const std::vector<Commit>& commits,
                                    const std::unordered_map<std::string_view, std::size_t>& index) {
    std::vector<bool> onMain(commits.size(), false);
    // Fast-forward records read from a reflog can form a loop; each commit is
    // visited at most once so the walk always ends.
    std::vector<bool> visited(commits.size(), false);
    std::string_view current = main.tip;
    for (;;) {
        const std::size_t position = positionOf(index, current);
        if (position == notLoaded || visited[position]) break;
        visited[position] = true;
        if (const auto jump = main.fastForwards.find(std::string(current));
            jump != main.fastForwards.end()) {
            current = jump->second;
            continue;
        }
        onMain[position] = true;
        const Commit& commit = commits[position];
        if (commit.parents.empty()) break;
        current = commit.parents.front();
    }
    return onMain;
}

bool contains(const Names& names, std::string_view name) {
    return std::binary_search(names.begin(), names.end(), name, Text::Ascending{});
}

void insert(Names& names, std::string name) {
    const auto at = std::lower_bound(names.begin(), names.end(), name, Text::Ascending{});
    if (at == names.end() || *at != name) names.insert(at, std::move(name));
}

void addAll(Names& into, const Names& names) {
    if (into.empty()) {
        into = names;
        return;
    }
    Names both;
    both.reserve(into.size() + names.size());
    std::set_union(into.begin(), into.end(), names.begin(), names.end(),
                   std::back_inserter(both), Text::Ascending{});
    into = std::move(both);
}

Names sorted(const std::unordered_set<std::string>& names) {
    Names result(names.begin(), names.end());
    Text::sortAscending(result);
    return result;
}

// Branches inferred to start at a row where several lanes meet, and merge
// destinations whose lines reach it.
std::vector<ForkEvent> forkEvents(const std::vector<const Lane*>& incoming,
                                  const Names& firstParentBranches,
                                  const std::optional<std::string>& source,
                                  const std::vector<CommitGraph::BranchCreation>& creations) {
    std::vector<ForkEvent> events;
    if (incoming.size() < 2) return events;
    if (source && contains(firstParentBranches, *source)) {
        // Two first-parent lines meeting here means their branches diverged
        // here, unless a recorded creation already explains one.
        for (const auto& name : firstParentBranches) {
            const bool explained =
                name == *source ||
                std::any_of(creations.begin(), creations.end(), [&](const auto& creation) {
                    return creation.name == name || creation.startingPoint == name;
                });
            if (!explained) events.push_back({ForkEvent::Kind::branch, name, source});
        }
    }
    for (const Lane* lane : incoming) {
        if (lane->isFirstParent || !lane->branch || !lane->mergedBranch ||
            *lane->branch == *lane->mergedBranch) {
            continue;
        }
        const bool known = std::any_of(events.begin(), events.end(), [&](const ForkEvent& e) {
            return e.kind == ForkEvent::Kind::merge && e.name == *lane->branch;
        });
        if (!known) events.push_back({ForkEvent::Kind::merge, *lane->branch, lane->mergedBranch});
    }
    return events;
}

// The working state of one layout run: a sweep down the commits that keeps the
// open lanes.
class Layout {
public:
    Layout(const std::optional<CommitGraph::MainHistory>& main, std::size_t commitCount)
        : main_(main),
          reserved_(main ? 1 : 0),
          nextColor_(reserved_),
          lanes_(main ? 1 : 0),
          carriedTips_(commitCount),
          carriedMerged_(commitCount) {}

    int laneCount() const { return laneCount_; }

    // Lays out the commit at `position`; `key` is the first position of its ID,
    // `parentKeys` the positions of its parents (notLoaded when absent).
    CommitGraph::Row row(Commit commit, std::size_t position, std::size_t key,
                         const std::size_t* parentKeys, bool onMain,
                         const CommitGraph::NamesByCommit& branchTips,
                         const CommitGraph::NamesByCommit& localTips,
                         const CommitGraph::CreationsByCommit& branchCreations,
                         const CommitGraph::RenamesByCommit& renames);

private:
    std::size_t freeSideLane() const;
    int allocateColor();

    const std::optional<CommitGraph::MainHistory>& main_;
    const std::size_t reserved_;  // lanes below this index are never given to side branches
    int nextColor_;
    std::vector<std::optional<Lane>> lanes_;  // slot i is lane i; it never shrinks
    std::vector<Names> carriedTips_;    // by position: tips reaching it by first parents
    std::vector<Names> carriedMerged_;  // by position: merged names handed down to it
    int laneCount_ = 0;
};

std::size_t Layout::freeSideLane() const {
    for (std::size_t i = reserved_; i < lanes_.size(); ++i) {
        if (!lanes_[i]) return i;
    }
    return lanes_.size();
}

// The least-used colour among the open lanes, ties going to the one reached
// first from the next colour; colour 0 stays with the main lane when there is one.
int Layout::allocateColor() {
    std::array<int, CommitGraph::paletteSize> uses{};
    for (const auto& lane : lanes_) {
        if (lane) ++uses[static_cast<std::size_t>(lane->color)];
    }
    int pick = -1;
    for (int k = 0; k < CommitGraph::paletteSize; ++k) {
        const int candidate = (nextColor_ + k) % CommitGraph::paletteSize;
        if (main_ && candidate == 0) continue;
        if (pick < 0 || uses[static_cast<std::size_t>(candidate)] <
                            uses[static_cast<std::size_t>(pick)]) {
            pick = candidate;
        }
    }
    nextColor_ = (pick + 1) % CommitGraph::paletteSize;
    return pick;
}

template <class Map>
const typename Map::mapped_type* find(const Map& map, const std::string& id) {
    if (map.empty()) return nullptr;
    const auto found = map.find(id);
    return found == map.end() ? nullptr : &found->second;
}

CommitGraph::Row Layout::row(Commit commit, std::size_t position, std::size_t key,
                             const std::size_t* parentKeys, bool onMain,
                             const CommitGraph::NamesByCommit& branchTips,
                             const CommitGraph::NamesByCommit& localTips,
                             const CommitGraph::CreationsByCommit& branchCreations,
                             const CommitGraph::RenamesByCommit& renames) {
    Names ownTips;
    if (const auto* tips = find(branchTips, commit.id)) ownTips = sorted(*tips);

    // Tips that reach this commit by first parents, its own included. A repeated
    // ID finds its own tips already taken, as the first occurrence took them.
    Names tips = std::exchange(carriedTips_[key], {});
    if (position == key) addAll(tips, ownTips);
    Names merged = std::exchange(carriedMerged_[key], {});

    // One scan of the lanes as they are when the row is reached.
    std::vector<std::size_t> incomingIndices;
    std::vector<const Lane*> incoming;
    std::vector<CommitGraph::Segment> passing;
    for (std::size_t i = 0; i < lanes_.size(); ++i) {
        const auto& lane = lanes_[i];
        if (!lane) continue;
        const CommitGraph::Segment segment{static_cast<int>(i), lane->color};
        if (lane->target == key) {
            incomingIndices.push_back(i);
            incoming.push_back(&*lane);
        } else {
            passing.push_back(segment);
        }
    }

    Names firstParentBranches;
    for (const Lane* lane : incoming) {
        if (lane->isFirstParent && lane->branch) insert(firstParentBranches, *lane->branch);
    }

    std::vector<CommitGraph::BranchCreation> creations;
    if (const auto* recorded = find(branchCreations, commit.id)) {
        creations = *recorded;
        std::stable_sort(creations.begin(), creations.end(), [](const auto& a, const auto& b) {
            return Text::precedes(a.name, b.name);
        });
    }

    // A carried tip that a recorded creation started from is the branch the
    // commit lies on, when exactly one tip is named so.
    std::optional<std::string> creationTip;
    int creationTipCount = 0;
    for (const auto& name : tips) {
        if (std::any_of(creations.begin(), creations.end(),
                        [&](const auto& creation) { return creation.startingPoint == name; })) {
            creationTip = name;
            ++creationTipCount;
        }
    }
    if (creationTipCount != 1) creationTip.reset();

    std::optional<std::string> branch;
    if (onMain) {
        branch = main_->name;
    } else if (creationTip) {
        branch = std::move(creationTip);
    } else if (auto destination = commit.mergeDestination()) {
        branch = std::move(destination);
    } else if (!ownTips.empty()) {
        branch = ownTips.front();
    } else if (firstParentBranches.size() == 1) {
        branch = firstParentBranches.front();
    } else if (merged.size() == 1) {
        branch = merged.front();
    } else if (tips.size() == 1) {
        branch = tips.front();
    }

    std::vector<ForkEvent> events = forkEvents(incoming, firstParentBranches, branch, creations);

    // Names travel down first-parent links; merged names stop where several
    // lanes meet, and that row still shows them.
    const std::size_t firstParent = commit.parents.empty() ? notLoaded : parentKeys[0];
    if (firstParent != notLoaded) {
        if (!tips.empty()) addAll(carriedTips_[firstParent], tips);
        if (!merged.empty() && incoming.size() <= 1) addAll(carriedMerged_[firstParent], merged);
    }
    std::optional<std::string> mergedName = commit.mergedBranchName();
    if (mergedName && parentKeys[1] != notLoaded) insert(carriedMerged_[parentKeys[1]], *mergedName);

    std::vector<CommitGraph::Segment> incomingSegments;
    incomingSegments.reserve(incoming.size());
    for (std::size_t i = 0; i < incoming.size(); ++i) {
        incomingSegments.push_back({static_cast<int>(incomingIndices[i]), incoming[i]->color});
    }

    // The dot continues the line of its own branch when one arrives, counting
    // the lines that end here before any is released.
    int color = 0;
    if (!onMain) {
        const Lane* inherited = nullptr;
        for (const Lane* lane : incoming) {
            if (lane->isFirstParent && lane->branch == branch) {
                inherited = lane;
                break;
            }
        }
        if (!inherited) {
            const auto firstParentLane = std::find_if(incoming.begin(), incoming.end(),
                                                      [](const Lane* l) { return l->isFirstParent; });
            if (firstParentLane != incoming.end()) inherited = *firstParentLane;
        }
        if (!inherited && !incoming.empty()) inherited = incoming.front();
        const bool refused = inherited && main_ && inherited->color == 0;
        color = inherited && !refused ? inherited->color : allocateColor();
    }

    for (const std::size_t i : incomingIndices) lanes_[i].reset();
    incoming.clear();

    std::size_t lane = 0;
    if (!onMain) {
        const auto own = std::find_if(incomingIndices.begin(), incomingIndices.end(),
                                      [&](std::size_t i) { return i >= reserved_; });
        lane = own != incomingIndices.end() ? *own : freeSideLane();
    }
    if (lane == lanes_.size()) lanes_.emplace_back();

    // Every parent gets a line of its own, even when another open line already
    // leads there; such lines meet at the parent's row.
    std::vector<CommitGraph::Segment> parentSegments;
    parentSegments.reserve(commit.parents.size());
    for (std::size_t i = 0; i < commit.parents.size(); ++i) {
        const std::size_t index = i == 0 ? lane : freeSideLane();
        const int lineColor = i == 0 ? color : allocateColor();
        Lane line{lineColor, parentKeys[i], branch, i == 0,
                  i == 1 ? mergedName : std::optional<std::string>{}};
        if (index == lanes_.size()) {
            lanes_.emplace_back(std::move(line));
        } else {
            lanes_[index] = std::move(line);
        }
        parentSegments.push_back({static_cast<int>(index), lineColor});
    }
    laneCount_ = std::max(laneCount_, static_cast<int>(lanes_.size()));

    Names localNames;
    if (const auto* local = find(localTips, commit.id)) localNames = sorted(*local);
    std::vector<CommitGraph::BranchRename> branchRenames;
    if (const auto* recorded = find(renames, commit.id)) branchRenames = *recorded;

    Names mergedNames;
    std::set_difference(merged.begin(), merged.end(), tips.begin(), tips.end(),
                        std::back_inserter(mergedNames), Text::Ascending{});
    std::optional<std::string> label = branch;
    if (!label && !tips.empty()) label = tips.front();

    return CommitGraph::Row{
        .commit = std::move(commit),
        .lane = static_cast<int>(lane),
        .color = color,
        .incomingLanes = std::move(incomingSegments),
        .passingLanes = std::move(passing),
        .parentLanes = std::move(parentSegments),
        .branchTips = std::move(ownTips),
        .localTips = std::move(localNames),
        .branchNames = std::move(tips),
        .mergedBranchNames = std::move(mergedNames),
        .branchRenames = std::move(branchRenames),
        .branchCreations = std::move(creations),
        .forkEvents = std::move(events),
        .branchLabel = std::move(label),
    };
}

}  // namespace

std::unordered_set<std::string> CommitGraph::MainHistory::laneCommits(
    const std::vector<Commit>& commits) const {
    const std::vector<bool> onMain = mainLanePositions(*this, commits, indexByID(commits));
    std::unordered_set<std::string> ids;
    for (std::size_t i = 0; i < commits.size(); ++i) {
        if (onMain[i]) ids.insert(commits[i].id);
    }
    return ids;
}

CommitGraph::CommitGraph(std::vector<Commit> commits, const NamesByCommit& branchTips,
                         const NamesByCommit& localTips, const CreationsByCommit& branchCreations,
                         bool hasMore, const std::optional<MainHistory>& main,
                         const RenamesByCommit& renames)
    : hasMore(hasMore) {
    // Resolve every ID to a position first: the rows take the commits over.
    std::vector<std::size_t> keys(commits.size());
    std::vector<std::size_t> parentStarts(commits.size() + 1, 0);
    std::vector<std::size_t> parentKeys;
    std::vector<bool> onMain;
    {
        const auto index = indexByID(commits);
        for (std::size_t i = 0; i < commits.size(); ++i) {
            keys[i] = index.at(commits[i].id);
            for (const auto& parent : commits[i].parents) {
                parentKeys.push_back(positionOf(index, parent));
            }
            parentStarts[i + 1] = parentKeys.size();
        }
        onMain = main ? mainLanePositions(*main, commits, index)
                      : std::vector<bool>(commits.size(), false);
    }

    Layout layout(main, commits.size());
    rows.reserve(commits.size());
    for (std::size_t i = 0; i < commits.size(); ++i) {
        rows.push_back(layout.row(std::move(commits[i]), i, keys[i],
                                  parentKeys.data() + parentStarts[i], onMain[keys[i]],
                                  branchTips, localTips, branchCreations, renames));
    }
    laneCount = layout.laneCount();
}
