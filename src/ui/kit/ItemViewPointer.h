#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <functional>
#include <optional>

class QAbstractItemModel;
class QAbstractItemView;

// Follows the pointer over an item view's viewport and whatever moves other
// items under a resting pointer: scrolling, resizing, rows or data changing,
// the view being enabled or disabled. Calls `changed` after each. Shared by
// ItemViewTooltips and ItemViewHover.
class ItemViewPointer final : public QObject {
    Q_OBJECT
public:
    ItemViewPointer(QAbstractItemView* view, std::function<void()> changed);

    // Where the pointer is in the viewport; none while it is outside.
    const std::optional<QPoint>& position() const { return position_; }

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();
    void followResting();
    void watchModel();

    QAbstractItemView* view_;
    std::function<void()> changed_;
    std::optional<QPoint> position_;
    QPointer<QAbstractItemModel> model_;
};
