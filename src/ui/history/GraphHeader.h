#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "ui/history/GraphLayout.h"
#include "ui/kit/PaintedTooltips.h"

class ColumnResizeHandle;

// The graph's pinned header: "Branch", "Graph", "Commit" and "Date" over
// their columns, with a divider in each gap between them that resizes the
// column on its left (the Date divider the Date column, dragged leftwards).
// It scrolls sideways with the rows.
class GraphHeader final : public QWidget {
    Q_OBJECT
public:
    static constexpr int height = 25;

    enum class Column { branch, graph, date };

    // `resized` gets each new width a divider reports, never below the column's minimum.
    explicit GraphHeader(std::function<void(Column, double)> resized, QWidget* parent = nullptr);
    ~GraphHeader() override;

    // Places the titles and dividers for content `contentWidth` wide, scrolled
    // `offset` points to the left. The Graph divider stops at one lane and at
    // all `laneCount` lanes.
    void layOut(const GraphColumns& columns, double graphWidth, int laneCount, double contentWidth,
                int offset);

    ColumnResizeHandle* divider(Column column) const {
        return dividers_[static_cast<std::size_t>(column)];
    }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QFont titleFont() const;
    // A title cut short shows whole in its tooltip: the one at `point`.
    std::vector<PaintedTooltip> targetsAt(QPoint point) const;
    void hover(QPoint point);

    std::unique_ptr<PaintedTooltips> tooltips_;
    std::array<ColumnResizeHandle*, 3> dividers_{};
    // The titles' frames, in this widget's coordinates.
    std::array<QRectF, 4> titles_;
};
