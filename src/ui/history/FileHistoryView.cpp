/*
 * Lays out the file history as one row: the caller's list column at a fixed width, a drag handle,
 * and a pane with a view picker above a slot for the change view. The list width lives in the
 * preferences under listWidthKey and is clamped again by layOutColumns on every drag and resize.
 * showMatch and setSideBySide only record the selection and the view choice, then call rebuild,
 * which swaps the slot's widget for a notice, a comparison or a patch view made for the shown
 * match.
 */
#include "ui/history/FileHistoryView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

#include "app/Preferences.h"
#include "git/history/CommittedFile.h"
#include "ui/comparison/FileComparisonView.h"
#include "ui/history/HistoryPatchView.h"
#include "ui/kit/ColumnResizeHandle.h"
#include "ui/kit/Divider.h"
#include "ui/kit/PlainLabel.h"
#include "ui/kit/SegmentedPicker.h"
#include "ui/kit/Style.h"

const QString FileHistoryView::listWidthKey = QStringLiteral("fileHistoryListWidth");

namespace {

// Centred at the top of the pane in secondary text and named "changeNotice"; used for both the
// "Select a commit" and the "No file changes" states.
QLabel* notice(const QString& text) {
    QLabel* label = plainLabel(text);
    label->setObjectName(QStringLiteral("changeNotice"));
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Style::useSecondaryText(label);
    return label;
}

}  // namespace

double FileHistoryView::maximumListWidth(double areaWidth) {
    // For example, an area 1000 wide gives 400; an area 300 wide gives 120, so the minimum of 160
    // wins.
    return std::max(minimumListWidth, 0.4 * areaWidth);
}

double FileHistoryView::listColumnWidth(double stored, double areaWidth) {
    // The maximum is never below the minimum, so the result is always at least 160. For example, a
    // stored 500 in an area 1000 wide gives 400, and a stored 100 gives 160.
    return std::min(std::max(minimumListWidth, stored), maximumListWidth(areaWidth));
}

CommitGraph::Commit FileHistoryView::commitOf(const Git::HistoryMatch& match) {
    // The short ID is the first 8 characters of the ID, or the whole ID if it is shorter. A match
    // carries no refs and is never a stash.
    return {.id = match.id,
            .parents = match.parents,
            .shortID = match.id.substr(0, 8),
            .refs = "",
            .subject = match.subject,
            .committedAt = match.date,
            .isStash = false};
}

FileHistoryView::FileHistoryView(Repository repository, std::shared_ptr<Preferences> preferences,
                                 QWidget* listColumn, QWidget* parent)
    : QWidget(parent),
      repository_(std::move(repository)),
      preferences_(std::move(preferences)),
      listColumn_(listColumn) {
    setObjectName(QStringLiteral("fileHistory"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(listColumn_);

    // A drag's width is capped at 40 per cent of this view's current width before it is stored, so
    // dragging past the maximum does not save a larger value. The minimum is left to
    // listColumnWidth when the columns are laid out.
    handle_ = new ColumnResizeHandle(
        QStringLiteral("File history list width"), defaultListWidth, minimumListWidth,
        [this](double width) {
            preferences_->setValue(listWidthKey, std::min(width, maximumListWidth(this->width())));
            layOutColumns();
        },
        {.fullHeight = true, .direction = 1}, this);
    row->addWidget(handle_);

    auto* pane = new QWidget(this);
    pane->setObjectName(QStringLiteral("changePane"));
    auto* stack = new QVBoxLayout(pane);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    picker_ = new SegmentedPicker(QStringLiteral("Diff view"),
                                  {QStringLiteral("Changes"), QStringLiteral("Side by side")}, pane);
    picker_->setObjectName(QStringLiteral("diffView"));
    // Index 1 is "Side by side" in the picker's list.
    connect(picker_, &SegmentedPicker::currentChanged, this,
            [this](int index) { setSideBySide(index == 1); });
    stack->addWidget(picker_, 0, Qt::AlignHCenter);
    stack->addWidget(new Divider(Qt::Horizontal, pane));
    changeSlot_ = new QWidget(pane);
    auto* slot = new QVBoxLayout(changeSlot_);
    slot->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(changeSlot_, 1);
    row->addWidget(pane, 1);

    // The columns are sized before the first rebuild. With nothing shown yet, that rebuild puts up
    // "Select a commit".
    layOutColumns();
    rebuild();
}

double FileHistoryView::storedListWidth() const {
    bool number = false;
    const double stored = preferences_->value(listWidthKey).toDouble(&number);
    return number ? stored : defaultListWidth;
}

void FileHistoryView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layOutColumns();
}

void FileHistoryView::layOutColumns() {
    const double width = listColumnWidth(storedListWidth(), this->width());
    listColumn_->setFixedWidth(static_cast<int>(width));
    handle_->setColumnWidth(width);
}

void FileHistoryView::showMatch(const Git::HistoryMatch* selected, bool reread) {
    // "same" means the same commit ID is shown again, or nothing is selected and nothing was
    // shown. Only then, without reread, does the current view keep its read.
    const bool same = selected ? shown_ && shown_->id == selected->id : !shown_;
    if (same && !reread && change_) return;
    shown_ = selected ? std::optional(*selected) : std::nullopt;
    rebuild();
}

void FileHistoryView::setSideBySide(bool sideBySide) {
    // The picker is set on every call, so a call from outside also moves it. The early return
    // keeps an unchanged choice from starting a new read.
    picker_->setCurrent(sideBySide ? 1 : 0);
    if (sideBySide == sideBySide_) return;
    sideBySide_ = sideBySide;
    rebuild();
}

// The view it replaces goes with its state; a read it started is dropped.
void FileHistoryView::rebuild() {
    // The old view leaves the layout and is hidden at once; its deletion waits for the event loop.
    if (change_) {
        changeSlot_->layout()->removeWidget(change_);
        change_->hide();
        change_->deleteLater();
    }
    if (!shown_) {
        change_ = notice(QStringLiteral("Select a commit"));
    } else if (!shown_->file) {
        change_ = notice(QStringLiteral("No file changes"));
    } else if (sideBySide_) {
        // The lambda captures copies of the file, the commit and the repository, so the view can
        // read later however shown_ changes.
        change_ = new FileComparisonView(
            [file = *shown_->file, commit = commitOf(*shown_), repository = repository_] {
                return Git::comparison(file, commit, repository);
            });
    } else {
        change_ = new HistoryPatchView(repository_, *shown_->file, commitOf(*shown_));
    }
    changeSlot_->layout()->addWidget(change_);
    change_->show();
}
