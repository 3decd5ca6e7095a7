/*
 * Builds the "Uncommitted Changes" pane and keeps it in step with a Workspace. The constructor
 * lays out a title, a stash-conflict bar and a pending-merge bar. Below them a StatePane holds the
 * unstaged and staged WorkingFileLists. The constructor also wires each list action to a Workspace
 * operation or a signal, and connects each show method to the model signal that can change what it
 * shows. showChanges is the central refresh: it feeds the same change list to both lists,
 * re-evaluates both bars, then picks the state the StatePane shows. The constructor runs
 * showChanges, showSelection and showBusy once, so the pane starts from the model's present state
 * rather than waiting for the first signal.
 */
#include "ui/workspace/ChangesPane.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/Workspace.h"
#include "ui/kit/Divider.h"
#include "ui/kit/InteractiveHover.h"
#include "ui/kit/ShownText.h"
#include "ui/kit/StatePane.h"
#include "ui/kit/Style.h"
#include "ui/kit/Tooltip.h"
#include "ui/kit/TruncatingLabel.h"
#include "ui/workspace/WorkingFileList.h"

namespace {

constexpr int titlePadding = 14;
constexpr int stashConflictPadding = 8;

// A vertical layout installed on `widget` with no margins and no spacing; callers set their own
// margins and spacing afterwards where they need them.
QVBoxLayout* stack(QWidget* widget) {
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

// True when at least one change lies in `area`; false for an empty list.
bool anyIn(const std::vector<Change>& changes, Change::Area area) {
    return std::any_of(changes.begin(), changes.end(),
                       [area](const Change& change) { return change.area == area; });
}

}  // namespace

ChangesPane::ChangesPane(Workspace& model, QWidget* parent) : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("changesPane"));
    QVBoxLayout* layout = stack(this);

    auto* title = new QLabel(QStringLiteral("Uncommitted Changes"), this);
    title->setObjectName(QStringLiteral("paneTitle"));
    title->setTextFormat(Qt::PlainText);
    title->setFont(Style::headlineFont(title->font()));
    title->setContentsMargins(titlePadding, titlePadding, titlePadding, titlePadding);
    layout->addWidget(title);
    // The divider is made without a parent; adding it to the layout gives it this pane as parent.
    layout->addWidget(new Divider(Qt::Horizontal));

    stashConflict_ = new QWidget(this);
    auto* stashLayout = stack(stashConflict_);
    stashLayout->setContentsMargins(stashConflictPadding, stashConflictPadding,
                                    stashConflictPadding, stashConflictPadding);
    auto* resolve = new QPushButton(QStringLiteral("Resolve stash conflicts…"), stashConflict_);
    resolve->setObjectName(QStringLiteral("resolveStashConflicts"));
    resolve->setAutoDefault(false);
    InteractiveHover::attach(resolve);
    stashLayout->addWidget(resolve, 0, Qt::AlignLeft);
    layout->addWidget(stashConflict_);
    // The click looks the conflict up again and does nothing if there is no active repository or
    // the saved conflict is gone, even though the bar was visible.
    connect(resolve, &QPushButton::clicked, this, [this] {
        if (const auto& repository = model_.activeRepository())
            if (auto conflict = model_.savedStashConflict(*repository))
                model_.setStashResolver(std::move(conflict));
    });

    pendingMerge_ = new QWidget(this);
    pendingMerge_->setObjectName(QStringLiteral("pendingMerge"));
    auto* mergeLayout = stack(pendingMerge_);
    mergeLayout->setContentsMargins(stashConflictPadding, stashConflictPadding,
                                    stashConflictPadding, stashConflictPadding);
    mergeLayout->setSpacing(6);
    // Starts empty; showPendingMerge writes its text whenever a merge is shown.
    pendingMergeTitle_ = new TruncatingLabel({}, pendingMerge_);
    pendingMergeTitle_->setObjectName(QStringLiteral("pendingMergeTitle"));
    truncationTooltip(pendingMergeTitle_);
    mergeLayout->addWidget(pendingMergeTitle_);
    pendingMergeButton_ = new QPushButton(pendingMerge_);
    pendingMergeButton_->setObjectName(QStringLiteral("resolvePendingMerge"));
    pendingMergeButton_->setAutoDefault(false);
    InteractiveHover::attach(pendingMergeButton_);
    mergeLayout->addWidget(pendingMergeButton_, 0, Qt::AlignLeft);
    layout->addWidget(pendingMerge_);
    connect(pendingMergeButton_, &QPushButton::clicked, this, &ChangesPane::resolveMerge);

    states_ = new StatePane(this);
    // Kept while another state is shown, so that coming back to the lists
    // keeps their rows, selection and scroll position.
    lists_ = new QWidget(states_);
    lists_->hide();
    QVBoxLayout* listStack = stack(lists_);
    // Both lists later receive the same full change list, so this constructor flag is the only
    // thing set apart between them here.
    unstaged_ = new WorkingFileList(false, lists_);
    staged_ = new WorkingFileList(true, lists_);
    // Equal stretch on both lists gives each half of the height, with the divider between them.
    listStack->addWidget(unstaged_, 1);
    listStack->addWidget(new Divider(Qt::Horizontal));
    listStack->addWidget(staged_, 1);
    layout->addWidget(states_, 1);

    // Preview and file history behave the same in both lists.
    for (WorkingFileList* list : {unstaged_, staged_}) {
        connect(list, &WorkingFileList::preview, this,
                [this](const Change& change) { model_.showDiff(change); });
        connect(list, &WorkingFileList::showHistory, this, &ChangesPane::showHistory);
    }
    // An untracked or conflicted entry is staged like any other.
    connect(unstaged_, &WorkingFileList::toggleStage, this,
            [this](const Change& change) { model_.updateIndex(Git::Stage{change}); });
    // The same toggle in the staged list unstages instead.
    connect(staged_, &WorkingFileList::toggleStage, this,
            [this](const Change& change) { model_.updateIndex(Git::Unstage{change}); });
    // Only the unstaged list offers stage-all; the staged list's stageAll is left unconnected.
    connect(unstaged_, &WorkingFileList::stageAll, this,
            [this] { model_.updateIndex(Git::StageAll{}); });

    connect(&model_, &Workspace::workingChangesChanged, this, &ChangesPane::showChanges);
    connect(&model_, &Workspace::diffChanged, this, &ChangesPane::showSelection);
    connect(&model_, &Workspace::busyChanged, this, &ChangesPane::showBusy);
    // The bar depends on the active repository, the reading and the saved stash conflict, so it is
    // rechecked on these signals as well as from showChanges.
    connect(&model_, &Workspace::toolbarStateChanged, this, &ChangesPane::showStashConflict);
    connect(&model_, &Workspace::stashResolverChanged, this, &ChangesPane::showStashConflict);
    connect(&model_, &Workspace::pendingMergeChanged, this, &ChangesPane::showPendingMerge);
    showChanges();
    showSelection();
    showBusy();
}

void ChangesPane::showChanges() {
    const auto& changes = model_.workingChanges();
    // A static empty list lets `listed` stay a reference in both cases, and empties the lists
    // while nothing has been read.
    static const std::vector<Change> none;
    const auto& listed = changes ? changes->changes : none;
    // The lists follow every reading, also while another state is shown.
    unstaged_->setChanges(listed);
    staged_->setChanges(listed);
    showStashConflict();
    showPendingMerge();

    // An error takes precedence over everything else, then a missing reading, then an empty one.
    // For example, a failed status read with an earlier reading still held shows "Couldn’t read
    // changes", and the lists keep the old rows out of sight.
    if (const auto& error = model_.statusError()) {
        states_->showUnavailable("exclamationmark.circle",
                                 QStringLiteral("Couldn’t read changes"),
                                 shownMessage(*error));
    } else if (!changes) {
        states_->showReading(QStringLiteral("Reading changes…"));
    } else if (listed.empty()) {
        states_->showUnavailable("checkmark.circle", QStringLiteral("Working tree is clean"), {});
    } else {
        // The lists widget is kept while other states are shown, so here it comes back with its
        // rows, selection and scroll position.
        states_->showContent(lists_);
    }
}

void ChangesPane::showSelection() {
    // Like the changes, the selected change and the busy state are pushed to both lists.
    unstaged_->setSelected(model_.selectedChange());
    staged_->setSelected(model_.selectedChange());
}

void ChangesPane::showBusy() {
    unstaged_->setBusy(model_.busy());
    staged_->setBusy(model_.busy());
}

void ChangesPane::showStashConflict() {
    const auto& repository = model_.activeRepository();
    const auto& changes = model_.workingChanges();
    // Visible only when all four hold: an active repository, a reading, at least one conflicted
    // entry and a saved stash conflict for that repository. A saved conflict whose files have all
    // been resolved therefore hides the bar.
    stashConflict_->setVisible(repository && changes &&
                               anyIn(changes->changes, Change::Area::conflict) &&
                               model_.savedStashConflict(*repository));
}

void ChangesPane::showPendingMerge() {
    const auto& merge = model_.pendingMerge();
    const auto& changes = model_.workingChanges();
    // Without a reading the bar stays hidden even while a merge is pending, since the button text
    // depends on the conflicts.
    const bool shown = merge && changes;
    if (shown) {
        // With conflicts left the resolver is where they are resolved; the
        // button keeps its place either way.
        pendingMergeButton_->setText(anyIn(changes->changes, Change::Area::conflict)
                                         ? QStringLiteral("Resolve conflicts…")
                                         : QStringLiteral("Finish merge…"));
        const QString source = shownName(merge->request.source);
        const QString destination = shownName(merge->request.destination);
        pendingMergeTitle_->setText(QStringLiteral("Merging ") + source + QStringLiteral(" into ") +
                                    destination);
        pendingMergeTitle_->setStyledText(StyledText{
            {.text = QStringLiteral("Merging ")},
            {.text = source, .weight = QFont::DemiBold},
            {.text = QStringLiteral(" into ")},
            {.text = destination, .weight = QFont::DemiBold},
        });
    }
    // When hidden, the title and button keep their last text; it is rewritten before the bar shows
    // again.
    pendingMerge_->setVisible(shown);
}
