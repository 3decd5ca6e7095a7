#pragma once

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "git/model/SharedNames.h"
#include "git/model/SharedSegments.h"

// The laid-out history and its values. The graph itself is made only by the lane
// layout (git/history/LaneLayout.h); everything else here is a plain value.
struct CommitGraph {
    // Number of lane colours; every colour index lies in 0 ..< paletteSize.
    static constexpr int paletteSize = 16;

    // One commit as read from git.
    struct Commit {
        std::string id;                   // full object name
        std::vector<std::string> parents; // first parent first; empty for a root
        std::string shortID;              // as git abbreviated it
        std::string refs;                 // git's decoration text, verbatim
        std::string subject;
        std::chrono::sys_seconds committedAt{};
        bool isStash = false;

        // The branch a two-parent merge merged, read from git's merge subject.
        std::optional<std::string> mergedBranchName() const;
        // The branch that merge went into, when the subject names one.
        std::optional<std::string> mergeDestination() const;

        friend bool operator==(const Commit&, const Commit&) = default;
    };

    // One lane crossing a row.
    using Segment = LaneSegment;

    // A branch creation recorded in the reflogs.
    struct BranchCreation {
        std::string name;
        std::string startingPoint;  // a branch name, "HEAD" or a possibly abbreviated commit ID
        std::optional<std::chrono::sys_seconds> date;

        const std::string& id() const { return name; }

        friend bool operator==(const BranchCreation&, const BranchCreation&) = default;
    };

    // A branch rename recorded in the reflogs.
    struct BranchRename {
        std::string previous;
        std::string current;
        std::optional<std::chrono::sys_seconds> date;

        friend bool operator==(const BranchRename&, const BranchRename&) = default;
    };

    // An event inferred where several lanes meet.
    struct ForkEvent {
        // branch: `name` starts here, from `source` (the row's branch).
        // merge: `name` is where a later merge went, `source` what it merged.
        enum class Kind { branch, merge };
        static constexpr std::array<Kind, 2> allKinds{Kind::branch, Kind::merge};
        static std::optional<Kind> kindFromRawValue(std::string_view text);

        Kind kind = Kind::branch;
        std::string name;
        std::optional<std::string> source;

        // "branch:feature"
        std::string id() const;

        friend bool operator==(const ForkEvent&, const ForkEvent&) = default;
    };

    // One line of text listed under a row.
    struct BranchNote {
        std::string name;
        std::string connector;  // " renamed to ", " created" or " created from "
        std::string other;      // empty when there is no second name
        std::optional<std::chrono::sys_seconds> date;
        std::string dateLabel;  // "Renamed", "Created" or "Fork commit (inferred creation)"

        friend bool operator==(const BranchNote&, const BranchNote&) = default;
    };

    // One laid-out commit.
    struct Row {
        Commit commit;
        int lane = 0;
        int color = 0;                        // of the dot and of the first-parent line
        // The rows of a layout share one store of their lines, in which a
        // row keeps only what changes from the row above.
        SharedSegments incomingLanes;         // lines ending here, ascending lanes
        SharedSegments passingLanes;          // lines passing by, ascending lanes
        SharedSegments parentLanes;           // one per parent, in parent order
        std::vector<std::string> branchTips;  // all branches with their tip here, sorted
        std::vector<std::string> localTips;   // local branches with their tip here, sorted
        // Branches reaching here by first parents, sorted; rows share these
        // lists, which change only where a branch starts or lines meet.
        SharedNames branchNames;
        SharedNames mergedBranchNames;        // carried from merges above, sorted
        std::vector<BranchRename> branchRenames;
        std::vector<BranchCreation> branchCreations;  // sorted by name
        std::vector<ForkEvent> forkEvents;
        std::optional<std::string> branchLabel;       // the branch the row belongs to

        const std::string& id() const { return commit.id; }
        bool isFork() const { return incomingLanes.size() > 1; }
        // The branch named for the row: a local tip is preferred to a remote label.
        std::optional<std::string> displayedBranchName() const;
        std::string displaySubject() const;
        // Renames, recorded and inferred creations, newest first, undated last.
        std::vector<BranchNote> branchNotes() const;

        friend bool operator==(const Row&, const Row&) = default;
    };

    // The main branch, drawn straight down lane 0 (defined in git/history/LaneLayout.h).
    struct MainHistory;

    // Inputs of the layout, keyed by commit ID.
    using NamesByCommit = std::unordered_map<std::string, std::unordered_set<std::string>>;
    using CreationsByCommit = std::unordered_map<std::string, std::vector<BranchCreation>>;
    using RenamesByCommit = std::unordered_map<std::string, std::vector<BranchRename>>;

    // Lays out `commits`, given in git's topological log order, children first
    // (git/history/LaneLayout.cpp).
    CommitGraph(std::vector<Commit> commits, const NamesByCommit& branchTips,
                const NamesByCommit& localTips, const CreationsByCommit& branchCreations,
                bool hasMore, const std::optional<MainHistory>& main,
                const RenamesByCommit& renames = {});

    std::vector<Row> rows;  // one per commit, in log order
    int laneCount = 0;      // lane columns the drawing needs
    bool hasMore = false;   // git has commits beyond these rows

    friend bool operator==(const CommitGraph&, const CommitGraph&) = default;
};

std::string_view rawValue(CommitGraph::ForkEvent::Kind kind);
