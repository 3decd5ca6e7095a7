/*
 * Checks the help guide's content against a fixed table, and its search against a set of
 * parameterised queries. `expectedGuide` lists each topic with its icon and each section with its
 * example name. The helpers turn the guide's variant examples and Qt strings into plain
 * `std::string` values that gmock can compare and print. Two tests check structure, order, counts
 * and uniqueness over the whole guide, and two pin the exact wording of chosen section bodies. The
 * `HelpSearch` suite runs `helpMatches` on each `SearchCase` and compares the returned topic
 * titles in order.
 */
#include <gmock/gmock.h>

#include <QKeySequence>
#include <map>
#include <set>

#include "ui/help/HelpGuide.h"

namespace {

using testing::ElementsAreArray;

// One section as the tests compare it: its title, and the flattened example name produced by
// `exampleName`.
struct SectionEntry {
    std::string title;
    std::string example;  // "" for none, "history:linear" for a history shape

    // The defaulted equality compares both fields, so `ElementsAreArray` fails when either the
    // title or the example differs.
    friend bool operator==(const SectionEntry&, const SectionEntry&) = default;
};

// gmock finds this overload by argument-dependent lookup and uses it in failure messages. An empty
// example prints as a dash, so "no example" is visible rather than blank.
void PrintTo(const SectionEntry& entry, std::ostream* out) {
    *out << '"' << entry.title << "\" " << (entry.example.empty() ? "—" : entry.example);
}

// One expected topic: its title, the icon string compared directly with `HelpTopic::icon`, and its
// sections in display order.
struct TopicEntry {
    std::string title;
    std::string icon;
    std::vector<SectionEntry> sections;
};

// The guide as a reader sees it: topics with their symbols, sections with their examples.
const std::vector<TopicEntry> expectedGuide{
    {"Start here", "rectangle.split.3x1",
     {{"Find your way around", "workspace"}, {"Publish your first edit", "commitFlow"},
      {"Resize the workspace", ""}, {"Search this guide", ""}}},
    {"Open, create and remove repositories", "folder",
     {{"Open a working folder", "repositories"}, {"Clone a repository", ""},
      {"Create a repository", "initialBranch"}, {"Make the first commit", ""},
      {"Find a repository", "repoSearch"}, {"Remove a list entry", ""}}},
    {"Badges, refresh and fetch", "arrow.up.circle",
     {{"Read repository counts", "badges"}, {"Read a branch badge", "branchBadges"},
      {"Refresh or fetch", "fetchMenu"}}},
    {"Browse, create and rename branches", "arrow.triangle.branch",
     {{"Read the tree", "branches"}, {"Inspect or switch", "branchGestures"}, {"Create a branch", ""},
      {"Delete a branch", ""}, {"Compare and merge branches", "compareBranches"},
      {"Merge from the branch tree", "compareBranches"}, {"Drag a branch onto its destination", ""},
      {"Resolve merge conflicts", ""}, {"Rename a tracked branch", "rename"}, {"When a rename stops", ""}}},
    {"Read the graph and inspect a commit", "point.topleft.down.to.point.bottomright.curvepath",
     {{"Compare forks and merges", "graph"}, {"Follow a lane", "history:linear"},
      {"Spot a fork", "history:fork"}, {"Spot a merge", "history:merge"},
      {"Read creation notes", "creationNotes"}, {"Inspect branch history", "historyTooltip"},
      {"Copy a commit ID", "copyID"}, {"Search history", "historySearch"},
      {"Follow a file across renames", "renamedFile"}, {"Explore older changes", ""}}},
    {"Stage files and commit", "checklist",
     {{"Choose the version to review", "versions"}, {"Stage changes", "staging"}, {"Unstage a file", ""},
      {"Write the commit", "message"}, {"When Commit is disabled", ""}}},
    {"Compare files and navigate changes", "rectangle.split.2x1",
     {{"Read a unified diff", "patch"}, {"Align the whole file", "comparison"},
      {"Stage individual lines", ""}, {"Jump between changes", ""},
      {"Compare working versions", "versions"}, {"Inspect committed files", ""}}},
    {"Undo, redo and revert a commit", "arrow.uturn.backward",
     {{"Revert a published commit", ""}, {"Undo the tip", "undo"}, {"Check eligibility", ""},
      {"Restore the commit", "restore"}}},
    {"Pull and push", "arrow.up.arrow.down",
     {{"Pull the tracked branch", "sync"}, {"Fetch all remotes", "fetchMenu"},
      {"Check the push destination", "upstream"}, {"When Push is enabled", ""},
      {"Handle a rejected push", ""}}},
    {"Set up first push and GitHub access", "network",
     {{"Choose a destination", "publication"}, {"Choose a repository", "destinations"},
      {"Set the branch name", "firstRename"}, {"Sign in to GitHub", ""}, {"Check permissions", ""},
      {"Resume an interrupted push", ""}}},
    {"Save, apply, pop and delete stashes", "tray.and.arrow.down",
     {{"Save unfinished work", "stashSave"}, {"Preview and apply", "stashApply"},
      {"Pop a stash", "stashes"}, {"Handle conflicts", "stashConflict"}, {"Delete a stash", ""}}},
    {"Create, inspect and publish tags", "tag",
     {{"Mark a release", "tagBadge"}, {"Name the tag", "tagForm"}, {"Add an annotation", "annotation"},
      {"Publish a tag", "tags"}, {"Delete a local tag", ""}}},
};

// Flattens an optional `HelpExample` into one string so that sections compare as plain text. No
// example gives "". A `HistoryExample` gives "history:" plus its shape's name, and any other
// alternative is read as a `PlainExample` and gives that example's name.
std::string exampleName(const std::optional<HelpExample>& example) {
    if (!example) return {};
    if (const auto* history = std::get_if<HistoryExample>(&*example)) return "history:" + name(history->shape);
    return name(std::get<PlainExample>(*example));
}

// Linear search over every topic's sections, returning the first section whose title matches. An
// unknown title throws, so a renamed section fails the calling test loudly instead of yielding a
// default body. The uniqueness test below makes "first" the only match.
const HelpSection& section(const std::string& title) {
    for (const auto& topic : helpTopics())
        for (const auto& section : topic.sections)
            if (section.title.toStdString() == title) return section;
    throw std::runtime_error("no section " + title);
}

// Converts the topic pointers returned by `helpMatches` into titles, keeping their order, so
// search results compare against plain string lists.
std::vector<std::string> matchTitles(const QString& query) {
    std::vector<std::string> titles;
    for (const HelpTopic* topic : helpMatches(query)) titles.push_back(topic->title.toStdString());
    return titles;
}

// Every expected topic title in guide order. Blank queries are expected to return exactly this
// list.
std::vector<std::string> allTitles() {
    std::vector<std::string> titles;
    for (const auto& topic : expectedGuide) titles.push_back(topic.title);
    return titles;
}

}  // namespace

// Walks the real guide and the expected table side by side, checking each topic's title, icon, and
// full section list with example names.
TEST(HelpGuide, HoldsTheTopicsSectionsAndExamplesInOrder) {
    const auto& topics = helpTopics();
    // An assert rather than an expect: the loop indexes both vectors by the same `i`, so a size
    // mismatch must stop the test before it reads past the shorter one.
    ASSERT_EQ(topics.size(), expectedGuide.size());
    for (std::size_t i = 0; i < topics.size(); ++i) {
        // Labels any failure inside this iteration with the expected topic title, so a mismatch
        // points at the topic it came from.
        SCOPED_TRACE(expectedGuide[i].title);
        EXPECT_EQ(topics[i].title.toStdString(), expectedGuide[i].title);
        EXPECT_EQ(topics[i].icon, expectedGuide[i].icon);
        std::vector<SectionEntry> sections;
        // Rebuilds each section as a `SectionEntry`, so the whole topic is compared in one
        // `ElementsAreArray` call that reports missing, extra, or reordered sections together.
        for (const auto& section : topics[i].sections)
            sections.push_back({section.title.toStdString(), exampleName(section.example)});
        EXPECT_THAT(sections, ElementsAreArray(expectedGuide[i].sections));
    }
}

// Guide-wide rules. Every title is unique, and every body is non-empty and on one line. Every
// plain example is used at least once, and every history shape exactly once.
TEST(HelpGuide, UsesEveryExampleAndShapeAndEveryTitleOnce) {
    // A multiset, so examples shared between sections (for instance "versions" or "fetchMenu") are
    // counted each time they appear.
    std::multiset<std::string> used;
    // A single set holds both topic and section titles, so a section may not reuse a topic's title
    // either.
    std::set<QString> titles;
    int sections = 0;
    for (const auto& topic : helpTopics()) {
        // `insert(...).second` is false when the title is already present, which marks the
        // duplicate. The streamed title names it in the failure.
        EXPECT_TRUE(titles.insert(topic.title).second) << topic.title.toStdString();
        for (const auto& section : topic.sections) {
            ++sections;
            EXPECT_TRUE(titles.insert(section.title).second) << section.title.toStdString();
            EXPECT_FALSE(section.body.isEmpty()) << section.title.toStdString();
            EXPECT_FALSE(section.body.contains(QLatin1Char('\n'))) << section.title.toStdString();
            // Only sections that have an example add to `used`. The 69 sections against 44 uses
            // leaves the other sections without one.
            if (section.example) used.insert(exampleName(section.example));
        }
    }
    // Both totals match the expected table above: 69 sections across the 12 topics, 44 of which
    // carry an example, duplicates included.
    EXPECT_EQ(sections, 69);
    EXPECT_EQ(used.size(), 44u);
    // At least once, because a plain example may illustrate several sections.
    for (const PlainExample example : allPlainExamples) EXPECT_GE(used.count(name(example)), 1u) << name(example);
    // Exactly once, because each history shape belongs to a single section.
    for (const HistoryShape shape : allHistoryShapes) EXPECT_EQ(used.count("history:" + name(shape)), 1u);
}

// The wording these sections must keep, with this platform's keys where they name one.
TEST(HelpGuide, KeepsTheAuthoritativeBodiesWordForWord) {
    // The find shortcut as this platform writes it in native text. Qt maps `CTRL` to Command on
    // macOS, so the expected body changes with the build platform.
    const QString find = QKeySequence(Qt::CTRL | Qt::Key_F).toString(QKeySequence::NativeText);
#ifdef Q_OS_MACOS
    // The modifier used to add separate rows to a selection. It is substituted into the "Stage
    // individual lines" body below.
    const QString addingClick = QStringLiteral("Command-click");
#else
    const QString addingClick = QStringLiteral("Ctrl-click");
#endif
    // Section titles mapped to their bodies word for word. Bodies that name a key use `%1` and
    // `arg`, so the expectation follows the platform.
    const std::map<std::string, QString> quoted{
        {"Search this guide", QStringLiteral("Use the topic list to explore this guide. Searching matches words in both topic titles and their explanations.")},
        {"Create a repository", QStringLiteral("To initialise a folder, choose + → Create Repository or File → Create Repository. Select an existing folder or create one in the folder chooser. Under Initial branch, select main or master, or type another valid branch name. Your last choice becomes the suggestion next time.")},
        {"Read repository counts", QStringLiteral("An orange count beside a repository shows how many files have uncommitted changes. The blue up-arrow count shows distinct commits reachable from local branches that are absent from the locally known remote branches. Hover over the repository to see its path and counts.")},
        {"Inspect or switch", QStringLiteral("Single-click a branch to inspect its tip in the graph. Double-click to switch the working folder to that branch. Double-clicking a remote branch uses a corresponding local tracking branch or creates one when needed. If several local branches track it, choose the intended local branch.")},
        {"Create a branch", QStringLiteral("Click Branch in the toolbar, enter a name such as feature/search and choose Create and switch. The new branch starts at the current checked-out commit, even if you have highlighted an older row in the graph. Make the first commit before creating a branch in an empty repository.")},
        {"Delete a branch", QStringLiteral("Right-click the branch under Local or under its remote and choose Delete Branch. The confirmation names the branch and where it will be deleted. Local deletion keeps the remote copy. Remote deletion removes the branch from the server for everyone and keeps local copies. Switch away from a checked-out branch before deleting it. If a local branch has unmerged work, review its commits before allowing deletion. Fetch and review again if a remote branch has moved.")},
        {"Drag a branch onto its destination", QStringLiteral("Drag Test onto master to merge Test into master. The highlighted drop target receives the changes. Dropping runs the merge immediately when the branches merge cleanly. A branch merge with incoming commits adds a merge commit to the graph, even when the destination could fast-forward. Tarnwick switches to the destination if needed. To review the changes first, use Compare with instead. The result is local until you push.")},
        {"Rename a tracked branch", QStringLiteral("To rename, right-click the local branch, choose Rename Branch, enter the complete new name and click Rename. For example, enter feature/find to keep the branch in the feature folder. A branch with no remote upstream is renamed locally. For a tracked branch, Tarnwick also renames its upstream and updates local tracking. Unpublished commits stay local.")},
        {"When a rename stops", QStringLiteral("A tracked rename needs access to the remote. A name collision, a protected branch, a changed remote tip or insufficient permission can prevent it. If Tarnwick reports that the remote rename succeeded but local updates were incomplete, fetch and inspect both names before retrying.")},
        {"Spot a fork", QStringLiteral("Find the commit where two histories share a starting point, then trace each path upwards.")},
        {"Read creation notes", QStringLiteral("Turn on Branch events in the bottom toolbar to display branch creations and renames between rows. Rename notes show the previous and new names at the commit where the rename occurred. Hover over a note to see its name and date. A note without “from” means Tarnwick could not identify a source branch. It does not establish that the branch came from main or master.")},
        {"Search history", QStringLiteral("Click the magnifying glass in the graph toolbar or press %1. Choose Message to search commit subjects and descriptions, Author for a name or email, Commit ID for a hexadecimal prefix of at least four characters, or File path for part of a path. Results cover the repository’s branches. Select a result and choose Show in graph to inspect its commit.").arg(find)},
        {"When Commit is disabled", QStringLiteral("Commit requires at least one staged change and a nonblank message. Unresolved conflicts, a status error or an operation in progress can also disable it. Resolve conflicted files in your editor, review the result and stage the resolved versions.")},
        {"Stage individual lines", QStringLiteral("Open an unstaged text file in Side by Side. Hover over a changed line and click the green + in the gutter to stage it. For a replacement, this stages the before-and-after pair. To stage several changes together, click a changed row, then Shift-click for a range or %1 for separate rows. Choose Stage selected to apply them together. The working file keeps all your edits.").arg(addingClick)},
        {"Compare working versions", QStringLiteral("For a staged file, Before is the last commit and After is the staged version. For an unstaged edit, Before is the staged version and After is the working file. An untracked file starts with an empty Before side. A deletion ends with an empty After side.")},
        {"Inspect committed files", QStringLiteral("For a committed file, the comparison uses its parent and the selected commit. A conflict preview compares your side, when available, with the working file. Side by Side supports UTF-8 text. A file can still be staged and committed when a text preview is unavailable.")},
        {"Check eligibility", QStringLiteral("Undo is available for a commit with exactly one parent that is absent from the known remote branches. The first commit, merge commits and commits known to be published are ineligible. Fetch first if someone else may have published the commit.")},
        {"Restore the commit", QStringLiteral("Redo restores the commit removed by Tarnwick’s Undo while the branch and its tip still match the saved undo point. Creating a replacement commit moves the tip. The redo record belongs to the running session.")},
        {"Pull the tracked branch", QStringLiteral("Pull updates the checked-out branch from its upstream. It uses a fast-forward, which moves your branch directly to the newer remote tip. You need a tracked branch. If both histories have new commits, Pull stops so you can decide how to reconcile them.")},
        {"When Push is enabled", QStringLiteral("Push becomes available when the current branch has outgoing commits or its name needs publishing. Uncommitted files alone do not enable it. If publishing is needed and there is one remote, Tarnwick uses it. With several candidate remotes you can choose the destination. With none, Set up first push opens.")},
        {"Set the branch name", QStringLiteral("Check Main branch name before continuing. It starts with your current branch name. Entering a different name renames the local branch before the push. Tarnwick adds the destination as origin and sets the upstream when the push succeeds.")},
        {"Save unfinished work", QStringLiteral("Click Stash to set aside staged edits, unstaged edits and untracked files. Use it when you need to switch tasks before making a commit. Stash requires an existing commit, changes to save and no unresolved conflicts. Ignored files are excluded.")},
        {"Pop a stash", QStringLiteral("Pop restores the selected changes and removes the stash on success. Hover over a stash row for its Pop icon, or select the row and use Pop below the list. In the toolbar, Pop immediately uses the only stash. With several stashes it opens a chooser showing their descriptions and identifying details.")},
        {"Name the tag", QStringLiteral("Right-click the desired graph row and choose Create Tag. Check the short commit ID and subject in the dialog. Enter a unique tag name such as v1.4. Put a phrase such as “Version 1.4 released” in Annotation. Spaces are invalid in the tag name.")},
        {"Publish a tag", QStringLiteral("To publish a tag, hover over it in Tags and click the push icon. Choose a remote if prompted. A remote already known to have that exact tag is excluded from the choices. When every configured remote has it, the push action disappears.")},
    };
    // Each check is tagged with its section title, and `section` throws if a title has gone from
    // the guide.
    for (const auto& [title, body] : quoted) EXPECT_EQ(section(title).body, body) << title;
}

// Tags made here are always annotated: the guide must not promise a lightweight one.
TEST(HelpGuide, DescribesTagsAsThisBuildMakesThem) {
    // Read through `section`, so the test throws if "Add an annotation" is renamed or removed.
    const QString body = section("Add an annotation").body;
    EXPECT_FALSE(body.contains(QStringLiteral("lightweight"), Qt::CaseInsensitive));
    // A required phrase rather than a full body, so the rest of the section's wording can change
    // freely.
    EXPECT_TRUE(body.contains(QStringLiteral("blank Annotation stores the tag name")));
}

// One search scenario. `name` is used both as the gtest suffix and as the printed form, and
// `topics` holds the expected matching topic titles in guide order.
struct SearchCase {
    const char* name;
    QString query;
    std::vector<std::string> topics;
};

// Prints only the case name, since `QString` and the expected list would make parameter dumps
// unreadable.
void PrintTo(const SearchCase& search, std::ostream* out) { *out << search.name; }

// An empty parameterised fixture. Each test reads its query and expectation through `GetParam`.
class HelpSearch : public testing::TestWithParam<SearchCase> {};

// Order matters: `ElementsAreArray` requires the matches in the same order as the expected titles,
// which follow guide order.
TEST_P(HelpSearch, ListsTheTopicsHoldingEveryWord) {
    EXPECT_THAT(matchTitles(GetParam().query), ElementsAreArray(GetParam().topics));
}

// Shared by the three case-variant queries, which must all find the same topics.
const std::vector<std::string> stashTopics{"Start here", "Read the graph and inspect a commit",
                                           "Save, apply, pop and delete stashes"};

// The cases show search is case-insensitive, and splits on any white space, including tab, newline
// and no-break space. Each word may match inside a longer word, and may be found in a different
// section of the same topic. Every word must match, so one unknown word empties the result. A
// blank or null query lists every topic, and icon names such as "checklist" are not searched. The
// lambda names each instantiation after `SearchCase::name`.
INSTANTIATE_TEST_SUITE_P(
    Cases, HelpSearch,
    testing::Values(
        SearchCase{"lowerCase", QStringLiteral("stash"), stashTopics},
        SearchCase{"capitals", QStringLiteral("STASH"), stashTopics},
        SearchCase{"mixedCase", QStringLiteral("sTaSh"), stashTopics},
        SearchCase{"twoWords", QStringLiteral("stashes apply"), {"Save, apply, pop and delete stashes"}},
        SearchCase{"wordsInAnyOrderAndAnyWhiteSpace", QStringLiteral("\tapply\u00a0\n stashes "),
                   {"Save, apply, pop and delete stashes"}},
        SearchCase{"partOfALongerWord", QStringLiteral("resol"),
                   {"Browse, create and rename branches", "Stage files and commit",
                    "Save, apply, pop and delete stashes"}},
        // Found in a section's title in one topic and in another section's body.
        SearchCase{"wordsInDifferentSections", QStringLiteral("eligibility redo"),
                   {"Undo, redo and revert a commit"}},
        SearchCase{"onlySpaces", QStringLiteral("   "), allTitles()},
        SearchCase{"empty", QString(), allTitles()},
        SearchCase{"symbolNameOnly", QStringLiteral("checklist"), {}},
        SearchCase{"nothing", QStringLiteral("stash zebra"), {}}),
    [](const testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.name); });
