#include "ui/history/GraphHeader.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "ui/kit/ColumnResizeHandle.h"
#include "ui/kit/PaintedTooltips.h"
#include "ui/kit/Style.h"

namespace {

constexpr double titlePadding = 12;
const std::array<QString, 4> titleTexts{QStringLiteral("Branch"), QStringLiteral("Graph"),
                                        QStringLiteral("Commit"), QStringLiteral("Date")};

}  // namespace

GraphHeader::GraphHeader(std::function<void(Column, double)> resized, QWidget* parent)
    : QWidget(parent), tooltips_(std::make_unique<PaintedTooltips>(this)) {
    setMouseTracking(true);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    setFixedHeight(height);
    const std::array<std::pair<QString, double>, 3> dividers{{
        {QStringLiteral("Branch width"), GraphColumns::minimumBranch},
        {QStringLiteral("Graph width"), GraphColumns::laneWidth(1)},
        {QStringLiteral("Date width"), GraphColumns::minimumDate},
    }};
    for (std::size_t i = 0; i < dividers.size(); ++i) {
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
    titles_ = {
        QRectF(titlePadding, 0, columns.branch - titlePadding, height),
        QRectF(graphX, 0, graphWidth, height),
        QRectF(titleX, 0, std::max(0.0, dateX - gap - titleX), height),
        QRectF(dateX, 0, columns.date, height),
    };
    for (auto& title : titles_) title.translate(-offset, 0);

    divider(Column::branch)->setColumnWidth(columns.branch);
    divider(Column::graph)->setColumnWidth(graphWidth);
    divider(Column::graph)->setMaximum(GraphColumns::laneWidth(laneCount));
    divider(Column::date)->setColumnWidth(columns.date);
    // Each divider fills the gap after (the Date divider: before) its column.
    const std::array<double, 3> gaps{columns.branch, graphX + graphWidth, dateX - gap};
    for (std::size_t i = 0; i < gaps.size(); ++i)
        dividers_[i]->move(static_cast<int>(std::lround(gaps[i])) - offset, 0);
    update();
    hover(mapFromGlobal(QCursor::pos()));
}

void GraphHeader::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setFont(titleFont());
    painter.setPen(Style::secondaryText(palette()));
    for (std::size_t i = 0; i < titles_.size(); ++i) {
        const auto alignment = i == 3 ? Qt::AlignRight : Qt::AlignLeft;
        const QString text = painter.fontMetrics().elidedText(
            titleTexts[i], Qt::ElideRight, static_cast<int>(titles_[i].width()));
        painter.drawText(titles_[i], static_cast<int>(alignment | Qt::AlignVCenter), text);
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

void GraphHeader::hover(QPoint point) {
    std::vector<PaintedTooltip> targets;
    if (rect().contains(point) && underMouse()) {
        const QFontMetrics metrics(titleFont());
        for (std::size_t i = 0; i < titles_.size(); ++i) {
            const QRect title = titles_[i].toAlignedRect().intersected(rect());
            if (title.contains(point) && metrics.horizontalAdvance(titleTexts[i]) > titles_[i].width())
                targets.push_back({.rect = title, .content = {.text = titleTexts[i]}});
        }
    }
    tooltips_->setHovered(std::move(targets));
}
