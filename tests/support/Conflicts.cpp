/*
 * Sets up repositories stopped in conflicts by running git through FixtureRepository. pendingMerge
 * and stashRestoreConflict commit a base and then each side, writing one entry per kind of
 * conflict with the link, submodule and writeTool helpers. They run the stopping command through
 * runStoppingWithConflicts, which throws unless git stops with unmerged entries. Each then pairs
 * the repository with the comparison or stash record that the resolver is given. The other
 * functions leave a merge stopped, or its record put back, for tests that need only that state.
 */
#include "support/Conflicts.h"

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Replaces the working file with a symbolic link to `target`.
void link(const FixtureRepository& fixture, const std::string& target) {
    // create_symlink fails when the path already exists, so the previous side's link goes first;
    // removing a missing path, as on the base side, does nothing.
    fixture.remove("link");
    fs::create_symlink(target, fixture.path() / "link");
}

// Points the gitlink "sub" at `commit`; its folder stays empty, as for a
// submodule that is not checked out.
void submodule(const FixtureRepository& fixture, const std::string& commit) {
    // The "mode,object,path" form writes a gitlink entry (mode 160000) straight into the index, so
    // `commit` need not name an object stored here: the base side uses forty '1's.
    fixture.git({"update-index", "--add", "--cacheinfo", "160000," + commit + ",sub"});
    // The folder is left empty, as for a submodule that is not checked out.
    fs::create_directories(fixture.path() / "sub");
}

// The permissions replace the mode with 0755, so tool.sh is executable on every side and only its
// content differs.
void writeTool(const FixtureRepository& fixture, const std::string& side) {
    fixture.write("tool.sh", toolScript(side));
    fs::permissions(fixture.path() / "tool.sh", fs::perms::owner_all | fs::perms::group_read |
                                                    fs::perms::group_exec | fs::perms::others_read |
                                                    fs::perms::others_exec);
}

// Conflicts end a command with status 1; anything else is a broken fixture.
void runStoppingWithConflicts(const FixtureRepository& fixture,
                              const std::vector<std::string>& arguments) {
    std::string output;
    // The unmerged-entries check keeps a status of 1 from some other cause from passing as
    // conflicts; the message carries git's standard output.
    if (fixture.gitStatus(arguments, &output) != 1 || fixture.unmergedEntries().empty()) {
        throw std::runtime_error("expected conflicts: " + output);
    }
}

}  // namespace

void mergeStoppedOnConflict(const FixtureRepository& fixture, const std::string& path) {
    fixture.commitFile(path, "base\n", "Base");
    fixture.switchToNewBranch("feature");
    // feature.txt goes into the Feature commit along with `path`, since commitFile stages
    // everything; it merges cleanly, so it is left staged when the merge stops.
    fixture.write("feature.txt", "feature\n");
    fixture.commitFile(path, "feature\n", "Feature");
    fixture.checkout("main");
    fixture.commitFile(path, "main\n", "Main");
    runStoppingWithConflicts(fixture, {"merge", "--no-edit", "feature"});
}

void mergeStoppedBeforeCommit(const FixtureRepository& fixture) {
    fixture.commitFile("base.txt", "base\n", "Base");
    fixture.switchToNewBranch("feature");
    fixture.commitFile("feature.txt", "feature\n", "Feature");
    fixture.checkout("main");
    fixture.commitFile("main.txt", "main\n", "Main");
    // --no-commit stops the merge after staging its result, though nothing conflicts.
    fixture.git({"merge", "-q", "--no-ff", "--no-commit", "feature"});
}

void restoreMergeRecord(const FixtureRepository& fixture, const std::string& message) {
    const auto record = [&](const char* name, const std::string& text) {
        fixture.write(".git/" + std::string(name), text);
    };
    // HEAD^2 is the merge commit's second parent, the tip of the branch it merged.
    record("MERGE_HEAD", fixture.revParse("HEAD^2") + "\n");
    record("MERGE_MSG", message + "\n");
    record("MERGE_MODE", "no-ff");
    // AUTO_MERGE gets HEAD's tree as the merge's result.
    record("AUTO_MERGE", fixture.revParse("HEAD^{tree}") + "\n");
}

ConflictFixture pendingMerge() {
    auto fixture = FixtureRepository::create("main");
    fixture.write("shared", "1\n2\n3\n");
    writeTool(fixture, "base");
    fixture.write("gone", "gone\n");
    fixture.write("kept", "kept\n");
    // The length form of the constructor keeps the leading 0 byte, which would end a plain
    // literal: 6 bytes here, 9 for "\0feature\n".
    fixture.write("image.bin", std::string("\0base\n", 6));
    // The byte 0xE9 alone is not valid UTF-8, both in this content and in the file name below.
    fixture.write("latin1.txt", "caf\xE9 base\n");
    fixture.write("caf\xE9", "base\n");
    link(fixture, "base-target");
    fixture.git({"add", "-A"});
    submodule(fixture, std::string(40, '1'));
    const auto base = fixture.commit("Base");

    fixture.switchToNewBranch("feature");
    fixture.write("shared", "1\n2\nfeature\n");
    writeTool(fixture, "feature");
    // Deleting gone here while main changes it, and the reverse for kept, gives one modify/delete
    // conflict each way.
    fixture.remove("gone");
    fixture.write("kept", "kept by feature\n");
    fixture.write("image.bin", std::string("\0feature\n", 9));
    fixture.write("latin1.txt", "caf\xE9 feature\n");
    fixture.write("caf\xE9", "feature\n");
    link(fixture, "feature-target");
    fixture.git({"add", "-A"});
    submodule(fixture, featureSubmodule);
    const auto featureTip = fixture.commit("Feature");

    fixture.checkout("main");
    fixture.write("shared", "1\n2\nmain\n");
    writeTool(fixture, "main");
    fixture.write("gone", "gone on main\n");
    fixture.remove("kept");
    fixture.write("image.bin", std::string("\0main\n", 6));
    fixture.write("latin1.txt", "caf\xE9 main\n");
    fixture.write("caf\xE9", "main\n");
    link(fixture, "main-target");
    fixture.git({"add", "-A"});
    submodule(fixture, mainSubmodule);
    const auto mainTip = fixture.commit("Main");

    runStoppingWithConflicts(fixture, {"merge", "--no-edit", "feature"});
    // Only the four leading fields are given; direct and originalBranch keep their defaults.
    const Git::BranchComparisonRequest request{fixture.repository(), "feature",
                                               "refs/heads/feature", "main"};
    Git::BranchComparison comparison{
        .request = request, .sourceTip = featureTip, .destinationTip = mainTip, .base = base};
    return {fixture, comparison};
}

FixtureRepository stashToRestore() {
    auto fixture = FixtureRepository::create("main");
    fixture.write("shared", "1\n2\n3\n");
    writeTool(fixture, "base");
    fixture.write("gone", "gone\n");
    fixture.commit("Base");

    fixture.write("shared", "1\n2\nstash\n");
    writeTool(fixture, "stash");
    fixture.remove("gone");
    // stash push puts the working tree back to Base, so main's writes below start from the base
    // content.
    fixture.git({"stash", "push", "-q", "-m", "Work in progress"});

    fixture.write("shared", "1\n2\nmain\n");
    writeTool(fixture, "main");
    fixture.write("gone", "gone on main\n");
    fixture.commit("Main");
    return fixture;
}

ConflictFixture stashRestoreConflict() {
    auto fixture = stashToRestore();
    const auto stashID = fixture.revParse("stash@{0}");
    const auto tip = fixture.head();
    runStoppingWithConflicts(fixture, {"stash", "apply", stashID});
    // The message is git's "On <branch>:" form for a stash pushed on main with -m; the unmerged
    // entries are read after the apply stopped.
    const Git::StashConflict record(fixture.path().string(), "main", tip, stashID,
                                    "On main: Work in progress", fixture.unmergedEntries());
    return {fixture, record};
}
