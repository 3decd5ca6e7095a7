#include <gtest/gtest.h>

#include "app/Requests.h"

namespace {

TEST(Requests, EveryRequestIsNew) {
    const BranchTipRequest reveal("abc");
    const BranchTipRequest again("abc");
    EXPECT_NE(reveal, again);
    // A request handed on is still the same request: the graph acts on it once.
    const BranchTipRequest handedOn = reveal;
    EXPECT_EQ(handedOn, reveal);

    const HistoryRequest search(Repository{"/r"}, std::nullopt);
    const HistoryRequest searchAgain(Repository{"/r"}, std::nullopt);
    EXPECT_NE(search.id(), searchAgain.id());
    EXPECT_EQ(search.revision, "HEAD");
}

TEST(Requests, CommitTargetIsIdentifiedByItsCommit) {
    const CommitTarget revert{Repository{"/r"}, CommitGraph::Commit{.id = "abc"}};
    const CommitTarget tag{Repository{"/elsewhere"}, CommitGraph::Commit{.id = "abc"}};
    EXPECT_EQ(revert.id(), tag.id());
}

}  // namespace
