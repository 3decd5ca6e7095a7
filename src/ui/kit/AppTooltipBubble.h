#pragma once

#include <QFont>
#include <QRectF>
#include <QWidget>
#include <optional>
#include <vector>

#include "ui/kit/Tooltip.h"
#include "ui/kit/TooltipLayout.h"

class QPainter;

// The text box of a bubble: the main text (semibold when sections follow,
// left out when empty), then each section's heading (semibold) and its items
// after bullets; white caption text on a black rounded box, wrapped within
// the width it is offered.
class TooltipBox {
public:
    TooltipBox(TooltipContent content, QFont font);

    // The box's size when offered `width`; none: on unwrapped lines.
    QSizeF size(std::optional<double> width) const;
    // The content cut to `height` when offered `width`: of the sections'
    // items as many as leave room, the first ones first, and in each section
    // that lost some "and N more" after them; where not even the headings
    // fit, the main text cut at its end too. The content itself when it fits.
    TooltipContent fitted(double width, double height) const;
    void paint(QPainter& painter, const QRectF& box) const;

    // The lines drawn, top to bottom.
    struct Line {
        QString text;
        bool semibold = false;
        bool bullet = false;

        bool operator==(const Line&) const = default;
    };
    std::vector<Line> lines() const;

private:
    struct Placed {
        Line line;
        QPointF topLeft;
        std::optional<double> width;
    };
    std::vector<Placed> layout(std::optional<double> width, QSizeF* size) const;

    TooltipContent content_;
    QFont font_;
    QFont semibold_;
};

// The bubble: a black box with a small arrow towards the target, placed by
// TooltipLayout inside the part of the widget's area that lies on the screen
// under the target. A box too tall for its side lists fewer items (see
// TooltipBox::fitted()), so that its heading and its first lines stay in view.
// The tooltip container uses it; a view that tracks its own targets may place
// one over its area (see Overlay.h) and set `below` with TooltipLayout::below().
class AppTooltipBubble final : public QWidget {
    Q_OBJECT
public:
    explicit AppTooltipBubble(QWidget* parent = nullptr);

    // `rect` is the target in this widget's coordinates.
    void showTooltip(const QRectF& rect, bool below, const TooltipContent& content);
    void clear();

    // Where the box and the arrow are drawn, and what the box holds; none
    // while nothing is shown.
    std::optional<TooltipLayout::Placement> placement() const;
    std::optional<TooltipContent> drawnContent() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QFont boxFont() const;

    struct Shown {
        QRectF rect;
        bool below = false;
        TooltipContent content;
        // The content as it fits its side.
        TooltipContent drawn;
    };
    std::optional<Shown> shown_;
    std::optional<TooltipLayout::Placement> placement_;
    void place();
    QRectF shownArea() const;
    void repaintBeneath(const QRegion& area);
};
