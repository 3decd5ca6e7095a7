/*
 * Tests the tooltips that BranchRowDelegate offers over a row: a badge tells its note on outgoing
 * commits, and a name or remote title that the narrow column elides shows its full text.
 * tooltips() asks the view's delegate for its targets over the row's rectangle and returns their
 * texts. Elision depends on laid-out widths, so the page is shown and exposed first and is widened
 * at the end.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "support/qt/QtPrinters.h"
#include "ui/browser/BranchGroups.h"
#include "ui/browser/BranchRowDelegate.h"
#include "ui/browser/BranchTreeModel.h"
#include "ui/browser/BranchTreeView.h"

namespace {

// What the row's tooltips say, innermost first.
QStringList tooltips(const BranchGroups& page, const QModelIndex& index) {
    auto& view = *page.view();
    // dynamic_cast on a reference throws if the view's delegate is another class, which fails the
    // test.
    const auto& delegate = dynamic_cast<const BranchRowDelegate&>(*view.itemDelegate());
    QStringList texts;
    for (const auto& target : delegate.itemTooltips(view, index, view.visualRect(index)))
        texts << target.content.text;
    return texts;
}

TEST(BranchRowTooltips, TheBadgeTellsItsNotesAndAClippedNameOrTitleItsFullText) {
    const std::string longName = "feature/checkout-with-saved-payment-methods-and-gift-cards";
    RepositoryBranches branches{
        .local = {{.tip = "1", .name = longName},
                  {.tip = "2", .name = "main", .isCurrent = true, .outgoing = 1,
                   .comparison = "origin/main"}},
        .remotes = {{"a-remote-whose-name-is-far-too-long-for-the-column", {}}},
    };
    BranchGroups page("/r", {});
    // At 260 pixels wide the long leaf and the long remote name are elided.
    page.resize(260, 400);
    page.show();
    page.setBranches(branches);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    const BranchTreeModel& model = page.model();

    EXPECT_EQ(tooltips(page, model.indexOfReference("refs/heads/main")),
              QStringList{QStringLiteral("1 outgoing commit compared with origin/main")});
    // The tooltip holds the leaf's own name, without the folder "feature/" above it.
    EXPECT_EQ(tooltips(page, model.indexOfReference("refs/heads/" + longName)),
              QStringList{QStringLiteral("checkout-with-saved-payment-methods-and-gift-cards")});
    EXPECT_EQ(tooltips(page, model.indexOfKey(
                                 {"remote",
                                  "remote:a-remote-whose-name-is-far-too-long-for-the-column"})),
              QStringList{QStringLiteral("a-remote-whose-name-is-far-too-long-for-the-column")});
    // The short folder name fits, so it offers no tooltip.
    EXPECT_EQ(tooltips(page, model.indexOfKey({"local", "folder:feature"})), QStringList{});

    // Given room, the long name fits and tells nothing more.
    page.resize(900, 400);
    // Processes pending events, so the view is laid out at the new width before asking again.
    QTest::qWait(0);
    EXPECT_EQ(tooltips(page, model.indexOfReference("refs/heads/" + longName)), QStringList{});
}

}  // namespace
