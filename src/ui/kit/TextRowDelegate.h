#pragma once

#include <QStyledItemDelegate>

#include "ui/kit/ItemViewTooltips.h"
#include "ui/kit/TruncatingLabel.h"

// Rows of one line of text cut to the list's width (a path, a subject),
// optionally over a caption line in the secondary colour, on the shared hover
// and selection tint. While the text is cut its tooltip is the full text.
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
        // The role of the caption under it; none without one.
        std::optional<int> captionRole;
    };

    explicit TextRowDelegate(Options options, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    std::vector<ItemTooltip> itemTooltips(const QAbstractItemView& view, const QModelIndex& index,
                                          const QRect& rect) const override;

private:
    // Where the text line goes in a row, and the caption line under it.
    QRect textRect(const QRect& row, const QFont& font) const;
    QRect captionRect(const QRect& row, const QFont& font) const;

    Options options_;
};
