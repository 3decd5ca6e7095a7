#include "git/history/LaneLayout.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <queue>
#include <string_view>
#include <utility>

#include "platform/Memory.h"
#include "platform/TextOrder.h"

namespace {

using Commit = CommitGraph::Commit;
using ForkEvent = CommitGraph::ForkEvent;
using Names = std::vector<std::string>;  // kept sorted and free of repeats

// Stands for a commit that is not among those laid out.
constexpr std::size_t notLoaded = std::numeric_limits<std::size_t>::max();

// Positions of the commits by ID, in one flat open-addressing table: the layout
// looks up every parent, and a node per commit would cost more than the layout
// itself on long histories. A repeated ID keeps its first position, so every
// position stands for one ID: its first position, its key.
class PositionIndex {
public:
    explicit PositionIndex(const std::vector<Commit>& commits)
        : commits_(commits), keys_(commits.size()) {
        std::size_t capacity = 16;
        while (capacity < commits.size() * 2) capacity *= 2;
        slots_.resize(capacity);
        mask_ = capacity - 1;
        for (std::size_t i = 0; i < commits.size(); ++i) {
            const std::size_t hash = std::hash<std::string_view>{}(commits[i].id);
            for (std::size_t at = hash & mask_;; at = (at + 1) & mask_) {
                Slot& slot = slots_[at];
                if (slot.position == empty) {
                    slot = {static_cast<std::uint32_t>(hash >> 32), static_cast<std::uint32_t>(i)};
                    keys_[i] = i;
                    break;
                }
                if (matches(slot, hash, commits[i].id)) {
                    keys_[i] = slot.position;
                    break;
                }
            }
        }
    }

    // For each position, the first position of its ID.
    std::vector<std::size_t> takeKeys() { return std::move(keys_); }

    // The first position of `id`, or notLoaded.
    std::size_t find(std::string_view id) const {
        const std::size_t hash = std::hash<std::string_view>{}(id);
        for (std::size_t at = hash & mask_;; at = (at + 1) & mask_) {
            const Slot& slot = slots_[at];
            if (slot.position == empty) return notLoaded;
            if (matches(slot, hash, id)) return slot.position;
        }
    }

private:
    static constexpr std::uint32_t empty = std::numeric_limits<std::uint32_t>::max();
    struct Slot {
        std::uint32_t hashTag = 0;  // high half of the hash, to skip most string comparisons
        std::uint32_t position = empty;
    };

    bool matches(const Slot& slot, std::size_t hash, std::string_view id) const {
        return slot.hashTag == static_cast<std::uint32_t>(hash >> 32) &&
               commits_[slot.position].id == id;
    }

    const std::vector<Commit>& commits_;
    std::vector<std::size_t> keys_;
    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
};

// Positions of the main lane commits, one flag per position.
std::vector<bool> mainLanePositions(const CommitGraph::MainHistory& main,
                                    const std::vector<Commit>& commits, const PositionIndex& index) {
    // Where the walk jumps back over a fast-forward, by position.
    std::vector<std::size_t> jumps(commits.size(), notLoaded);
    std::vector<bool> jumpsAway(commits.size(), false);
    for (const auto& [to, from] : main.fastForwards) {
        const std::size_t position = index.find(to);
        if (position == notLoaded) continue;
        jumpsAway[position] = true;
        jumps[position] = index.find(from);
    }
    std::vector<bool> onMain(commits.size(), false);
    // Fast-forward records read from a reflog can form a loop; each commit is
    // visited at most once so the walk always ends.
    std::vector<bool> visited(commits.size(), false);
    std::size_t position = index.find(main.tip);
    while (position != notLoaded && !visited[position]) {
        visited[position] = true;
        if (jumpsAway[position]) {
            position = jumps[position];
            continue;
        }
        onMain[position] = true;
        const Commit& commit = commits[position];
        position = commit.parents.empty() ? notLoaded : index.find(commit.parents.front());
    }
    return onMain;
}

bool contains(const Names& names, std::string_view name) {
    return std::binary_search(names.begin(), names.end(), name, Text::Ascending{});
}

Names sorted(const std::unordered_set<std::string>& names) {
    Names result(names.begin(), names.end());
    Text::sortAscending(result);
    return result;
}

// Branch names of one run, each kept once, so that lanes carry small numbers.
class NameTable {
public:
    using ID = int;
    static constexpr ID none = -1;

    ID intern(const std::optional<std::string>& name) {
        if (!name) return none;
        const auto [at, added] = ids_.try_emplace(*name, static_cast<ID>(names_.size()));
        if (added) names_.push_back(&at->first);
        return at->second;
    }

    std::optional<std::string> operator[](ID id) const {
        if (id == none) return std::nullopt;
        return *names_[static_cast<std::size_t>(id)];
    }

private:
    std::unordered_map<std::string, ID> ids_;
    std::vector<const std::string*> names_;  // keys of ids_, which stay put
};

// One open line of the drawing, from the row that started it down to the row of
// its target.
struct Lane {
    std::size_t target = notLoaded;  // position of the parent it leads to
    int color = 0;
    NameTable::ID branch = NameTable::none;        // the branch of the row that started it
    NameTable::ID mergedBranch = NameTable::none;  // only on a merge's line to its second parent
    bool isFirstParent = false;
};

using NameSet = SharedNames::Builder::Set;
constexpr std::uint32_t noLine = std::numeric_limits<std::uint32_t>::max();

// The working state of one layout run: a sweep down the commits that keeps the
// open lanes. A row costs in proportion to the lines that end at it and leave
// it, whatever the number of lines open beside them.
class Layout {
public:
    struct Inputs {
        const CommitGraph::NamesByCommit& branchTips;
        const CommitGraph::NamesByCommit& localTips;
        const CommitGraph::CreationsByCommit& branchCreations;
        const std::optional<CommitGraph::MainHistory>& main;
        const CommitGraph::RenamesByCommit& renames;
    };

    // `mentioned` flags the positions that any of the inputs' dictionaries
    // name, so that the other rows skip the look-ups; `names` holds every tip
    // name at a mentioned position and every branch a merge subject names,
    // sorted, each once. `lines` is the number of lines to loaded parents,
    // `parents` that of all parents.
    Layout(const Inputs& inputs, std::vector<bool> mentioned, std::vector<std::string> names,
           std::size_t lines, std::size_t parents)
        : in_(inputs),
          main_(inputs.main),
          reserved_(main_ ? 1 : 0),
          nextColor_(static_cast<int>(reserved_)),
          lanes_(reserved_),
          mainName_(main_ ? names_.intern(main_->name) : NameTable::none),
          mentioned_(std::move(mentioned)),
          nameSets_(std::move(names)),
          carriedTips_(mentioned_.size(), SharedNames::Builder::empty),
          carriedMerged_(mentioned_.size(), SharedNames::Builder::empty),
          linesTo_(mentioned_.size(), noLine),
          segments_(mentioned_.size(), lines + parents) {
        lineEnds_.reserve(lines);
    }

    int laneCount() const { return laneCount_; }

    // Lays out the commit at `position`; `key` is the first position of its ID,
    // `parentKeys` the positions of its parents (notLoaded when absent).
    CommitGraph::Row row(Commit commit, std::size_t position, std::size_t key,
                         const std::size_t* parentKeys, bool onMain);

private:
    std::size_t freeSideLane();
    int allocateColor();
    void open(std::size_t index, Lane lane);
    void release(std::size_t index);
    std::vector<ForkEvent> forkEvents(const Names& firstParentBranches,
                                      const std::optional<std::string>& source,
                                      const std::vector<CommitGraph::BranchCreation>& creations) const;
    // The steps of row(), in their order.
    void readLanes(std::size_t key);
    std::pair<std::optional<std::string>, NameTable::ID> rowBranch(
        const Commit& commit, bool onMain, const Names& ownTips, NameSet tips, NameSet merged,
        const std::vector<CommitGraph::BranchCreation>& creations);
    int dotColor(bool onMain, NameTable::ID branchID);
    std::size_t dotLane(bool onMain);
    void openParentLines(const Commit& commit, const std::size_t* parentKeys, std::size_t lane,
                         int color, NameTable::ID branchID,
                         const std::optional<std::string>& mergedName);

    const Inputs& in_;
    const std::optional<CommitGraph::MainHistory>& main_;
    const std::size_t reserved_;  // lanes below this index are never given to side branches
    int nextColor_;
    std::vector<std::optional<Lane>> lanes_;  // slot i is lane i; it never shrinks
    std::array<int, CommitGraph::paletteSize> colorUses_{};  // open lanes per colour
    // Side lanes that were freed or left empty, least first. A lane taken
    // again stays listed until it comes to the top.
    std::priority_queue<std::size_t, std::vector<std::size_t>, std::greater<>> freeLanes_;
    NameTable names_;
    const NameTable::ID mainName_;
    const std::vector<bool> mentioned_;
    // The tips reaching each position by first parents, and the merged
    // names handed down to it. A name travels down one chain of first
    // parents, so most rows share their first child's set.
    SharedNames::Builder nameSets_;
    std::vector<NameSet> carriedTips_;    // by position
    std::vector<NameSet> carriedMerged_;  // by position
    // The slots of the lines opened towards each position: the first in
    // linesTo_, each next one in lineEnds_. A slot whose line ended or was
    // replaced since is skipped when read.
    struct LineEnd {
        std::uint32_t slot;
        std::uint32_t next;
    };
    std::vector<std::uint32_t> linesTo_;  // by position
    std::vector<LineEnd> lineEnds_;
    SharedSegments::Builder segments_;
    int laneCount_ = 0;
    // The lanes ending at the row being laid out, their first-parent
    // branches and the row's segments; reused from row to row.
    std::vector<std::size_t> incoming_;
    std::vector<NameTable::ID> firstParentBranches_;
    std::vector<CommitGraph::Segment> incomingSegments_;
    std::vector<CommitGraph::Segment> parentSegments_;
};

std::size_t Layout::freeSideLane() {
    while (!freeLanes_.empty() && lanes_[freeLanes_.top()]) freeLanes_.pop();
    return freeLanes_.empty() ? lanes_.size() : freeLanes_.top();
}

// The least-used colour among the open lanes, ties going to the one reached
// first from the next colour; colour 0 stays with the main lane when there is one.
int Layout::allocateColor() {
    int pick = -1;
    for (int k = 0; k < CommitGraph::paletteSize; ++k) {
        const int candidate = (nextColor_ + k) % CommitGraph::paletteSize;
        if (main_ && candidate == 0) continue;
        if (pick < 0 || colorUses_[static_cast<std::size_t>(candidate)] <
                            colorUses_[static_cast<std::size_t>(pick)]) {
            pick = candidate;
        }
    }
    nextColor_ = (pick + 1) % CommitGraph::paletteSize;
    return pick;
}

// Puts a line into a slot. Only lane 0 can still be taken, when fast-forward
// records disagree with the commit order; the newer line replaces the older.
void Layout::open(std::size_t index, Lane lane) {
    if (index == lanes_.size()) {
        lanes_.emplace_back();
    } else if (lanes_[index]) {
        release(index);
    }
    lanes_[index] = lane;
    ++colorUses_[static_cast<std::size_t>(lane.color)];
    if (lane.target != notLoaded) {
        lineEnds_.push_back({static_cast<std::uint32_t>(index), linesTo_[lane.target]});
        linesTo_[lane.target] = static_cast<std::uint32_t>(lineEnds_.size() - 1);
    }
}

void Layout::release(std::size_t index) {
    --colorUses_[static_cast<std::size_t>(lanes_[index]->color)];
    lanes_[index].reset();
    if (index >= reserved_) freeLanes_.push(index);
}

// Branches inferred to start at a row where several lanes meet, and merge
// destinations whose lines reach it; only for rows with several incoming lanes.
std::vector<ForkEvent> Layout::forkEvents(
    const Names& firstParentBranches, const std::optional<std::string>& source,
    const std::vector<CommitGraph::BranchCreation>& creations) const {
    std::vector<ForkEvent> events;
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
    for (const std::size_t i : incoming_) {
        const Lane& lane = *lanes_[i];
        if (lane.isFirstParent || lane.branch == NameTable::none ||
            lane.mergedBranch == NameTable::none || lane.branch == lane.mergedBranch) {
            continue;
        }
        std::string destination = *names_[lane.branch];
        const bool known = std::any_of(events.begin(), events.end(), [&](const ForkEvent& e) {
            return e.kind == ForkEvent::Kind::merge && e.name == destination;
        });
        if (!known) {
            events.push_back({ForkEvent::Kind::merge, std::move(destination), names_[lane.mergedBranch]});
        }
    }
    return events;
}

template <class Map>
const typename Map::mapped_type* find(const Map& map, const std::string& id) {
    if (map.empty()) return nullptr;
    const auto found = map.find(id);
    return found == map.end() ? nullptr : &found->second;
}

// The lanes ending at the row at `key` (incoming_, with their segments and
// first-parent branches); the others pass by.
void Layout::readLanes(std::size_t key) {
    incoming_.clear();
    for (std::uint32_t at = linesTo_[key]; at != noLine; at = lineEnds_[at].next) {
        const std::size_t slot = lineEnds_[at].slot;
        if (lanes_[slot] && lanes_[slot]->target == key) incoming_.push_back(slot);
    }
    std::sort(incoming_.begin(), incoming_.end());
    incoming_.erase(std::unique(incoming_.begin(), incoming_.end()), incoming_.end());
    incomingSegments_.clear();
    for (const std::size_t i : incoming_) {
        incomingSegments_.push_back({static_cast<int>(i), lanes_[i]->color});
    }

    firstParentBranches_.clear();
    for (const std::size_t i : incoming_) {
        const Lane& lane = *lanes_[i];
        if (lane.isFirstParent && lane.branch != NameTable::none &&
            std::find(firstParentBranches_.begin(), firstParentBranches_.end(), lane.branch) ==
                firstParentBranches_.end()) {
            firstParentBranches_.push_back(lane.branch);
        }
    }
}

// The row's branch, and its number in the name table. `ownTips` are the tips
// at the commit, `tips` those reaching it by first parents, `merged` the names
// handed down from merges above.
std::pair<std::optional<std::string>, NameTable::ID> Layout::rowBranch(
    const Commit& commit, bool onMain, const Names& ownTips, NameSet tips, NameSet merged,
    const std::vector<CommitGraph::BranchCreation>& creations) {
    // A carried tip that a recorded creation started from is the branch the
    // commit lies on, when exactly one tip is named so.
    std::optional<std::string> creationTip;
    std::vector<std::uint32_t> startingTips;
    for (const auto& creation : creations) {
        const auto rank = nameSets_.rank(creation.startingPoint);
        if (rank && nameSets_.contains(tips, *rank) &&
            std::find(startingTips.begin(), startingTips.end(), *rank) == startingTips.end()) {
            startingTips.push_back(*rank);
        }
    }
    if (startingTips.size() == 1) creationTip = nameSets_.name(startingTips.front());

    std::optional<std::string> branch;
    NameTable::ID branchID = NameTable::none;
    if (onMain) {
        branchID = mainName_;
    } else if (creationTip) {
        branch = std::move(creationTip);
    } else if (auto destination = commit.mergeDestination()) {
        branch = std::move(destination);
    } else if (!ownTips.empty()) {
        branch = ownTips.front();
    } else if (firstParentBranches_.size() == 1) {
        branchID = firstParentBranches_.front();
    } else if (nameSets_.size(merged) == 1) {
        branch = nameSets_.name(nameSets_.first(merged));
    } else if (nameSets_.size(tips) == 1) {
        branch = nameSets_.name(nameSets_.first(tips));
    }
    if (branch) {
        branchID = names_.intern(branch);
    } else {
        branch = names_[branchID];
    }
    return {std::move(branch), branchID};
}

// The dot continues the line of its own branch when one arrives, counting the
// lines that end here before any is released.
int Layout::dotColor(bool onMain, NameTable::ID branchID) {
    if (onMain) return 0;
    const Lane* inherited = nullptr;
    for (const std::size_t i : incoming_) {
        if (lanes_[i]->isFirstParent && lanes_[i]->branch == branchID) {
            inherited = &*lanes_[i];
            break;
        }
    }
    for (auto i = incoming_.begin(); !inherited && i != incoming_.end(); ++i) {
        if (lanes_[*i]->isFirstParent) inherited = &*lanes_[*i];
    }
    if (!inherited && !incoming_.empty()) inherited = &*lanes_[incoming_.front()];
    const bool refused = inherited && main_ && inherited->color == 0;
    return inherited && !refused ? inherited->color : allocateColor();
}

// The dot's lane, once the lines ending here are released: a side lane that
// ended here, else the first free one; the main lane for a main commit.
std::size_t Layout::dotLane(bool onMain) {
    std::size_t lane = 0;
    if (!onMain) {
        const auto own = std::find_if(incoming_.begin(), incoming_.end(),
                                      [&](std::size_t i) { return i >= reserved_; });
        lane = own != incoming_.end() ? *own : freeSideLane();
    }
    if (lane == lanes_.size()) lanes_.emplace_back();
    return lane;
}

// Every parent gets a line of its own, even when another open line already
// leads there; such lines meet at the parent's row.
void Layout::openParentLines(const Commit& commit, const std::size_t* parentKeys,
                             std::size_t lane, int color, NameTable::ID branchID,
                             const std::optional<std::string>& mergedName) {
    parentSegments_.clear();
    const NameTable::ID mergedID = names_.intern(mergedName);
    for (std::size_t i = 0; i < commit.parents.size(); ++i) {
        const std::size_t index = i == 0 ? lane : freeSideLane();
        const int lineColor = i == 0 ? color : allocateColor();
        open(index, {.target = parentKeys[i],
                     .color = lineColor,
                     .branch = branchID,
                     .mergedBranch = i == 1 ? mergedID : NameTable::none,
                     .isFirstParent = i == 0});
        parentSegments_.push_back({static_cast<int>(index), lineColor});
    }
    // A root's lane stays empty, free for the rows below.
    if (!lanes_[lane] && lane >= reserved_) freeLanes_.push(lane);
    laneCount_ = std::max(laneCount_, static_cast<int>(lanes_.size()));
}

CommitGraph::Row Layout::row(Commit commit, std::size_t position, std::size_t key,
                             const std::size_t* parentKeys, bool onMain) {
    const bool mentioned = mentioned_[key];
    Names ownTips;
    if (const auto* tips = mentioned ? find(in_.branchTips, commit.id) : nullptr) {
        ownTips = sorted(*tips);
    }

    // Tips that reach this commit by first parents, its own included. A repeated
    // ID finds its own tips already taken, as the first occurrence took them.
    NameSet tips = std::exchange(carriedTips_[key], SharedNames::Builder::empty);
    if (position == key) {
        for (const auto& name : ownTips) tips = nameSets_.with(tips, *nameSets_.rank(name));
    }
    const NameSet merged = std::exchange(carriedMerged_[key], SharedNames::Builder::empty);

    readLanes(key);

    std::vector<CommitGraph::BranchCreation> creations;
    if (const auto* recorded = mentioned ? find(in_.branchCreations, commit.id) : nullptr) {
        creations = *recorded;
        std::stable_sort(creations.begin(), creations.end(), [](const auto& a, const auto& b) {
            return Text::precedes(a.name, b.name);
        });
    }

    auto [branch, branchID] = rowBranch(commit, onMain, ownTips, tips, merged, creations);

    std::vector<ForkEvent> events;
    if (incoming_.size() > 1) {
        Names firstParentBranches;
        for (const NameTable::ID id : firstParentBranches_) firstParentBranches.push_back(*names_[id]);
        Text::sortAscending(firstParentBranches);
        events = forkEvents(firstParentBranches, branch, creations);
    }

    // Names travel down first-parent links; merged names stop where several
    // lanes meet, and that row still shows them.
    const std::size_t firstParent = commit.parents.empty() ? notLoaded : parentKeys[0];
    if (firstParent != notLoaded) {
        carriedTips_[firstParent] = nameSets_.unite(carriedTips_[firstParent], tips);
        if (incoming_.size() <= 1) {
            carriedMerged_[firstParent] = nameSets_.unite(carriedMerged_[firstParent], merged);
        }
    }
    std::optional<std::string> mergedName = commit.mergedBranchName();
    if (mergedName && parentKeys[1] != notLoaded) {
        carriedMerged_[parentKeys[1]] =
            nameSets_.with(carriedMerged_[parentKeys[1]], *nameSets_.rank(*mergedName));
    }

    const int color = dotColor(onMain, branchID);
    for (const std::size_t i : incoming_) release(i);
    const std::size_t lane = dotLane(onMain);
    openParentLines(commit, parentKeys, lane, color, branchID, mergedName);
    segments_.add(incomingSegments_, parentSegments_);

    Names localNames;
    std::vector<CommitGraph::BranchRename> branchRenames;
    if (mentioned) {
        if (const auto* local = find(in_.localTips, commit.id)) localNames = sorted(*local);
        if (const auto* recorded = find(in_.renames, commit.id)) branchRenames = *recorded;
    }

    std::optional<std::string> label = std::move(branch);
    if (!label && nameSets_.size(tips) > 0) label = nameSets_.name(nameSets_.first(tips));

    const auto at = static_cast<std::uint32_t>(position);
    return CommitGraph::Row{
        .commit = std::move(commit),
        .lane = static_cast<int>(lane),
        .color = color,
        .incomingLanes = segments_.incoming(at),
        .passingLanes = segments_.passing(at),
        .parentLanes = segments_.parents(at),
        .branchTips = std::move(ownTips),
        .localTips = std::move(localNames),
        .branchNames = nameSets_.share(tips),
        .mergedBranchNames = nameSets_.share(nameSets_.minus(merged, tips)),
        .branchRenames = std::move(branchRenames),
        .branchCreations = std::move(creations),
        .forkEvents = std::move(events),
        .branchLabel = std::move(label),
    };
}

}  // namespace

std::unordered_set<std::string> CommitGraph::MainHistory::laneCommits(
    const std::vector<Commit>& commits) const {
    const std::vector<bool> onMain = mainLanePositions(*this, commits, PositionIndex(commits));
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
    std::vector<std::size_t> keys;
    std::vector<std::size_t> parentStarts(commits.size() + 1, 0);
    std::vector<std::size_t> parentKeys;
    parentKeys.reserve(commits.size() + commits.size() / 4);
    std::vector<bool> onMain;
    std::vector<bool> mentioned(commits.size(), false);
    // The names the layout carries: of the tips among the commits and of
    // the branches their merges name.
    std::vector<std::string> names;
    std::size_t lines = 0;  // to loaded parents
    {
        PositionIndex index(commits);
        const auto mention = [&](const auto& byCommit) {
            for (const auto& entry : byCommit) {
                if (const std::size_t at = index.find(entry.first); at != notLoaded) mentioned[at] = true;
            }
        };
        for (const auto& [id, tipNames] : branchTips) {
            if (index.find(id) != notLoaded) names.insert(names.end(), tipNames.begin(), tipNames.end());
        }
        for (const auto& commit : commits) {
            if (auto merged = commit.mergedBranchName()) names.push_back(std::move(*merged));
        }
        Text::sortAscending(names);
        names.erase(std::unique(names.begin(), names.end()), names.end());
        mention(branchTips);
        mention(localTips);
        mention(branchCreations);
        mention(renames);
        for (std::size_t i = 0; i < commits.size(); ++i) {
            for (const auto& parent : commits[i].parents) {
                parentKeys.push_back(index.find(parent));
                lines += parentKeys.back() != notLoaded;
            }
            parentStarts[i + 1] = parentKeys.size();
        }
        onMain = main ? mainLanePositions(*main, commits, index)
                      : std::vector<bool>(commits.size(), false);
        keys = index.takeKeys();
    }

    const Layout::Inputs inputs{branchTips, localTips, branchCreations, main, renames};
    Layout layout(inputs, std::move(mentioned), std::move(names), lines, parentKeys.size());
    rows.reserve(commits.size());
    Memory::preferLargePages(rows.data(), rows.capacity() * sizeof(Row));
    for (std::size_t i = 0; i < commits.size(); ++i) {
        rows.push_back(layout.row(std::move(commits[i]), i, keys[i],
                                  parentKeys.data() + parentStarts[i], onMain[keys[i]]));
    }
    laneCount = layout.laneCount();
}
