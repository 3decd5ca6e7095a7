#pragma once

#include <QAbstractListModel>
#include <QStyledItemDelegate>
#include <optional>
#include <string>
#include <vector>

#include "ui/kit/ItemViewTooltips.h"

// The resolver's unresolved paths, in git's order. A path is git's bytes and
// its own identity; one that is not UTF-8 is shown with replacement
// characters but handed back unchanged.
class UnresolvedFilesModel final : public QAbstractListModel {
    Q_OBJECT
public:
    // The path's bytes, as a QByteArray.
    static constexpr int PathRole = Qt::UserRole + 1;

    using QAbstractListModel::QAbstractListModel;

    const std::vector<std::string>& paths() const { return paths_; }
    // Takes a new reading in place: rows of paths that are gone are removed
    // and new paths inserted, so the rows that stay keep their selection and
    // the list its scroll position.
    void setPaths(std::vector<std::string> paths);
    // The row of `path`, or an invalid index.
    QModelIndex indexOf(const std::string& path) const;

    static QString displayed(const std::string& path);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    std::vector<std::string> paths_;
};

// One unresolved path: the path cut in the middle when short of room, on
// the shared hover and selection tint, with the full path as its tooltip
// while it is cut.
class UnresolvedFileDelegate final : public QStyledItemDelegate, public ItemTooltipSource {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    std::vector<ItemTooltip> itemTooltips(const QAbstractItemView& view, const QModelIndex& index,
                                          const QRect& rect) const override;

private:
    static QRect labelRect(const QRect& row);
};
