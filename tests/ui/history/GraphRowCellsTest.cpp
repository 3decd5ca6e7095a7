#include "ui/history/GraphRowCells.h"

#include <gtest/gtest.h>

#include "GraphTesting.h"

namespace {

using namespace GraphTesting;
using namespace GraphRowCells;

Git::Tag tag(const std::string& name, const std::string& annotation = {}) {
    return {.objectID = "o-" + name, .annotation = annotation, .name = name, .target = "c"};
}

TEST(GraphRowCells, BranchCellNamesTheRowsBranchAndCountsTheOtherTips) {
    auto none = row("c");
    EXPECT_EQ(branchCell(none), (BranchCell{.name = {}, .accessibleName = {}}));

    auto shared = row("c");
    shared.localTips = {"main", "topic"};
    shared.branchLabel = "main";
    EXPECT_EQ(branchCell(shared), (BranchCell{
                                      .name = QStringLiteral("main"),
                                      .others = {QStringLiteral("topic")},
                                      .badge = QStringLiteral("+1"),
                                      .accessibleName = QStringLiteral("main, topic"),
                                      .sections = {{QStringLiteral("Also points here"),
                                                    {QStringLiteral("topic")}}},
                                  }));

    // A remote label gives way to a local tip; both others are counted.
    auto remote = row("c");
    remote.localTips = {"a", "b", "c"};
    remote.branchLabel = "origin/x";
    const auto cell = branchCell(remote);
    EXPECT_EQ(cell.name, QStringLiteral("a"));
    EXPECT_EQ(cell.badge, QStringLiteral("+2"));
    EXPECT_EQ(cell.accessibleName, QStringLiteral("a, b, c"));
}

TEST(GraphRowCells, TagChipCountsAndTooltip) {
    struct Case {
        std::vector<Git::Tag> tags;
        TagChip chip;
    };
    const Case cases[] = {
        {{tag("v1")}, {QStringLiteral("v1"), {}, QStringLiteral("Tags: v1"), {}}},
        {{tag("v1", "First release")},
         {QStringLiteral("v1"), {}, QStringLiteral("Tags: v1"), QStringLiteral("v1\nFirst release")}},
        {{tag("v1"), tag("v1.0", "Same")},
         {QStringLiteral("v1"), QStringLiteral("+1"), QStringLiteral("Tags: v1, v1.0"),
          QStringLiteral("v1\n\nv1.0\nSame")}},
        {{tag("a"), tag("b"), tag("c")},
         {QStringLiteral("a"), QStringLiteral("+2"), QStringLiteral("Tags: a, b, c"),
          QStringLiteral("a\n\nb\n\nc")}},
    };
    for (const auto& c : cases) EXPECT_EQ(tagChip(&c.tags), c.chip) << c.chip.accessibleName.toStdString();
    const std::vector<Git::Tag> empty;
    EXPECT_FALSE(tagChip(&empty));
    EXPECT_FALSE(tagChip(nullptr));
}

TEST(GraphRowCells, MergeTitlesNameBothBranchesWithoutQuotes) {
    struct Case {
        std::string subject;
        std::vector<std::string> parents;
        std::optional<std::string> branchLabel;
        QString text;
        bool styled;
    };
    const Case cases[] = {
        {"Merge remote-tracking branch 'origin/fix' into main", {"p", "q"}, std::nullopt,
         QStringLiteral("Merge remote-tracking branch origin/fix into main"), true},
        {"Merge branch 'topic' into release", {"p", "q"}, "main",
         QStringLiteral("Merge branch topic into release"), true},
        // git names no destination for a merge into the main branch: the row's branch does.
        {"Merge branch 'topic'", {"p", "q"}, "main", QStringLiteral("Merge branch topic into main"),
         true},
        // Without a destination the subject is shown as it is.
        {"Merge branch 'topic'", {"p", "q"}, std::nullopt, QStringLiteral("Merge branch 'topic'"),
         false},
        {"Merge branch 'topic' into main", {"p"}, "main",
         QStringLiteral("Merge branch 'topic' into main"), false},  // one parent: no merge
        {"Fix the build", {"p"}, "main", QStringLiteral("Fix the build"), false},
        {"", {"p"}, "main", QStringLiteral("(No subject)"), false},
    };
    for (const auto& c : cases) {
        auto r = row("c", c.subject);
        r.commit.parents = c.parents;
        r.branchLabel = c.branchLabel;
        const auto shown = title(r);
        EXPECT_EQ(shown.text, c.text) << c.subject;
        EXPECT_EQ(shown.styled.has_value(), c.styled) << c.subject;
    }

    auto merge = row("c", "Merge remote-tracking branch 'origin/fix' into main");
    merge.commit.parents = {"p", "q"};
    const StyledText runs{
        {.text = QStringLiteral("Merge remote-tracking branch ")},
        {.text = QStringLiteral("origin/fix"), .weight = QFont::DemiBold},
        {.text = QStringLiteral(" into "), .caption = true, .secondary = true},
        {.text = QStringLiteral("main"), .weight = QFont::DemiBold},
    };
    EXPECT_EQ(title(merge).styled, runs);
}

TEST(GraphRowCells, NoteLinesAndTheirTooltips) {
    using namespace std::chrono;
    const CommitGraph::BranchNote created{"topic", " created from ", "main",
                                          sys_days(2024y / September / 5) + hours(14) + minutes(30),
                                          "Created"};
    const auto line = noteLine(created);
    EXPECT_EQ(line.tooltip, QStringLiteral("topic created from main\nCreated · 05-Sep-24 14:30"));
    ASSERT_EQ(line.runs.size(), 3u);
    EXPECT_EQ(line.runs[0].weight, QFont::DemiBold);
    EXPECT_EQ(line.runs[1].text, QStringLiteral(" created from "));
    EXPECT_FALSE(line.runs[1].weight);
    EXPECT_EQ(line.runs[2].weight, QFont::DemiBold);

    const CommitGraph::BranchNote undated{"topic", " created", "", std::nullopt, "Created"};
    EXPECT_EQ(noteLine(undated).tooltip, QStringLiteral("topic created\nCreated · Date unavailable"));
}

TEST(GraphRowCells, ForkPointOnlyWhereNothingElseExplainsTheFork) {
    auto fork = row("c");
    fork.incomingLanes = {{0, 0}, {1, 1}};
    EXPECT_TRUE(showsForkPoint(fork));
    auto created = fork;
    created.branchCreations = creations(1);
    EXPECT_FALSE(showsForkPoint(created));
    auto event = fork;
    event.forkEvents = {{.kind = CommitGraph::ForkEvent::Kind::merge, .name = "m", .source = "s"}};
    EXPECT_FALSE(showsForkPoint(event));
    auto single = row("c");
    single.incomingLanes = {{0, 0}};
    EXPECT_FALSE(showsForkPoint(single));
}

// Names show their controls as escapes in every cell; a tag's annotation
// keeps its lines.
TEST(GraphRowCells, NamesShowTheirControlsAsEscapes) {
    const std::string bidi = "bidi\u202Eevil", nel = "nel\u0085line";
    const QString shownBidi = QStringLiteral("bidi\\u202Eevil");
    const QString shownNel = QStringLiteral("nel\\u0085line");

    auto tip = row("c", "Fix \u202Eit");
    tip.localTips = {bidi, nel};
    tip.branchLabel = bidi;
    tip.branchTips = {bidi};
    const auto cell = branchCell(tip);
    EXPECT_EQ(cell.name, shownBidi);
    EXPECT_EQ(cell.others, QStringList{shownNel});
    EXPECT_EQ(cell.accessibleName, shownBidi + QStringLiteral(", ") + shownNel);
    EXPECT_EQ(title(tip).text, QStringLiteral("Fix \\u202Eit"));
    EXPECT_EQ(historySections(tip, nullptr).front().items, QStringList{shownBidi});

    const std::vector<Git::Tag> tags{tag("v1\u200F", "Line one\nLine two")};
    EXPECT_EQ(tagChip(&tags)->name, QStringLiteral("v1\\u200F"));
    EXPECT_EQ(tagChip(&tags)->tooltip, QStringLiteral("v1\\u200F\nLine one\nLine two"));

    auto merge = row("m", "Merge branch '" + bidi + "' into main");
    merge.commit.parents = {"p", "q"};
    EXPECT_EQ(title(merge).text, QStringLiteral("Merge branch ") + shownBidi + QStringLiteral(" into main"));

    const CommitGraph::BranchNote note{bidi, " created from ", nel, std::nullopt, "Created"};
    const auto line = noteLine(note);
    EXPECT_EQ(line.runs.front().text, shownBidi);
    EXPECT_EQ(line.runs.back().text, shownNel);
    EXPECT_TRUE(line.tooltip.startsWith(shownBidi + QStringLiteral(" created from ") + shownNel));
}

// A subject shows as git's messages do: its controls as escapes, its tabs and
// backslashes as they are. A merge whose branch the title cannot name (NEL is
// white space to the parser) keeps git's subject, escaped.
TEST(GraphRowCells, SubjectsShowTheirControlsAsEscapes) {
    const auto merge = [](const std::string& subject) {
        auto merged = row("m", subject);
        merged.commit.parents = {"p", "q"};
        return merged;
    };
    const struct {
        CommitGraph::Row row;
        QString title;
    } cases[] = {
        {row("c", "Fix \u202Eit"), QStringLiteral("Fix \\u202Eit")},
        {row("c", "Colour \x1B[31mred\x1B[0m\tC:\\dir"),
         QStringLiteral("Colour \\x1B[31mred\\x1B[0m\tC:\\dir")},
        {merge("Merge branch 'nel\u0085line' into bidi\u202Eevil"),
         QStringLiteral("Merge branch 'nel\\u0085line' into bidi\\u202Eevil")},
        {merge("Merge branch 'bidi\u202Eevil' into main"),
         QStringLiteral("Merge branch bidi\\u202Eevil into main")},
    };
    for (const auto& c : cases) EXPECT_EQ(title(c.row).text.toStdString(), c.title.toStdString());
    const std::vector<Git::Tag> tags{tag("v1", "Line \u202Eone\nLine\ttwo")};
    EXPECT_EQ(tagChip(&tags)->tooltip, QStringLiteral("v1\nLine \\u202Eone\nLine\ttwo"));
}

TEST(GraphRowCells, HistorySectionsInOrderWithoutEmptyOnes) {
    EXPECT_TRUE(historySections(row("c"), nullptr).isEmpty());

    auto full = row("c");
    full.branchTips = {"main", "origin/main"};
    full.branchNames = {"main"};
    full.mergedBranchNames = {"old"};
    full.forkEvents = {
        {.kind = CommitGraph::ForkEvent::Kind::merge, .name = "main", .source = "topic"},
        {.kind = CommitGraph::ForkEvent::Kind::branch, .name = "f", .source = "main"},
        {.kind = CommitGraph::ForkEvent::Kind::merge, .name = "dev"},  // no source: left out
    };
    full.commit.refs = "HEAD -> main, tag: v1";
    const std::vector<Git::Tag> tags{tag("v1"), tag("v1.0")};
    const QList<TooltipSection> expected{
        {QStringLiteral("Tags"), {QStringLiteral("v1"), QStringLiteral("v1.0")}},
        {QStringLiteral("Branch tips"), {QStringLiteral("main"), QStringLiteral("origin/main")}},
        {QStringLiteral("First-parent history"), {QStringLiteral("main")}},
        {QStringLiteral("Inferred from merge messages"), {QStringLiteral("old")}},
        {QStringLiteral("Later merges"), {QStringLiteral("topic later merged into main")}},
        {QStringLiteral("References"), {QStringLiteral("HEAD -> main, tag: v1")}},
    };
    EXPECT_EQ(historySections(full, &tags), expected);

    auto some = row("c");
    some.branchNames = {"main"};
    EXPECT_EQ(historySections(some, nullptr),
              (QList<TooltipSection>{{QStringLiteral("First-parent history"), {QStringLiteral("main")}}}));
}

}  // namespace
