#pragma once

#include <QMargins>
#include <QStyledItemDelegate>
#include <optional>

#include "ui/kit/ItemViewTooltips.h"
#include "ui/kit/TruncatingLabel.h"

class RowActions;

// Rows of one line of text cut to the list's width (a path, a subject),
// optionally after a symbol and over a caption line in the secondary colour,
// on the shared hover and selection tint. A disabled item is drawn dimmed and
// takes no tint. While the text or the caption is cut the tooltip shows each
// cut line whole (with an optional detail line under them); otherwise an
// optional fallback.
//
//   view->setItemDelegate(new TextRowDelegate({.mode = TruncationMode::middle}, view));
//   ItemViewTooltips::attach(view);
//   ItemViewHover::attach(view);
class TextRowDelegate : public QStyledItemDelegate, public ItemTooltipSource {
    Q_OBJECT
public:
    struct Options {
        TruncationMode mode = TruncationMode::middle;
        // The role of the text.
        int textRole = Qt::DisplayRole;
        // The role of the caption under it; none without one (nor for an
        // item without data in that role).
        std::optional<int> captionRole;
        // The role of the caption's end that stays whole while the rest of
        // the caption gives way in the middle (a date after a branch name);
        // none: the caption is cut at its end.
        std::optional<int> captionKeptEndRole;
        // The role of a symbol name drawn before the text; none without one.
        std::optional<int> symbolRole;
        // A bool role for lists whose selection is the caller's; else the
        // view's selection counts.
        std::optional<int> selectedRole;
        // Roles of the tooltip while the text fits, and of the line under the
        // full text while it is cut.
        std::optional<int> tooltipFallbackRole;
        std::optional<int> tooltipDetailRole;
        // Room around the tinted row (a page's side padding, a gap below).
        QMargins margins;
        // Room inside the tinted row around the text, and between the lines.
        QMargins padding{6, 5, 6, 5};
        int lineSpacing = 1;
        // The hover buttons the row under the pointer makes room for.
        const RowActions* actions = nullptr;
    };

    explicit TextRowDelegate(Options options, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    std::vector<ItemTooltip> itemTooltips(const QAbstractItemView& view, const QModelIndex& index,
                                          const QRect& rect) const override;

    // Where the parts of a row go inside its visual rectangle.
    struct Layout {
        QRect row;      // the tinted rectangle
        QRect symbol;   // empty without a symbol
        QRect text;
        QRect caption;  // empty without a caption
    };
    Layout layout(const QRect& rect, const QFont& font, const QModelIndex& index) const;
    // The caption as it is drawn `width` wide in `font`.
    QString shownCaption(const QFont& font, const QModelIndex& index, int width) const;

private:
    bool hasSymbol(const QModelIndex& index) const;
    bool hasCaption(const QModelIndex& index) const;

    Options options_;
};
