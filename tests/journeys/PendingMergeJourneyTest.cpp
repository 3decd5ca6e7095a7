/*
 * Two journeys over a merge that the window finds already under way when it opens a repository.
 * Each builds a fixture in the state git leaves such a merge in and launches over it. It then
 * drives the "pendingMerge" line, the commit footer and the MergeResolutionView by clicks, typing
 * and waits, and finally asks git itself what the repository holds. The resolver is reached only
 * through the "resolvePendingMerge" button. The waits for it to close accept it either deleted,
 * which nulls the QPointer, or hidden.
 */
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>

#include "journeys/Journey.h"
#include "support/Conflicts.h"
#include "ui/comparison/MergeResolutionView.h"
#include "ui/kit/StatePane.h"

namespace {

using PendingMergeJourney = Journey;

}  // namespace

// A merge whose last step was cut short (its commit made, git's record of it
// left) in a repository opened afresh: the window shows the merge under way,
// the commit form will not finish it, and the resolver finishes it without a
// second merge commit. The change staged meanwhile is then committed alone.
TEST_F(PendingMergeJourney, AMergeCutShortIsShownAndFinishedThroughTheResolver) {
    const auto repository = FixtureRepository::create("main", "recipes");
    repository.commitFile("bread.txt", "flour\n", "Start the recipes");
    repository.switchToNewBranch("spicy");
    repository.commitFile("soup.txt", "chili\n", "Spice things up");
    repository.checkout("main");
    repository.commitFile("bread.txt", "flour\nwater\n", "Keep it plain");
    // `merge` is the merge commit's id. The head must still be this commit once the resolver has
    // finished, which shows that no second merge commit was made.
    const auto merge = repository.merge("spicy", "Merge branch 'spicy' into main");
    restoreMergeRecord(repository, "Merge branch 'spicy' into main");
    // Staged before the launch, so the window opens with a change that must outlast the finishing
    // and then go alone into the next commit.
    repository.write("notes.txt", "taste first\n");
    repository.git({"add", "notes.txt"});
    launch({repository.repository()}, repository.repository());

    ASSERT_TRUE(shows([&] { return textOf(shown("pendingMerge"), "pendingMergeTitle"); },
                      QString("Merging spicy into main")));
    // A message is typed so that only the unfinished merge, not an empty form, can be what keeps
    // the commit button off.
    ASSERT_TRUE(type(shown<QLineEdit>("commitMessage"), QStringLiteral("Tasting notes")));
    ASSERT_TRUE(shows([&] { return textOf(shown("commitFooter"), "commitStatus"); },
                      QString("Finish the merge to commit")));
    EXPECT_FALSE(shown<QPushButton>("commitButton")->isEnabled());
    picture(QStringLiteral("pending-merge"));

    ASSERT_TRUE(click(shown<QPushButton>("resolvePendingMerge")));
    QPointer<MergeResolutionView> resolver;
    ASSERT_TRUE(waitUntil("the resolver", [&] { return (resolver = shownWindow<MergeResolutionView>()); }));
    EXPECT_EQ(textOf(resolver, "subtitle"), "spicy → main");
    auto* editor = resolver->findChild<StatePane*>("editorColumn");
    ASSERT_NE(editor, nullptr);
    // Nothing is left to resolve, since the merge's changes already lie in its commit, so the
    // resolver opens ready to finish.
    ASSERT_TRUE(shows([&] { return editor->text(); }, QString("Ready to finish the merge")));
    QPointer<QPushButton> finish = resolver->findChild<QPushButton*>("finish");
    ASSERT_TRUE(shows([&] { return finish && finish->isEnabled(); }, true));
    picture(QStringLiteral("pending-merge-resolver"));
    ASSERT_TRUE(click(finish));
    ASSERT_TRUE(waitUntil("the resolver closing", [&] { return !resolver || !resolver->isVisible(); }));

    ASSERT_TRUE(waitUntil("the merge offer going", [&] { return !shown("pendingMerge"); }));
    ASSERT_TRUE(shows([&] { return textOf(shown("commitFooter"), "commitStatus"); }, QString("1 staged")));
    ASSERT_TRUE(settled());
    EXPECT_EQ(repository.head(), merge);
    // Each of git's merge records must be gone once the resolver finishes. The record's name is
    // streamed into the failure message so a failure says which one stayed.
    for (const char* record : {"MERGE_HEAD", "MERGE_MSG", "MERGE_MODE", "AUTO_MERGE"})
        EXPECT_FALSE(std::filesystem::exists(repository.path() / ".git" / record)) << record;
    // Porcelain "A  notes.txt" means added in the index and untouched in the working tree: the
    // staged change survived the finishing.
    EXPECT_EQ(git(repository, {"status", "--porcelain"}), "A  notes.txt");

    ASSERT_TRUE(click(shown<QPushButton>("commitButton")));
    ASSERT_TRUE(waitUntil("the commit", [&] { return repository.head() != merge; }));
    ASSERT_TRUE(settled());
    // One parent, the merge commit, and the typed subject: the new commit is built on the finished
    // merge, not on a second merge commit.
    EXPECT_EQ(git(repository, {"log", "-1", "--format=%P %s"}), merge + " Tasting notes");
    EXPECT_EQ(git(repository, {"status", "--porcelain"}), "");
}

// A merge left with its conflicts ("Continue later") is found again above the
// working changes: its button opens the resolver where the merge was left, and
// once its file is resolved the merge is finished there.
TEST_F(PendingMergeJourney, AMergeLeftWithConflictsIsFoundAgainAboveTheChanges) {
    const auto repository = FixtureRepository::create("main", "recipes");
    mergeStoppedOnConflict(repository, "soup.txt");
    // `tip` is main's head while the merge is stopped. The finished merge must have it and
    // feature's head as its two parents.
    const auto tip = repository.head();
    launch({repository.repository()}, repository.repository());

    ASSERT_TRUE(shows([&] { return textOf(shown("pendingMerge"), "pendingMergeTitle"); },
                      QString("Merging feature into main")));
    EXPECT_EQ(textOf(shown("commitFooter"), "commitStatus"), "Resolve conflicts to commit");
    picture(QStringLiteral("merge-with-conflicts"));
    // The resolver is opened twice. On the first pass it is left with "Continue later"; on the
    // second it is opened again from the same button and resolved. This shows the merge is found
    // again after being left.
    for (const bool leftForLater : {true, false}) {
        SCOPED_TRACE(leftForLater ? "left for later" : "resolved");
        auto* resolve = shown<QPushButton>("resolvePendingMerge");
        ASSERT_NE(resolve, nullptr);
        EXPECT_EQ(resolve->text(), QStringLiteral("Resolve conflicts…"));
        ASSERT_TRUE(click(resolve));
        QPointer<MergeResolutionView> resolver;
        ASSERT_TRUE(waitUntil("the resolver",
                              [&] { return (resolver = shownWindow<MergeResolutionView>()); }));
        EXPECT_EQ(textOf(resolver, "subtitle"), "feature → main");
        ASSERT_TRUE(shows([&] { return unresolved(resolver); }, QStringList{"soup.txt"}));
        if (leftForLater) {
            ASSERT_TRUE(click(button(resolver, QStringLiteral("Continue later"))));
            ASSERT_TRUE(waitUntil("the resolver closing",
                                  [&] { return !resolver || !resolver->isVisible(); }));
            ASSERT_TRUE(settled());
            continue;
        }
        ASSERT_TRUE(shows([&] { return resolving(resolver); }, QString("soup.txt")));
        // Takes the feature side for soup.txt, which the read at the end checks as "feature\n".
        ASSERT_TRUE(click(resolver->findChild<QPushButton*>("useTheirs")));
        QPointer<QPushButton> finish = resolver->findChild<QPushButton*>("finish");
        ASSERT_TRUE(shows([&] { return finish && finish->isEnabled(); }, true));
        ASSERT_TRUE(click(finish));
        ASSERT_TRUE(waitUntil("the resolver closing",
                              [&] { return !resolver || !resolver->isVisible(); }));
    }

    ASSERT_TRUE(waitUntil("the merge line going", [&] { return !shown("pendingMerge"); }));
    ASSERT_TRUE(settled());
    EXPECT_EQ(git(repository, {"log", "-1", "--format=%P"}),
              tip + " " + repository.revParse("feature"));
    EXPECT_EQ(repository.read("soup.txt"), "feature\n");
    // An empty porcelain status: nothing staged, changed or untracked remains once the merge is
    // committed.
    EXPECT_EQ(git(repository, {"status", "--porcelain"}), "");
}
