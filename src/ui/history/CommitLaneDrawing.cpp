#include "ui/history/CommitLaneDrawing.h"

#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <algorithm>
#include <array>

namespace CommitLaneDrawing {

namespace {

constexpr double lineWidth = 1.4;
constexpr double dotRadius = 3.5;
constexpr double forkDotRadius = 5;

struct Variants {
    QColor light;
    QColor dark;
};

// The platform's standard colours (blue, orange, purple, teal, pink, green,
// indigo, brown, cyan, red) in their light and dark forms, then six fixed
// colours that read well on both backgrounds.
const std::array<Variants, CommitGraph::paletteSize>& lanePalette() {
    static const std::array<Variants, CommitGraph::paletteSize> palette{{
        {QColor(0, 122, 255), QColor(10, 132, 255)},
        {QColor(255, 149, 0), QColor(255, 159, 10)},
        {QColor(175, 82, 222), QColor(191, 90, 242)},
        {QColor(48, 176, 199), QColor(64, 200, 224)},
        {QColor(255, 45, 85), QColor(255, 55, 95)},
        {QColor(52, 199, 89), QColor(48, 209, 88)},
        {QColor(88, 86, 214), QColor(94, 92, 230)},
        {QColor(162, 132, 94), QColor(172, 142, 104)},
        {QColor(50, 173, 230), QColor(100, 210, 255)},
        {QColor(255, 59, 48), QColor(255, 69, 58)},
        {QColor::fromRgbF(0.50f, 0.52f, 0.12f), QColor::fromRgbF(0.50f, 0.52f, 0.12f)},
        {QColor::fromRgbF(0.72f, 0.31f, 0.58f), QColor::fromRgbF(0.72f, 0.31f, 0.58f)},
        {QColor::fromRgbF(0.22f, 0.45f, 0.62f), QColor::fromRgbF(0.22f, 0.45f, 0.62f)},
        {QColor::fromRgbF(0.78f, 0.54f, 0.16f), QColor::fromRgbF(0.78f, 0.54f, 0.16f)},
        {QColor::fromRgbF(0.39f, 0.59f, 0.42f), QColor::fromRgbF(0.39f, 0.59f, 0.42f)},
        {QColor::fromRgbF(0.56f, 0.48f, 0.70f), QColor::fromRgbF(0.56f, 0.48f, 0.70f)},
    }};
    return palette;
}

const Variants fallback{QColor(142, 142, 147), QColor(152, 152, 157)};

bool isDark(const QPalette& palette) {
    return palette.color(QPalette::Window).lightness() < 128;
}

void stroke(QPainter& painter, const QPainterPath& path, const QColor& color) {
    painter.strokePath(path, QPen(color, lineWidth, Qt::SolidLine, Qt::FlatCap));
}

template <typename Segments>
int rightmost(const Segments& segments) {
    int lane = -1;
    for (const auto& segment : segments) lane = std::max(lane, segment.lane);
    return lane;
}

}  // namespace

QPointF point(int lane, double y) {
    return {spacing + spacing * lane, y};
}

int laneExtent(const CommitGraph::Row& row) {
    return 1 + std::max({row.lane, rightmost(row.incomingLanes), rightmost(row.passingLanes),
                         rightmost(row.parentLanes)});
}

QColor color(int index, const QPalette& palette) {
    const auto& colors = lanePalette();
    const Variants& variants =
        index >= 0 && index < std::ssize(colors) ? colors[static_cast<std::size_t>(index)] : fallback;
    return isDark(palette) ? variants.dark : variants.light;
}

void paint(QPainter& painter, const CommitGraph::Row& row, const QRectF& frame,
           std::optional<double> centerY, const QPalette& palette) {
    const double h = frame.height();
    const double cy = centerY.value_or(h / 2);
    painter.save();
    painter.translate(frame.topLeft());
    painter.setRenderHint(QPainter::Antialiasing);

    for (const auto& segment : row.passingLanes) {
        QPainterPath path(point(segment.lane, 0));
        path.lineTo(point(segment.lane, h));
        stroke(painter, path, color(segment.color, palette));
    }
    const QPointF dot = point(row.lane, cy);
    for (const auto& segment : row.incomingLanes) {
        const QPointF start = point(segment.lane, 0);
        QPainterPath path(start);
        path.quadTo(QPointF(start.x(), 0.65 * cy), dot);
        stroke(painter, path, color(segment.color, palette));
    }
    for (const auto& segment : row.parentLanes) {
        const QPointF end = point(segment.lane, h);
        QPainterPath path(dot);
        path.quadTo(QPointF(end.x(), cy + 0.35 * (h - cy)), end);
        stroke(painter, path, color(segment.color, palette));
    }
    const double r = row.isFork() ? forkDotRadius : dotRadius;
    painter.setPen(Qt::NoPen);
    painter.setBrush(color(row.color, palette));
    painter.drawEllipse(QRectF(dot.x() - r, dot.y() - r, 2 * r, 2 * r));
    painter.restore();
}

}  // namespace CommitLaneDrawing
