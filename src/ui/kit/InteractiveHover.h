#pragma once

#include <QObject>
#include <QRectF>

class QAbstractItemView;
class QColor;
class QPainter;
class QPalette;
class QStyleOptionViewItem;
class QWidget;

// How a clickable control looks under the pointer: an accent tint behind it
// (selected: 0.18, 0.26 while hovered and enabled; unselected: 0.12 while
// hovered and enabled unless prominent) and, for a prominent control hovered
// while enabled, a brightening of 0.1 over it.
struct HoverAppearance {
    double tint = 0;
    double brightness = 0;

    bool operator==(const HoverAppearance&) const = default;
};

HoverAppearance hoverAppearance(bool selected, bool prominent, bool enabled, bool hovered);

// The same for a delegate's row: enabled and hovered come from the option's
// state (State_Enabled, State_MouseOver; ItemViewHover makes the view report
// hovering). A hovered row that is not selected takes a lighter tint (0.07),
// so that it stays apart from the selected row beside it.
HoverAppearance hoverAppearance(const QStyleOptionViewItem& option, bool selected, bool prominent = false);

// Paints the accent tint at `opacity` in a rectangle with 3-point corners;
// call it before the content.
void paintHoverTint(QPainter& painter, const QRectF& rect, const QPalette& palette, double opacity);
// Brightens what is already painted in `rect`; call it after the content.
void paintBrightening(QPainter& painter, const QRectF& rect, double brightness);
// An opaque colour as paintBrightening leaves it.
QColor brightened(const QColor& color, double brightness);

// Hover feedback for one control widget: the tint painted behind it, the
// brightening over it, and the pointing-hand cursor while it is enabled
// (also inside a disabled container it counts as disabled). Hovering is
// followed while disabled too, so a control enabled under a resting pointer
// shows its tint at once.
//
//   InteractiveHover::attach(button, {.selected = isCurrent});
//   InteractiveHover::of(button)->setSelected(false);
//
// In a delegate:
//   const auto look = hoverAppearance(option, isSelected);
//   paintHoverTint(*painter, option.rect, option.palette, look.tint);
//   ... the row's content ...
//   paintBrightening(*painter, option.rect, look.brightness);
struct InteractiveHoverOptions {
    // The control is the current selection.
    bool selected = false;
    // The control stands out on its own: hovering brightens it instead of tinting it.
    bool prominent = false;
};

class InteractiveHover final : public QObject {
    Q_OBJECT
public:
    using Options = InteractiveHoverOptions;

    static InteractiveHover* attach(QWidget* control, Options options = {});
    static InteractiveHover* of(const QWidget* control);

    void setSelected(bool selected);
    void setProminent(bool prominent);
    bool isHovered() const { return hovered_; }
    HoverAppearance appearance() const;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    InteractiveHover(QWidget* control, Options options);
    void sync();

    QWidget* control_;
    Options options_;
    bool hovered_ = false;
    QWidget* brightening_ = nullptr;
};

// Hover for the rows of an item view whose delegate paints hoverAppearance():
// the view reports the hovered row to the delegate (State_MouseOver), and the
// pointer is the pointing hand over an enabled item of an enabled view. After
// the rows change under a resting pointer (a hovered row removed) the cursor
// follows at once.
//
//   ItemViewHover::attach(listView);
class ItemViewHover final : public QObject {
    Q_OBJECT
public:
    static ItemViewHover* attach(QAbstractItemView* view);

private:
    explicit ItemViewHover(QAbstractItemView* view);
    void sync();

    QAbstractItemView* view_;
    class ItemViewPointer* pointer_;
};
