#include "ui/comparison/ComparisonPane.h"

#include <QHeaderView>
#include <QScrollBar>
#include <algorithm>

#include "ui/comparison/ComparisonLineDelegate.h"
#include "ui/comparison/ComparisonMetrics.h"
#include "ui/comparison/ComparisonModel.h"

ComparisonPane::ComparisonPane(int column, ComparisonModel& model,
                               const ComparisonMetrics& metrics, ComparisonLineDelegate& delegate,
                               QWidget* parent)
    : QTableView(parent), column_(column), metrics_(metrics), delegate_(delegate) {
    setObjectName(column == ComparisonModel::before ? QStringLiteral("beforePane")
                                                    : QStringLiteral("afterPane"));
    setFrameShape(QFrame::NoFrame);
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    // Every row is one line high: the header keeps no size per row.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(metrics.rowHeight);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);

    setModel(&model);
    setItemDelegate(&delegate);
    setColumnHidden(column == ComparisonModel::before ? ComparisonModel::after
                                                      : ComparisonModel::before,
                    true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(model.selectable() ? QAbstractItemView::ExtendedSelection
                                        : QAbstractItemView::NoSelection);
    // A read-only line opens for copying its text; nothing is ever edited.
    setEditTriggers(model.selectable() ? QAbstractItemView::NoEditTriggers
                                       : QAbstractItemView::DoubleClicked);
    setMouseTracking(true);
    fitColumn();
    verticalScrollBar()->setSingleStep(metrics.rowHeight);
}

void ComparisonPane::fitColumn() {
    setColumnWidth(column_, std::min(std::max(metrics_.columnWidth, viewport()->width()),
                                     ComparisonMetrics::widestColumn));
}

void ComparisonPane::layOutNow() {
    executeDelayedItemsLayout();
    fitColumn();
    updateGeometries();
}

std::optional<std::pair<std::size_t, std::size_t>> ComparisonPane::visibleRows() const {
    const int rows = model()->rowCount();
    if (rows == 0) return std::nullopt;
    const int first = rowAt(0);
    if (first < 0) return std::nullopt;
    int last = rowAt(viewport()->height() - 1);
    if (last < 0) last = rows - 1;
    return std::pair{static_cast<std::size_t>(first), static_cast<std::size_t>(last)};
}

bool ComparisonPane::atBottom() const {
    return verticalScrollBar()->value() >= verticalScrollBar()->maximum() - 1;
}

QRect ComparisonPane::cellRect(std::size_t row) const {
    return visualRect(model()->index(static_cast<int>(row), column_));
}

void ComparisonPane::scrollTo(const QModelIndex& index, ScrollHint hint) {
    // The other side's column is hidden here: that pane scrolls, this one follows.
    if (!index.isValid() || isIndexHidden(index)) return;
    const int top = rowViewportPosition(index.row());
    const int bottom = top + rowHeight(index.row());
    const int height = viewport()->height();
    int by = 0;
    switch (hint) {
    case EnsureVisible:
        if (top < 0)
            by = top;
        else if (bottom > height)
            by = std::min(top, bottom - height);
        break;
    case PositionAtTop:
        by = top;
        break;
    case PositionAtBottom:
        by = bottom - height;
        break;
    case PositionAtCenter:
        by = top - (height - (bottom - top)) / 2;
        break;
    }
    if (by != 0) verticalScrollBar()->setValue(verticalScrollBar()->value() + by);
}

void ComparisonPane::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    fitColumn();
    emit laidOut();
}

void ComparisonPane::showEvent(QShowEvent* event) {
    QTableView::showEvent(event);
    emit laidOut();
}
