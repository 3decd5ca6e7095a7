/*
 * Works out how a control looks under the pointer and paints it. hoverAppearance maps selected,
 * prominent, enabled and hovered to a tint and a brightness; paintHoverTint draws the tint under
 * the content, and paintBrightening adds light over it. InteractiveHover is an event filter that
 * lives as a child of one control: it follows Enter, Leave, Hide and EnabledChange, keeps the
 * cursor and a Brightening overlay in step in sync(), and paints the tint when the control paints.
 * ItemViewHover uses an ItemViewPointer to set the viewport's cursor from the item under the
 * pointer.
 */
#include "ui/kit/InteractiveHover.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionViewItem>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "ui/kit/ItemViewPointer.h"
#include "ui/kit/Overlay.h"
#include "ui/kit/Style.h"

namespace {

constexpr double cornerRadius = 3;
constexpr double rowHoverTint = 0.07;

}  // namespace

// Worked cases: selected, hovered and enabled gives tint 0.26; an unselected prominent control
// hovered while enabled gives brightness 0.1 and tint 0; anything disabled keeps only the resting
// selected tint of 0.18.
HoverAppearance hoverAppearance(bool selected, bool prominent, bool enabled, bool hovered) {
    const bool active = enabled && hovered;
    HoverAppearance look;
    look.brightness = prominent && active ? 0.1 : 0;
    if (selected)
        look.tint = active ? 0.26 : 0.18;
    else
        look.tint = active && !prominent ? 0.12 : 0;
    return look;
}

HoverAppearance hoverAppearance(const QStyleOptionViewItem& option, bool selected, bool prominent) {
    HoverAppearance look = hoverAppearance(selected, prominent, option.state.testFlag(QStyle::State_Enabled),
                                           option.state.testFlag(QStyle::State_MouseOver));
    // In a list the hovered row lies beside the selected one: at the
    // controls' tint the two read as the same colour.
    if (!selected && look.tint > 0) look.tint = rowHoverTint;
    return look;
}

void paintHoverTint(QPainter& painter, const QRectF& rect, const QPalette& palette, double opacity) {
    // A zero or negative opacity paints nothing, so callers can pass the tint unchecked.
    if (opacity <= 0) return;
    const QColor tint = Style::withOpacity(Style::accent(palette), opacity);
    QPainterPath shape;
    shape.addRoundedRect(rect, cornerRadius, cornerRadius);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(shape, tint);
    painter.restore();
}

namespace {

// Adding the same amount to every channel is what raising brightness means.
int brighteningAmount(double brightness) {
    // Example: brightness 0.1 gives lround(25.5) = 26 added to every channel.
    return static_cast<int>(std::lround(brightness * 255));
}

}  // namespace

void paintBrightening(QPainter& painter, const QRectF& rect, double brightness) {
    if (brightness <= 0) return;
    const int amount = brighteningAmount(brightness);
    painter.save();
    // Plus composition adds the grey onto the pixels already painted, so every channel rises by
    // the same amount and stops at white.
    painter.setCompositionMode(QPainter::CompositionMode_Plus);
    painter.fillRect(rect, QColor(amount, amount, amount));
    painter.restore();
}

QColor brightened(const QColor& color, double brightness) {
    // A negative brightness is clamped to 0 and leaves the colour as it is; each channel stops at
    // 255, and alpha is not carried over.
    const int amount = brighteningAmount(std::max(0.0, brightness));
    const auto channel = [amount](int value) { return std::min(255, value + amount); };
    return QColor(channel(color.red()), channel(color.green()), channel(color.blue()));
}

// ----- widgets

namespace {

// The object name is how of() picks this filter out from among the control's direct children.
const QString hoverName = QStringLiteral("tarnwick_hover");

// Painted over the control after the control itself.
class Brightening final : public QWidget {
public:
    explicit Brightening(QWidget* control) : QWidget(control) { Overlay::cover(this); }

    double brightness = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        paintBrightening(painter, rect(), brightness);
    }
};

}  // namespace

InteractiveHover* InteractiveHover::attach(QWidget* control, Options options) {
    // Attaching twice replaces the options and syncs again rather than installing a second filter.
    if (auto* existing = of(control)) {
        existing->options_ = options;
        existing->sync();
        return existing;
    }
    return new InteractiveHover(control, options);
}

InteractiveHover* InteractiveHover::of(const QWidget* control) {
    return control->findChild<InteractiveHover*>(hoverName, Qt::FindDirectChildrenOnly);
}

InteractiveHover::InteractiveHover(QWidget* control, Options options)
    : QObject(control), control_(control), options_(options), hovered_(control->underMouse()) {
    setObjectName(hoverName);
    control->installEventFilter(this);
    sync();
}

void InteractiveHover::setSelected(bool selected) {
    options_.selected = selected;
    sync();
}

void InteractiveHover::setProminent(bool prominent) {
    options_.prominent = prominent;
    sync();
}

HoverAppearance InteractiveHover::appearance() const {
    return hoverAppearance(options_.selected, options_.prominent, control_->isEnabled(), hovered_);
}

void InteractiveHover::sync() {
    if (control_->isEnabled())
        control_->setCursor(Qt::PointingHandCursor);
    else
        control_->unsetCursor();

    const HoverAppearance look = appearance();
    // The overlay is made the first time a brightening is needed and is only hidden after that.
    if (look.brightness > 0 && !brightening_) brightening_ = new Brightening(control_);
    if (brightening_) {
        static_cast<Brightening*>(brightening_)->brightness = look.brightness;
        brightening_->setVisible(look.brightness > 0);
        brightening_->update();
    }
    // Repaints the control so that the tint painted from the Paint event follows the new state.
    control_->update();
}

bool InteractiveHover::eventFilter(QObject* watched, QEvent* event) {
    if (watched != control_) return false;
    switch (event->type()) {
    case QEvent::Enter:
        hovered_ = true;
        sync();
        break;
    case QEvent::Leave:
    // Hiding is treated like leaving, so a shown-again control starts unhovered.
    case QEvent::Hide:
        hovered_ = false;
        sync();
        break;
    case QEvent::EnabledChange:
        sync();
        break;
    case QEvent::Paint:
        // Behind the control's own painting, which follows this filter.
        if (const double tint = appearance().tint; tint > 0) {
            QPainter painter(control_);
            paintHoverTint(painter, QRectF(control_->rect()), control_->palette(), tint);
        }
        break;
    default:
        break;
    }
    // Returning false lets the control receive every event; at Paint its own drawing then lands on
    // top of the tint.
    return false;
}

// ----- item views

ItemViewHover* ItemViewHover::attach(QAbstractItemView* view) {
    // One ItemViewHover per view: a second attach returns the first.
    if (auto* existing = view->findChild<ItemViewHover*>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new ItemViewHover(view);
}

ItemViewHover::ItemViewHover(QAbstractItemView* view)
    : QObject(view), view_(view), pointer_(new ItemViewPointer(view, [this] { sync(); })) {
    // The view tells the delegate which row is hovered (State_MouseOver).
    view->viewport()->setAttribute(Qt::WA_Hover);
}

void ItemViewHover::sync() {
    QWidget* viewport = view_->viewport();
    bool hand = false;
    // The hand shows only with the pointer over a valid, enabled item of an enabled view; in every
    // other case the cursor is unset.
    if (const auto& position = pointer_->position(); position && view_->isEnabled()) {
        const QModelIndex index = view_->indexAt(*position);
        hand = index.isValid() && index.flags().testFlag(Qt::ItemIsEnabled);
    }
    if (hand)
        viewport->setCursor(Qt::PointingHandCursor);
    else
        viewport->unsetCursor();
}
