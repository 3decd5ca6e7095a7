/*
 * Keeps the hovered targets of one presentation root, each with its own pending wait from a Clock,
 * and redraws a single AppTooltipBubble after every change through refresh. Declarations call
 * hover and unhover; a fired wait marks its target visible, chosen picks the smallest visible one
 * with deeper targets first, and shown maps it into root coordinates and picks a side. An
 * application-wide event filter withdraws every target when a popup or modal window shows or the
 * root's window is blocked. Scroll bars of enclosing scroll areas make every target wait again.
 */
#include "ui/kit/TooltipContainer.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QScrollBar>
#include <QWidget>
#include <algorithm>

#include "ui/kit/AppTooltipBubble.h"
#include "ui/kit/Overlay.h"
#include "ui/kit/TooltipLayout.h"

// An existing container keeps its clock unless one is passed; a new one takes the given clock or
// else the system clock.
TooltipContainer* tooltipContainer(QWidget* root, std::shared_ptr<Clock> clock) {
    auto* container = root->findChild<TooltipContainer*>(QString(), Qt::FindDirectChildrenOnly);
    if (!container) return new TooltipContainer(root, clock ? std::move(clock) : Clock::system());
    if (clock) container->setClock(std::move(clock));
    return container;
}

TooltipContainer::TooltipContainer(QWidget* root, std::shared_ptr<Clock> clock)
    : QObject(root), root_(root), clock_(std::move(clock)), bubble_(new AppTooltipBubble(root)) {
    bubble_->setObjectName(QStringLiteral("tooltipBubble"));
    Overlay::cover(bubble_);
    // Filtering on qApp is needed because popups and modal windows are separate top-level widgets,
    // outside the root's children.
    qApp->installEventFilter(this);
}

bool TooltipContainer::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Show: {
        // A menu, popover, sheet or alert came up over this root's window.
        const auto* widget = qobject_cast<const QWidget*>(watched);
        // Only top-level windows other than the root's own window count; non-widgets and child
        // widgets are ignored.
        if (!widget || !widget->isWindow() || widget == root_->window()) break;
        // Withdrawn targets are removed, not hidden, so they come back only when the pointer
        // enters them again.
        if (widget->windowType() == Qt::Popup || widget->isModal()) withdrawAll();
        break;
    }
    case QEvent::WindowBlocked:
    case QEvent::WindowUnblocked:
        if (watched != root_->window()) break;
        // blocked_ stays set until WindowUnblocked arrives, and covered() keeps even newly hovered
        // targets from showing meanwhile.
        blocked_ = event->type() == QEvent::WindowBlocked;
        if (blocked_) withdrawAll();
        break;
    default:
        break;
    }
    return false;
}

bool TooltipContainer::covered() const {
    const QWidget* popup = QApplication::activePopupWidget();
    // An active popup belonging to another window hides the bubble on the next refresh, even if no
    // Show reached this filter.
    return blocked_ || (popup && popup != root_->window());
}

void TooltipContainer::withdrawAll() {
    // Nothing listed means nothing to redraw, so the refresh is skipped.
    if (targets_.empty()) return;
    targets_.clear();
    refresh();
}

void TooltipContainer::followScrolling(QWidget* widget) {
    // The walk stops at the root or a window; UniqueConnection keeps repeated hovers from
    // connecting the same bar twice.
    for (QWidget* w = widget; w && w != root_ && !w->isWindow(); w = w->parentWidget()) {
        auto* area = qobject_cast<QAbstractScrollArea*>(w);
        if (!area) continue;
        for (QScrollBar* bar : {area->horizontalScrollBar(), area->verticalScrollBar()})
            connect(bar, &QScrollBar::valueChanged, this, &TooltipContainer::scrolled,
                    Qt::UniqueConnection);
    }
}

void TooltipContainer::scrolled() {
    for (auto& target : targets_) {
        // Every target becomes invisible and waits again, so the refresh below clears the bubble.
        target.visible = false;
        startWait(target);
    }
    refresh();
}

TooltipContainer* TooltipContainer::of(const QWidget* widget) {
    // The widget itself is checked first, so a root finds its own container; the window is still
    // checked before the walk stops.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* container = w->findChild<TooltipContainer*>(QString(), Qt::FindDirectChildrenOnly))
            return container;
        // A separate window is a presentation of its own.
        if (w->isWindow()) break;
    }
    return nullptr;
}

QWidget* TooltipContainer::root() const {
    return root_;
}

void TooltipContainer::setClock(std::shared_ptr<Clock> clock) {
    clock_ = std::move(clock);
}

void TooltipContainer::hover(const TooltipKey& key, QWidget* widget, const QRect& rect,
                             const TooltipContent& content, int depth) {
    auto found = std::find_if(targets_.begin(), targets_.end(),
                              [&](const Target& target) { return target.key == key; });
    if (found == targets_.end()) {
        // A new target starts invisible with no wait; startWait arms it, and followScrolling hooks
        // the scroll areas around its widget.
        targets_.push_back({key, widget, rect, content, content.description(), depth, false, {}});
        startWait(targets_.back());
        followScrolling(widget);
        return refresh();
    }
    // Geometry, depth and content are updated without a new wait unless the description differs,
    // so a moving target keeps its bubble.
    found->widget = widget;
    found->rect = rect;
    found->depth = depth;
    found->content = content;
    const QString description = content.description();
    if (description != found->description) {
        // New content is shown only after a fresh wait.
        found->description = description;
        found->visible = false;
        startWait(*found);
    }
    refresh();
}

void TooltipContainer::startWait(Target& target) {
    target.wait.reset();
    // An empty description arms no wait, so such a target never becomes visible.
    if (target.description.isEmpty()) return;
    // The callback captures the key, not the Target, because the vector may reallocate or erase it
    // before the wait fires; a target gone by then is ignored.
    const TooltipKey key = target.key;
    target.wait = clock_->after(delay, [this, key] {
        auto found = std::find_if(targets_.begin(), targets_.end(),
                                  [&](const Target& target) { return target.key == key; });
        if (found == targets_.end()) return;
        found->visible = true;
        found->wait.reset();
        refresh();
    });
}

void TooltipContainer::unhover(const TooltipKey& key) {
    // Refreshes only when a target was actually removed.
    const auto removed = std::erase_if(targets_, [&](const Target& target) { return target.key == key; });
    if (removed) refresh();
}

void TooltipContainer::unhoverAll(const void* owner) {
    const auto removed =
        std::erase_if(targets_, [&](const Target& target) { return target.key.owner == owner; });
    if (removed) refresh();
}

const TooltipContainer::Target* TooltipContainer::chosen() const {
    // Shown targets, deeper ones first, so that a nested target wins over an
    // encloser of the same size.
    std::vector<const Target*> shown;
    // A target whose widget was destroyed has a null QPointer and is skipped.
    for (const auto& target : targets_)
        if (target.visible && target.widget) shown.push_back(&target);
    // With the stable depth-descending order and smallest() taking the first of equal areas, two
    // 100x20 targets at depths 2 and 3 yield the depth-3 one.
    std::stable_sort(shown.begin(), shown.end(),
                     [](const Target* a, const Target* b) { return a->depth > b->depth; });
    std::vector<QRectF> rects;
    for (const Target* target : shown) rects.emplace_back(target->rect);
    const auto index = TooltipLayout::smallest(rects);
    return index ? shown[*index] : nullptr;
}

std::optional<TooltipContainer::Shown> TooltipContainer::shown() const {
    if (covered()) return std::nullopt;
    const Target* target = chosen();
    if (!target) return std::nullopt;
    // Only the top-left corner is mapped into root coordinates; the size is kept.
    const QRect rect(target->widget->mapTo(root_, target->rect.topLeft()), target->rect.size());
    return Shown{target->content, rect, TooltipLayout::below(QRectF(rect), root_->height())};
}

void TooltipContainer::refresh() {
    const auto now = shown();
    // No chosen target clears the bubble; otherwise it is drawn for the mapped rectangle on the
    // chosen side.
    if (!now) return bubble_->clear();
    bubble_->showTooltip(QRectF(now->rect), now->below, now->content);
}
