#pragma once

#include <string>

#include "support/FixtureRepository.h"

// Histories on main, made by running git directly, with a commit to revert.
namespace RevertFixtures {

// References, HEAD, index and working tree: what a refused operation must
// leave alone.
inline std::string repositoryState(const FixtureRepository& fixture) {
    return fixture.git({"for-each-ref", "--format=%(refname) %(objectname)"}) +
           fixture.git({"rev-parse", "--symbolic-full-name", "HEAD"}) +
           fixture.git({"rev-parse", "HEAD"}) + fixture.git({"ls-files", "-s"}) +
           fixture.git({"status", "--porcelain", "-uall"});
}

// Main holds "a" and "b"; `change` changed "a" and added "b"; a later commit
// touched only "c". Reverting `change` modifies "a" and deletes "b".
struct History {
    FixtureRepository fixture = FixtureRepository::create();
    std::string root = fixture.commitFile("a", "1\n2\n3\n", "Root");
    std::string change = makeChange(fixture);
    std::string tip = fixture.commitFile("c", "later\n", "Later");

    static std::string makeChange(const FixtureRepository& fixture) {
        fixture.write("a", "1\nchanged\n3\n");
        return fixture.commitFile("b", "new\n", "Change");
    }
};

// Each returns the commit to revert.

// Reverting it deletes "first".
inline std::string rootCommit(const FixtureRepository& fixture) {
    const auto root = fixture.commitFile("first", "root\n", "Root");
    fixture.commitFile("second", "2\n", "Second");
    return root;
}

// "Merge side", whose revert relative to main deletes "side file".
inline std::string mergeCommit(const FixtureRepository& fixture) {
    fixture.commitFile("a", "1\n", "Root");
    fixture.switchToNewBranch("side");
    fixture.commitFile("side file", "side\n", "Side");
    fixture.checkout("main");
    fixture.commitFile("main", "main\n", "Main");
    return fixture.merge("side", "Merge side");
}

// A commit of main, with HEAD detached at main's tip.
inline std::string commitOnDetachedHead(const FixtureRepository& fixture) {
    const auto commit = fixture.commitFile("a", "1\n", "First");
    fixture.commitFile("a", "2\n", "Second");
    fixture.git({"checkout", "-q", "--detach"});
    return commit;
}

// The tip of the branch "other"; main is checked out.
inline std::string commitOfAnotherBranch(const FixtureRepository& fixture) {
    fixture.commitFile("a", "1\n", "First");
    fixture.switchToNewBranch("other");
    const auto commit = fixture.commitFile("a", "other\n", "Other");
    fixture.checkout("main");
    return commit;
}

// A change of "a" and "dir/b c" that a later commit changed again: its revert
// conflicts in both.
inline std::string commitChangedLater(const FixtureRepository& fixture) {
    fixture.write("a", "1\n2\n3\n");
    fixture.commitFile("dir/b c", "1\n2\n3\n", "Root");
    fixture.write("a", "1\nchanged\n3\n");
    const auto commit = fixture.commitFile("dir/b c", "1\nchanged\n3\n", "Change");
    fixture.write("a", "1\nagain\n3\n");
    fixture.commitFile("dir/b c", "1\nagain\n3\n", "Again");
    return commit;
}

// Branch names whose controls would pose as other text: "bidi" U+202E "evil"
// reads "bidilive", U+0085 shows as a box or nothing.
inline const std::string bidiBranch = "bidi\u202Eevil";
inline const std::string nelBranch = "nel\u0085line";

// bidiBranch, checked out, with nelBranch merged into it and itself merged
// into "release", both with git's own merge messages. Returns the merge into
// release, which lies outside the checked-out branch.
inline std::string mergeOfABranchWithControls(const FixtureRepository& fixture) {
    fixture.commitFile("a", "1\n", "Root");
    fixture.switchToNewBranch(nelBranch);
    fixture.commitFile("n", "n\n", "Work on the line");
    fixture.checkout("main");
    fixture.switchToNewBranch(bidiBranch);
    fixture.commitFile("b", "b\n", "Work on the evil");
    fixture.git({"merge", "-q", "--no-ff", "--no-edit", nelBranch});
    fixture.checkout("main");
    fixture.switchToNewBranch("release");
    fixture.commitFile("r", "r\n", "Release work");
    fixture.git({"merge", "-q", "--no-ff", "--no-edit", bidiBranch});
    const auto merge = fixture.head();
    fixture.checkout(bidiBranch);
    return merge;
}

}  // namespace RevertFixtures
