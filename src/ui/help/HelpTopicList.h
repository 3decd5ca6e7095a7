#pragma once

#include <QAbstractListModel>
#include <QStyledItemDelegate>
#include <optional>
#include <vector>

#include "ui/help/HelpGuide.h"
#include "ui/kit/ItemViewTooltips.h"

// The topics that match the search, one row each: the topic's symbol and title.
class HelpTopicListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        SymbolRole = Qt::UserRole + 0x4801,  // the symbol name, a QString
        SelectedRole,                        // whether the row is the selected topic
    };

    using QAbstractListModel::QAbstractListModel;

    void setTopics(std::vector<const HelpTopic*> topics, const std::optional<QString>& selection);
    const std::vector<const HelpTopic*>& topics() const { return topics_; }
    // The row of the topic with that identity, if listed.
    std::optional<int> row(const QString& id) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<const HelpTopic*> topics_;
    std::optional<QString> selection_;
};

// Paints a topic row: the hover highlight (selected while it is the selected
// topic), the symbol and the title, cut at the end when short of room.
class HelpTopicDelegate final : public QStyledItemDelegate, public ItemTooltipSource {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    std::vector<ItemTooltip> itemTooltips(const QAbstractItemView& view, const QModelIndex& index,
                                          const QRect& rect) const override;

    struct Layout {
        QRect symbol;
        QRect title;
    };
    static Layout layout(const QRect& rect);
};
