#pragma once

#include <QPersistentModelIndex>
#include <QPoint>
#include <QTreeView>
#include <functional>
#include <vector>

#include "ui/browser/BranchDragItem.h"

class BranchTreeModel;

// The one view of the Branches page's rows. Headers and folders open and
// close on a click, every one opens expanded, and closing one forgets what
// was closed inside it. Branch rows are drag sources of their drag item and
// local branch rows drop destinations, drawn with an accent outline while a
// branch is dragged over them.
class BranchTreeView final : public QTreeView {
    Q_OBJECT
public:
    explicit BranchTreeView(BranchTreeModel* model, QWidget* parent = nullptr);

    // Decides a drop of `items` on `row`; true when it was taken.
    using DropHandler = std::function<bool(const QModelIndex& row,
                                           const std::vector<BranchDragItem>& items)>;
    void setDropHandler(DropHandler handler) { dropHandler_ = std::move(handler); }

    // The local branch row a drag is over.
    QModelIndex dropHover() const { return dropHover_; }

    // Opens or closes a header or folder row.
    void toggle(const QModelIndex& index);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setDropHover(const QModelIndex& index);
    void startRowDrag(const QModelIndex& index);
    void opened(const QModelIndex& first, int from, int to);

    BranchTreeModel* model_;
    DropHandler dropHandler_;
    QPersistentModelIndex dropHover_;
    QPersistentModelIndex pressed_;
    QPoint pressPosition_;
};
