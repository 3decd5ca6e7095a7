#pragma once

#include <QObject>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QRect>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "ui/kit/Clock.h"
#include "ui/kit/Tooltip.h"

class AppTooltipBubble;
class QWidget;

// Identifies one tooltip target: a widget (owner only), or a part of an item
// view's row (the view, the index and the part's rectangle).
struct TooltipKey {
    const void* owner = nullptr;
    QPersistentModelIndex index;
    QRect rect;

    bool operator==(const TooltipKey&) const = default;
};

// Draws the tooltip bubble for every tooltip declared under one presentation
// root: the main window's content, and each sheet (Sheet installs one).
//
//   tooltipContainer(rootWidget);                       // once per root
//   TooltipContainer::of(rootWidget)->setClock(clock);  // tests: a ManualClock
//
// Each hovered target waits 450 ms on its own from the moment the pointer
// entered it (or its content changed); then it is shown. Of the shown targets
// the smallest wins, a nested one before its encloser when equal; the bubble
// goes below the target when the target's centre lies in the root's upper
// half, else above it. Leaving a target withdraws it at once.
//
// Nothing is shown over something that opened above the root: a menu or
// popover withdraws every target and shows none while it is open, and so does
// a sheet or alert that blocks the root's window. Scrolling content that holds
// a target hides the bubble; a pointer resting there shows it after a new wait.
class TooltipContainer final : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds delay{450};

    // The container of the presentation root `widget` belongs to: the nearest
    // one on the way up, not looking past the widget's window.
    static TooltipContainer* of(const QWidget* widget);

    QWidget* root() const;
    void setClock(std::shared_ptr<Clock> clock);

    // The pointer is inside the target (`rect` in `widget`'s coordinates), or
    // the target's rectangle or content changed while it is. A changed
    // description starts the wait again. `depth` orders nested targets of equal
    // size: the deeper one wins.
    void hover(const TooltipKey& key, QWidget* widget, const QRect& rect, const TooltipContent& content,
               int depth);
    // The pointer left the target, or the target went away.
    void unhover(const TooltipKey& key);
    // Withdraws every target of `owner`.
    void unhoverAll(const void* owner);

    // The bubble shown now: its content, the target in root coordinates and
    // the side it is on.
    struct Shown {
        TooltipContent content;
        QRect rect;
        bool below = false;
    };
    std::optional<Shown> shown() const;
    AppTooltipBubble* bubble() const { return bubble_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend TooltipContainer* tooltipContainer(QWidget* root, std::shared_ptr<Clock> clock);
    TooltipContainer(QWidget* root, std::shared_ptr<Clock> clock);

    struct Target {
        TooltipKey key;
        QPointer<QWidget> widget;
        QRect rect;
        TooltipContent content;
        QString description;
        int depth = 0;
        bool visible = false;
        Clock::Pending wait;
    };

    void startWait(Target& target);
    const Target* chosen() const;
    void refresh();
    // Something opened over the root's window, or the window was blocked.
    bool covered() const;
    void withdrawAll();
    // Content under the targets scrolled: each waits afresh.
    void scrolled();
    void followScrolling(QWidget* widget);

    QWidget* root_;
    std::shared_ptr<Clock> clock_;
    AppTooltipBubble* bubble_;
    std::vector<Target> targets_;
    bool blocked_ = false;
};

// Installs the tooltip container at a presentation root, once; later calls
// return the same container (and replace its clock when one is given).
TooltipContainer* tooltipContainer(QWidget* root, std::shared_ptr<Clock> clock = nullptr);
