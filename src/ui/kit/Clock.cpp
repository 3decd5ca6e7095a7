#include "ui/kit/Clock.h"

#include <QTimer>

namespace {

class SystemClock final : public Clock {
public:
    Pending after(std::chrono::milliseconds delay, std::function<void()> fire) override {
        auto timer = std::make_shared<QTimer>();
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
        // The timer dies with the handle, so a dropped handle never fires.
        QObject::connect(timer.get(), &QTimer::timeout, timer.get(), std::move(fire));
        timer->start(delay);
        return timer;
    }
};

}  // namespace

std::shared_ptr<Clock> Clock::system() {
    static const auto clock = std::make_shared<SystemClock>();
    return clock;
}
