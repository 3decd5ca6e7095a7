/*
 * Produces the sample widgets that the help pages show for each plain example. items() builds a
 * fresh list of widgets for the requested example, mostly out of HelpExampleBlocks and HelpStyle
 * pieces, and the caller owns them. Colours come from the application palette, because the widgets
 * have no parent while they are built. sampleFile() makes a one-row file list that is drawn by the
 * same delegate as the real file rows. The graph and staging examples produce no widgets here.
 */
#include "ui/help/HelpExampleCatalogue.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QListView>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include "ui/help/HelpExampleBlocks.h"
#include "ui/kit/FileChangeRow.h"
#include "ui/kit/Style.h"
#include "ui/kit/TruncatingLabel.h"

namespace HelpExampleCatalogue {

namespace {

using namespace HelpExampleBlocks;
using HelpStyle::line;
using HelpStyle::paragraph;
using HelpStyle::symbolLabel;

// The palette the samples take their system colours from.
QPalette palette() {
    // The widgets built here have no parent yet, so there is no widget palette to read; the
    // application palette is used instead.
    return QGuiApplication::palette();
}

QLabel* symbol(std::string_view name) {
    // Sample symbols are 16 points, with no parent until a layout takes them.
    return HelpStyle::symbol(name, 16, nullptr);
}

QWidget* headline(const QString& text) {
    return line(text, {.style = TextStyle::headline});
}

// The same blue v1.4 tag appears in the tagBadge, annotation and tags examples.
QWidget* blueTag() {
    return symbolLabel("tag", QStringLiteral("v1.4"), {.color = Style::blue(palette())});
}

QWidget* tagCapsule() {
    // The tag on a light blue capsule, tinted at 12% opacity with 6 points of padding each side.
    return capsule(blueTag(), 6, Style::withOpacity(Style::blue(palette()), 0.12));
}

// A hunk header in secondary text, one context line, then a removed line in red and an added line
// in green, all monospaced and 4 points apart.
QWidget* patch() {
    auto* lines = new QWidget;
    auto* stack = new QVBoxLayout(lines);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(4);
    stack->addWidget(line(QStringLiteral("@@ -1,2 +1,2 @@"), {.monospaced = true, .secondary = true}));
    stack->addWidget(line(QStringLiteral("  # Release"), {.monospaced = true}));
    stack->addWidget(line(QStringLiteral("− Version 1.3"), {.monospaced = true, .color = Style::red(palette())}));
    stack->addWidget(line(QStringLiteral("+ Version 1.4"), {.monospaced = true, .color = Style::green(palette())}));
    return lines;
}

QWidget* copyableID() {
    auto* id = new QLabel(QStringLiteral("c81f04a36b0dee45784dc57bb187ca0b12fb1864"));
    // The object name lets this label be found by name among the example's widgets.
    id->setObjectName(QStringLiteral("sampleCommitID"));
    id->setTextFormat(Qt::PlainText);
    id->setFont(HelpStyle::monospaced(TextStyle::caption, id->font()));
    // Plain text that can be selected with the mouse or the keyboard, beside a copy icon.
    id->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    auto* copy = symbol("doc.on.doc");
    // The copy icon is only an image, so the accessible name gives it a readable description.
    copy->setAccessibleName(QStringLiteral("Copy commit ID"));
    return row({id, copy, nullptr});
}

QWidget* annotationBubble() {
    // White callout text on a black box with 6 points of padding and corners of radius 4.
    auto* bubble = new Backdrop(line(QStringLiteral("Version 1.4 released"),
                                     {.style = TextStyle::callout, .color = QColor(Qt::white)}),
                                QMargins(6, 6, 6, 6), QColor(Qt::black), 4);
    // The trailing stretch keeps the bubble at its natural width at the leading edge.
    return row({bubble, nullptr});
}

}  // namespace

QWidget* sampleFile() {
    auto* model = new QStandardItemModel;
    auto* item = new QStandardItem(QStringLiteral("README.md"));
    // The path, status and selected flag are set under FileChangeRow's roles, for the delegate to
    // draw the row.
    item->setData(QStringLiteral("README.md"), FileChangeRow::PathRole);
    item->setData(QStringLiteral("Modified"), FileChangeRow::StatusRole);
    item->setData(false, FileChangeRow::SelectedRole);
    item->setEditable(false);
    model->appendRow(item);

    auto* view = new QListView;
    view->setObjectName(QStringLiteral("sampleFile"));
    // Making the view the model's parent means the model is deleted along with the view.
    model->setParent(view);
    view->setModel(model);
    view->setItemDelegate(new FileChangeDelegate(view));
    // No frame, selection, focus or scroll bars, and a transparent background, so the list looks
    // like a single static row on the help page.
    view->setFrameShape(QFrame::NoFrame);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setFocusPolicy(Qt::NoFocus);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->viewport()->setAutoFillBackground(false);
    view->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    const QFont font = view->font();
    const int height = FileChangeRow::height(font);
    // Exactly one file row tall.
    view->setFixedHeight(height);
    // Room for the whole name beside its badge.
    const QRect probe(0, 0, 1000, height);
    // A wide probe rectangle asks the row layout where the label starts when the status is
    // Modified.
    const int labelLeft = FileChangeRow::layout(probe, QStringLiteral("Modified"), font).label.left();
    // The minimum width is the label's start, plus the name's width, plus the same space again on
    // the right. A label starting at 30 with a 70-point name would need 130.
    view->setMinimumWidth(labelLeft + QFontMetrics(font).horizontalAdvance(item->text()) + labelLeft);
    view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return view;
}

std::vector<QWidget*> items(PlainExample example) {
    // Read once for every case below that tints with the system colours.
    const QPalette colours = palette();
    switch (example) {
    case PlainExample::commitFlow:
        // Three panels joined by chevrons. The panels share the row's width equally, while the
        // chevrons keep their natural width.
        return {row({panel("doc.text", QStringLiteral("Stage File"), QStringLiteral("Choose changes")),
                     symbol("chevron.right"),
                     panel("checkmark.circle", QStringLiteral("Commit"), QStringLiteral("Save locally")),
                     symbol("chevron.right"),
                     panel("arrow.up.to.line", QStringLiteral("Push"), QStringLiteral("Send to remote"))})};
    case PlainExample::initialBranch:
        // The trailing "⌄" makes the branch name look like a pop-up choice.
        return {symbolLabel("folder.badge.plus", QStringLiteral("Create Local Git Repository")),
                labelledRow(QStringLiteral("Initial branch"),
                            line(QStringLiteral("master  ⌄"), {.monospaced = true}))};
    case PlainExample::repoSearch:
        return {symbolLabel("magnifyingglass", QStringLiteral("git")), divider(),
                symbolLabel("folder", QStringLiteral("Tarnwick"))};
    case PlainExample::branchBadges:
        return {exampleRow(QStringLiteral("feature/search"), "arrow.up", QStringLiteral("Awaiting publication")),
                divider(),
                exampleRow(QStringLiteral("master"), "arrow.up", QStringLiteral("2 outgoing commits"))};
    case PlainExample::fetchMenu:
        return {symbolLabel("arrow.down.to.line", QStringLiteral("Pull   ⌄")), divider(),
                indented(line(QStringLiteral("Fetch all remotes")), 18)};
    case PlainExample::branchGestures:
        return {exampleRow(QStringLiteral("Single-click"), "eye", QStringLiteral("Inspect tip")), divider(),
                exampleRow(QStringLiteral("Double-click"), "checkmark", QStringLiteral("Switch branch"))};
    case PlainExample::rename:
        return {changePair(QStringLiteral("Local branch"), QStringLiteral("feature/search"),
                           QStringLiteral("feature/find")),
                divider(),
                changePair(QStringLiteral("Tracked branch on origin"), QStringLiteral("feature/search"),
                           QStringLiteral("feature/find"))};
    case PlainExample::creationNotes:
        // The two notes use the same two forms that HelpCommitDiagram::note produces: with a
        // starting branch and without one.
        return {line(QStringLiteral("feature/search created from master"),
                     {.style = TextStyle::callout, .weight = QFont::Bold}),
                caption(QStringLiteral("The creation record identifies master as the starting branch.")),
                divider(),
                line(QStringLiteral("feature/search created"), {.style = TextStyle::callout, .weight = QFont::Bold}),
                caption(QStringLiteral("The starting branch could not be identified."))};
    case PlainExample::historyTooltip:
        return {headline(QStringLiteral("First-parent history")), line(QStringLiteral("•  master")),
                headline(QStringLiteral("Inferred from merge messages")),
                line(QStringLiteral("•  feature/search"))};
    case PlainExample::copyID:
        return {symbolLabel("doc.text", QStringLiteral("Commit details")),
                line(QStringLiteral("Add search to the toolbar"), {.weight = QFont::Bold}), copyableID()};
    case PlainExample::versions:
        return {changePair(QStringLiteral("Unstaged file comparison"), QStringLiteral("Staged version"),
                           QStringLiteral("Working file")),
                divider(),
                changePair(QStringLiteral("Staged file comparison"), QStringLiteral("Last commit"),
                           QStringLiteral("Staged version"))};
    case PlainExample::message:
        return {line(QStringLiteral("Commit message"), {.style = TextStyle::caption, .secondary = true}),
                line(QStringLiteral("Add keyboard search")), divider(),
                line(QStringLiteral("Description (optional)"), {.style = TextStyle::caption, .secondary = true}),
                paragraph(QStringLiteral("Focus the search field when the shortcut is pressed.")), divider(),
                labelledRow(QStringLiteral("1 staged"), QStringLiteral("Commit"))};
    case PlainExample::patch:
        return {patch()};
    case PlainExample::restore:
        // Undo and redo are shown as one branch moving between two commits, B and A, and back.
        return {changePair(QStringLiteral("Undo moves master to its parent"), QStringLiteral("B"),
                           QStringLiteral("A")),
                divider(),
                changePair(QStringLiteral("Redo moves master back to the saved commit"), QStringLiteral("A"),
                           QStringLiteral("B"))};
    case PlainExample::upstream:
        return {changePair(QStringLiteral("Push the checked-out branch"), QStringLiteral("feature/search"),
                           QStringLiteral("origin/feature/search"))};
    case PlainExample::destinations:
        return {exampleRow(QStringLiteral("New repository"), "folder.badge.plus", QStringLiteral("Create on GitHub")),
                divider(),
                exampleRow(QStringLiteral("Existing repository"), "link", QStringLiteral("Connect by name"))};
    case PlainExample::firstRename:
        return {changePair(QStringLiteral("Main branch name changed before first push"), QStringLiteral("main"),
                           QStringLiteral("master")),
                symbolLabel("globe", QStringLiteral("origin/master"))};
    case PlainExample::stashSave:
        return {changePair(QStringLiteral("Stash"), QStringLiteral("Working edits"), QStringLiteral("Saved stash")),
                caption(QStringLiteral("Includes staged, unstaged and untracked files."))};
    case PlainExample::stashApply:
        return {symbolLabel("tray.full", QStringLiteral("WIP on master")), divider(),
                exampleRow(QStringLiteral("Apply"), "doc.on.doc", QStringLiteral("Keep stash after restoring")),
                exampleRow(QStringLiteral("Pop"), "tray.and.arrow.up", QStringLiteral("Remove on success"))};
    case PlainExample::stashConflict:
        // Two tinted sides 8 points apart, sharing the row's width, stand for the two conflicting
        // versions.
        return {row({diffSide(QStringLiteral("Working tree"), QStringLiteral("version = 2"), Style::blue(colours)),
                     diffSide(QStringLiteral("Stash"), QStringLiteral("version = 3"), Style::green(colours))},
                    8),
                caption(QStringLiteral("Choose a whole version, or combine the changes in Merged result."))};
    case PlainExample::tagBadge:
        return {blueTag(), line(QStringLiteral("Release version 1.4"), {.weight = QFont::Bold}),
                caption(QStringLiteral("The tag points to this release commit."))};
    case PlainExample::tagForm:
        return {headline(QStringLiteral("Create Tag")),
                labelledRow(QStringLiteral("Tag name"), QStringLiteral("v1.4")),
                labelledRow(QStringLiteral("Annotation (optional)"), QStringLiteral("Version 1.4 released"))};
    case PlainExample::annotation:
        return {blueTag(), annotationBubble()};
    case PlainExample::historySearch:
        return {symbolLabel("magnifyingglass", QStringLiteral("Message   ·   search shortcut")), divider(),
                headline(QStringLiteral("Add search shortcut")),
                caption(QStringLiteral("Choose Show in graph to jump to the selected commit."))};
    case PlainExample::renamedFile:
        return {changePair(QStringLiteral("Rename commit"), QStringLiteral("Search.cpp"),
                           QStringLiteral("HistorySearch.cpp")),
                caption(QStringLiteral("Older changes are listed under the name the file had at the time."))};
    case PlainExample::compareBranches:
        return {changePair(QStringLiteral("Merge direction"), QStringLiteral("feature/search"), QStringLiteral("master")),
                caption(QStringLiteral("Check out master, then right-click feature/search and choose Compare with master…"))};
    case PlainExample::workspace:
        // A row spacing of 0 and top alignment line the four panels up along their top edges. The
        // vertical dividers still run the row's full height, because row() leaves Divider
        // unaligned.
        return {row({panel("folder", QStringLiteral("Repositories"), QStringLiteral("Tarnwick")),
                     divider(Qt::Vertical),
                     panel("arrow.triangle.branch", QStringLiteral("Branches"), QStringLiteral("master")),
                     divider(Qt::Vertical),
                     panel("point.topleft.down.to.point.bottomright.curvepath", QStringLiteral("Graph"),
                           QStringLiteral("History")),
                     divider(Qt::Vertical),
                     panel("doc.text", QStringLiteral("Details"), QStringLiteral("Files"))},
                    0, Qt::AlignTop),
                caption(QStringLiteral("Select a repository on the left. Follow the selection across to its files on the right."))};
    case PlainExample::repositories:
        return {row({line(QStringLiteral("Repositories"), {.weight = QFont::Bold}), nullptr, symbol("plus")}),
                divider(),
                symbolLabel("folder", QStringLiteral("Open Existing Repository…")),
                symbolLabel("folder.badge.plus", QStringLiteral("Create Repository…")),
                symbolLabel("arrow.down.to.line", QStringLiteral("Clone Repository…")),
                caption(QStringLiteral("The + menu offers both ways to add a working folder."))};
    case PlainExample::badges:
        return {row({symbolLabel("folder", QStringLiteral("Tarnwick")), nullptr,
                     capsule(symbolLabel("arrow.up", QStringLiteral("2"), {.color = Style::blue(colours)}), 6,
                             Style::withOpacity(Style::blue(colours), 0.12)),
                     capsule(line(QStringLiteral("3")), 7, Style::withOpacity(Style::orange(colours), 0.24))}),
                caption(QStringLiteral("Two outgoing commits and three files with uncommitted changes."))};
    case PlainExample::branches:
        return {symbolLabel("chevron.down", QStringLiteral("Local")),
                indented(symbolLabel("folder", QStringLiteral("feature")), 16),
                indented(symbolLabel("checkmark", QStringLiteral("search"), {.weight = QFont::Bold}), 36),
                caption(QStringLiteral("The checkmark marks feature/search as the checked-out branch."))};
    case PlainExample::comparison:
        return {row({diffSide(QStringLiteral("Before"), QStringLiteral("−  v1.3"), Style::red(colours)),
                     diffSide(QStringLiteral("After"), QStringLiteral("+  v1.4"), Style::green(colours))},
                    8),
                row({line(QStringLiteral("14 of 19")), symbol("chevron.up"), symbol("chevron.down"), nullptr}),
                caption(QStringLiteral("This pair of lines counts as one change. In Side by Side the arrows jump to the previous or next group."))};
    case PlainExample::undo:
        return {row({panel("arrow.uturn.backward", QStringLiteral("Undo"), QStringLiteral("Keep edits staged")),
                     divider(Qt::Vertical),
                     panel("arrow.uturn.forward", QStringLiteral("Redo"), QStringLiteral("Restore the commit"))}),
                caption(QStringLiteral("Use these controls for the latest eligible unpublished commit."))};
    case PlainExample::sync:
        return {row({panel("arrow.down.to.line", QStringLiteral("Pull"), QStringLiteral("Remote → local")),
                     divider(Qt::Vertical),
                     panel("chevron.down", QStringLiteral("Fetch all remotes"), QStringLiteral("Read remote history")),
                     divider(Qt::Vertical),
                     panel("arrow.up.to.line", QStringLiteral("Push"), QStringLiteral("Local → remote"))}),
                caption(QStringLiteral("The small chevron beside Pull opens the fetch menu."))};
    case PlainExample::publication:
        return {headline(QStringLiteral("Set up first push")),
                row({line(QStringLiteral("Destination"), {.secondary = true}),
                     symbolLabel("circle.inset.filled", QStringLiteral("GitHub")),
                     symbolLabel("circle", QStringLiteral("Remote URL")), nullptr}),
                divider(),
                labelledRow(QStringLiteral("Repository"), QStringLiteral("New repository")),
                labelledRow(QStringLiteral("Main branch name"), QStringLiteral("master")),
                symbolLabel("checkmark.square.fill", QStringLiteral("Private repository")),
                caption(QStringLiteral("Example settings for publishing master to a new private GitHub repository."))};
    case PlainExample::stashes: {
        auto* name = line(QStringLiteral("WIP on master"));
        // An object name, so that the stash's name label can be found among the returned widgets.
        name->setObjectName(QStringLiteral("stashName"));
        return {row({line(QStringLiteral("Stashes"), {.weight = QFont::Bold}),
                     capsule(line(QStringLiteral("1"), {.style = TextStyle::caption, .weight = QFont::Bold,
                                                        .color = QColor(Qt::white)}),
                             5, Style::red(colours)),
                     nullptr},
                    5),
                divider(),
                row({name, nullptr, symbolLabel("tray.and.arrow.up", QStringLiteral("Pop")),
                     symbolLabel("trash", QStringLiteral("Delete"))}),
                caption(QStringLiteral("Hover over a stash to reveal its actions. Pop applies the edits. Delete discards the saved entry."))};
    }
    case PlainExample::tags:
        return {row({tagCapsule(), line(QStringLiteral("Release version 1.4")), nullptr}), divider(),
                row({symbol("tag"), line(QStringLiteral("v1.4")), nullptr, symbol("arrow.up.to.line"),
                     symbol("trash")}),
                caption(QStringLiteral("Above is a tagged commit. Below is the Tags list, where hover actions publish or delete the local tag."))};
    case PlainExample::graph:
    case PlainExample::staging:
        // These two examples return an empty list.
        return {};
    }
    // Reached only for a value that no case handles; it also gives an empty list.
    return {};
}

}  // namespace HelpExampleCatalogue
