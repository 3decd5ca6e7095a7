/*
 * Draws the graph's header row: four column titles in rectangles computed by layOut, and three
 * resize handles (Branch, Graph, Date) that report drags through `resized`. layOut has to run
 * before titles land in the right place. It shifts every rectangle and handle by the horizontal
 * scroll offset and refreshes the hover. Painted tooltips show a title only when its column is too
 * narrow to show it whole.
 */
#include "ui/history/GraphHeader.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "ui/kit/ColumnResizeHandle.h"
#include "ui/kit/PaintedTooltips.h"
#include "ui/kit/Style.h"
#include "ui/kit/TruncatingLabel.h"

namespace {

constexpr double titlePadding = 12;
const std::array<QString, 4> titleTexts{QStringLiteral("Branch"), QStringLiteral("Graph"),
                                        QStringLiteral("Commit"), QStringLiteral("Date")};

}  // namespace

GraphHeader::GraphHeader(std::function<void(Column, double)> resized, QWidget* parent)
    : QWidget(parent),
      tooltips_(std::make_unique<PaintedTooltips>(this,
                                                  [this](const QPoint& at) { return targetsAt(at); })) {
    setMouseTracking(true);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    setFixedHeight(height);
    // Each handle's minimum: the Branch minimum, one lane for Graph, and the Date minimum.
    const std::array<std::pair<QString, double>, 3> dividers{{
        {QStringLiteral("Branch width"), GraphColumns::minimumBranch},
        {QStringLiteral("Graph width"), GraphColumns::laneWidth(1)},
        {QStringLiteral("Date width"), GraphColumns::minimumDate},
    }};
    for (std::size_t i = 0; i < dividers.size(); ++i) {
        // The table's index is cast to Column, so the table's order has to match the enum's order.
        const auto column = static_cast<Column>(i);
        dividers_[i] = new ColumnResizeHandle(
            dividers[i].first, 0, dividers[i].second,
            [resized, column](double width) { resized(column, width); },
            {.direction = column == Column::date ? -1.0 : 1.0}, this);
        dividers_[i]->setObjectName(dividers[i].first);
    }
}

GraphHeader::~GraphHeader() = default;

void GraphHeader::layOut(const GraphColumns& columns, double graphWidth, int laneCount,
                         double contentWidth, int offset) {
    const double gap = GraphColumns::gap;
    const double graphX = columns.graphX();
    const double titleX = columns.titleX(graphWidth);
    const double dateX = columns.dateX(contentWidth);
    // The Commit title spans from titleX to one gap before the Date column. Its width is clamped
    // at 0 when the columns overlap.
    titles_ = {
        QRectF(titlePadding, 0, columns.branch - titlePadding, height),
        QRectF(graphX, 0, graphWidth, height),
        QRectF(titleX, 0, std::max(0.0, dateX - gap - titleX), height),
        QRectF(dateX, 0, columns.date, height),
    };
    // The rectangles follow the scrolled content, so each one moves left by the offset.
    for (auto& title : titles_) title.translate(-offset, 0);

    divider(Column::branch)->setColumnWidth(columns.branch);
    divider(Column::graph)->setColumnWidth(graphWidth);
    // The Graph column can be dragged no wider than all lanes together.
    divider(Column::graph)->setMaximum(GraphColumns::laneWidth(laneCount));
    divider(Column::date)->setColumnWidth(columns.date);
    // Each divider fills the gap after (the Date divider: before) its column.
    const std::array<double, 3> gaps{columns.branch, graphX + graphWidth, dateX - gap};
    for (std::size_t i = 0; i < gaps.size(); ++i)
        dividers_[i]->move(static_cast<int>(std::lround(gaps[i])) - offset, 0);
    update();
    // The titles may have moved under a cursor that stayed still, so the hover is checked again.
    hover(mapFromGlobal(QCursor::pos()));
}

void GraphHeader::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const QFont font = titleFont();
    for (std::size_t i = 0; i < titles_.size(); ++i) {
        QRectF title = titles_[i];
        // "Date" stands at the right of its column.
        if (i == 3)
            title.setLeft(std::max(title.left(), title.right() - TruncatingText::fullWidth(font, titleTexts[i])));
        TruncatingText::paint(painter, title.toAlignedRect(), font, palette(), Style::secondaryText(palette()),
                              titleTexts[i], nullptr, TruncationMode::tail);
    }
}

QFont GraphHeader::titleFont() const {
    QFont font = Style::captionFont(this->font());
    font.setWeight(QFont::DemiBold);
    return font;
}

void GraphHeader::mouseMoveEvent(QMouseEvent* event) {
    hover(event->position().toPoint());
    QWidget::mouseMoveEvent(event);
}

void GraphHeader::leaveEvent(QEvent* event) {
    tooltips_->setHovered({});
    QWidget::leaveEvent(event);
}

std::vector<PaintedTooltip> GraphHeader::targetsAt(QPoint point) const {
    std::vector<PaintedTooltip> targets;
    const QFont font = titleFont();
    for (std::size_t i = 0; i < titles_.size(); ++i) {
        // The target area is clipped to the widget, so a scrolled-off title cannot show a tooltip
        // outside it.
        const QRect title = titles_[i].toAlignedRect().intersected(rect());
        if (title.contains(point) &&
            TruncatingText::clipped(titles_[i].width(), TruncatingText::fullWidth(font, titleTexts[i])))
            targets.push_back({.rect = title, .content = {.text = titleTexts[i]}});
    }
    return targets;
}

void GraphHeader::hover(QPoint point) {
    // Both checks are needed: the point must lie inside the header and the mouse must be over it,
    // or every tooltip is cleared.
    tooltips_->setHovered(rect().contains(point) && underMouse() ? targetsAt(point)
                                                                 : std::vector<PaintedTooltip>{});
}
