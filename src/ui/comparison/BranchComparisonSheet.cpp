/*
 * Shows how an incoming branch compares with a destination branch and lets the user merge it. The
 * constructor lays out the header, a main state pane, an error area and buttons, and then load()
 * reads the comparison, and whether it is a pending merge, in the background. Choosing a file
 * swaps the lists page for a file page whose patch loadPatch() reads. Separate loader generations
 * drop results made stale by a reload, another file or closing. merge() passes the comparison to
 * the caller's action, and render() derives the texts and enabled states from the stored members.
 */
#include "ui/comparison/BranchComparisonSheet.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QStringListModel>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <utility>

#include "ui/history/CommitFilesModel.h"
#include "ui/comparison/DiffView.h"
#include "ui/kit/CopyCommitButton.h"
#include "ui/kit/Divider.h"
#include "ui/kit/ElidingButton.h"
#include "ui/kit/FileChangeRow.h"
#include "ui/kit/ItemViewTooltips.h"
#include "ui/kit/PlainButton.h"
#include "ui/kit/PlainLabel.h"
#include "ui/kit/SheetControls.h"
#include "ui/kit/ShownText.h"
#include "ui/kit/StatePane.h"
#include "ui/kit/Style.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/TextRowDelegate.h"
#include "ui/kit/TruncatingLabel.h"
#include "ui/kit/WrappedText.h"
#include "ui/kit/WrappingText.h"

using namespace SheetControls;

namespace {

// About sixty characters of names; a longer title is cut in its middle.
constexpr int mergeButtonWidest = 480;

// A branch name or path as it shows.
QString text(const std::string& value) {
    return shownName(value);
}

QListView* makeList(QWidget* parent) {
    auto* list = new QListView(parent);
    list->setFrameShape(QFrame::NoFrame);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setUniformItemSizes(true);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Every list built here gets tooltips and hover.
    ItemViewTooltips::attach(list);
    ItemViewHover::attach(list);
    return list;
}

// The subjects can be selected and copied, one per line, as they are
// rather than as they show.
void makeCopyable(QListView* list, std::function<QString(int row)> copied) {
    // Extended selection lets several subjects be chosen for one copy.
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* copy = new QAction(list);
    copy->setShortcut(QKeySequence::Copy);
    // The widget context means Copy fires only while this list has focus, so each list copies only
    // its own selection.
    copy->setShortcutContext(Qt::WidgetShortcut);
    QObject::connect(copy, &QAction::triggered, list, [list, copied = std::move(copied)] {
        QModelIndexList rows = list->selectionModel()->selectedRows();
        // selectedRows is not necessarily in row order, so sorting keeps the copied lines in the
        // order they show.
        std::sort(rows.begin(), rows.end());
        QStringList lines;
        for (const QModelIndex& row : rows) lines << copied(row.row());
        if (!lines.isEmpty()) copyToClipboard(lines.join(QLatin1Char('\n')));
    });
    list->addAction(copy);
}

}  // namespace

BranchComparisonSheet::BranchComparisonSheet(Git::BranchComparisonRequest request, Actions actions,
                                             QWidget* parent, Operations operations)
    : Sheet(parent),
      request_(std::move(request)),
      actions_(std::move(actions)),
      operations_(std::move(operations)) {
    setObjectName(QStringLiteral("branchComparison"));
    setWindowTitle(QStringLiteral("Compare branches"));
    fitToVisibleArea({1040, 740}, {64, 96});

    QVBoxLayout* stack = makeContent(this, content_, 24, 16);
    stack->addWidget(makeHeader());
    stack->addWidget(new Divider(Qt::Horizontal, content_));
    mainArea_ = new StatePane(content_);
    mainArea_->setObjectName(QStringLiteral("mainArea"));
    stack->addWidget(mainArea_, 1);
    // The page is built only after mainArea_ exists, since it is parented to it. load() comes last
    // because its loadPatch() and render() use the patch pane and the merge button built above.
    comparisonPage_ = makeComparisonPage();
    errorArea_ = errorArea(content_);
    stack->addWidget(errorArea_);
    stack->addWidget(makeButtonRow());

    load();
}

BranchComparisonSheet::~BranchComparisonSheet() = default;

QString BranchComparisonSheet::mergeTitle(const Git::BranchComparisonRequest& request,
                                          const std::optional<Git::BranchComparison>& comparison) {
    // When there are no conflicts and source "feature" merges into destination "main", this gives
    // "Merge feature into main".
    if (comparison && !comparison->conflicts.empty()) return QStringLiteral("Resolve conflicts…");
    return QStringLiteral("Merge ") + text(request.source) + QStringLiteral(" into ") +
           text(request.destination);
}

// ----- layout

QWidget* BranchComparisonSheet::makeHeader() {
    auto* header = new QWidget(content_);
    auto* stack = new QVBoxLayout(header);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(16);
    auto* title = titleLabel(QStringLiteral("Compare branches"), header);
    title->setObjectName(QStringLiteral("title"));
    stack->addWidget(title);

    auto* values = new QFormLayout;
    values->setContentsMargins(0, 0, 0, 0);
    values->setLabelAlignment(Qt::AlignLeft);
    // A long name is cut in its middle, whole in the tooltip.
    const auto value = [header](const std::string& name, const char* objectName) {
        auto* label = TruncatingLabel::fitted(text(name), header);
        label->setObjectName(QString::fromUtf8(objectName));
        return label;
    };
    values->addRow(plainLabel(QStringLiteral("Incoming branch"), header),
                   value(request_.source, "incomingBranch"));
    values->addRow(plainLabel(QStringLiteral("Destination branch"), header),
                   value(request_.destination, "destinationBranch"));
    stack->addLayout(values);

    // A request made on another branch merges after switching to the destination.
    if (request_.originalBranch && *request_.originalBranch != request_.destination) {
        auto* note = new WrappingLabel(QStringLiteral("Tarnwick will switch to ") +
                                           text(request_.destination) +
                                           QStringLiteral(" before merging."),
                                       header);
        note->setObjectName(QStringLiteral("switchNote"));
        note->setFont(Style::calloutFont(note->font()));
        stack->addWidget(note);
    }
    return header;
}

QWidget* BranchComparisonSheet::makeComparisonPage() {
    // Kept by the main area, hidden, until a comparison has incoming commits.
    auto* page = new QWidget(mainArea_);
    page->hide();
    page->setObjectName(QStringLiteral("comparisonPage"));
    auto* stack = new QVBoxLayout(page);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(12);
    // A long summary, such as a long list of conflicting paths, stops at three lines.
    summary_ = new WrappedText({.maxLines = 3}, page);
    summary_->setObjectName(QStringLiteral("summary"));
    stack->addWidget(summary_);
    pages_ = new QStackedWidget(page);
    listsPage_ = makeListsPage();
    filePage_ = makeFilePage();
    // The lists page is added first, so it shows until a file is chosen.
    pages_->addWidget(listsPage_);
    pages_->addWidget(filePage_);
    stack->addWidget(pages_, 1);
    return page;
}

QWidget* BranchComparisonSheet::makeListsPage() {
    auto* page = new QWidget;
    auto* stack = new QVBoxLayout(page);
    // The layout is kept so that shareListHeights can set each list's stretch.
    listsLayout_ = stack;
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);

    incomingHeading_ = headlineLabel({}, page);
    incomingHeading_->setObjectName(QStringLiteral("incomingHeading"));
    stack->addWidget(incomingHeading_);
    incomingModel_ = new QStringListModel(this);
    incomingList_ = makeList(page);
    incomingList_->setObjectName(QStringLiteral("incomingCommits"));
    incomingList_->setModel(incomingModel_);
    incomingList_->setItemDelegate(
        new TextRowDelegate({.mode = TruncationMode::tail}, incomingList_));
    makeCopyable(incomingList_, [this](int row) {
        // After reload() resets comparison_, the model still holds the old subjects; a row with no
        // matching comparison entry copies an empty line.
        if (!comparison_ || row >= static_cast<int>(comparison_->incoming.size())) return QString();
        return QString::fromStdString(comparison_->incoming[static_cast<std::size_t>(row)]);
    });
    stack->addWidget(incomingList_, 1);

    filesHeading_ = headlineLabel({}, page);
    filesHeading_->setObjectName(QStringLiteral("filesHeading"));
    stack->addWidget(filesHeading_);
    filesModel_ = new CommitFilesModel(this);
    fileList_ = makeList(page);
    fileList_->setObjectName(QStringLiteral("changedFiles"));
    fileList_->setModel(filesModel_);
    fileList_->setItemDelegate(new FileChangeDelegate(fileList_));
    // The files take no selection; a click opens the file's patch instead.
    fileList_->setSelectionMode(QAbstractItemView::NoSelection);
    connect(fileList_, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) selectFile(filesModel_->file(index.row()).path);
    });
    stack->addWidget(fileList_, 1);
    // What the lists leave when both show all their rows.
    stack->addStretch(0);
    return page;
}

QWidget* BranchComparisonSheet::makeFilePage() {
    auto* page = new QWidget;
    auto* stack = new QVBoxLayout(page);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);

    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    auto* back =
        new PlainButton(QStringLiteral("Back to comparison"), Symbols::icon("chevron.left"), page);
    back->setObjectName(QStringLiteral("backToComparison"));
    // Clearing the path returns to the lists page.
    connect(back, &QAbstractButton::clicked, this, [this] { selectFile(std::nullopt); });
    top->addWidget(back);
    pathLabel_ = new WrappedText({.maxLines = 2}, page);
    pathLabel_->setObjectName(QStringLiteral("selectedPath"));
    pathLabel_->setFont(Style::headlineFont(pathLabel_->font()));
    top->addWidget(pathLabel_, 1);
    stack->addLayout(top);

    patchPane_ = new StatePane(page);
    patchPane_->setObjectName(QStringLiteral("patchPane"));
    stack->addWidget(patchPane_, 1);
    return page;
}

QWidget* BranchComparisonSheet::makeButtonRow() {
    auto* bar = new QWidget(content_);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    auto* reloadButton = button(QStringLiteral("Reload comparison"), "reloadComparison", bar);
    connect(reloadButton, &QPushButton::clicked, this, &BranchComparisonSheet::reload);
    row->addWidget(reloadButton);
    row->addStretch(1);
    auto* close = button(QStringLiteral("Close"), "close", bar);
    connect(close, &QPushButton::clicked, this, &BranchComparisonSheet::reject);
    row->addWidget(close);
    // Its title carries both names: a long one is cut, so that Close keeps
    // its place beside it.
    mergeButton_ = new ElidingButton(mergeTitle(request_, std::nullopt), bar);
    mergeButton_->setObjectName(QStringLiteral("merge"));
    // At this width ElidingButton cuts the title rather than growing the row.
    mergeButton_->setMaximumWidth(mergeButtonWidest);
    makeProminent(mergeButton_);
    connect(mergeButton_, &QPushButton::clicked, this, &BranchComparisonSheet::merge);
    row->addWidget(mergeButton_);
    return bar;
}

// ----- reading

void BranchComparisonSheet::reload() {
    // During a merge or after closing, a reload does nothing. Clearing the selection and the error
    // means the lists page shows once the new comparison arrives.
    if (merging_ || closed_) return;
    comparison_.reset();
    selectedPath_.reset();
    error_.reset();
    load();
}

void BranchComparisonSheet::load() {
    // Starting a new generation makes any earlier reading's result stale.
    const auto generation = comparisonLoader_.start();
    mainArea_->showReading(QStringLiteral("Comparing branches…"));
    // comparison_ is empty on every call, so this only cancels a patch reading and blanks the
    // pane.
    loadPatch();
    Background::run(
        this,
        [operations = operations_, request = request_] {
            auto comparison = operations.compareBranches(request);
            const bool pending = operations.isPendingMerge(comparison);
            return std::pair(std::move(comparison), pending);
        },
        [this, generation](Result<std::pair<Git::BranchComparison, bool>> outcome) {
            // closed_ is checked because the result may arrive after done().
            if (closed_ || !comparisonLoader_.isCurrent(generation)) return;
            if (!outcome.hasValue()) {
                error_ = shownMessage(outcome.error());
                // The message stands under the empty main area.
                mainArea_->showUnavailable({}, {});
                // render() returns void, so returning its call simply ends here.
                return render();
            }
            showLoaded(std::move(outcome.value().first), outcome.value().second);
        });
    // The reading state shows at once, and with no comparison the merge button stays disabled.
    render();
}

void BranchComparisonSheet::showLoaded(Git::BranchComparison comparison, bool pending) {
    comparison_ = std::move(comparison);
    // Opened again on a merge left for later: back to its resolution.
    if (pending) return handOff(*comparison_);

    if (comparison_->incoming.empty()) {
        mainArea_->showUnavailable(
            "checkmark.circle", QStringLiteral("Already up to date"),
            QStringLiteral("All commits from ") + text(request_.source) +
                QStringLiteral(" are already in ") + text(request_.destination) +
                QStringLiteral("."));
    } else {
        QStringList subjects;
        for (const auto& subject : comparison_->incoming) subjects << shownMessage(subject);
        incomingModel_->setStringList(subjects);
        filesModel_->setFiles(comparison_->files);
        // This must come after the models are filled, since it counts their rows.
        shareListHeights();
        mainArea_->showContent(comparisonPage_);
    }
    // The patch restarts against the new comparison; with no path selected, the pane is just
    // blanked.
    loadPatch();
    render();
}

// The lists share the height by what they hold: each in proportion to its
// rows, never taller than all its rows nor shorter than three of them.
void BranchComparisonSheet::shareListHeights() {
    constexpr int fewest = 3;
    // Beyond this the proportion makes no visible difference.
    constexpr int most = 100000;
    for (QListView* list : {incomingList_, fileList_}) {
        const int rows = list->model()->rowCount();
        // The lists use uniform item sizes, so the first row gives every row's height.
        const int row = rows > 0 ? list->sizeHintForRow(0) : 0;
        const int frame = 2 * list->frameWidth();
        list->setMinimumHeight(std::min(rows, fewest) * row + frame);
        list->setMaximumHeight(std::min(rows, most) * row + frame);
        // For example, with rows of 26 points and a frame of 0, 2 commits get a fixed 52 points
        // and stretch 2. 40 files get between 78 and 1040 points and stretch 40, which takes most
        // of the spare height.
        listsLayout_->setStretchFactor(list, std::clamp(rows, 1, most));
    }
}

void BranchComparisonSheet::selectFile(const std::optional<std::string>& path) {
    // Choosing the path that is already shown does not restart its reading.
    if (merging_ || closed_ || path == selectedPath_) return;
    selectedPath_ = path;
    loadPatch();
    render();
}

// Follows the selected path and the loaded comparison: a change of either
// drops a patch still being read, so a late one never shows beside another
// file.
void BranchComparisonSheet::loadPatch() {
    // The new generation outdates any patch still being read, and the pane is blanked until the
    // new one arrives.
    const auto generation = patchLoader_.start();
    patch_.reset();
    patchError_.reset();
    patchPane_->showReading({});
    if (!comparison_ || !selectedPath_) return;
    const auto& files = comparison_->files;
    const auto file = std::find_if(files.begin(), files.end(),
                                   [&](const auto& each) { return each.path == *selectedPath_; });
    // A path absent from the loaded files starts no reading.
    if (file == files.end()) return;
    Background::run(
        this,
        [read = operations_.comparisonPatch, comparison = *comparison_, file = *file] {
            return read(comparison, file);
        },
        [this, generation](Result<std::string> outcome) {
            if (closed_ || !patchLoader_.isCurrent(generation)) return;
            if (outcome.hasValue()) {
                patch_ = std::move(outcome.value());
                auto* view = new DiffView(*patch_);
                view->setObjectName(QStringLiteral("patch"));
                patchPane_->showContent(view);
            } else {
                patchError_ = shownMessage(outcome.error());
                // The message has no parent here; showContent puts it into the pane.
                auto* message = errorArea(nullptr, {.maxLines = 20});
                message->setObjectName(QStringLiteral("patchError"));
                setError(message, patchError_);
                patchPane_->showContent(message);
            }
        });
}

// ----- the merge

void BranchComparisonSheet::merge() {
    // Requiring the enabled button keeps a direct call from merging when render() disabled it,
    // that is, with no incoming commits or with an error.
    if (!comparison_ || merging_ || closed_ || !mergeButton_->isEnabled()) return;
    merging_ = true;
    render();
    // The action may call back after the sheet is gone, and the QPointer is then null.
    const QPointer self(this);
    // The copy is captured for handOff, since comparison_ may be reset before the callback.
    const Git::BranchComparison comparison = *comparison_;
    actions_.merge(comparison, [self, comparison](Result<bool> outcome) {
        // Closed by its owner meanwhile: nothing to show any more.
        if (!self || self->closed_) return;
        self->merging_ = false;
        if (!outcome.hasValue()) {
            self->error_ = shownMessage(outcome.error());
            return self->render();
        }
        // A true outcome hands the comparison to the resolve action; false closes the sheet as
        // accepted.
        if (outcome.value()) return self->handOff(comparison);
        self->accept();
    });
}

void BranchComparisonSheet::handOff(const Git::BranchComparison& comparison) {
    // resolve is copied before accept() closes the sheet, and then called only if it is set.
    const auto resolve = actions_.resolve;
    accept();
    if (resolve) resolve(comparison);
}

void BranchComparisonSheet::done(int result) {
    // closed_ is set first so that callbacks already queued find the sheet closed; cancelling both
    // loaders also drops their late results.
    closed_ = true;
    comparisonLoader_.cancel();
    patchLoader_.cancel();
    Sheet::done(result);
}

// ----- state shown

void BranchComparisonSheet::render() {
    // The lists page texts are updated only when there are incoming commits to show.
    const bool lists = comparison_ && !comparison_->incoming.empty();
    if (lists) {
        summary_->setText(
            comparison_->conflicts.empty()
                ? QStringLiteral("Merging will create a merge commit on ") +
                      text(request_.destination) + QStringLiteral(".")
                : QStringLiteral("Files needing conflict resolution: ") + [&] {
                      QStringList paths;
                      for (const auto& path : comparison_->conflicts) paths << text(path);
                      return paths.join(QStringLiteral(", "));
                  }());
        incomingHeading_->setText(QStringLiteral("Incoming commits · ") +
                                  QString::number(comparison_->incoming.size()));
        filesHeading_->setText(QStringLiteral("Changed files · ") +
                               QString::number(comparison_->files.size()));
        pathLabel_->setText(text(selectedPath_.value_or(std::string())));
        // A selected path shows the file page; otherwise the lists page shows.
        pages_->setCurrentWidget(selectedPath_ ? filePage_ : listsPage_);
    }
    setError(errorArea_, error_);
    mergeButton_->setTitle(mergeTitle(request_, comparison_));
    // For example, "Already up to date" or a failed reading leaves Merge disabled.
    mergeButton_->setEnabled(lists && !error_);
    // While merging, the content is locked and the sheet cannot be dismissed, so it stays until
    // the action calls back.
    lockContent({content_}, merging_);
    setDismissalBlocked(merging_);
}
