#include "ui/comparison/ComparisonLineDelegate.h"

#include <QLineEdit>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>

#include "ui/comparison/ComparisonModel.h"
#include "ui/comparison/DiffLayout.h"
#include "ui/kit/Style.h"
#include "ui/kit/Symbols.h"

namespace {

constexpr double activeFillAlpha = 0.12;
constexpr double tintAlpha = 0.13;
constexpr double highlightAlpha = 0.45;
constexpr int activeBarWidth = 3;
constexpr int activeEdgeHeight = 2;
constexpr int stageIconSize = 14;

}  // namespace

ComparisonLineDelegate::ComparisonLineDelegate(const ComparisonModel& model,
                                               const ComparisonMetrics& metrics,
                                               const ComparisonMarks& marks, QObject* parent)
    : QStyledItemDelegate(parent), model_(model), metrics_(metrics), marks_(marks) {}

QColor ComparisonLineDelegate::paneColor(int column, const QPalette& palette) {
    return column == ComparisonModel::before ? Style::red(palette) : Style::green(palette);
}

bool ComparisonLineDelegate::stageable(std::size_t row, int column) const {
    return metrics_.editable && model_.changed(row) && model_.line(row, column).has_value();
}

QRect ComparisonLineDelegate::stageButton(const QRect& cell) const {
    return {cell.x() + ComparisonMetrics::stageButtonLeading, cell.y(),
            ComparisonMetrics::stageButtonWidth, cell.height()};
}

void ComparisonLineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    const QRect cell = option.rect;
    const auto row = static_cast<std::size_t>(index.row());
    const int column = index.column();
    const std::optional<FileComparison::Line> line = model_.line(row, column);
    const QPalette& palette = option.palette;
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette::ColorGroup group =
        (option.state & QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;

    painter->save();
    painter->setClipRect(cell);
    painter->fillRect(cell, palette.color(group, QPalette::Base));

    // The active change: a band with a bar at the left, closed above its
    // first row and below its last.
    if (marks_.active(row)) {
        const QColor accent = Style::accent(palette);
        painter->fillRect(cell, Style::withOpacity(accent, activeFillAlpha));
        painter->fillRect(QRect(cell.x(), cell.y(), activeBarWidth, cell.height()), accent);
        if (row == marks_.activeBegin)
            painter->fillRect(QRect(cell.x(), cell.y(), cell.width(), activeEdgeHeight), accent);
        if (row + 1 == marks_.activeEnd)
            painter->fillRect(QRect(cell.x(), cell.bottom() + 1 - activeEdgeHeight, cell.width(),
                                    activeEdgeHeight),
                              accent);
    }
    if (selected) painter->fillRect(cell, palette.color(group, QPalette::Highlight));
    const QColor paneColor = ComparisonLineDelegate::paneColor(column, palette);
    if (line && model_.changed(row))
        painter->fillRect(cell, Style::withOpacity(paneColor, tintAlpha));

    if (marks_.hovered == ComparisonMarks::Cell{column, row} && stageable(row, column)) {
        const QRect button = stageButton(cell);
        const QRect icon(button.x() + (button.width() - stageIconSize) / 2,
                         button.y() + (button.height() - stageIconSize) / 2, stageIconSize,
                         stageIconSize);
        Symbols::paint(*painter, icon, "plus.square.fill", Style::green(palette));
    }

    const QColor text = selected ? palette.color(group, QPalette::HighlightedText)
                                 : palette.color(group, QPalette::Text);
    if (marks_.activeNumber > 0 && row == marks_.activeBegin) {
        painter->setFont(metrics_.badgeFont);
        painter->setPen(text);
        painter->drawText(QRect(cell.x() + metrics_.badgeX(), cell.y(), metrics_.badgeWidth,
                                cell.height()),
                          Qt::AlignCenter, QStringLiteral("#%1").arg(marks_.activeNumber));
    }
    if (line) {
        painter->setFont(metrics_.font);
        painter->setPen(selected ? text : Style::secondaryText(palette));
        painter->drawText(QRect(cell.x() + metrics_.numberX(), cell.y(), metrics_.gutterWidth,
                                cell.height()),
                          Qt::AlignRight | Qt::AlignVCenter, QString::number(line->number));
        const int codeX = cell.x() + metrics_.codeX();
        const int codeRight = cell.right() + 1 - ComparisonMetrics::trailingInset;
        paintCode(painter, QRect(codeX, cell.y(), codeRight - codeX, cell.height()), *line,
                  paneColor, text);
    }
    painter->restore();
}

void ComparisonLineDelegate::paintCode(QPainter* painter, const QRect& area,
                                       const FileComparison::Line& line, const QColor& pane,
                                       const QColor& text) const {
    const QString shown = QString::fromUtf8(line.text.data(), static_cast<qsizetype>(line.text.size()));
    painter->save();
    painter->setClipRect(area, Qt::IntersectClip);
    painter->setPen(text);

    // Draws the units [start, start + length) of the line with its left edge at x.
    // Ranges come from the model in UTF-16 units over the whole line; whatever
    // lies past the text is not drawn.
    auto draw = [&](qsizetype start, qsizetype length, double x) {
        QTextLayout layout(shown.mid(start, length));
        ComparisonMetrics::layOut(layout, metrics_.font);
        QList<QTextLayout::FormatRange> highlights;
        const auto end = static_cast<std::size_t>(start + length);
        for (const auto& range : line.highlights) {
            const std::size_t from = std::max(range.location, static_cast<std::size_t>(start));
            const std::size_t to = std::min(range.location + range.length, end);
            if (from >= to) continue;
            QTextLayout::FormatRange format;
            format.start = static_cast<int>(from - static_cast<std::size_t>(start));
            format.length = static_cast<int>(to - from);
            format.format.setBackground(Style::withOpacity(pane, highlightAlpha));
            highlights.append(format);
        }
        const double height = layout.boundingRect().height();
        layout.draw(painter, QPointF(x, area.y() + (area.height() - height) / 2), highlights);
    };

    if (!DiffLayout::isLong(shown)) {
        draw(0, shown.size(), area.x());
    } else {
        // A long line is laid out piece by piece, and only the pieces in view:
        // the painter's device is the pane's viewport.
        const double visibleFrom = std::max(0, -area.x());
        const double visibleTo = painter->device()->width() - area.x();
        CharacterAdvances advances(metrics_.font);
        LinePieces pieces;
        DiffLayout::extend(pieces, shown, advances, visibleTo, 0);
        for (std::size_t k = pieces.pieceAt(visibleFrom);
             k < pieces.count() && pieces.x[k] < visibleTo; ++k)
            draw(pieces.starts[k], pieces.starts[k + 1] - pieces.starts[k], area.x() + pieces.x[k]);
    }
    painter->restore();
}

QSize ComparisonLineDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return {metrics_.columnWidth, metrics_.rowHeight};
}

QWidget* ComparisonLineDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                              const QModelIndex&) const {
    auto* field = new QLineEdit(parent);
    field->setReadOnly(true);
    field->setFrame(false);
    field->setFont(metrics_.font);
    field->setTextMargins(0, 0, 0, 0);
    field->setContentsMargins(0, 0, 0, 0);
    return field;
}

void ComparisonLineDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    static_cast<QLineEdit*>(editor)->setText(index.data(Qt::EditRole).toString());
    static_cast<QLineEdit*>(editor)->setCursorPosition(0);
}

void ComparisonLineDelegate::setModelData(QWidget*, QAbstractItemModel*,
                                          const QModelIndex&) const {}

void ComparisonLineDelegate::updateEditorGeometry(QWidget* editor,
                                                  const QStyleOptionViewItem& option,
                                                  const QModelIndex&) const {
    const QRect cell = option.rect;
    const int codeX = metrics_.codeX();
    editor->setGeometry(cell.x() + codeX, cell.y(),
                        cell.width() - codeX - ComparisonMetrics::trailingInset, cell.height());
}
