/*
 * Builds repositories with large or fixed-shape histories by composing a git fast-import stream in
 * memory and importing it into a fresh FixtureRepository with one git call. ImportStream numbers
 * commits by mark, from 1, and each commit names its parent and merged commit by those marks.
 */
#include "support/GeneratedHistory.h"

#include <string>
#include <vector>

namespace {

// A "git fast-import" stream of commits one minute apart, each with a
// subject of its own.
class ImportStream {
public:
    // Returns the commit's mark.
    int commit(const std::string& ref, int parent, int merged, const std::string& subject = {}) {
        ++mark_;
        // Dates come from the mark, not the fixture's clock: mark 3 is committed at 1700000180.
        const std::string time = std::to_string(1'700'000'000 + 60 * mark_) + " +0000";
        const std::string text = subject.empty() ? "Commit " + std::to_string(mark_) : subject;
        text_ += "commit " + ref + "\nmark :" + std::to_string(mark_) + "\n";
        // data gives the message's length in bytes, and fast-import reads exactly that many.
        text_ += "committer T <t@example.com> " + time + "\ndata " + std::to_string(text.size()) +
                 "\n" + text + "\n";
        // 0 means no such parent, since marks start at 1.
        if (parent) text_ += "from :" + std::to_string(parent) + "\n";
        if (merged) text_ += "merge :" + std::to_string(merged) + "\n";
        text_ += "\n";
        return mark_;
    }

    FixtureRepository import() const {
        auto fixture = FixtureRepository::create();
        fixture.git({"fast-import", "--quiet"}, text_);
        return fixture;
    }

private:
    std::string text_;
    int mark_ = 0;
};

}  // namespace

FixtureRepository generatedHistory() {
    ImportStream stream;
    const auto commit = [&](const std::string& ref, int parent, int merged) {
        return stream.commit(ref, parent, merged);
    };
    int main = commit("refs/heads/main", 0, 0);
    // Each round forks a side branch, adds twelve commits to main and to side in turn, merges side
    // into main, then adds fourteen more: 40 commits a round, 961 in all.
    for (int round = 0; round < 24; ++round) {
        const std::string side = "refs/heads/side" + std::to_string(round);
        int sideHead = commit(side, main, 0);
        for (int i = 0; i < 12; ++i) {
            main = commit("refs/heads/main", main, 0);
            sideHead = commit(side, sideHead, 0);
        }
        main = commit("refs/heads/main", main, sideHead);
        for (int i = 0; i < 14; ++i) main = commit("refs/heads/main", main, 0);
    }
    return stream.import();
}

FixtureRepository parallelBranches(int count) {
    ImportStream stream;
    const int base = stream.commit("refs/heads/main", 0, 0, "Base");
    std::vector<int> tips;
    for (int i = 1; i <= count; ++i)
        tips.push_back(stream.commit("refs/heads/topic" + std::to_string(i), base, 0,
                                     "Work on topic " + std::to_string(i)));
    int main = base;
    // Each merge's first parent is the previous main, so the topics are merged in order: for count
    // 3, base is mark 1, tips are 2 to 4, merges 5 to 7.
    for (int i = 1; i <= count; ++i)
        main = stream.commit("refs/heads/main", main, tips[static_cast<std::size_t>(i - 1)],
                             "Merge branch 'topic" + std::to_string(i) + "'");
    return stream.import();
}
