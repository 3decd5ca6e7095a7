#pragma once

// Generated repositories for the benchmarks that read real git: a history made
// with "git fast-import" from a seeded random walk of branches and merges.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "git/command/Runner.h"

constexpr int openBranchLimit = 30;
constexpr double mergeShare = 0.15;
constexpr long long firstTime = 1'600'000'000;
const std::string identity = "Bench <bench@example.com>";

// The history loader's log command line for a page of `limit` commits.
inline std::vector<std::string> logArguments(int limit) {
    return {"log", "--all", "--topo-order", "--decorate=short", "--no-color", "--no-notes",
            "--no-show-signature", "--no-patch", "--max-count=" + std::to_string(limit + 1), "-z",
            "--format=%H%x00%P%x00%h%x00%D%x00%s%x00%ct"};
}

inline std::string data(const std::string& text) {
    return "data " + std::to_string(text.size()) + "\n" + text + "\n";
}

// A fast-import stream and the reflogs git would have written while the same
// history was made by hand: branches fork from the head of another branch,
// take commits in turn and are merged back, mostly ending there; main takes a
// branch by fast-forward when it has not moved since the branch forked.
struct History {
    struct Operation {
        std::string branch;
        std::string subject;  // reflog subject
        int before = 0;       // mark of the branch head before, 0 for none
        int after = 0;
    };

    std::string stream;
    std::vector<Operation> operations;
    std::map<std::string, int> heads;  // open branches
    int marks = 0;
};

inline std::string branchName(int number) {
    return number == 0 ? std::string("main") : "topic/" + std::to_string(number);
}

// What a generated repository looks like.
struct HistoryShape {
    int commits = 25'000;
    // Remote-tracking branches beyond the open branches' own, left at commits
    // spread over the history, as a busy remote's stale branches are.
    int remoteBranches = 0;
};

// The stale remote-tracking branches: their names, and their commits spread
// evenly from the newest back to the oldest.
inline std::string staleBranch(int number) {
    return "refs/remotes/origin/stale/" + std::to_string(number);
}

inline int staleBranchMark(int number, int marks, int count) {
    return marks - static_cast<int>(static_cast<long long>(number) * marks / std::max(1, count));
}

inline History generateHistory(const HistoryShape& shape) {
    std::mt19937_64 random(20);
    std::uniform_real_distribution<double> unit(0, 1);
    struct Branch {
        int number;
        int head;
        int base;
    };
    History history;
    const auto addCommit = [&](int parent, int mergeParent, const std::string& subject) {
        const int mark = ++history.marks;
        const std::string time = std::to_string(firstTime + 60LL * mark) + " +0000";
        std::string& s = history.stream;
        s += "commit refs/heads/main\nmark :" + std::to_string(mark) + "\n";
        s += "author " + identity + " " + time + "\ncommitter " + identity + " " + time + "\n";
        s += data(subject);
        if (parent) s += "from :" + std::to_string(parent) + "\n";
        if (mergeParent) s += "merge :" + std::to_string(mergeParent) + "\n";
        // Only the first commit has a file: the log reads commits, not trees.
        if (!parent) s += "M 644 inline README\n" + data("Generated history");
        s += "\n";
        return mark;
    };

    std::vector<Branch> open;
    int branchNumbers = 0;
    const int root = addCommit(0, 0, "Initial commit");
    history.operations.push_back({"main", "commit (initial): Initial commit", 0, root});
    open.push_back({branchNumbers++, root, root});
    while (history.marks < shape.commits) {
        const double roll = unit(random);
        const std::size_t into = random() % open.size();
        const std::size_t other = random() % open.size();
        const bool canMerge =
            other != into && open[other].number != 0 && open[other].head != open[other].base;
        Branch& branch = open[into];
        const std::string name = branchName(branch.number);
        if (roll < mergeShare && canMerge) {
            const Branch merged = open[other];
            const std::string mergedName = branchName(merged.number);
            const int before = branch.head;
            std::string subject;
            if (branch.number == 0 && branch.head == merged.base) {
                branch.head = merged.head;
                subject = "merge " + mergedName + ": Fast-forward";
            } else {
                const std::string message = "Merge branch '" + mergedName + "'" +
                                            (branch.number == 0 ? "" : " into " + name);
                branch.head = addCommit(branch.head, merged.head, message);
                subject = "merge " + mergedName + ": Merge made by the 'ort' strategy.";
            }
            history.operations.push_back({name, subject, before, branch.head});
            if (unit(random) < 0.8) open.erase(open.begin() + static_cast<std::ptrdiff_t>(other));
        } else if (roll > 1 - mergeShare && std::ssize(open) < openBranchLimit) {
            const int base = branch.head;
            const int number = branchNumbers++;
            history.operations.push_back({branchName(number), "branch: Created from HEAD", 0, base});
            const int head = addCommit(base, 0, "Start " + branchName(number));
            history.operations.push_back({branchName(number), "commit: Start", base, head});
            open.push_back({number, head, base});
        } else {
            const int before = branch.head;
            branch.head = addCommit(before, 0, "Work " + std::to_string(history.marks) + " on " + name);
            history.operations.push_back({name, "commit: Work", before, branch.head});
        }
    }
    for (const Branch& branch : open) {
        const std::string from = "from :" + std::to_string(branch.head) + "\n\n";
        history.stream += "reset refs/heads/" + branchName(branch.number) + "\n" + from;
        history.stream += "reset refs/remotes/origin/" + branchName(branch.number) + "\n" + from;
        history.heads[branchName(branch.number)] = branch.head;
    }
    for (int i = 0; i < shape.remoteBranches; ++i) {
        history.stream += "reset " + staleBranch(i) + "\nfrom :" +
                          std::to_string(staleBranchMark(i, history.marks, shape.remoteBranches)) +
                          "\n\n";
    }
    return history;
}

inline void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream stream(path, std::ios::binary | std::ios::trunc);
    stream << bytes;
    if (!stream) throw std::runtime_error("cannot write " + path.string());
}

// Makes `history` the repository at `path` (an empty folder), with origin's
// default branch set to main, out of reach of the user's git configuration.
// `options` go to "git fast-import".
inline void importHistory(const std::string& path, const History& history,
                          const std::vector<std::string>& options = {}) {
    ::setenv("GIT_CONFIG_NOSYSTEM", "1", 1);
    ::setenv("GIT_CONFIG_GLOBAL", "/dev/null", 1);
    Git::runData({"init", "-q", "-b", "main"}, path);
    std::vector<std::string> arguments{"fast-import", "--quiet"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    // fast-import gives its heap back and takes it again for every commit;
    // on some virtual machines that costs more than the import itself.
    ::setenv("MALLOC_TOP_PAD_", "67108864", 1);
    ::setenv("MALLOC_TRIM_THRESHOLD_", "268435456", 1);
    Git::runData(arguments, path, {.input = history.stream});
    ::unsetenv("MALLOC_TOP_PAD_");
    ::unsetenv("MALLOC_TRIM_THRESHOLD_");
    Git::runData({"symbolic-ref", "refs/remotes/origin/HEAD", "refs/remotes/origin/main"}, path);
}
