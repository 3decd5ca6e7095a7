#include "ui/history/GraphRow.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "ui/history/CommitLaneDrawing.h"
#include "ui/history/GraphDate.h"
#include "ui/kit/InteractiveHover.h"
#include "ui/kit/Style.h"
#include "ui/kit/TruncatingLabel.h"
#include "ui/kit/Symbols.h"

namespace {

constexpr double branchPadding = 12;
constexpr double badgeSpacing = 4;
constexpr double badgePadding = 5;
constexpr double chipPadding = 5;
constexpr double chipVerticalPadding = 2;
constexpr double chipSpacing = 3;
constexpr double titleSpacing = 6;
// The note lines stand this far left of the title, over the Graph column.
constexpr double noteIndent = 40;
constexpr double selectedTint = 0.18;
constexpr double hoveredTint = 0.12;
constexpr double noteHoverTint = 0.18;
constexpr double noteOpacity = 0.72;

double widthOf(const QFont& font, const QString& text) {
    return TruncatingText::fullWidth(font, text);
}

QRectF band(double x, double width, double centerY, double height) {
    return {x, centerY - height / 2, std::max(0.0, width), height};
}

void fillCapsule(QPainter& painter, const QRectF& rect, QColor color, double opacity) {
    color.setAlphaF(static_cast<float>(opacity));
    QPainterPath shape;
    shape.addRoundedRect(rect, rect.height() / 2, rect.height() / 2);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(shape, color);
    painter.restore();
}

void drawText(QPainter& painter, const QRectF& rect, const QFont& font, const QColor& color,
              const QString& text, Qt::Alignment alignment = Qt::AlignLeft) {
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(rect, static_cast<int>(alignment | Qt::AlignVCenter), text);
}

}  // namespace

GraphRowStyle::GraphRowStyle(const QFont& base, const QPalette& colors)
    : font(base), caption(Style::captionFont(base)), palette(colors) {
    badge = caption;
    badge.setWeight(QFont::DemiBold);
    chip = caption;
    chip.setWeight(QFont::Medium);
    date = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    date.setPointSizeF(caption.pointSizeF() > 0 ? caption.pointSizeF() : date.pointSizeF());
}

const std::vector<Git::Tag>* GraphRowContext::tags(const CommitGraph::Row& row) const {
    if (!tagsByCommit) return nullptr;
    const auto found = tagsByCommit->find(row.id());
    return found == tagsByCommit->end() ? nullptr : &found->second;
}

GraphRow::GraphRow(const CommitGraph::Row& row, double top, double height,
                   const GraphRowContext& context)
    : row_(row),
      context_(context),
      rect_(0, top, context.width, height),
      centerY_(top + height - GraphRowLayout::commitHeight / 2.0),
      branch_(GraphRowCells::branchCell(row)),
      chip_(GraphRowCells::tagChip(context.tags(row))),
      title_(GraphRowCells::title(row)),
      date_(graphDate(row.commit.committedAt)) {
    const GraphRowStyle& style = context.style;
    const GraphColumns& columns = context.columns;
    const double lineHeight = QFontMetricsF(style.font).height();
    const double captionHeight = QFontMetricsF(style.caption).height();

    // Branch cell: the name, then the badge right after it.
    branchCell_ = band(0, columns.branch, centerY_, captionHeight);
    double badgeWidth = 0;
    if (!branch_.badge.isEmpty()) badgeWidth = widthOf(style.badge, branch_.badge) + 2 * badgePadding;
    const double nameRoom =
        columns.branch - branchPadding - (badgeWidth > 0 ? badgeWidth + badgeSpacing : 0);
    branchLabel_ = band(branchPadding, std::min(widthOf(style.caption, branch_.name), nameRoom),
                        centerY_, captionHeight);
    if (badgeWidth > 0)
        badge_ = band(branchLabel_.right() + badgeSpacing, badgeWidth, centerY_, captionHeight);

    lanes_ = QRectF(columns.graphX(), top, context.graphWidth, height);

    // Date at the right; a fork-point label left of it takes room from the title.
    const double dateX = columns.dateX(context.width);
    dateRect_ = band(dateX, columns.date, centerY_, lineHeight);
    double titleRight = dateX - GraphColumns::gap;
    if (GraphRowCells::showsForkPoint(row)) {
        const double width = widthOf(style.caption, GraphRowCells::forkPointText);
        forkPoint_ = band(titleRight - width, width, centerY_, captionHeight);
        titleRight -= width + GraphColumns::gap;
    }

    // Title column: the tag chip at its natural width (at most half the
    // column, its name cut beyond that, down to its ellipsis), then the title.
    const double titleX = columns.titleX(context.graphWidth);
    double x = titleX;
    if (chip_) {
        const double icon = QFontMetricsF(style.chip).height();
        const double count = chip_->count.isEmpty() ? 0 : chipSpacing + widthOf(style.chip, chip_->count);
        const double fixed = 2 * chipPadding + icon + chipSpacing + count;
        const double whole = widthOf(style.chip, chip_->name);
        const double least = std::min(whole, widthOf(style.chip, QStringLiteral("…")));
        const double name = std::clamp((titleRight - titleX) / 2 - fixed, least, whole);
        chipRect_ = band(titleX, fixed + name, centerY_, icon + 2 * chipVerticalPadding);
        chipName_ = band(titleX + chipPadding + icon + chipSpacing, name, centerY_, icon);
        x = chipRect_.right() + titleSpacing;
    }
    titleLabel_ = band(x, titleRight - x, centerY_, lineHeight);

    if (context.showNotes) {
        for (const auto& note : row.branchNotes()) notes_.push_back(GraphRowCells::noteLine(note));
        const double noteX = titleX - noteIndent;
        // A long note ends where the Commit column does; its tooltip holds it whole.
        const double room = std::max(0.0, dateX - GraphColumns::gap - noteX);
        double noteTop = top - GraphRowLayout::noteHeight / 2.0;
        for (const auto& note : notes_) {
            const double width =
                std::min(room, TruncatingText::fullWidth(style.caption, {}, &note.runs));
            noteRects_.emplace_back(noteX, noteTop, width, GraphRowLayout::noteHeight);
            noteTop += GraphRowLayout::noteHeight;
        }
    }
}

std::optional<int> GraphRow::noteAt(const QPointF& point) const {
    for (std::size_t i = 0; i < noteRects_.size(); ++i)
        if (noteRects_[i].contains(point)) return static_cast<int>(i);
    return std::nullopt;
}

void GraphRow::paint(QPainter& painter, const State& state) const {
    const GraphRowStyle& style = context_.style;
    const QPalette& palette = style.palette;
    const QColor primary = palette.color(QPalette::WindowText);
    const QColor secondary = Style::secondaryText(palette);
    const QColor accent = Style::accent(palette);

    paintHoverTint(painter, rect_, palette, state.selected ? selectedTint : 0);
    paintHoverTint(painter, rect_, palette, state.hovered ? hoveredTint : 0);

    CommitLaneDrawing::paint(painter, row_, lanes_, centerY_ - rect_.top(), palette);

    TruncatingText::paint(painter, branchLabel_.toAlignedRect(), style.caption, palette, secondary,
                          branch_.name, nullptr, TruncationMode::middle);
    if (!branch_.badge.isEmpty()) {
        fillCapsule(painter, badge_, secondary, 0.14);
        drawText(painter, badge_, style.badge, secondary, branch_.badge, Qt::AlignHCenter);
    }

    if (chip_) {
        fillCapsule(painter, chipRect_, accent, 0.12);
        const double icon = chipName_.height();
        const QRectF iconRect(chipRect_.left() + chipPadding, centerY_ - icon / 2, icon, icon);
        Symbols::paint(painter, iconRect.toRect(), "tag", accent);
        TruncatingText::paint(painter, chipName_.toAlignedRect(), style.chip, palette, accent,
                              chip_->name, nullptr, TruncationMode::tail);
        if (!chip_->count.isEmpty())
            drawText(painter, QRectF(chipName_.right() + chipSpacing, chipName_.top(),
                                     chipRect_.right() - chipPadding - chipName_.right() - chipSpacing,
                                     chipName_.height()),
                     style.chip, accent, chip_->count);
    }

    TruncatingText::paint(painter, titleLabel_.toAlignedRect(), style.font, palette, primary,
                          title_.text, title_.styled ? &*title_.styled : nullptr,
                          TruncationMode::tail);
    if (forkPoint_)
        drawText(painter, *forkPoint_, style.caption, secondary, GraphRowCells::forkPointText);
    drawText(painter, dateRect_, style.date, secondary, date_, Qt::AlignRight);

    QColor noteColor = primary;
    noteColor.setAlphaF(static_cast<float>(noteOpacity));
    for (std::size_t i = 0; i < notes_.size(); ++i) {
        const QRectF& line = noteRects_[i];
        if (state.hoveredNote == static_cast<int>(i))
            paintHoverTint(painter, line, palette, noteHoverTint);
        TruncatingText::paint(painter, line.toAlignedRect(), style.caption, palette, noteColor, {},
                              &notes_[i].runs, TruncationMode::tail);
    }
}

QString GraphRow::accessibleName() const {
    QStringList parts;
    if (!branch_.accessibleName.isEmpty()) parts << branch_.accessibleName;
    if (chip_) parts << chip_->accessibleName;
    parts << title_.text;
    if (forkPoint_) parts << GraphRowCells::forkPointText;
    parts << date_;
    return parts.join(QStringLiteral(", "));
}

std::vector<PaintedTooltip> GraphRow::tooltipsAt(const QPointF& point, const QRectF& visible) const {
    const GraphRowStyle& style = context_.style;
    const auto clipped = [](const QRectF& rect, double fullWidth) {
        return TruncatingText::clipped(rect.width(), fullWidth);
    };
    const bool branchClipped = clipped(branchLabel_, widthOf(style.caption, branch_.name));
    const bool chipClipped = chip_ && clipped(chipName_, widthOf(style.chip, chip_->name));
    const bool titleClipped = clipped(
        titleLabel_,
        TruncatingText::fullWidth(style.font, title_.text, title_.styled ? &*title_.styled : nullptr));

    std::vector<PaintedTooltip> targets;
    if (const auto note = noteAt(point))
        targets.push_back({noteRects_[static_cast<std::size_t>(*note)].toAlignedRect(),
                           {notes_[static_cast<std::size_t>(*note)].tooltip, {}}});
    if (rect_.contains(point)) {
        if (branchCell_.contains(point))
            targets.push_back({branchCell_.toAlignedRect(),
                               {truncationTooltipText(
                                    branchClipped ? std::optional(branch_.name) : std::nullopt, {}, {}),
                                branch_.sections}});
        if (chip_ && chipRect_.contains(point))
            targets.push_back({chipRect_.toAlignedRect(), {chip_->tooltip, {}}});
        if (forkPoint_ && forkPoint_->contains(point))
            targets.push_back({forkPoint_->toAlignedRect(), {GraphRowCells::forkPointTooltip, {}}});

        // The last clipped label in the row's order speaks for the row.
        std::optional<QString> clippedText;
        if (branchClipped) clippedText = branch_.name;
        if (chipClipped) clippedText = chip_->name;
        if (titleClipped) clippedText = title_.text;
        targets.push_back({rect_.toAlignedRect(),
                           {truncationTooltipText(clippedText, {}, {}),
                            GraphRowCells::historySections(row_, context_.tags(row_))}});
    }
    const QRect seen = visible.toAlignedRect();
    for (auto& target : targets) target.rect &= seen;
    return targets;
}
