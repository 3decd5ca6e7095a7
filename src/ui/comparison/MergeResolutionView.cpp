/*
 * Implements the conflict-resolution sheet. The constructor builds the title, the file column, the
 * resize handle, the editor column and the button row, then reads everything once. Reading runs as
 * two streams, readPaths and readFile, each on a worker thread with its own Background::Loader
 * whose generation check drops outcomes overtaken by a newer start. Both streams end in render,
 * which copies the shared state (selection_, file_, loaded_, busy_, error_) onto the widgets. A
 * choice made in the file view goes through apply, which writes it and then reloads. end and
 * continueLater lead to closeSheet, and once done has set closed_ the worker callbacks and public
 * actions return without effect.
 */
#include "ui/comparison/MergeResolutionView.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <variant>

#include "ui/comparison/ConflictFileView.h"
#include "ui/comparison/UnresolvedFiles.h"
#include "ui/kit/Alert.h"
#include "ui/kit/ColumnResizeHandle.h"
#include "ui/kit/Divider.h"
#include "ui/kit/InteractiveHover.h"
#include "ui/kit/ItemViewTooltips.h"
#include "ui/kit/PlainLabel.h"
#include "ui/kit/SheetControls.h"
#include "ui/kit/ShownText.h"
#include "ui/kit/StatePane.h"
#include "ui/kit/Style.h"
#include "ui/kit/Tooltip.h"
#include "ui/kit/TruncatingLabel.h"

const QString MergeResolutionView::fileWidthKey = QStringLiteral("columns.conflictResolver.files");

namespace {

using SheetControls::makeProminent;

// An absent side and a side without text both give an empty string, so the comparison built from
// them always gets two texts.
std::string textOrNothing(const std::optional<Git::ConflictVersion>& side) {
    return side && side->text ? *side->text : std::string();
}

}  // namespace

MergeResolutionView::MergeResolutionView(Git::ConflictContext context,
                                         std::shared_ptr<Preferences> preferences, Actions actions,
                                         QWidget* parent, Operations operations)
    : Sheet(parent),
      context_(std::move(context)),
      preferences_(std::move(preferences)),
      actions_(std::move(actions)),
      operations_(std::move(operations)) {
    setObjectName(QStringLiteral("mergeResolution"));
    const QString title = isStash() ? QStringLiteral("Resolve stash conflicts")
                                    : QStringLiteral("Resolve merge conflicts");
    setWindowTitle(title);
    fitToVisibleArea({1060, 740}, {64, 96});
    // Only its own buttons close it.
    setDismissalBlocked(true);

    QVBoxLayout* stack = SheetControls::makeContent(this, content_, 20, 12);
    auto* heading = SheetControls::titleLabel(title, content_);
    heading->setObjectName(QStringLiteral("title"));
    stack->addWidget(heading);
    // Reads as incoming → destination, e.g. "Stash · <message> → Working tree" for a stash, or the
    // two branch names for a merge.
    auto* subtitle = TruncatingLabel::fitted(
        incoming(context_) + QStringLiteral(" → ") + destination(context_), content_);
    subtitle->setObjectName(QStringLiteral("subtitle"));
    stack->addWidget(subtitle);
    if (isStash()) {
        auto* note = plainLabel(
            QStringLiteral("Resolved files are staged. The stash stays in the Stashes list."),
            content_);
        note->setObjectName(QStringLiteral("stashNote"));
        note->setFont(Style::calloutFont(note->font()));
        stack->addWidget(note);
    }
    stack->addWidget(new Divider(Qt::Horizontal, content_));
    // Stretch 1 gives the main area all spare height, so the heading, error area and buttons keep
    // their natural size.
    stack->addWidget(makeMainArea(), 1);

    errorArea_ = SheetControls::errorArea(content_);
    stack->addWidget(errorArea_);
    stack->addWidget(makeButtonRow());

    // Runs last because render, reached through readFile, touches the list, the editor column, the
    // error area and the finish button, which must all exist by then.
    reload();
}

MergeResolutionView::~MergeResolutionView() = default;

// ----- what the context names

bool MergeResolutionView::isStash() const {
    // Any other context is treated as a branch comparison: incoming and destination read it with
    // std::get.
    return std::holds_alternative<Git::StashConflict>(context_);
}

QString MergeResolutionView::incoming(const Git::ConflictContext& context) {
    if (const auto* stash = std::get_if<Git::StashConflict>(&context))
        return QStringLiteral("Stash · ") + shownMessage(stash->message);
    return shownName(std::get<Git::BranchComparison>(context).request.source);
}

QString MergeResolutionView::destination(const Git::ConflictContext& context) {
    if (std::holds_alternative<Git::StashConflict>(context)) return QStringLiteral("Working tree");
    return shownName(std::get<Git::BranchComparison>(context).request.destination);
}

// ----- layout

double MergeResolutionView::fileListWidth(double stored, double areaWidth) {
    // Example: areaWidth 600 gives most = max(120, 232) = 232, so a stored 300 shows as 232 and a
    // stored 50 as 120. Below 488 wide, most is the 120 floor.
    const double most = std::max(minimumFileWidth, areaWidth - editorReserve);
    return std::min(std::max(stored, minimumFileWidth), most);
}

double MergeResolutionView::storedFileWidth(double dragged, double areaWidth) {
    // Only the upper bound is applied here. A drag to 100 stores 100, and fileListWidth raises it
    // to 120 when the width is read back.
    return std::min(dragged, std::max(minimumFileWidth, areaWidth - editorReserve));
}

double MergeResolutionView::storedWidth() const {
    bool number = false;
    const double stored = preferences_->value(fileWidthKey).toDouble(&number);
    // A missing or non-numeric preference falls back to the default of 160.
    return number ? stored : defaultFileWidth;
}

QWidget* MergeResolutionView::makeMainArea() {
    mainArea_ = new QWidget(content_);
    mainArea_->setObjectName(QStringLiteral("mainArea"));
    auto* row = new QHBoxLayout(mainArea_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    fileColumn_ = new QWidget(mainArea_);
    fileColumn_->setObjectName(QStringLiteral("fileColumn"));
    auto* files = new QVBoxLayout(fileColumn_);
    files->setContentsMargins(0, 0, 0, 0);
    fileHeading_ = SheetControls::headlineLabel({}, fileColumn_);
    fileHeading_->setObjectName(QStringLiteral("fileHeading"));
    files->addWidget(fileHeading_);
    model_ = new UnresolvedFilesModel(this);
    list_ = new QListView(fileColumn_);
    list_->setObjectName(QStringLiteral("unresolvedFiles"));
    list_->setModel(model_);
    list_->setItemDelegate(new UnresolvedFileDelegate(list_));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setUniformItemSizes(true);
    ItemViewTooltips::attach(list_);
    ItemViewHover::attach(list_);
    // Only user moves reach select: render blocks this model's signals when it sets the current
    // row itself. An invalid index is ignored, so clearing the current row never clears the
    // selection.
    connect(list_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (!current.isValid()) return;
                const QByteArray path = current.data(UnresolvedFilesModel::PathRole).toByteArray();
                select(path.toStdString());
            });
    files->addWidget(list_, 1);
    row->addWidget(fileColumn_);

    handle_ = new ColumnResizeHandle(
        QStringLiteral("Unresolved files width"), defaultFileWidth, minimumFileWidth,
        [this](double width) {
            // Stores the clamped width and lays out at once, so the column follows the drag
            // through the same path as a stored width.
            preferences_->setValue(fileWidthKey, storedFileWidth(width, mainArea_->width()));
            layOutColumns();
        },
        {.fullHeight = true, .direction = 1}, mainArea_);
    row->addWidget(handle_);

    editorColumn_ = new StatePane(mainArea_);
    editorColumn_->setObjectName(QStringLiteral("editorColumn"));
    editorColumn_->setContentsMargins(10, 0, 10, 0);
    editorColumn_->setMinimumWidth(360);
    row->addWidget(editorColumn_, 1);

    // Resizes of the main area go through eventFilter, so the file column shrinks as the sheet
    // narrows and the editor keeps its reserve.
    mainArea_->installEventFilter(this);
    layOutColumns();
    return mainArea_;
}

bool MergeResolutionView::eventFilter(QObject* watched, QEvent* event) {
    // Returns the base filter's answer, so the resize still reaches the main area.
    if (watched == mainArea_ && event->type() == QEvent::Resize) layOutColumns();
    return Sheet::eventFilter(watched, event);
}

void MergeResolutionView::layOutColumns() {
    const double width = fileListWidth(storedWidth(), mainArea_->width());
    // The fixed width is truncated to whole pixels. The handle gets the unrounded value.
    fileColumn_->setFixedWidth(static_cast<int>(width));
    handle_->setColumnWidth(width);
}

QWidget* MergeResolutionView::makeButtonRow() {
    auto* bar = new QWidget(content_);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    // Only a merge can be aborted; a stash restore has no abort button.
    if (!isStash()) {
        auto* abort = SheetControls::button(QStringLiteral("Abort merge…"), "abortMerge", bar);
        connect(abort, &QPushButton::clicked, this, &MergeResolutionView::confirmAbort);
        row->addWidget(abort);
    }
    auto* reloadButton = SheetControls::button(QStringLiteral("Reload"), "reload", bar);
    connect(reloadButton, &QPushButton::clicked, this, &MergeResolutionView::reload);
    row->addWidget(reloadButton);
    row->addStretch(1);

    auto* later = SheetControls::button(QStringLiteral("Continue later"), "continueLater", bar);
    appTooltip(later, isStash() ? QStringLiteral("Resume from Uncommitted Changes.")
                                : QStringLiteral("Keep the merge in progress. Reopen the same "
                                                 "branch comparison to resume."));
    connect(later, &QPushButton::clicked, this, &MergeResolutionView::continueLater);
    row->addWidget(later);

    finish_ = SheetControls::button(isStash() ? QStringLiteral("Done") : QStringLiteral("Finish merge"),
                          "finish", bar, {.selected = false, .prominent = true});
    makeProminent(finish_);
    // Finishing passes abort = false. render enables this button only once the paths are loaded
    // and none is left.
    connect(finish_, &QPushButton::clicked, this, [this] { end(false); });
    row->addWidget(finish_);
    return bar;
}

// ----- state shown

const std::vector<std::string>& MergeResolutionView::paths() const {
    return model_->rows();
}

ConflictFileView* MergeResolutionView::fileView() const {
    return fileView_;
}

void MergeResolutionView::render() {
    fileHeading_->setText(QStringLiteral("Unresolved files · ") +
                          QString::number(model_->rowCount()));
    const QModelIndex selected = selection_ ? model_->indexOf(*selection_) : QModelIndex();
    // The list is touched only when its current row or selection differs from selection_, so
    // render running repeatedly does not reset the scroll position. An invalid index clears the
    // list's selection.
    if (selected != list_->selectionModel()->currentIndex() ||
        !list_->selectionModel()->isSelected(selected)) {
        // Without this block, setting the current row would run the currentChanged handler and
        // call select again.
        const QSignalBlocker quiet(list_->selectionModel());
        list_->selectionModel()->setCurrentIndex(selected, QItemSelectionModel::ClearAndSelect);
        if (selected.isValid()) list_->scrollTo(selected);
        list_->viewport()->update();
    }
    showEditorColumn();
    SheetControls::setError(errorArea_, error_);
    // Finish is possible only after a successful path read that found no unresolved file. Reload
    // clears loaded_, so the button stays off until fresh paths arrive.
    finish_->setEnabled(loaded_ && model_->rowCount() == 0);
    // While a resolution, finish or abort runs, the whole content is locked.
    lockContent({content_}, busy_);
}

void MergeResolutionView::showEditorColumn() {
    // A file view is built only for a loaded file matching the selection. readFile nulls
    // fileView_, so each new read gets a new view and the old editor text is dropped.
    if (file_ && selection_ && file_->conflict.path == *selection_) {
        if (!fileView_) {
            fileView_ = new ConflictFileView(
                file_->conflict, file_->sides, destination(context_), incoming(context_),
                [this](const Git::Resolution& resolution) { apply(resolution); });
            // After a refused choice typing goes on in the merged result, not
            // on the button that was clicked.
            setEditedField(fileView_->editor());
        }
        editorColumn_->showContent(fileView_);
    } else if (loaded_ && model_->rowCount() == 0) {
        const QString done = isStash() ? QStringLiteral("All stash conflicts resolved")
                                       : QStringLiteral("Ready to finish the merge");
        // The done message is set again only when the pane shows something else, which avoids
        // resetting it on each render.
        if (editorColumn_->state() != StatePane::State::unavailable || editorColumn_->text() != done)
            editorColumn_->showUnavailable("checkmark.circle", done);
    } else if (!error_) {
        editorColumn_->showReading({});
    } else if (!blank_ || editorColumn_->content() != blank_) {
        blank_ = new QWidget;
        editorColumn_->showContent(blank_);
    }
}

// ----- reading

void MergeResolutionView::reload() {
    if (closed_) return;
    // The finish button turns off until the new path list arrives.
    loaded_ = false;
    ++revision_;
    readPaths();
    readFile();
}

void MergeResolutionView::select(const std::optional<std::string>& path) {
    // Selecting the shown path again reads nothing, so text typed in its editor is kept.
    if (path == selection_ || closed_) return;
    selection_ = path;
    readFile();
}

void MergeResolutionView::readPaths() {
    // Starting a new generation makes any earlier path read that is still running land as stale
    // and be dropped.
    const auto generation = pathLoader_.start();
    Background::run(
        this,
        [read = operations_.conflictPaths, context = context_] { return read(context); },
        [this, generation](Result<std::vector<std::string>> outcome) {
            if (closed_ || !pathLoader_.isCurrent(generation)) return;
            // On failure the previous rows stay in the list and loaded_ stays false, so Finish
            // cannot be pressed on stale rows.
            if (!outcome.hasValue()) {
                error_ = shownMessage(outcome.error());
                return render();
            }
            {
                // The list would move its current row off a removed path on
                // its own; where the selection goes is decided below.
                const QSignalBlocker quiet(list_->selectionModel());
                model_->setRows(std::move(outcome.value()));
            }
            loaded_ = true;
            error_.reset();
            const auto& paths = model_->rows();
            // A selection still present is kept. Otherwise the first path is selected, or none if
            // the list is empty. Example: with "a" selected and new rows ["b", "c"], "b" is
            // selected and read.
            if (std::find(paths.begin(), paths.end(), selection_.value_or(std::string())) ==
                paths.end()) {
                select(paths.empty() ? std::nullopt : std::optional(paths.front()));
            }
            render();
        });
}

// The shown file is read for each selection and each reload: what was
// typed in the editor goes with it.
void MergeResolutionView::readFile() {
    const auto generation = fileLoader_.start();
    // Clearing file_ and the view first makes render show the reading state, not the previous
    // file, while the read runs.
    file_.reset();
    fileView_ = nullptr;
    if (selection_) {
        Background::run(
            this,
            [read = operations_.conflict, path = *selection_, context = context_] {
                Git::MergeConflict conflict = read(path, context);
                // The two sides' comparison is built on the worker thread, so the UI thread
                // receives it ready to show.
                auto sides = std::make_shared<const FileComparison>(textOrNothing(conflict.ours),
                                                                    textOrNothing(conflict.theirs));
                return LoadedFile{std::move(conflict), std::move(sides)};
            },
            [this, generation](Result<LoadedFile> outcome) {
                if (closed_ || !fileLoader_.isCurrent(generation)) return;
                if (outcome.hasValue()) file_ = std::move(outcome.value());
                else error_ = shownMessage(outcome.error());
                render();
            });
    }
    // Renders right away, so the list and placeholder reflect the new selection before the read
    // ends, and also when nothing is selected.
    render();
}

// ----- changes

void MergeResolutionView::setBusy(bool busy) {
    busy_ = busy;
    render();
}

void MergeResolutionView::apply(const Git::Resolution& resolution) {
    // Ignored while another change runs, after closing, or with no file loaded, so a resolution
    // always refers to a conflict that was read.
    if (busy_ || closed_ || !file_) return;
    setBusy(true);
    Background::run(
        this,
        [resolve = operations_.resolve, seen = file_->conflict, resolution, context = context_] {
            resolve(seen, resolution, context);
            return std::monostate{};
        },
        [this](Result<std::monostate> outcome) {
            if (closed_) return;
            busy_ = false;
            // busy_ is cleared first so the render reached through reload unlocks the content. A
            // success reads the paths and the file again, which also moves the selection off a
            // path that is now resolved.
            if (outcome.hasValue()) return reload();
            error_ = shownMessage(outcome.error());
            render();
        });
}

void MergeResolutionView::confirmAbort() {
    if (busy_ || closed_) return;
    Alert::present(this,
                   {.message = QStringLiteral("Abort this merge and discard its resolutions?"),
                    .buttons = {QStringLiteral("Abort merge"), QStringLiteral("Cancel")},
                    .destructive = true},
                   Qt::WindowModal, [this, self = QPointer(this)](int button) {
                       if (self && button == 0) end(true);
                   });
}

void MergeResolutionView::end(bool abort) {
    if (busy_ || closed_) return;
    const auto* comparison = std::get_if<Git::BranchComparison>(&context_);
    // A stash restore has nothing left to run.
    if (!comparison) return closeSheet(true);
    setBusy(true);
    Background::run(
        this,
        [endMerge = operations_.endMerge, comparison = *comparison, abort] {
            endMerge(comparison, abort);
            return std::monostate{};
        },
        [this](Result<std::monostate> outcome) {
            if (closed_) return;
            busy_ = false;
            // Only a successful finish or abort closes the sheet. On failure it stays open,
            // showing the error, so the user can retry or abort.
            if (outcome.hasValue()) return closeSheet(true);
            error_ = shownMessage(outcome.error());
            render();
        });
}

void MergeResolutionView::continueLater() {
    if (busy_ || closed_) return;
    closeSheet(false);
}

void MergeResolutionView::closeSheet(bool finished) {
    // The actions are copied and the sheet is tracked by a QPointer because didFinish or accept
    // may delete the sheet. The copies let close still run afterwards, in the order didFinish,
    // accept, close.
    const Actions actions = actions_;
    const QPointer self(this);
    if (finished && actions.didFinish) actions.didFinish();
    if (self) accept();
    if (actions.close) actions.close();
}

void MergeResolutionView::done(int result) {
    // closed_ is set and both loaders are cancelled before the base class closes, so path or file
    // reads that finish later are dropped.
    closed_ = true;
    pathLoader_.cancel();
    fileLoader_.cancel();
    Sheet::done(result);
}
