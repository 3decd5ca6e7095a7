/*
 * A scroll area that paints the commit graph's rows itself. setGraph builds a GraphRowLayout of
 * row tops and heights, and relayout derives the scroll ranges and the Graph column's width from
 * stored preferences and the lanes of the rows in view. paintEvent draws each row in the dirty
 * area as a GraphRow built from one shared GraphRowContext. The header above the viewport and the
 * "Load More Commits" footer below the last row are positioned by placeChildren after every
 * relayout and scroll. Pointer moves go through hitAt to track the hovered row and note and feed
 * the painted tooltips. reveal looks for the requested branch tip in the loaded rows, asking for
 * more pages until it is found, then selects and centres it.
 */
#include "ui/history/CommitGraphView.h"

#include <QContextMenuEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "ui/history/CommitGraphAccessible.h"
#include "ui/history/CommitLaneDrawing.h"
#include "ui/history/GraphHeader.h"
#include "ui/kit/BusyLine.h"
#include "ui/kit/PointerPosition.h"
#include "ui/kit/ShownText.h"
#include "ui/kit/Style.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/WrappingText.h"

namespace {

// Inner padding of the footer and the space between its button and its error message.
constexpr int footerPadding = 14;
constexpr int footerSpacing = 6;
// progressMargin keeps the progress panel that far above the viewport's bottom; progressPadding
// pads its sides, half of it above and below.
constexpr int progressMargin = 12;
constexpr int progressPadding = 8;
// Scrolling has rested this long when the Graph column refits the rows in view.
constexpr std::chrono::milliseconds scrollRest{300};

// A small floating panel, so the rows stay in sight and clickable around it.
QWidget* makeRevealProgress(QWidget* parent) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(QStringLiteral("revealProgress"));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setAutoFillBackground(true);
    panel->setBackgroundRole(QPalette::Window);
    // Clicks on the panel itself also pass through to the rows under it.
    panel->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(progressPadding, progressPadding / 2, progressPadding,
                               progressPadding / 2);
    layout->addWidget(makeBusyLine(QStringLiteral("Reading commit history…")));
    panel->hide();
    return panel;
}

}  // namespace

CommitGraphView::CommitGraphView(std::shared_ptr<Preferences> preferences, Bindings bindings,
                                 Actions actions, QWidget* parent)
    : QAbstractScrollArea(parent),
      preferences_(std::move(preferences)),
      bindings_(std::move(bindings)),
      actions_(std::move(actions)),
      style_(std::make_unique<GraphRowStyle>(font(), palette())) {
    CommitGraphAccessible::install();
    setFrameShape(QFrame::NoFrame);
    // The top margin reserves the header's height; placeChildren puts the header into that strip.
    setViewportMargins(0, GraphHeader::height, 0, 0);
    // Tracking delivers moves with no button held, which the hover and tooltips need.
    viewport()->setMouseTracking(true);
    // Arrow keys and wheel steps move half a commit row.
    verticalScrollBar()->setSingleStep(GraphRowLayout::commitHeight / 2);
    horizontalScrollBar()->setSingleStep(GraphRowLayout::commitHeight / 2);

    header_ = new GraphHeader(
        [this](GraphHeader::Column column, double width) {
            switch (column) {
            case GraphHeader::Column::branch:
                // Each header column stores its width under its own preference key; storeWidth
                // also relayouts with the new widths.
                return storeWidth(GraphColumns::branchKey, width);
            case GraphHeader::Column::graph:
                return storeWidth(GraphColumns::lanesKey, width);
            case GraphHeader::Column::date:
                return storeWidth(GraphColumns::dateKey, width);
            }
        },
        this);

    // A child of the viewport, so placeChildren moves it with both scroll offsets just below the
    // last row.
    footer_ = new QWidget(viewport());
    footer_->setObjectName(QStringLiteral("loadMoreFooter"));
    auto* footerStack = new QVBoxLayout(footer_);
    footerStack->setContentsMargins(footerPadding, footerPadding, footerPadding, footerPadding);
    footerStack->setSpacing(footerSpacing);
    loadMoreButton_ = new QPushButton(QStringLiteral("Load More Commits"), footer_);
    loadMoreButton_->setAutoDefault(false);
    connect(loadMoreButton_, &QPushButton::clicked, this, [this] {
        // No commit is sought with this page, unlike the loadMore call reveal makes.
        if (actions_.loadMore) actions_.loadMore(std::nullopt);
    });
    footerStack->addWidget(loadMoreButton_, 0, Qt::AlignLeft);
    // git's message wraps to the view's width.
    loadErrorLabel_ = new WrappingLabel({}, footer_);
    loadErrorLabel_->setFont(Style::captionFont(font()));
    Style::useSecondaryText(loadErrorLabel_);
    loadErrorLabel_->hide();
    footerStack->addWidget(loadErrorLabel_, 0, Qt::AlignLeft);
    footer_->hide();
    // The filter catches the pointer entering the footer, which the viewport does not report.
    footer_->installEventFilter(this);
    revealProgress_ = makeRevealProgress(viewport());
    // Created last; followPointer returns early until it exists.
    tooltips_ = std::make_unique<PaintedTooltips>(viewport(),
                                                  [this](const QPoint& at) { return tooltipsAt(at); });
}

CommitGraphView::~CommitGraphView() = default;

// ----- inputs

void CommitGraphView::setGraph(const CommitGraph* graph) {
    graph_ = graph;
    // The row layout is rebuilt for the new graph, or emptied when there is none.
    layout_ = graph ? GraphRowLayout(*graph, showNotes_) : GraphRowLayout();
    // The footer shows only while git has more history to load.
    footer_->setVisible(graph && graph->hasMore);
    relayout();
}

void CommitGraphView::setTagsByCommit(std::map<std::string, std::vector<Git::Tag>> tags) {
    tags_ = std::move(tags);
    viewport()->update();
    // Tags change what rows show but not where they are, so hover and tooltips are recomputed in
    // place.
    followRestingPointer();
}

void CommitGraphView::setShowCreationNotes(bool shown) {
    if (shown == showNotes_) return;
    showNotes_ = shown;
    // Notes change row heights, so the layout is rebuilt before relayout measures it.
    if (graph_) layout_ = GraphRowLayout(*graph_, showNotes_);
    relayout();
}

void CommitGraphView::setLoadingState(bool isLoadingMore, std::optional<std::string> loadError) {
    const bool loadingChanged = isLoadingMore != isLoadingMore_;
    // Only a present error that differs from the last one counts as new, so a repeated message
    // does not scroll the view again.
    const bool newError = loadError && loadError != loadError_;
    isLoadingMore_ = isLoadingMore;
    loadError_ = std::move(loadError);
    loadMoreButton_->setEnabled(!isLoadingMore_);
    loadErrorLabel_->setText(shownMessage(loadError_.value_or("")));
    loadErrorLabel_->setVisible(loadError_.has_value());
    // relayout comes first so the footer's height includes the new message before showFooterWhole
    // measures it.
    relayout();
    if (newError) showFooterWhole();
    // Each change of the loading flag gives reveal another try at finding the pending tip.
    if (loadingChanged) reveal();
    showRevealProgress();
}

void CommitGraphView::revealTipChanged() {
    reveal();
    showRevealProgress();
}

void CommitGraphView::selectedCommitChanged() {
    viewport()->update();
}

// ----- geometry

GraphColumns CommitGraphView::columns() const {
    // Read from preferences on every call, so stored column widths take effect at the next
    // relayout.
    return GraphColumns::stored(*preferences_);
}

int CommitGraphView::laneCount() const {
    return graph_ ? graph_->laneCount : 0;
}

int CommitGraphView::lanesInView() const {
    // At least one lane even with no graph; otherwise the largest lane extent among the rows in
    // view, so extents 2, 4 and 3 give 4.
    int lanes = 1;
    if (!graph_) return lanes;
    const auto [first, last] = rowsInView();
    for (int i = first; i < last; ++i) {
        const auto& row = graph_->rows[static_cast<std::size_t>(i)];
        lanes = std::max(lanes, CommitLaneDrawing::laneExtent(row));
    }
    return lanes;
}

double CommitGraphView::graphWidth() const {
    // Uses fittedLanes_, not the lanes now in view, so the column keeps its width until relayout
    // refits it.
    return columns().graphWidth(laneCount(), fittedLanes_, viewport()->width());
}

double CommitGraphView::contentWidth() const {
    return columns().contentWidth(viewport()->width(), graphWidth());
}

GraphRowContext CommitGraphView::context() const {
    const GraphColumns shown = columns();
    // The graph width is computed once and reused for the total width, so both agree within one
    // context.
    const double graph = shown.graphWidth(laneCount(), fittedLanes_, viewport()->width());
    return {.style = *style_,
            .columns = shown,
            .laneCount = laneCount(),
            .graphWidth = graph,
            .width = shown.contentWidth(viewport()->width(), graph),
            .showNotes = showNotes_,
            .tagsByCommit = &tags_};
}

GraphRow CommitGraphView::row(int index, const GraphRowContext& context) const {
    // Built on demand for each call; index must be a valid row of the graph.
    return GraphRow(graph_->rows[static_cast<std::size_t>(index)], layout_.top(index),
                    layout_.height(index), context);
}

QPointF CommitGraphView::contentPoint(const QPoint& position) const {
    // Viewport to content coordinates: a point at (10, 5) with the view scrolled to (0, 200)
    // becomes (10, 205).
    return QPointF(position) +
           QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

QRect CommitGraphView::rowRect(int row) const {
    // The reverse of contentPoint: a row's place in viewport coordinates, as wide as the content.
    return QRect(-horizontalScrollBar()->value(), layout_.top(row) - verticalScrollBar()->value(),
                 static_cast<int>(std::ceil(contentWidth())), layout_.height(row));
}

std::pair<int, std::optional<int>> CommitGraphView::hitAt(const QPointF& point) const {
    if (!graph_) return {-1, std::nullopt};
    const GraphRowContext shared = context();
    const int y = static_cast<int>(std::floor(point.y()));
    // The first note of a row reaches into the row above it and lies over it.
    const int below = layout_.rowAt(y + GraphRowLayout::noteHeight / 2);
    const int at = layout_.rowAt(y);
    // The row whose note may overlap this point is tried first, so a note drawn over the row above
    // takes the hit.
    for (const int candidate : {below, at}) {
        if (candidate < 0) continue;
        if (const auto note = row(candidate, shared).noteAt(point)) return {candidate, note};
    }
    // Without a note hit, the row directly under the point is returned with no note.
    return {at, std::nullopt};
}

int CommitGraphView::rowAt(const QPoint& position) const {
    return hitAt(contentPoint(position)).first;
}

std::pair<int, int> CommitGraphView::rowsInView() const {
    const int top = verticalScrollBar()->value();
    // A half-open range of row indexes, used as first up to but not including last.
    return layout_.rowsIn(top, top + viewport()->height());
}

bool CommitGraphView::isSelected(int row) const {
    const auto& selected = bindings_.selectedCommit();
    // Commits are compared by ID; with no graph or no selection nothing is selected.
    return graph_ && selected && selected->id == graph_->rows[static_cast<std::size_t>(row)].id();
}

QString CommitGraphView::accessibleName(int index) const {
    const GraphRowContext shared = context();
    return row(index, shared).accessibleName();
}

std::vector<PaintedTooltip> CommitGraphView::tooltipsAt(const QPoint& position) const {
    const auto [index, note] = hitAt(contentPoint(position));
    if (index < 0) return {};
    const GraphRowContext shared = context();
    const QPoint offset(horizontalScrollBar()->value(), verticalScrollBar()->value());
    auto targets = row(index, shared).tooltipsAt(contentPoint(position),
                                                 QRectF(viewport()->rect().translated(offset)));
    for (auto& target : targets) target.rect.translate(-offset);
    return targets;
}

int CommitGraphView::footerHeight() const {
    if (!footer_->isVisibleTo(this)) return 0;
    // Without the message nothing in the footer depends on its width.
    const int height = footer_->heightForWidth(viewport()->width());
    // heightForWidth gives -1 when the footer's height does not depend on its width, and then its
    // size hint height is used.
    return height >= 0 ? height : footer_->sizeHint().height();
}

// A failure under "Load More Commits" the user is looking at comes into view
// whole; a footer out of sight stays where it is.
void CommitGraphView::showFooterWhole() {
    // The footer's top in viewport coordinates: with rows ending at 5000 and the view scrolled to
    // 4500, it is at 500.
    const int top = layout_.bottom() - verticalScrollBar()->value();
    if (!footer_->isVisibleTo(this) || top >= viewport()->height()) return;
    // Continuing that case, a 150 px footer in a 600 px viewport has 50 px hidden, so the view
    // scrolls to 4550.
    const int hidden = top + footerHeight() - viewport()->height();
    if (hidden > 0) verticalScrollBar()->setValue(verticalScrollBar()->value() + hidden);
}

void CommitGraphView::relayout() {
    // The Graph column is refitted to the rows in view before any width below is derived from it.
    fittedLanes_ = lanesInView();
    const int width = static_cast<int>(std::ceil(contentWidth()));
    const int footerHeight = this->footerHeight();
    const QSize view = viewport()->size();
    verticalScrollBar()->setPageStep(view.height());
    // The range covers the rows plus the footer: 5000 px of rows, an 80 px footer and a 600 px
    // viewport allow scrolling to 4480.
    verticalScrollBar()->setRange(0, std::max(0, layout_.bottom() + footerHeight - view.height()));
    horizontalScrollBar()->setPageStep(view.width());
    horizontalScrollBar()->setRange(0, std::max(0, width - view.width()));
    placeChildren();
    viewport()->update();
    followRestingPointer();
}

void CommitGraphView::placeChildren() {
    // The header goes into the top margin strip, the footer under the last row at the current
    // scroll, and the progress panel is centred horizontally near the bottom, never larger than
    // the viewport.
    const QRect view = viewport()->geometry();
    header_->setGeometry(view.left(), view.top() - GraphHeader::height, view.width(),
                         GraphHeader::height);
    header_->layOut(columns(), graphWidth(), laneCount(), contentWidth(),
                    horizontalScrollBar()->value());
    footer_->setGeometry(-horizontalScrollBar()->value(),
                         layout_.bottom() - verticalScrollBar()->value(), view.width(),
                         footerHeight());
    const QSize progress = revealProgress_->sizeHint().boundedTo(view.size());
    revealProgress_->setGeometry((view.width() - progress.width()) / 2,
                                 view.height() - progress.height() - progressMargin,
                                 progress.width(), progress.height());
}

void CommitGraphView::storeWidth(const QString& key, double width) {
    preferences_->setValue(key, width);
    relayout();
}

// ----- events

bool CommitGraphView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::Leave || event->type() == QEvent::Hide) {
        // The pointer left the rows or they were hidden, so hover and tooltips are cleared.
        pointer_.reset();
        followPointer();
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void CommitGraphView::paintEvent(QPaintEvent* event) {
    if (!graph_) return;
    QPainter painter(viewport());
    const int x = horizontalScrollBar()->value();
    const int y = verticalScrollBar()->value();
    const QRect dirty = event->rect();
    // A row's first note line reaches half a line above it.
    const auto [first, last] = layout_.rowsIn(y + dirty.top(),
                                              y + dirty.bottom() + 1 + GraphRowLayout::noteHeight / 2);
    const GraphRowContext shared = context();
    // After this translation, rows paint at their content coordinates.
    painter.translate(-x, -y);
    for (int i = first; i < last; ++i) {
        row(i, shared).paint(painter, {.selected = isSelected(i),
                                       .hovered = i == hoveredRow_,
                                       .hoveredNote = i == hoveredRow_ ? hoveredNote_ : std::nullopt});
    }
}

void CommitGraphView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    relayout();
    // A centred commit stays centred through resizes until something else scrolls the view.
    if (centredRow_) centre(*centredRow_);
}

// While the rows scroll, the Graph column keeps its width, so that the
// subjects do not slide sideways row by row; once scrolling rests, it fits
// the rows then in view in one step. A click selects its row wherever the
// subject stands, so no click goes astray for it.
void CommitGraphView::scrollContentsBy(int /*dx*/, int /*dy*/) {
    // centring_ is set only while centre scrolls, so any other scroll drops the centred row.
    if (!centring_) centredRow_.reset();
    placeChildren();
    viewport()->update();
    followRestingPointer();
    // Each scroll stores a new pending wait; once it fires, relayout runs only if the lanes in
    // view differ from the fitted ones.
    scrollRest_ = clock_->after(scrollRest, [this] {
        scrollRest_.reset();
        if (lanesInView() != fittedLanes_) relayout();
    });
}

void CommitGraphView::showEvent(QShowEvent* event) {
    QAbstractScrollArea::showEvent(event);
    // Only the first show tries to reveal a pending tip.
    if (shown_) return;
    shown_ = true;
    reveal();
}

void CommitGraphView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) {
        // Rows are measured and drawn with this style, so it is rebuilt from the new font and
        // palette before relayout.
        style_ = std::make_unique<GraphRowStyle>(font(), palette());
        loadErrorLabel_->setFont(Style::captionFont(font()));
        relayout();
    }
}

void CommitGraphView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
    // Only the left button is handled here; the row under the press is remembered for the release.
    pressedRow_ = rowAt(event->position().toPoint());
}

void CommitGraphView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mouseReleaseEvent(event);
    const int row = rowAt(event->position().toPoint());
    // Like a button: the press and the release on the same row.
    if (row >= 0 && row == std::exchange(pressedRow_, -1)) select(row);
}

void CommitGraphView::mouseMoveEvent(QMouseEvent* event) {
    pointer_ = event->position().toPoint();
    followPointer();
    QAbstractScrollArea::mouseMoveEvent(event);
}

void CommitGraphView::contextMenuEvent(QContextMenuEvent* event) {
    const int index = rowAt(event->pos());
    if (index < 0) return;
    // The commit is copied so the menu's actions keep it even if the graph changes while the menu
    // is open.
    const CommitGraph::Commit commit = graph_->rows[static_cast<std::size_t>(index)].commit;
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    connect(menu->addAction(Symbols::icon("tag"), QStringLiteral("Create Tag…")),
            &QAction::triggered, this, [this, commit] {
                if (actions_.requestTag) actions_.requestTag(commit);
            });
    // Revert is not offered for stash rows; Create Tag is offered for every row.
    if (!commit.isStash)
        connect(menu->addAction(Symbols::icon("arrow.uturn.backward"),
                                QStringLiteral("Revert Commit…")),
                &QAction::triggered, this, [this, commit] {
                    if (actions_.requestRevert) actions_.requestRevert(commit);
                });
    menu->popup(event->globalPos());
}

// Home and End go to the first and the last loaded row; the scroll area
// already pages with Page Up and Page Down.
void CommitGraphView::keyPressEvent(QKeyEvent* event) {
    // The keypad modifier is ignored so keypad Home and End work too; any other modifier passes
    // the key on.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (event->key() == Qt::Key_Home || event->key() == Qt::Key_End)) {
        verticalScrollBar()->triggerAction(event->key() == Qt::Key_Home
                                               ? QAbstractSlider::SliderToMinimum
                                               : QAbstractSlider::SliderToMaximum);
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

// Rows moved under a resting pointer, or it went onto the footer, whose
// moves the viewport does not hear of: where it rests now is asked again.
void CommitGraphView::followRestingPointer() {
    pointer_ = pointerOver(viewport());
    followPointer();
}

bool CommitGraphView::eventFilter(QObject* watched, QEvent* event) {
    // The pointer entering the footer reaches the viewport's hover logic only through this filter.
    if (watched == footer_ && event->type() == QEvent::Enter) followRestingPointer();
    return QAbstractScrollArea::eventFilter(watched, event);
}

void CommitGraphView::followPointer() {
    // The hovered row and note are repainted only when they change, but tooltips are refreshed
    // every time.
    if (!tooltips_) return;  // still being made
    int row = -1;
    std::optional<int> note;
    if (pointer_) std::tie(row, note) = hitAt(contentPoint(*pointer_));
    if (row != hoveredRow_ || note != hoveredNote_) {
        hoveredRow_ = row;
        hoveredNote_ = note;
        if (row >= 0)
            viewport()->setCursor(Qt::PointingHandCursor);
        else
            viewport()->unsetCursor();
        viewport()->update();
    }
    // A hidden view or no pointer gives an empty tooltip list.
    tooltips_->setHovered(pointer_ && isVisible() ? tooltipsAt(*pointer_)
                                                   : std::vector<PaintedTooltip>{});
}

// ----- selection and reveal

void CommitGraphView::select(int row) {
    // A click cancels any pending reveal and centring; showRevealProgress then hides the panel
    // because no tip is pending.
    centredRow_.reset();
    bindings_.setRevealTip(std::nullopt);
    bindings_.setSelectedCommit(graph_->rows[static_cast<std::size_t>(row)].commit);
    showRevealProgress();
}

// A deep commit can take seconds to read; a click on a row drops the request,
// and with it the panel and the window's reading.
void CommitGraphView::showRevealProgress() {
    // The panel shows only while a page is loading and a tip is still being sought.
    revealProgress_->setVisible(isLoadingMore_ && bindings_.revealTip().has_value());
}

void CommitGraphView::reveal() {
    if (!graph_ || !bindings_.revealTip()) return;
    const BranchTipRequest request = *bindings_.revealTip();
    const auto& rows = graph_->rows;
    // A linear search over the loaded rows by commit ID.
    const auto found = std::find_if(rows.begin(), rows.end(), [&](const CommitGraph::Row& each) {
        return each.id() == request.commitID();
    });
    if (found == rows.end()) {
        // One page per try; the next try comes when the loading flag changes.
        if (graph_->hasMore && !isLoadingMore_ && !loadError_ && actions_.loadMore)
            actions_.loadMore(request.commitID());
        return;
    }
    // Found: the commit is selected and centred, then the request is cleared and the progress
    // panel hidden.
    const int index = static_cast<int>(found - rows.begin());
    bindings_.setSelectedCommit(found->commit);
    centre(index);
    bindings_.setRevealTip(std::nullopt);
    showRevealProgress();
}

void CommitGraphView::centre(int row) {
    centredRow_ = row;
    // A row beyond the layout cannot be centred, so the request is dropped.
    if (row >= layout_.count()) return centredRow_.reset();
    // centring_ stays true through the relayout and scroll below, then returns to its old value
    // when this function exits.
    const QScopedValueRollback<bool> centring(centring_, true);
    relayout();
    // The scroll puts the row's middle at the viewport's middle: a row at 2000 with height 40 in a
    // 600 px viewport scrolls to 1720.
    const int middle = layout_.top(row) + layout_.height(row) / 2;
    verticalScrollBar()->setValue(middle - viewport()->height() / 2);
    horizontalScrollBar()->setValue(0);
    // The jump is change enough: the column fits the rows around the commit with it.
    if (lanesInView() != fittedLanes_) relayout();
}
