#pragma once

#include <chrono>
#include <functional>
#include <memory>

// Runs a callback once after a delay. Controls that wait (the tooltip delay)
// take a clock instead of starting timers themselves, so that tests can move
// time forward by hand (tests/support/qt/ManualClock.h).
//
//   auto pending = clock->after(450ms, [this] { show(); });
//   pending.reset();  // cancels it
class Clock {
public:
    // The pending call; dropping the last copy cancels it.
    using Pending = std::shared_ptr<void>;

    virtual ~Clock() = default;
    // `fire` runs on the main thread once `delay` has passed, unless the
    // returned handle is gone by then.
    virtual Pending after(std::chrono::milliseconds delay, std::function<void()> fire) = 0;

    // The clock of the running application: Qt timers on the main thread.
    static std::shared_ptr<Clock> system();
};
