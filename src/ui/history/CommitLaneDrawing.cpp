#include "ui/history/CommitLaneDrawing.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <algorithm>
#include <array>
#include <cmath>

namespace CommitLaneDrawing {

namespace {

constexpr double lineWidth = 1.4;
constexpr double dotRadius = 3.5;
constexpr double forkDotRadius = 5;
// Lanes cut at the edge fade out over its last points, so they are seen to go on.
constexpr double laneFade = 16;
// A cut-off commit's arrow: its tip this far inside the edge, its length and
// half its height, and the room between it and the dot.
constexpr double arrowInset = 1;
constexpr double arrowLength = 4;
constexpr double arrowHalfHeight = 3;
constexpr double arrowGap = 1.5;
// The lines stop this far short of a cut-off commit's mark.
constexpr double markGap = 1.5;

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

// The passing lines, then the curves into the dot and out to the parents.
void paintLines(QPainter& painter, const CommitGraph::Row& row, double h, double cy,
                const QPalette& palette) {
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
}

// The lines cut at the frame's edge. They are drawn into a layer of their
// own first: the fade must not reach what lies underneath. A commit marked at
// the edge gets a gap around it, so that it is not taken for a commit of a
// lane passing there.
void paintCutLines(QPainter& painter, const CommitGraph::Row& row, const QSizeF& size, double cy,
                   const CommitMark& mark, const QPalette& palette) {
    // As fine as the painter draws, its scale and the screen's pixel ratio included.
    const QTransform toDevice = painter.deviceTransform();
    const qreal ratio = std::max(1.0, std::hypot(toDevice.m11(), toDevice.m12()));
    QImage layer((size * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    if (layer.isNull()) return;
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    QPainter lines(&layer);
    lines.setRenderHint(QPainter::Antialiasing);
    paintLines(lines, row, size.height(), cy, palette);
    const double fade = std::min(laneFade, size.width());
    QLinearGradient edge(size.width() - fade, 0, size.width(), 0);
    edge.setColorAt(0, Qt::black);
    edge.setColorAt(1, Qt::transparent);
    lines.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    lines.fillRect(QRectF(size.width() - fade, 0, fade, size.height()), edge);
    if (mark.isCutOff()) {
        lines.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        lines.setPen(QPen(Qt::black, 2 * markGap, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        lines.setBrush(Qt::black);
        lines.drawEllipse(mark.center, mark.radius, mark.radius);
        lines.drawPolygon(mark.arrow);
    }
    lines.end();
    painter.drawImage(QPointF(), layer);
}

}  // namespace

QPointF point(int lane, double y) {
    return {spacing + spacing * lane, y};
}

double width(int laneCount) {
    return std::max(1, laneCount) * spacing + 12;
}

int laneExtent(const CommitGraph::Row& row) {
    return 1 + std::max({row.lane, rightmost(row.incomingLanes), rightmost(row.passingLanes),
                         rightmost(row.parentLanes)});
}

CommitMark commitMark(const CommitGraph::Row& row, double width, double centerY) {
    const double r = row.isFork() ? forkDotRadius : dotRadius;
    const QPointF dot = point(row.lane, centerY);
    if (dot.x() + r <= width) return {dot, r, {}};
    const double tip = width - arrowInset;
    const double base = tip - arrowLength;
    return {QPointF(base - arrowGap - r, centerY), r,
            QPolygonF({QPointF(base, centerY - arrowHalfHeight), QPointF(tip, centerY),
                       QPointF(base, centerY + arrowHalfHeight)})};
}

QColor color(int index, const QPalette& palette) {
    const auto& colors = lanePalette();
    const Variants& variants =
        index >= 0 && index < std::ssize(colors) ? colors[static_cast<std::size_t>(index)] : fallback;
    return isDark(palette) ? variants.dark : variants.light;
}

void paint(QPainter& painter, const CommitGraph::Row& row, const QRectF& frame,
           std::optional<double> centerY, const QPalette& palette) {
    const double cy = centerY.value_or(frame.height() / 2);
    painter.save();
    painter.translate(frame.topLeft());
    painter.setRenderHint(QPainter::Antialiasing);
    const CommitMark mark = commitMark(row, frame.width(), cy);
    if (width(laneExtent(row)) > frame.width())
        paintCutLines(painter, row, frame.size(), cy, mark, palette);
    else
        paintLines(painter, row, frame.height(), cy, palette);

    // The dot last, on top of every line and never faded.
    painter.setPen(Qt::NoPen);
    painter.setBrush(color(row.color, palette));
    painter.drawEllipse(mark.center, mark.radius, mark.radius);
    if (mark.isCutOff()) painter.drawPolygon(mark.arrow);
    painter.restore();
}

}  // namespace CommitLaneDrawing
