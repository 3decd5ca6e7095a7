#pragma once

#include <optional>
#include <string>

#include "git/operations/BranchComparison.h"
#include "support/FixtureRepository.h"

// Two branches to compare, made by running git directly: "feature" is the
// incoming branch and "main" the destination, which is checked out.
namespace BranchFixtures {

// feature adds b.txt ("Add b") and changes a.txt ("Change a"); main changes
// c.txt ("Main work"): they merge without conflicts.
inline FixtureRepository cleanlyMergeable() {
    auto fixture = FixtureRepository::create();
    fixture.write("a.txt", "a\n");
    fixture.commitFile("c.txt", "c\n", "Base");
    fixture.switchToNewBranch("feature");
    fixture.commitFile("b.txt", "b\n", "Add b");
    fixture.commitFile("a.txt", "a\nfeature\n", "Change a");
    fixture.checkout("main");
    fixture.commitFile("c.txt", "c\nmain\n", "Main work");
    return fixture;
}

// Both branches change a.txt and b.txt: the merge leaves both conflicted.
inline FixtureRepository conflicting() {
    auto fixture = FixtureRepository::create();
    fixture.write("a.txt", "base\n");
    fixture.commitFile("b.txt", "base\n", "Base");
    fixture.switchToNewBranch("feature");
    fixture.write("a.txt", "feature\n");
    fixture.commitFile("b.txt", "feature\n", "Feature edits");
    fixture.checkout("main");
    fixture.write("a.txt", "main\n");
    fixture.commitFile("b.txt", "main\n", "Main edits");
    return fixture;
}

// feature's one commit is merged into main already.
inline FixtureRepository upToDate() {
    auto fixture = FixtureRepository::create();
    fixture.commitFile("a.txt", "a\n", "Base");
    fixture.switchToNewBranch("feature");
    fixture.commitFile("b.txt", "b\n", "Feature");
    fixture.checkout("main");
    fixture.merge("feature", "Merge feature");
    return fixture;
}

// feature shares no history with main.
inline FixtureRepository unrelated() {
    auto fixture = FixtureRepository::create();
    fixture.commitFile("a.txt", "a\n", "Base");
    fixture.git({"switch", "-q", "--orphan", "feature"});
    fixture.commitFile("z.txt", "z\n", "Elsewhere");
    fixture.checkout("main");
    return fixture;
}

// What the browser's "Compare with main…" on feature asks for.
inline Git::BranchComparisonRequest request(const FixtureRepository& fixture,
                                            std::optional<std::string> originalBranch = "main",
                                            bool direct = false) {
    return {.repository = fixture.repository(),
            .source = "feature",
            .sourceRef = "refs/heads/feature",
            .destination = "main",
            .direct = direct,
            .originalBranch = std::move(originalBranch)};
}

}  // namespace BranchFixtures
