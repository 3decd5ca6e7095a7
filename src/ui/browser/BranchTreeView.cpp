/*
 * A tree view over BranchTreeModel that keeps headers and folders expanded, starts drags by hand
 * from the pressed row, and takes drops only on local branch rows. The constructor turns off Qt's
 * selection, indentation and decorations, and connects model signals so that inserted or reset
 * rows open expanded. A press records the pressed row and point, and a later move turns them into
 * a drag once the pointer has gone far enough, carrying the model's mime data. Drag enter and move
 * set the hover row, which paintEvent outlines in the accent colour; dropEvent clears it and hands
 * the row and items to the drop handler.
 */
#include "ui/browser/BranchTreeView.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "ui/browser/BranchRowDelegate.h"
#include "ui/browser/BranchTreeModel.h"
#include "ui/kit/Style.h"

namespace {

// A row counts as openable only while the model gives it rows, so toggle and the expand loops skip
// branch rows and empty lines.
bool hasChildren(const QAbstractItemModel& model, const QModelIndex& index) {
    return model.rowCount(index) > 0;
}

}  // namespace

BranchTreeView::BranchTreeView(BranchTreeModel* model, QWidget* parent)
    : QTreeView(parent), model_(model) {
    setModel(model);
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setIndentation(0);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setExpandsOnDoubleClick(false);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    // The accent outline drawn in paintEvent marks the target instead of Qt's drop indicator.
    setDropIndicatorShown(false);
    setAutoScroll(true);
    viewport()->setAutoFillBackground(false);

    // Every header and folder opens expanded, also one that a new reading adds.
    connect(model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex& parent, int from, int to) { opened(parent, from, to); });
    // A reset replaces every row, so every row with children is expanded again.
    connect(model, &QAbstractItemModel::modelReset, this, &QTreeView::expandAll);
    // Closing a row forgets the state of everything inside it: opened again,
    // it shows every inner header expanded.
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex& index) {
        // The collapsed row stays closed while each child subtree is expanded below it, so
        // reopening it shows the inner rows open.
        for (int row = 0; row < model_->rowCount(index); ++row) {
            const QModelIndex child = model_->index(row, 0, index);
            if (hasChildren(*model_, child)) expandRecursively(child);
        }
    });
}

// The rows rowsInserted reports run from `from` to `to` inclusive; each new row with children is
// expanded with everything under it.
void BranchTreeView::opened(const QModelIndex& parent, int from, int to) {
    for (int row = from; row <= to; ++row) {
        const QModelIndex index = model_->index(row, 0, parent);
        if (hasChildren(*model_, index)) expandRecursively(index);
    }
}

void BranchTreeView::toggle(const QModelIndex& index) {
    // Leaves have nothing to open, and expanding them would have no effect.
    if (!hasChildren(*model_, index)) return;
    setExpanded(index, !isExpanded(index));
}

void BranchTreeView::mousePressEvent(QMouseEvent* event) {
    // Cleared on every press, so a right or middle press never leaves an earlier left-press row as
    // a drag source.
    pressed_ = QPersistentModelIndex();
    if (event->button() == Qt::LeftButton) {
        pressPosition_ = event->position().toPoint();
        pressed_ = indexAt(pressPosition_);
    }
    QTreeView::mousePressEvent(event);
}

// Qt's own drag takes the selected rows, and this view selects none: a drag
// starts from the pressed branch row.
void BranchTreeView::mouseMoveEvent(QMouseEvent* event) {
    // All four must hold: the left button is held, the pressed row still exists, the pointer has
    // moved at least the start distance by Manhattan length (3 across and 2 down is 5), and the
    // model marks the row draggable.
    if ((event->buttons() & Qt::LeftButton) && pressed_.isValid() &&
        (event->position().toPoint() - pressPosition_).manhattanLength() >=
            QApplication::startDragDistance() &&
        (model_->flags(pressed_) & Qt::ItemIsDragEnabled)) {
        const QModelIndex index = pressed_;
        // Cleared before the drag, so moves after exec returns cannot start a second drag from the
        // same press.
        pressed_ = QPersistentModelIndex();
        startRowDrag(index);
        return;
    }
    QTreeView::mouseMoveEvent(event);
}

void BranchTreeView::startRowDrag(const QModelIndex& index) {
    QMimeData* data = model_->mimeData({index});
    // The model gives no mime data for rows it cannot encode, and then no drag starts.
    if (!data) return;
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    const QRect rect = visualRect(index);
    drag->setPixmap(viewport()->grab(rect));
    // The hot spot keeps the pointer at the same place on the row's picture as where the press
    // landed.
    drag->setHotSpot(pressPosition_ - rect.topLeft());
    // Only a copy action is offered to the drop target.
    drag->exec(Qt::CopyAction);
}

void BranchTreeView::dragEnterEvent(QDragEnterEvent* event) {
    // Only drags carrying the model's first mime type are accepted; dragMoveEvent then sets the
    // hover and may still ignore the event when the pointer is not over a local branch row.
    if (!event->mimeData()->hasFormat(model_->mimeTypes().constFirst())) return event->ignore();
    event->acceptProposedAction();
    dragMoveEvent(event);
}

void BranchTreeView::dragMoveEvent(QDragMoveEvent* event) {
    if (!event->mimeData()->hasFormat(model_->mimeTypes().constFirst())) return event->ignore();
    const QPoint position = event->position().toPoint();
    const QModelIndex index = indexAt(position);
    const auto row = model_->row(index);
    // Remote rows, headers, folders, empty lines and blank space give no local branch, so the
    // hover clears and the drop is refused.
    const bool local = row && row->isLocal();
    setDropHover(local ? index : QModelIndex());
    // Near an edge the rows scroll along.
    const int margin = autoScrollMargin();
    // Within autoScrollMargin of the top or bottom edge the view starts scrolling.
    if (position.y() < margin || position.y() > viewport()->height() - margin) startAutoScroll();
    if (local) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void BranchTreeView::dragLeaveEvent(QDragLeaveEvent* event) {
    setDropHover({});
    stopAutoScroll();
    event->accept();
}

void BranchTreeView::dropEvent(QDropEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    setDropHover({});
    stopAutoScroll();
    const auto items = BranchDragItem::items(*event->mimeData());
    // The index is taken before the hover clears; without a handler, or when it answers false, the
    // drop is ignored.
    if (dropHandler_ && dropHandler_(index, items)) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void BranchTreeView::setDropHover(const QModelIndex& index) {
    // Only a change repaints; comparing as QModelIndex lets an invalid argument match a hover that
    // is already cleared.
    if (QModelIndex(dropHover_) == index) return;
    dropHover_ = index;
    viewport()->update();
}

void BranchTreeView::paintEvent(QPaintEvent* event) {
    QTreeView::paintEvent(event);
    // Drawn over the rows after the base paint, and only while a row is hovered.
    if (!dropHover_.isValid()) return;
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    // The row without its gap, inside the stroke.
    const QRectF outline =
        QRectF(BranchRowDelegate::content(visualRect(dropHover_))).adjusted(1, 1, -1, -1);
    QPainterPath shape;
    shape.addRoundedRect(outline, 4, 4);
    painter.setPen(QPen(Style::accent(palette()), 2));
    painter.drawPath(shape);
}
