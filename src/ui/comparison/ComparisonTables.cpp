#include "ui/comparison/ComparisonTables.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>

#include "ui/comparison/ComparisonPane.h"

ComparisonTables::ComparisonTables(std::shared_ptr<const FileComparison> file, Stage stage,
                                   std::shared_ptr<Clock> clock, QWidget* parent)
    : QWidget(parent),
      file_(std::move(file)),
      stage_(std::move(stage)),
      clock_(std::move(clock)),
      model_(file_, static_cast<bool>(stage_)),
      metrics_(ComparisonMetrics::make(*file_, model_.changeStarts().size(),
                                       static_cast<bool>(stage_))) {
    setObjectName(QStringLiteral("comparisonTables"));
    // The one-point gap between the panes shows as a divider.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Mid);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    selection_ = new QItemSelectionModel(&model_, this);
    for (int column : {ComparisonModel::before, ComparisonModel::after}) {
        const auto slot = static_cast<std::size_t>(column);
        delegates_[slot] = std::make_unique<ComparisonLineDelegate>(model_, metrics_, marks_);
        auto* pane = new ComparisonPane(column, model_, metrics_, *delegates_[slot], this);
        QItemSelectionModel* own = pane->selectionModel();
        pane->setSelectionModel(selection_);
        delete own;
        panes_[slot] = pane;
        layout->addWidget(pane, 1);

        pane->viewport()->installEventFilter(this);
        connect(pane->verticalScrollBar(), &QScrollBar::valueChanged, this,
                [this, pane] { scrollChanged(pane); });
        connect(pane->horizontalScrollBar(), &QScrollBar::valueChanged, this,
                [this, pane] { scrollChanged(pane); });
        connect(pane, &ComparisonPane::laidOut, this, &ComparisonTables::runPendingJump);
    }
    // One selection model serves both panes, so the other pane mirrors a
    // selection without a second report.
    connect(selection_, &QItemSelectionModel::selectionChanged, this,
            [this] { emit selectionChanged(selectedRows()); });
}

ComparisonTables::~ComparisonTables() {
    // The panes and the selection refer to the model and the delegates,
    // which are members; they go first.
    // Nothing they send while going reaches this half-destroyed widget.
    for (auto* pane : panes_) {
        pane->viewport()->removeEventFilter(this);
        pane->verticalScrollBar()->disconnect(this);
        pane->horizontalScrollBar()->disconnect(this);
    }
    for (auto*& pane : panes_) {
        delete pane;
        pane = nullptr;
    }
    delete selection_;
}

std::optional<std::size_t> ComparisonTables::activeChange() const {
    if (marks_.activeNumber == 0) return std::nullopt;
    return marks_.activeNumber - 1;
}

std::set<std::size_t> ComparisonTables::selectedRows() const {
    return model_.changedRows(selection_->selection());
}

// ----- scrolling

void ComparisonTables::scrollChanged(ComparisonPane* source) {
    if (syncing_) return;
    syncing_ = true;
    dismissTooltip();
    const int y = source->verticalScrollBar()->value();
    const bool moved = y != previousY_;
    previousY_ = y;
    for (auto* pane : panes_) {
        if (pane == source) continue;
        pane->horizontalScrollBar()->setValue(source->horizontalScrollBar()->value());
        pane->verticalScrollBar()->setValue(y);
    }
    if (moved && !jumping_) followScroll(source);
    syncing_ = false;
    // Another line has come under the pointer; its tooltip waits for the
    // pointer to move.
    hoverAt(pointer_);
}

void ComparisonTables::followScroll(ComparisonPane* pane) {
    if (model_.changeStarts().empty()) return;
    const auto shown = pane->visibleRows();
    if (!shown) return;
    const auto candidate = model_.followedChange(shown->first, shown->second, pane->atBottom());
    if (marks_.activeNumber == (candidate ? *candidate + 1 : 0)) return;
    highlight(candidate);
    emit scrollSelection(candidate);
}

void ComparisonTables::highlight(std::optional<std::size_t> change) {
    marks_.activeBegin = marks_.activeEnd = marks_.activeNumber = 0;
    if (change && *change < model_.changeStarts().size()) {
        std::tie(marks_.activeBegin, marks_.activeEnd) = model_.changeRows(*change);
        marks_.activeNumber = *change + 1;
    }
    // Only the rows on screen are drawn again.
    for (auto* pane : panes_) pane->viewport()->update();
}

// ----- jumping to a change

void ComparisonTables::setRequest(const ChangeJump& request) {
    if (lastRequest_ == request.id) return;
    lastRequest_ = request.id;
    const auto& starts = model_.changeStarts();
    if (request.index >= starts.size()) return;
    pendingJump_ = starts[request.index];
    runPendingJump();
}

void ComparisonTables::runPendingJump() {
    if (!pendingJump_) return;
    const ComparisonPane* first = panes_[0];
    if (!first->isVisible() || first->viewport()->width() <= 0 ||
        first->viewport()->height() <= 0)
        return;
    const std::size_t start = *pendingJump_;
    pendingJump_.reset();
    for (auto* pane : panes_) pane->layOutNow();
    jump(start);
}

// The change opens two rows below the top, or as near as the scroll range
// allows; it stays active even where following the scroll would pick another.
void ComparisonTables::jump(std::size_t start) {
    const auto& starts = model_.changeStarts();
    const auto found = std::lower_bound(starts.begin(), starts.end(), start);
    if (found == starts.end() || *found != start) return;
    jumping_ = true;
    highlight(static_cast<std::size_t>(found - starts.begin()));
    ComparisonPane* first = panes_[0];
    const auto top = static_cast<int>(start >= 2 ? start - 2 : 0);
    first->verticalScrollBar()->setValue(first->verticalHeader()->sectionPosition(top));
    jumping_ = false;
}

// ----- the pointer: stage buttons and their tooltip

std::optional<ComparisonTables::Hit> ComparisonTables::hitAt(QPoint point) const {
    for (auto* pane : panes_) {
        const QPoint inViewport = pane->viewport()->mapFrom(this, point);
        if (!pane->viewport()->rect().contains(inViewport)) continue;
        const int row = pane->rowAt(inViewport.y());
        if (row < 0) return std::nullopt;
        return Hit{pane, static_cast<std::size_t>(row), inViewport};
    }
    return std::nullopt;
}

std::optional<QRect> ComparisonTables::stageButtonRect(QPoint point) const {
    const auto hit = hitAt(point);
    if (!hit) return std::nullopt;
    const auto& delegate = hit->pane->lineDelegate();
    if (!delegate.stageable(hit->row, hit->pane->column())) return std::nullopt;
    const QRect button = delegate.stageButton(hit->pane->cellRect(hit->row));
    if (!button.contains(hit->inViewport)) return std::nullopt;
    return QRect(hit->pane->viewport()->mapTo(this, button.topLeft()), button.size());
}

std::optional<QRect> ComparisonTables::hoverAt(std::optional<QPoint> point) {
    pointer_ = point;
    // The hovered line shows its stage button.
    std::optional<ComparisonMarks::Cell> hovered;
    const auto hit = point ? hitAt(*point) : std::nullopt;
    if (hit) hovered = ComparisonMarks::Cell{hit->pane->column(), hit->row};
    if (hovered != marks_.hovered) {
        for (auto* pane : panes_) {
            for (const auto& cell : {marks_.hovered, hovered})
                if (cell && cell->column == pane->column())
                    pane->viewport()->update(pane->cellRect(cell->row));
        }
        marks_.hovered = hovered;
    }
    const auto button = point ? stageButtonRect(*point) : std::nullopt;
    const ComparisonPane* pointing = button ? hit.value().pane : nullptr;
    for (auto* pane : panes_) {
        if (pane == pointing)
            pane->viewport()->setCursor(Qt::PointingHandCursor);
        else
            pane->viewport()->unsetCursor();
    }
    return button;
}

void ComparisonTables::pointerMoved(std::optional<QPoint> point) {
    const auto button = hoverAt(point);
    // The tooltip waits for the pointer to rest on one button.
    if (button == target_) return;
    dismissTooltip();
    if (!button) return;
    target_ = button;
    pending_ = clock_->after(tooltipDelay, [this, rect = *button] {
        pending_.reset();
        if (!isVisible() || !window()->isActiveWindow()) return;
        if (pointer_ && stageButtonRect(*pointer_) == rect) emit tooltipChanged(rect);
    });
}

void ComparisonTables::dismissTooltip() {
    if (!target_) return;
    pending_.reset();
    target_.reset();
    emit tooltipChanged(std::nullopt);
}

bool ComparisonTables::stageButtonPressed(QPoint point) {
    if (!stageButtonRect(point)) return false;
    const auto hit = hitAt(point);
    if (!stagingBusy_ && stage_) {
        dismissTooltip();
        stage_({hit->row});
    }
    return true;
}

bool ComparisonTables::eventFilter(QObject* watched, QEvent* event) {
    auto* viewport = qobject_cast<QWidget*>(watched);
    if (!viewport || (viewport != panes_[0]->viewport() && viewport != panes_[1]->viewport()))
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::Enter: {
        QPoint local;
        if (event->type() == QEvent::MouseMove)
            local = static_cast<QMouseEvent*>(event)->position().toPoint();
        else
            local = static_cast<QEnterEvent*>(event)->position().toPoint();
        pointerMoved(viewport->mapTo(this, local));
        break;
    }
    case QEvent::Leave:
        pointerMoved(std::nullopt);
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        dismissTooltip();
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) break;
        const QPoint point = viewport->mapTo(this, mouse->position().toPoint());
        // A click on a stage button stages its line and leaves the selection alone.
        if (event->type() == QEvent::MouseButtonDblClick) return stageButtonRect(point).has_value();
        return stageButtonPressed(point);
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void ComparisonTables::hideEvent(QHideEvent* event) {
    dismissTooltip();
    QWidget::hideEvent(event);
}
