#pragma once

#include <QModelIndex>
#include <QRect>
#include <QString>
#include <QStyledItemDelegate>
#include <optional>
#include <string_view>

#include "ui/kit/ItemViewTooltips.h"

class QPainter;

// The status badge of a changed file: "Added" and "Modified" as symbols 16
// points wide (named and tooltipped with the word), any other word as caption
// text in the secondary colour.
namespace FileStatusView {

struct Symbol {
    std::string_view name;
    // Drawn in green; else in the primary text colour.
    bool green = false;
};

// The symbol a status word is drawn as; none for a word drawn as text.
std::optional<Symbol> symbol(const QString& status);

// The badge's width in the row.
int width(const QString& status, const QFont& font);

void paint(QPainter& painter, const QRect& rect, const QString& status, const QPalette& palette,
           const QFont& font);

}  // namespace FileStatusView

// One changed file in a list: the status badge, then the path cut in the
// middle when short of room ("old → new" for a rename or copy), on the
// selection tint (0.18) or the hover tint (0.1). What a click does is the
// caller's (connect the view's clicked signal).
struct FileChangeRow {
    QString path;
    // The source of a rename or copy.
    std::optional<QString> originalPath;
    QString status;
    bool selected = false;

    // The paths with their control characters shown as escapes.
    QString labelText() const;

    // The roles a model answers for FileChangeDelegate. Qt::DisplayRole should
    // hold labelText() (what assistive technologies read).
    enum Role {
        PathRole = Qt::UserRole + 0x5410,
        OriginalPathRole,  // a QString, or nothing
        StatusRole,
        // Optional: a bool for lists whose selection is the caller's, not the view's.
        SelectedRole,
    };

    // The row an index describes; without SelectedRole the view's selection counts.
    static FileChangeRow at(const QModelIndex& index, const QStyleOptionViewItem& option);

    struct Layout {
        QRect badge;
        QRect label;
    };
    static Layout layout(const QRect& rect, const QString& status, const QFont& font);
    static int height(const QFont& font);
};

// Paints FileChangeRow rows and gives them their tooltips: the badge's word
// over a symbol, the full label while it is clipped.
//
//   view->setItemDelegate(new FileChangeDelegate(view));
//   ItemViewTooltips::attach(view);
//   ItemViewHover::attach(view);
//   connect(view, &QAbstractItemView::clicked, ..., [](const QModelIndex& index) { ... });
class FileChangeDelegate final : public QStyledItemDelegate, public ItemTooltipSource {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    std::vector<ItemTooltip> itemTooltips(const QAbstractItemView& view, const QModelIndex& index,
                                          const QRect& rect) const override;
};
