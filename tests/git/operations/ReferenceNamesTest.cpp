// Branch and tag names are git's bytes, which need not be UTF-8: every reader
// keeps them, so what is shown can be switched to, published and deleted.
#include <gmock/gmock.h>

#include <algorithm>
#include <string>

#include "git/command/Branches.h"
#include "git/command/Tags.h"
#include "git/history/HistoryLoading.h"
#include "git/operations/BranchComparison.h"
#include "git/operations/BranchDeletion.h"
#include "git/operations/BranchRename.h"
#include "git/operations/BranchSwitch.h"
#include "git/operations/Revert.h"
#include "git/operations/ToolbarActions.h"
#include "git/operations/ToolbarState.h"
#include "support/FixtureRepository.h"

using testing::Contains;

namespace {

// Shared by both tests, so every check below compares the exact bytes git stores rather than a
// converted name.
const std::string latin1 = "caf\xe9";  // "café" as Latin-1: not UTF-8

// Collects the names of branches.local in listing order, so Contains can look for the raw bytes in
// the branch listing.
std::vector<std::string> localNames(const RepositoryBranches& branches) {
    std::vector<std::string> names;
    for (const auto& branch : branches.local) names.push_back(branch.name);
    return names;
}

}  // namespace

TEST(ReferenceNames, ABranchIsSwitchedToPublishedAndDeletedByItsBytes) {
    const auto remote = FixtureRepository::createBare();
    const auto fixture = FixtureRepository::create();
    const auto base = fixture.commit("Base");
    // The bare remote gets main first, so origin exists and the later push of the new branch has a
    // destination.
    fixture.addRemote("origin", remote.path().string());
    fixture.git({"push", "-q", "origin", "main"});
    fixture.createBranch(latin1);
    const auto repository = fixture.repository();

    // The listing must keep the bytes unchanged, because the name it shows is the one later passed
    // back to switch, push, rename and delete.
    EXPECT_THAT(localNames(Git::branches(repository)), Contains(latin1));
    Git::switchBranch(latin1, std::nullopt, repository);
    // symbolic-ref shows that HEAD points at refs/heads/ followed by the same bytes, so the switch
    // did not alter the name.
    EXPECT_EQ(fixture.git({"symbolic-ref", "HEAD"}), "refs/heads/" + latin1 + "\n");

    // The toolbar state carries the checked-out branch name, and Push publishes that name, so the
    // remote ref must resolve to the base commit.
    const auto state = Git::toolbarState(repository);
    EXPECT_EQ(state.branch, latin1);
    Git::perform(Git::Push{"origin"}, state, repository, std::nullopt);
    EXPECT_EQ(remote.git({"rev-parse", "refs/heads/" + latin1}), base + "\n");

    // Only one commit exists, so the graph has one row, and its tips must name both the local
    // branch and its origin copy after the push.
    const auto graph = Git::commitGraph(repository, 10);
    ASSERT_EQ(graph.rows.size(), 1u);
    EXPECT_THAT(graph.rows[0].branchTips, Contains(latin1));
    EXPECT_THAT(graph.rows[0].branchTips, Contains("origin/" + latin1));
    EXPECT_THAT(graph.rows[0].localTips, Contains(latin1));
    ASSERT_EQ(graph.rows[0].branchCreations.size(), 1u);
    EXPECT_EQ(graph.rows[0].branchCreations[0].name, latin1);

    // What reads the checked-out branch for a revert or a comparison finds it.
    EXPECT_EQ(Git::revertDestination(repository).first, latin1);
    // The comparison only has to accept the non-UTF-8 branch as destination without throwing.
    EXPECT_NO_THROW(Git::comparisonTips(
        {.repository = repository, .source = "main", .sourceRef = "refs/heads/main",
         .destination = latin1}));

    // Renamed with the branch it tracks on the remote.
    const std::string renamed = latin1 + "-\xff";
    // After the rename, the remote holds only the new name and main, and the merge setting points
    // at the renamed ref, so tracking followed the rename.
    Git::renameBranch(latin1, renamed, repository);
    EXPECT_EQ(remote.git({"for-each-ref", "--format=%(refname)", "refs/heads/"}),
              "refs/heads/" + renamed + "\nrefs/heads/main\n");
    EXPECT_EQ(fixture.git({"config", "branch." + renamed + ".merge"}),
              "refs/heads/" + renamed + "\n");

    // Switching back to main first means the branch being deleted is not checked out.
    fixture.checkout("main");
    // Called once with origin and once with no remote; afterwards neither repository has the ref.
    Git::deleteBranch({repository, renamed, "origin", base}, false);
    Git::deleteBranch({repository, renamed, std::nullopt, base}, false);
    EXPECT_EQ(fixture.git({"for-each-ref", "refs/heads/" + renamed}), "");
    EXPECT_EQ(remote.git({"for-each-ref", "refs/heads/" + renamed}), "");
}

TEST(ReferenceNames, ATagIsPublishedAndDeletedByItsBytes) {
    const auto remote = FixtureRepository::createBare();
    const auto fixture = FixtureRepository::create();
    fixture.commit("Base");
    fixture.addRemote("origin", remote.path().string());
    fixture.git({"push", "-q", "origin", "main"});
    // The message argument is empty, which is why the listing below must report no annotation.
    Git::createTag(latin1, "", "HEAD", fixture.repository());

    const auto tags = Git::tags(fixture.repository());
    ASSERT_EQ(tags.size(), 1u);
    EXPECT_EQ(tags[0].name, latin1);
    EXPECT_EQ(tags[0].annotation, "");  // the name as message is no annotation

    const auto state = Git::toolbarState(fixture.repository());
    // PushTag takes the tag as listed, so publishedTags must map the same bytes to the same object
    // ID.
    Git::perform(Git::PushTag{tags[0], "origin"}, state, fixture.repository(), std::nullopt);
    EXPECT_EQ(Git::publishedTags("origin", fixture.repository()),
              (std::map<std::string, std::string>{{latin1, tags[0].objectID}}));

    // Deleting through the toolbar action leaves tag --list empty, so the local tag was found by
    // its bytes.
    Git::perform(Git::DeleteTag{tags[0]}, state, fixture.repository(), std::nullopt);
    EXPECT_EQ(fixture.git({"tag", "--list"}), "");
}
