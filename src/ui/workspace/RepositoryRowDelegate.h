#pragma once

#include <QStyledItemDelegate>

// Paints a row of the repository list: the folder symbol and name, then the
// outgoing badge (count and an up arrow on an accent capsule) and the
// uncommitted badge (count on an orange capsule), each only above 0.
class RepositoryRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

    // The badge font: the caption font at semibold weight.
    static QFont badgeFont(const QFont& rowFont);
};
