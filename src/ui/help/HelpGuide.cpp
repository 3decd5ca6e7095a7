/*
 * Holds the guide's whole content and its search. makeTopics writes every topic as a title, a
 * symbol string and sections made of a heading, an optional illustration and a body, splicing in
 * shortcut and click names as the running platform writes them. helpTopics builds that list once
 * and serves it by reference for the rest of the run. helpMatches splits a query into
 * whitespace-separated words, lowers them and each topic's joined text with the default locale,
 * and keeps the topics that contain every word, as pointers into the shared list. The two name
 * functions spell each illustration enumerator as a std::string.
 */
#include "ui/help/HelpGuide.h"

#include <QKeySequence>
#include <QLocale>

namespace {

// A shortcut as this platform writes it: "Ctrl+O" here, "⌘O" on macOS.
QString keys(QKeyCombination combination) {
    // NativeText gives the platform's own key names and symbols, so the same combination reads
    // differently per system; the text is fixed into the topics when they are first built.
    return QKeySequence(combination).toString(QKeySequence::NativeText);
}

// The click that adds single rows to a selection.
QString addingClick() {
#ifdef Q_OS_MACOS
    // Chosen at compile time; the result fills the %1 of the "Stage individual lines" body.
    return QStringLiteral("Command-click");
#else
    return QStringLiteral("Ctrl-click");
#endif
}

using E = PlainExample;

// Wraps a shape in a HistoryExample so the history sections can name their illustration just as
// other sections name a PlainExample.
HistoryExample history(HistoryShape shape) { return {shape}; }

// Builds every topic in display order, and helpMatches keeps this order in its results. A
// HelpTopic takes a title, a symbol string and its sections; a HelpSection takes a title,
// optionally an illustration (a PlainExample or a HistoryExample) and then its body. One
// illustration may serve several sections, as compareBranches, versions and fetchMenu do.
std::vector<HelpTopic> makeTopics() {
    // Qt::CTRL stands for the Command key on macOS, so these shortcuts read as Command
    // combinations there and as Ctrl combinations elsewhere.
    const QString open = keys(Qt::CTRL | Qt::Key_O);
    const QString refresh = keys(Qt::CTRL | Qt::Key_R);
    const QString search = keys(Qt::CTRL | Qt::Key_F);
    // Each .arg below fills the single %1 of its body with one of the strings above: open goes to
    // "Open a working folder", refresh to "Refresh or fetch", search to "Search history", and
    // addingClick() to "Stage individual lines".
    return {
        HelpTopic(
            QStringLiteral("Start here"), "rectangle.split.3x1",
            HelpSection(QStringLiteral("Find your way around"), E::workspace,
                        QStringLiteral("The main window reads from left to right: choose a repository, browse its branches, stashes or tags, then select a commit in the graph. The right column shows the details of what you selected; its × returns it to Uncommitted Changes.")),
            HelpSection(QStringLiteral("Publish your first edit"), E::commitFlow,
                        QStringLiteral("Open the repository, select the changed file and review its changes. Choose Stage File when you hover over the file, enter a message and click Commit. Then click Push to send the commit to the remote.")),
            HelpSection(QStringLiteral("Resize the workspace"),
                        QStringLiteral("Drag the vertical dividers between the panels, or the dividers in the graph’s header, to change their widths. Tarnwick remembers the widths you prefer. Hover over a clipped name to read it in full.")),
            HelpSection(QStringLiteral("Search this guide"),
                        QStringLiteral("Use the topic list to explore this guide. Searching matches words in both topic titles and their explanations."))),
        HelpTopic(
            QStringLiteral("Open, create and remove repositories"), "folder",
            HelpSection(QStringLiteral("Open a working folder"), E::repositories,
                        QStringLiteral("Click + above the repository list and choose Open Existing Repository…, or choose File → Open Repository… (%1). If you choose a subfolder of a repository, Tarnwick opens the repository’s working root.").arg(open)),
            HelpSection(QStringLiteral("Clone a repository"),
                        QStringLiteral("Click + and choose Clone Repository…, or choose it in the File menu. For GitHub, click the arrow beside Repository to browse and filter your account’s repositories (click one, or use the arrow keys and Return), or enter owner/repository, a repository link or the bare name of one of the signed-in account’s repositories. Use Remote URL for other hosts and for SSH addresses. Choose a parent folder and edit the suggested folder name if you wish. The clone opens on the remote’s default branch, joins the repository list and names its remote origin.")),
            HelpSection(QStringLiteral("Create a repository"), E::initialBranch,
                        QStringLiteral("To initialise a folder, choose + → Create Repository or File → Create Repository. Select an existing folder or create one in the folder chooser. Under Initial branch, select main or master, or type another valid branch name. Your last choice becomes the suggestion next time.")),
            HelpSection(QStringLiteral("Make the first commit"),
                        QStringLiteral("A new repository starts with an empty history. The files that git can track appear under Unstaged, and the first commit fills the graph. If the folder already holds a repository, Tarnwick simply opens it.")),
            HelpSection(QStringLiteral("Find a repository"), E::repoSearch,
                        QStringLiteral("The repository list is sorted alphabetically. Type part of a name in Find a repository to filter it. Tarnwick remembers the list and the last active repository between launches.")),
            HelpSection(QStringLiteral("Remove a list entry"),
                        QStringLiteral("Choose Remove from List in a repository’s context menu to forget the entry. Only the entry goes: the folder, its history and its remote stay as they are. Opening the folder again brings the entry back."))),
        HelpTopic(
            QStringLiteral("Badges, refresh and fetch"), "arrow.up.circle",
            HelpSection(QStringLiteral("Read repository counts"), E::badges,
                        QStringLiteral("An orange count beside a repository shows how many files have uncommitted changes. The blue up-arrow count shows distinct commits reachable from local branches that are absent from the locally known remote branches. Hover over the repository to see its path and counts.")),
            HelpSection(QStringLiteral("Read a branch badge"), E::branchBadges,
                        QStringLiteral("In the branch tree, an up arrow on its own means the branch name still needs publishing, even when its tip is already on the server under another name. A number beside the arrow counts the outgoing commits. Hover over the badge to see the comparison.")),
            HelpSection(QStringLiteral("Refresh or fetch"), E::fetchMenu,
                        QStringLiteral("Refresh Repository (%1), also the circular arrow under the graph, reads the local repository again. Fetch all remotes, under the chevron beside Pull, updates the remote-tracking information and leaves your checked-out files as they are.").arg(refresh))),
        HelpTopic(
            QStringLiteral("Browse, create and rename branches"), "arrow.triangle.branch",
            HelpSection(QStringLiteral("Read the tree"), E::branches,
                        QStringLiteral("Branches lists Local and then each remote. Names with slashes appear in folders, so feature/test shows as test inside feature. A checkmark marks the checked-out branch.")),
            HelpSection(QStringLiteral("Inspect or switch"), E::branchGestures,
                        QStringLiteral("Single-click a branch to inspect its tip in the graph. Double-click to switch the working folder to that branch. Double-clicking a remote branch uses a corresponding local tracking branch or creates one when needed. If several local branches track it, choose the intended local branch.")),
            HelpSection(QStringLiteral("Create a branch"),
                        QStringLiteral("Click Branch in the toolbar, enter a name such as feature/search and choose Create and switch. The new branch starts at the current checked-out commit, even if you have highlighted an older row in the graph. Make the first commit before creating a branch in an empty repository.")),
            HelpSection(QStringLiteral("Delete a branch"),
                        QStringLiteral("Right-click the branch under Local or under its remote and choose Delete Branch. The confirmation names the branch and where it will be deleted. Local deletion keeps the remote copy. Remote deletion removes the branch from the server for everyone and keeps local copies. Switch away from a checked-out branch before deleting it. If a local branch has unmerged work, review its commits before allowing deletion. Fetch and review again if a remote branch has moved.")),
            HelpSection(QStringLiteral("Compare and merge branches"), E::compareBranches,
                        QStringLiteral("Check out the branch that should receive the changes. Right-click the incoming local or remote-tracking branch and choose Compare with the checked-out branch. Review the incoming commits and the files changed since the common ancestor. Fetch first to compare with the latest remote history.")),
            HelpSection(QStringLiteral("Merge from the branch tree"), E::compareBranches,
                        QStringLiteral("Choose Merge into ‘master’ in the incoming branch’s menu, or select Test and choose Merge Test in master’s menu. With several local branches and no selected source, the merge submenu offers them all.")),
            HelpSection(QStringLiteral("Drag a branch onto its destination"),
                        QStringLiteral("Drag Test onto master to merge Test into master. The highlighted drop target receives the changes. Dropping runs the merge immediately when the branches merge cleanly. A branch merge with incoming commits adds a merge commit to the graph, even when the destination could fast-forward. Tarnwick switches to the destination if needed. To review the changes first, use Compare with instead. The result is local until you push.")),
            HelpSection(QStringLiteral("Resolve merge conflicts"),
                        QStringLiteral("A direct merge that meets conflicts opens the resolver, and a comparison offers Resolve conflicts. For each file, choose a whole version, accept a deletion, or edit the merged text, remove the conflict markers and choose Use edited result. Choose Finish merge once every file is resolved; Abort merge undoes the merge together with its resolutions.")),
            HelpSection(QStringLiteral("Rename a tracked branch"), E::rename,
                        QStringLiteral("To rename, right-click the local branch, choose Rename Branch, enter the complete new name and click Rename. For example, enter feature/find to keep the branch in the feature folder. A branch with no remote upstream is renamed locally. For a tracked branch, Tarnwick also renames its upstream and updates local tracking. Unpublished commits stay local.")),
            HelpSection(QStringLiteral("When a rename stops"),
                        QStringLiteral("A tracked rename needs access to the remote. A name collision, a protected branch, a changed remote tip or insufficient permission can prevent it. If Tarnwick reports that the remote rename succeeded but local updates were incomplete, fetch and inspect both names before retrying."))),
        HelpTopic(
            QStringLiteral("Read the graph and inspect a commit"),
            "point.topleft.down.to.point.bottomright.curvepath",
            HelpSection(QStringLiteral("Compare forks and merges"), E::graph,
                        QStringLiteral("The Example menu of the illustration chooses a branch creation, a fork without a name, an inferred creation, a fast-forward or a merge of several parents. The arrows step through the examples in order.")),
            HelpSection(QStringLiteral("Follow a lane"), history(HistoryShape::linear),
                        QStringLiteral("Each row is a commit, and the columns are Branch, Graph, Commit and Date. A +N beside a branch name counts the other local branches at that commit; hover over it to list them. Follow the dots along a lane; lane colours can repeat. Resizing the Graph column keeps the spacing between lanes.")),
            HelpSection(QStringLiteral("Spot a fork"), history(HistoryShape::fork),
                        QStringLiteral("Find the commit where two histories share a starting point, then trace each path upwards.")),
            HelpSection(QStringLiteral("Spot a merge"), history(HistoryShape::merge),
                        QStringLiteral("Start at the merge commit and trace its parent lines downwards. Its subject names the branch that received the merge.")),
            HelpSection(QStringLiteral("Read creation notes"), E::creationNotes,
                        QStringLiteral("Turn on Branch events in the bottom toolbar to display branch creations and renames between rows. Rename notes show the previous and new names at the commit where the rename occurred. Hover over a note to see its name and date. A note without “from” means Tarnwick could not identify a source branch. It does not establish that the branch came from main or master.")),
            HelpSection(QStringLiteral("Inspect branch history"), E::historyTooltip,
                        QStringLiteral("Hover over truncated commit text to see the full subject and the history that is known for it: the branch tips at the commit, the first-parent history and the names inferred from merge messages.")),
            HelpSection(QStringLiteral("Copy a commit ID"), E::copyID,
                        QStringLiteral("Click a commit to see its full identifier, author, committer, timestamps, description and changed files. The copy icon copies the full identifier.")),
            HelpSection(QStringLiteral("Search history"), E::historySearch,
                        QStringLiteral("Click the magnifying glass in the graph toolbar or press %1. Choose Message to search commit subjects and descriptions, Author for a name or email, Commit ID for a hexadecimal prefix of at least four characters, or File path for part of a path. Results cover the repository’s branches. Select a result and choose Show in graph to inspect its commit.").arg(search)),
            HelpSection(QStringLiteral("Follow a file across renames"), E::renamedFile,
                        QStringLiteral("Choose Show File History… on a file in Commit details, Stash details, Staged or Unstaged. Each entry shows its branch and the earlier names of the file; view it as Changes or Side by side, beside a list you can resize. The history starts at the selected commit, or at the branch tip for a working file, and Load more commits reaches further back.")),
            HelpSection(QStringLiteral("Explore older changes"),
                        QStringLiteral("Select a changed file to preview it; a merge commit is compared with its first parent. Graph above a preview returns to the history, and the × in Commit details returns to the working changes. Load More Commits at the bottom of the graph reads older history."))),
        HelpTopic(
            QStringLiteral("Stage files and commit"), "checklist",
            HelpSection(QStringLiteral("Choose the version to review"), E::versions,
                        QStringLiteral("Unstaged lists the changes in your working files, and Staged the versions prepared for the next commit. A file edited again after staging is listed in both.")),
            HelpSection(QStringLiteral("Stage changes"), E::staging,
                        QStringLiteral("Stage File, on hover or in the context menu, stages the whole file. Stage hunk in Changes stages one block of lines. A partly staged file is listed in both lists. Stage all prepares every change.")),
            HelpSection(QStringLiteral("Unstage a file"),
                        QStringLiteral("Unstage takes the file out of the proposed commit and keeps your edits. To revise a staged version, edit the file and stage it again.")),
            HelpSection(QStringLiteral("Write the commit"), E::message,
                        QStringLiteral("Write a summary in Commit message and, if you wish, more in Description. Commit records the staged versions on the checked-out branch. Pushing them is a separate step.")),
            HelpSection(QStringLiteral("When Commit is disabled"),
                        QStringLiteral("Commit requires at least one staged change and a nonblank message. Unresolved conflicts, a status error or an operation in progress can also disable it. Resolve conflicted files in your editor, review the result and stage the resolved versions."))),
        HelpTopic(
            QStringLiteral("Compare files and navigate changes"), "rectangle.split.2x1",
            HelpSection(QStringLiteral("Read a unified diff"), E::patch,
                        QStringLiteral("Changes shows a unified diff with the lines around each change. Lines starting with − were removed and lines starting with + were added. Scroll sideways to read long lines.")),
            HelpSection(QStringLiteral("Align the whole file"), E::comparison,
                        QStringLiteral("Side by Side shows Before on the left and After on the right, with blank rows that keep the two sides aligned. Both sides scroll together.")),
            HelpSection(QStringLiteral("Stage individual lines"),
                        QStringLiteral("Open an unstaged text file in Side by Side. Hover over a changed line and click the green + in the gutter to stage it. For a replacement, this stages the before-and-after pair. To stage several changes together, click a changed row, then Shift-click for a range or %1 for separate rows. Choose Stage selected to apply them together. The working file keeps all your edits.").arg(addingClick())),
            HelpSection(QStringLiteral("Jump between changes"),
                        QStringLiteral("Previous change and Next change jump between groups of changed lines, and the current group is emphasised. A counter such as 14 of 19 follows along when you scroll by hand.")),
            HelpSection(QStringLiteral("Compare working versions"), E::versions,
                        QStringLiteral("For a staged file, Before is the last commit and After is the staged version. For an unstaged edit, Before is the staged version and After is the working file. An untracked file starts with an empty Before side. A deletion ends with an empty After side.")),
            HelpSection(QStringLiteral("Inspect committed files"),
                        QStringLiteral("For a committed file, the comparison uses its parent and the selected commit. A conflict preview compares your side, when available, with the working file. Side by Side supports UTF-8 text. A file can still be staged and committed when a text preview is unavailable."))),
        HelpTopic(
            QStringLiteral("Undo, redo and revert a commit"), "arrow.uturn.backward",
            HelpSection(QStringLiteral("Revert a published commit"),
                        QStringLiteral("Revert Commit previews how undoing the commit would change the current branch. Create revert commit records the reversal locally, and the reverted commit stays in the history. A merge is reversed relative to its first parent. Paths that conflict are listed.")),
            HelpSection(QStringLiteral("Undo the tip"), E::undo,
                        QStringLiteral("Undo moves the checked-out branch back by one commit and keeps that commit’s changes staged, together with anything that was already staged.")),
            HelpSection(QStringLiteral("Check eligibility"),
                        QStringLiteral("Undo is available for a commit with exactly one parent that is absent from the known remote branches. The first commit, merge commits and commits known to be published are ineligible. Fetch first if someone else may have published the commit.")),
            HelpSection(QStringLiteral("Restore the commit"), E::restore,
                        QStringLiteral("Redo restores the commit removed by Tarnwick’s Undo while the branch and its tip still match the saved undo point. Creating a replacement commit moves the tip. The redo record belongs to the running session."))),
        HelpTopic(
            QStringLiteral("Pull and push"), "arrow.up.arrow.down",
            HelpSection(QStringLiteral("Pull the tracked branch"), E::sync,
                        QStringLiteral("Pull updates the checked-out branch from its upstream. It uses a fast-forward, which moves your branch directly to the newer remote tip. You need a tracked branch. If both histories have new commits, Pull stops so you can decide how to reconcile them.")),
            HelpSection(QStringLiteral("Fetch all remotes"), E::fetchMenu,
                        QStringLiteral("The chevron beside Pull opens Fetch all remotes. Use it to check the server’s history before pulling, or when a badge looks out of date.")),
            HelpSection(QStringLiteral("Check the push destination"), E::upstream,
                        QStringLiteral("Push sends the checked-out branch to the destination it tracks. A branch that is not published yet is created on the chosen remote and set to track it. Highlighting another branch in the tree only previews that branch.")),
            HelpSection(QStringLiteral("When Push is enabled"),
                        QStringLiteral("Push becomes available when the current branch has outgoing commits or its name needs publishing. Uncommitted files alone do not enable it. If publishing is needed and there is one remote, Tarnwick uses it. With several candidate remotes you can choose the destination. With none, Set up first push opens.")),
            HelpSection(QStringLiteral("Handle a rejected push"),
                        QStringLiteral("A rejected push may mean the remote has commits you do not have. Fetch and inspect them, then pull when a fast-forward is possible; otherwise reconcile the two histories first."))),
        HelpTopic(
            QStringLiteral("Set up first push and GitHub access"), "network",
            HelpSection(QStringLiteral("Choose a destination"), E::publication,
                        QStringLiteral("After the first local commit, Push offers GitHub, for a repository named there, or Remote URL, for an existing repository on any host.")),
            HelpSection(QStringLiteral("Choose a repository"), E::destinations,
                        QStringLiteral("New repository creates one under the signed-in account, private while Private repository is checked and public when it is cleared. Existing repository connects one that the account already owns. A repository of another owner needs its Remote URL.")),
            HelpSection(QStringLiteral("Set the branch name"), E::firstRename,
                        QStringLiteral("Check Main branch name before continuing. It starts with your current branch name. Entering a different name renames the local branch before the push. Tarnwick adds the destination as origin and sets the upstream when the push succeeds.")),
            HelpSection(QStringLiteral("Sign in to GitHub"),
                        QStringLiteral("When git asks over HTTPS, enter your GitHub username and a personal access token. A fine-grained token can cover selected repositories or all of its owner’s repositories. Pushing needs access to the target repository and permission to write its contents.")),
            HelpSection(QStringLiteral("Check permissions"),
                        QStringLiteral("Creating a repository is a separate permission from writing commits. If creation is denied, review the token’s administration permissions or pick an existing repository. If authentication fails, check the account, the token’s expiry and its access.")),
            HelpSection(QStringLiteral("Resume an interrupted push"),
                        QStringLiteral("If setup stopped after adding origin or renaming the branch, refresh and inspect the repository before trying again. A remote created with its own README may hold history that the local branch lacks."))),
        HelpTopic(
            QStringLiteral("Save, apply, pop and delete stashes"), "tray.and.arrow.down",
            HelpSection(QStringLiteral("Save unfinished work"), E::stashSave,
                        QStringLiteral("Click Stash to set aside staged edits, unstaged edits and untracked files. Use it when you need to switch tasks before making a commit. Stash requires an existing commit, changes to save and no unresolved conflicts. Ignored files are excluded.")),
            HelpSection(QStringLiteral("Preview and apply"), E::stashApply,
                        QStringLiteral("The badge of the Stashes tab counts the stashes. Select one to see its details and files. Apply restores its changes, keeps the stash, and also restores which changes were staged.")),
            HelpSection(QStringLiteral("Pop a stash"), E::stashes,
                        QStringLiteral("Pop restores the selected changes and removes the stash on success. Hover over a stash row for its Pop icon, or select the row and use Pop below the list. In the toolbar, Pop immediately uses the only stash. With several stashes it opens a chooser showing their descriptions and identifying details.")),
            HelpSection(QStringLiteral("Handle conflicts"), E::stashConflict,
                        QStringLiteral("Conflicts open the resolver, which compares Working tree with the stash. Each file you resolve is staged. Continue later leaves the rest under Resolve stash conflicts in Uncommitted Changes; choose Done when the list is empty.")),
            HelpSection(QStringLiteral("Delete a stash"),
                        QStringLiteral("Hover over a row, click the trash icon and confirm with Delete to discard a stash without applying it."))),
        HelpTopic(
            QStringLiteral("Create, inspect and publish tags"), "tag",
            HelpSection(QStringLiteral("Mark a release"), E::tagBadge,
                        QStringLiteral("A tag gives one commit a stable name, for example v1.4 on the shipped commit of a release/v1.4 branch. Later commits on that branch leave the tag on the shipped version.")),
            HelpSection(QStringLiteral("Name the tag"), E::tagForm,
                        QStringLiteral("Right-click the desired graph row and choose Create Tag. Check the short commit ID and subject in the dialog. Enter a unique tag name such as v1.4. Put a phrase such as “Version 1.4 released” in Annotation. Spaces are invalid in the tag name.")),
            HelpSection(QStringLiteral("Add an annotation"), E::annotation,
                        QStringLiteral("Every tag Tarnwick creates is annotated: the text in Annotation becomes the tag’s message, and a blank Annotation stores the tag name instead. Create Tag saves the tag locally. Selecting it in Tags locates its commit, and hovering over the name or the badge shows the annotation you wrote.")),
            HelpSection(QStringLiteral("Publish a tag"), E::tags,
                        QStringLiteral("To publish a tag, hover over it in Tags and click the push icon. Choose a remote if prompted. A remote already known to have that exact tag is excluded from the choices. When every configured remote has it, the push action disappears.")),
            HelpSection(QStringLiteral("Delete a local tag"),
                        QStringLiteral("The trash icon deletes the local tag after you confirm. The commit and any published copies of the tag remain."))),
    };
}

}  // namespace

// Returns the enumerator's own spelling, e.g. "commitFlow" for PlainExample::commitFlow.
std::string name(PlainExample example) {
    // Sized by allPlainExamples so the table has one slot per plain example. It is indexed by the
    // enumerator's numeric value, so position N must hold the name of the enumerator whose value
    // is N; a new enumerator needs its name at the matching position, and reordering the
    // enumeration means reordering this list.
    static constexpr std::array<const char*, allPlainExamples.size()> names{
        "commitFlow", "initialBranch", "repoSearch", "branchBadges", "fetchMenu",
        "branchGestures", "rename", "creationNotes", "historyTooltip", "copyID", "versions",
        "message", "patch", "restore", "upstream", "destinations", "firstRename", "stashSave",
        "stashApply", "stashConflict", "tagBadge", "tagForm", "annotation", "historySearch",
        "renamedFile", "compareBranches", "workspace", "repositories", "badges", "branches",
        "graph", "staging", "comparison", "undo", "sync", "publication", "stashes", "tags",
    };
    // Precondition: the enumerator's value lies below allPlainExamples.size(), since operator[]
    // checks no bounds.
    return names[static_cast<std::size_t>(example)];
}

// Spells each history shape as its enumerator name.
std::string name(HistoryShape shape) {
    switch (shape) {
    case HistoryShape::linear: return "linear";
    case HistoryShape::fork: return "fork";
    case HistoryShape::merge: return "merge";
    }
    // Reached only for a value outside the three listed shapes, which then gets an empty string.
    return {};
}

// Builds the topics on the first call and returns the same vector on every later call. C++
// initialises a function-local static once, even when several threads call at the same moment. The
// vector is const and never changes afterwards, so references to it and the pointers from
// helpMatches stay valid for the rest of the program.
const std::vector<HelpTopic>& helpTopics() {
    // The shortcut texts inside are fixed at this first call.
    static const std::vector<HelpTopic> topics = makeTopics();
    return topics;
}

// Joins the topic title and every section's title and body with single spaces, e.g. "Pull and push
// Pull the tracked branch Pull updates …". Illustrations play no part, so no search finds a topic
// by an example's name.
QString searchText(const HelpTopic& topic) {
    QStringList pieces{topic.title};
    for (const HelpSection& section : topic.sections) pieces << section.title << section.body;
    return pieces.join(QLatin1Char(' '));
}

// Splits a query on any whitespace and drops empty pieces: "  stage   file " yields ["stage",
// "file"], and an empty or all-space query yields an empty list. No other character separates
// words, so punctuation stays part of the word it touches.
QStringList searchWords(const QString& query) {
    QStringList words;
    QString word;
    for (const QChar c : query) {
        if (c.isSpace()) {
            // std::exchange moves the finished word into the list and leaves word empty for the
            // next one; consecutive spaces find it empty and add nothing.
            if (!word.isEmpty()) words << std::exchange(word, {});
        } else {
            word += c;
        }
    }
    // Keeps the last word when the query does not end in whitespace.
    if (!word.isEmpty()) words << word;
    return words;
}

// Returns the topics whose text holds every query word, in topic order, as pointers into
// helpTopics(). Matching is by substring, not by whole word, so "tag" also finds a topic that only
// says "staged", and the words may come from different sections of the same topic.
std::vector<const HelpTopic*> helpMatches(const QString& query) {
    // Case is folded the way the user's language folds it; nothing else is.
    const QLocale locale;
    QStringList words = searchWords(query);
    // Query and text are lowered by the same locale so that their letters compare alike.
    for (QString& word : words) word = locale.toLower(word);
    std::vector<const HelpTopic*> matches;
    // Each call rebuilds and lowers every topic's text; nothing is kept between queries.
    for (const HelpTopic& topic : helpTopics()) {
        const QString text = locale.toLower(searchText(topic));
        // std::all_of is true for an empty range, so a query with no words matches every topic.
        // Example: "push remote" keeps a topic only if both "push" and "remote" occur somewhere in
        // its lowered text.
        if (std::all_of(words.begin(), words.end(),
                        [&](const QString& word) { return text.contains(word); }))
            matches.push_back(&topic);
    }
    return matches;
}
