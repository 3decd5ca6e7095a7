/*
 * Draws, measures and gives tooltips to the rows of a changed-file list. FileChangeRow::at reads
 * one row from the model's roles, and layout splits the row's rectangle into a badge and a label.
 * The delegate's paint, sizeHint and itemTooltips each run those same two steps, so the painted
 * parts and the tooltip areas share one geometry. FileStatusView decides for each status word
 * whether it is drawn as a symbol or as caption text, and measures and paints it to match.
 */
#include "ui/kit/FileChangeRow.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "platform/Text.h"
#include "ui/kit/InteractiveHover.h"
#include "ui/kit/Style.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/TruncatingLabel.h"

namespace {

// Side of the square a symbol badge is drawn in; height() also uses it as the least content height
// of a row.
constexpr int symbolWidth = 16;
constexpr int paddingX = 6;
constexpr int paddingY = 5;
constexpr int spacing = 8;
// Opacities handed to paintHoverTint; a selected row takes its tint whether or not it is hovered.
constexpr double selectedTint = 0.18;
constexpr double hoveredTint = 0.1;

}  // namespace

namespace FileStatusView {

// Only the exact, case-sensitive words "Added" and "Modified" get a symbol; every other word, the
// empty one included, is drawn as text.
std::optional<Symbol> symbol(const QString& status) {
    if (status == QLatin1String("Added")) return Symbol{"plus.circle", true};
    if (status == QLatin1String("Modified")) return Symbol{"pencil", false};
    return std::nullopt;
}

// A text badge is as wide as its caption, so an empty status word measures 0 and layout drops the
// gap after it.
int width(const QString& status, const QFont& font) {
    if (symbol(status)) return symbolWidth;
    return QFontMetrics(Style::captionFont(font)).horizontalAdvance(status);
}

void paint(QPainter& painter, const QRect& rect, const QString& status, const QPalette& palette,
           const QFont& font) {
    if (const auto shown = symbol(status)) {
        const QColor color = shown->green ? Style::green(palette) : palette.color(QPalette::Text);
        // Centres the 16-point square on the row: for a rectangle whose centre is at y = 20, the
        // top is 20 − 8 + 1 = 13.
        const QRect frame(rect.left(), rect.center().y() - symbolWidth / 2 + 1, symbolWidth, symbolWidth);
        Symbols::paint(painter, frame, shown->name, color);
        return;
    }
    // Saving and restoring the painter keeps the caption font and secondary pen from reaching the
    // label the delegate paints next.
    painter.save();
    painter.setFont(Style::captionFont(font));
    painter.setPen(Style::secondaryText(palette));
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, status);
    painter.restore();
}

}  // namespace FileStatusView

QString FileChangeRow::labelText() const {
    const auto visible = [](const QString& name) {
        return QString::fromStdString(Text::visibleControls(name.toStdString()));
    };
    if (!originalPath) return visible(path);
    return visible(*originalPath) + QStringLiteral(" → ") + visible(path);
}

FileChangeRow FileChangeRow::at(const QModelIndex& index, const QStyleOptionViewItem& option) {
    FileChangeRow row;
    row.path = index.data(PathRole).toString();
    // A model with no source path answers with an invalid variant, and originalPath then stays
    // empty.
    if (const QVariant original = index.data(OriginalPathRole); original.isValid())
        row.originalPath = original.toString();
    row.status = index.data(StatusRole).toString();
    const QVariant selected = index.data(SelectedRole);
    // A SelectedRole answer overrides the view's own selection state.
    row.selected = selected.isValid() ? selected.toBool() : option.state.testFlag(QStyle::State_Selected);
    return row;
}

int FileChangeRow::height(const QFont& font) {
    // With a font 14 points high a row is max(16, 14) + 2 × 5 = 26 points tall.
    return std::max(symbolWidth, QFontMetrics(font).height()) + 2 * paddingY;
}

FileChangeRow::Layout FileChangeRow::layout(const QRect& rect, const QString& status, const QFont& font) {
    const QRect inner = rect.adjusted(paddingX, paddingY, -paddingX, -paddingY);
    const int badgeWidth = FileStatusView::width(status, font);
    const QRect badge(inner.left(), inner.top(), badgeWidth, inner.height());
    // An empty status word takes no room, and neither does the gap after it.
    const int labelLeft = badgeWidth > 0 ? badge.right() + 1 + spacing : inner.left();
    // The label fills what is left and is clamped at 0 width. Example: a rectangle 200 wide at x =
    // 0 gives inner columns 6 to 193; an "Added" badge spans 6 to 21, so the label starts at 21 +
    // 1 + 8 = 30 and is 193 + 1 − 30 = 164 wide.
    return {badge, QRect(labelLeft, inner.top(), std::max(0, inner.right() + 1 - labelLeft), inner.height())};
}

void FileChangeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    const FileChangeRow row = FileChangeRow::at(index, option);
    const bool hovered = option.state.testFlag(QStyle::State_MouseOver);
    // Selection beats hover: a selected row under the pointer still gets 0.18, not 0.1.
    paintHoverTint(*painter, QRectF(option.rect), option.palette,
                   row.selected ? selectedTint : hovered ? hoveredTint : 0);
    const auto parts = FileChangeRow::layout(option.rect, row.status, option.font);
    FileStatusView::paint(*painter, parts.badge, row.status, option.palette, option.font);
    // The label is cut in the middle, so both ends of a long path stay visible.
    TruncatingText::paint(*painter, parts.label, option.font, option.palette,
                          option.palette.color(QPalette::Text), row.labelText(), nullptr,
                          TruncationMode::middle);
}

QSize FileChangeDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // The label asks for no width of its own: rows take the list's width and
    // cut the path rather than scroll sideways.
    const FileChangeRow row = FileChangeRow::at(index, option);
    return {2 * paddingX + FileStatusView::width(row.status, option.font), FileChangeRow::height(option.font)};
}

std::vector<ItemTooltip> FileChangeDelegate::itemTooltips(const QAbstractItemView& view,
                                                          const QModelIndex& index,
                                                          const QRect& rect) const {
    // No style option is handed in here, so one is built from the view just to read the row, and
    // the layout uses the view's font.
    QStyleOptionViewItem option;
    option.initFrom(&view);
    const FileChangeRow row = FileChangeRow::at(index, option);
    const QFont font = view.font();
    const auto parts = FileChangeRow::layout(rect, row.status, font);
    std::vector<ItemTooltip> targets;
    // Only a symbol badge gets its own target, placed first so it stands before the row that holds
    // it.
    if (FileStatusView::symbol(row.status)) targets.push_back({parts.badge, {row.status, {}}});
    const QString label = row.labelText();
    std::optional<QString> clipped;
    if (TruncatingText::clipped(parts.label.width(), TruncatingText::fullWidth(font, label)))
        clipped = label;
    // The row-wide target is always added; clipped holds the label only when its full width
    // exceeds the label rectangle.
    targets.push_back({rect, {truncationTooltipText(clipped, {}, {}), {}}});
    return targets;
}
