#include "ui/kit/ContentSlot.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QHideEvent>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>

namespace {

// Content whose hide handler runs `hidden`, as a pane that answers its going
// by changing the window's state.
class Pane final : public QWidget {
public:
    explicit Pane(std::function<void()> hidden = {}) : hidden_(std::move(hidden)) {}

protected:
    void hideEvent(QHideEvent* event) override {
        QWidget::hideEvent(event);
        if (hidden_) std::exchange(hidden_, nullptr)();
    }

private:
    std::function<void()> hidden_;
};

struct Slot {
    Slot() {
        new QVBoxLayout(&widget);
        widget.show();
    }
    QWidget* only() const {
        return widget.layout()->count() == 1 ? widget.layout()->itemAt(0)->widget() : nullptr;
    }
    QWidget widget;
};

// A pane whose going puts a new pane in its own slot, and so on, each new one
// doing the same: clearing the slot hides what it held, never what came
// meanwhile. Bounded, so that a clearing that followed the layout ends too.
TEST(ContentSlot, ContentAHideHandlerPutsInStaysAndTheClearingEnds) {
    int refills = 0;
    bool armed = true;  // until the slot goes with the test
    std::function<Pane*()> refilling;
    Slot slot;
    refilling = [&] {
        return new Pane([&] {
            if (armed && ++refills < 50) ContentSlot::fill(&slot.widget, refilling());
        });
    };
    ContentSlot::fill(&slot.widget, refilling());
    QPointer<QWidget> first = slot.only();
    ASSERT_NE(first, nullptr);

    ContentSlot::clear(slot.widget.layout());
    EXPECT_EQ(refills, 1);
    QWidget* replacement = slot.only();
    ASSERT_NE(replacement, nullptr);
    EXPECT_NE(replacement, first);
    EXPECT_TRUE(replacement->isVisible());
    EXPECT_FALSE(first->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    armed = false;
}

// A hide handler that deletes a neighbour still waiting to be discarded.
TEST(ContentSlot, AWidgetDeletedWhileTheSlotIsClearedIsLeftAlone) {
    Slot slot;
    auto* neighbour = new Pane;
    auto* first = new Pane([&] { delete neighbour; });
    slot.widget.layout()->addWidget(first);
    slot.widget.layout()->addWidget(neighbour);

    ContentSlot::fill(&slot.widget, new Pane);
    ASSERT_NE(slot.only(), nullptr);
    EXPECT_TRUE(slot.only()->isVisible());
}

}  // namespace
