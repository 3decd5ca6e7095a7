#include "ui/comparison/RevertCommitSheet.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "ui/history/CommitFilesModel.h"
#include "ui/comparison/DiffView.h"
#include "ui/kit/EmptyState.h"
#include "ui/kit/FileChangeRow.h"
#include "ui/kit/InteractiveHover.h"
#include "ui/kit/ItemViewTooltips.h"
#include "ui/kit/PlainLabel.h"
#include "ui/kit/SheetControls.h"
#include "ui/kit/ShownText.h"
#include "ui/kit/StatePane.h"
#include "ui/kit/Style.h"
#include "ui/kit/TextRowDelegate.h"
#include "ui/kit/TruncatingLabel.h"
#include "ui/kit/WrappedText.h"
#include "ui/kit/WrappingText.h"

using namespace SheetControls;

namespace {

constexpr int fileListMinimum = 160;
constexpr int fileListIdeal = 230;
constexpr int fileListMaximum = 360;
// Long lists of conflicting paths scroll inside a short area.
constexpr int errorAreaHeight = 120;

}  // namespace

RevertCommitSheet::RevertCommitSheet(Repository repository, CommitGraph::Commit commit,
                                     Perform perform, QWidget* parent, Operations operations)
    : Sheet(parent),
      repository_(std::move(repository)),
      commit_(std::move(commit)),
      perform_(std::move(perform)),
      operations_(std::move(operations)) {
    setObjectName(QStringLiteral("revertCommit"));
    setWindowTitle(QStringLiteral("Revert commit"));
    fitToVisibleArea({1100, 700}, {64, 96});

    QVBoxLayout* stack = makeContent(this, content_, 20, 10);
    auto* title = titleLabel(QStringLiteral("Revert commit"), content_);
    title->setObjectName(QStringLiteral("title"));
    stack->addWidget(title);
    auto* subject =
        TruncatingLabel::fitted(shownMessage(commit_.subject), content_, TruncationMode::tail);
    subject->setObjectName(QStringLiteral("subject"));
    subject->setFont(Style::headlineFont(subject->font()));
    stack->addWidget(subject);

    previewBlock_ = new StatePane(content_);
    previewBlock_->setObjectName(QStringLiteral("previewBlock"));
    stack->addWidget(previewBlock_, 1);

    errorArea_ = errorArea(content_, {.maxHeight = errorAreaHeight});
    stack->addWidget(errorArea_);
    stack->addWidget(makeButtonRow());

    loadPreview();
}

RevertCommitSheet::~RevertCommitSheet() = default;

// ----- layout

QWidget* RevertCommitSheet::makeButtonRow() {
    auto* bar = new QWidget(content_);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    cancelButton_ = button(QStringLiteral("Cancel"), "cancel", bar);
    connect(cancelButton_, &QPushButton::clicked, this, &RevertCommitSheet::reject);
    row->addWidget(cancelButton_);
    revertButton_ = button(QStringLiteral("Create revert commit"), "revert", bar);
    connect(revertButton_, &QPushButton::clicked, this, &RevertCommitSheet::revert);
    row->addWidget(revertButton_);
    setDefaultButton(revertButton_);
    return bar;
}

QWidget* RevertCommitSheet::makePreviewPage(const Git::RevertPreview& preview) {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("preview"));
    auto* stack = new QVBoxLayout(page);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(10);
    auto* branch = new WrappingLabel(QStringLiteral("Create a new commit on ") +
                                         shownName(preview.branch) +
                                         QStringLiteral(" with the changes shown below."),
                                     page);
    branch->setObjectName(QStringLiteral("branchLine"));
    stack->addWidget(branch);
    if (preview.mainline) {
        auto* note =
            plainLabel(QStringLiteral("This merge is reverted relative to its first parent."), page);
        note->setObjectName(QStringLiteral("mainlineNote"));
        Style::useSecondaryText(note);
        stack->addWidget(note);
    }
    if (preview.files.empty()) {
        auto* nothing = new EmptyState("checkmark.circle", QStringLiteral("Nothing to revert"));
        nothing->setObjectName(QStringLiteral("nothingToRevert"));
        stack->addWidget(nothing, 1);
        return page;
    }

    auto* split = new QSplitter(Qt::Horizontal, page);
    split->setObjectName(QStringLiteral("split"));
    split->setChildrenCollapsible(false);
    filesModel_ = new CommitFilesModel(this);
    filesModel_->setFiles(preview.files);
    fileList_ = new QListView(split);
    fileList_->setObjectName(QStringLiteral("revertFiles"));
    fileList_->setModel(filesModel_);
    fileList_->setItemDelegate(new TextRowDelegate(
        {.mode = TruncationMode::middle, .textRole = CommitFilesModel::ShownPathRole,
         .captionRole = FileChangeRow::StatusRole},
        fileList_));
    fileList_->setSelectionMode(QAbstractItemView::SingleSelection);
    fileList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fileList_->setUniformItemSizes(true);
    fileList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fileList_->setMinimumWidth(fileListMinimum);
    fileList_->setMaximumWidth(fileListMaximum);
    ItemViewTooltips::attach(fileList_);
    ItemViewHover::attach(fileList_);
    connect(fileList_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        const QModelIndexList rows = fileList_->selectionModel()->selectedRows();
        if (rows.isEmpty()) return select(std::nullopt);
        select(filesModel_->file(rows.front().row()).path);
    });
    patchPane_ = new StatePane(split);
    patchPane_->setObjectName(QStringLiteral("patchPane"));
    split->addWidget(fileList_);
    split->addWidget(patchPane_);
    split->setStretchFactor(1, 1);
    split->setSizes({fileListIdeal, 100000});
    stack->addWidget(split, 1);
    return page;
}

// ----- reading

void RevertCommitSheet::loadPreview() {
    previewBlock_->showReading(QStringLiteral("Calculating revert…"));
    Background::run(
        this,
        [preview = operations_.previewRevert, id = commit_.id, repository = repository_] {
            return preview(id, repository);
        },
        [this](Result<Git::RevertPreview> outcome) {
            if (closed_) return;
            if (!outcome.hasValue()) {
                // The message stands under the empty preview block.
                previewBlock_->showUnavailable({}, {});
                return fail(outcome.error());
            }
            preview_ = std::move(outcome.value());
            previewBlock_->showContent(makePreviewPage(*preview_));
            if (!preview_->files.empty()) select(preview_->files.front().path);
            render();
        });
    render();
}

void RevertCommitSheet::select(const std::optional<std::string>& path) {
    if (closed_ || !fileList_ || path == path_) return;
    path_ = path;
    const QModelIndex row = path ? filesModel_->indexOf(*path) : QModelIndex();
    if (row != fileList_->selectionModel()->currentIndex() ||
        row.isValid() != fileList_->selectionModel()->hasSelection()) {
        const QSignalBlocker quiet(fileList_->selectionModel());
        if (row.isValid())
            fileList_->selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect);
        else
            fileList_->selectionModel()->clear();
        fileList_->viewport()->update();
    }
    loadPatch();
}

// Follows the selection: a patch read for a file no longer selected is
// dropped, so the pane only ever shows the selected file's patch.
void RevertCommitSheet::loadPatch() {
    const auto generation = patchLoader_.start();
    patch_.reset();
    if (!preview_ || !path_) return patchPane_->showUnavailable({}, {});
    patchPane_->showReading({});
    const auto& files = preview_->files;
    const auto file = std::find_if(files.begin(), files.end(),
                                   [&](const auto& each) { return each.path == *path_; });
    if (file == files.end()) return;
    Background::run(
        this,
        [read = operations_.revertPatch, preview = *preview_, file = *file] {
            return read(preview, file);
        },
        [this, generation](Result<std::string> outcome) {
            if (closed_ || !patchLoader_.isCurrent(generation)) return;
            if (!outcome.hasValue()) return fail(outcome.error());
            patch_ = std::move(outcome.value());
            auto* view = new DiffView(*patch_);
            view->setObjectName(QStringLiteral("patch"));
            patchPane_->showContent(view);
        });
}

// ----- the revert

void RevertCommitSheet::revert() {
    if (!preview_ || saving_ || closed_ || !revertButton_->isEnabled()) return;
    saving_ = true;
    render();
    const QPointer self(this);
    perform_(*preview_, [self](Result<std::monostate> outcome) {
        if (!self || self->closed_) return;
        if (outcome.hasValue()) {
            self->accept();
            self->saving_ = false;
            return;
        }
        self->saving_ = false;
        self->fail(outcome.error());
    });
}

void RevertCommitSheet::fail(const std::string& message) {
    error_ = shownMessage(message);
    render();
}

void RevertCommitSheet::done(int result) {
    closed_ = true;
    patchLoader_.cancel();
    Sheet::done(result);
}

// ----- state shown

void RevertCommitSheet::render() {
    setError(errorArea_, error_);
    revertButton_->setText(saving_ ? QStringLiteral("Reverting…")
                                   : QStringLiteral("Create revert commit"));
    revertButton_->setEnabled(preview_ && !preview_->files.empty() && !saving_ && !error_);
    cancelButton_->setEnabled(!saving_);
    lockContent({content_}, saving_);
    setDismissalBlocked(saving_);
}
