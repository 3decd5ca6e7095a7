#pragma once

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "app/Result.h"

// The one way the application layer runs blocking work: on a thread pool, with
// the outcome handed to a QObject on the main thread through a queued call.
namespace Background {

// Jobs the user waits for run at normal priority; the repository badges, which
// nobody waits for, on a separate pool of lower-priority threads.
enum class Priority { normal, utility };

// The cancellation state of one loader. Each run takes a new generation; a
// result is written only while its generation is still the current one, so a
// superseded or cancelled run is dropped. Main thread only.
class Loader {
public:
    using Generation = std::uint64_t;

    // Cancels the previous run and returns the generation of the new one.
    Generation start() { return ++generation_; }
    void cancel() { ++generation_; }
    bool isCurrent(Generation generation) const { return generation == generation_; }

private:
    Generation generation_ = 0;
};

// Jobs started and not yet finished: a job finishes once its outcome has been
// handed over or dropped on the main thread. Main thread only.
int jobsInFlight();

// Stops every job, running or waiting: their git runs and HTTP requests end
// (each job carries a stop token, JobStop::current() on its thread), and
// their outcomes are dropped. Returns once they have all ended. The
// application does it as it quits; jobs started afterwards run normally.
// Main thread only.
void stopAll();

namespace detail {
void start(Priority priority, std::function<void()> job);
// Runs `apply` on the main thread, after the current event has been handled;
// the job that posts it is then finished.
void post(std::function<void()> apply);
}  // namespace detail

// Runs `work` on a pool thread and calls `apply` on the main thread with its
// value or the user-facing text of what it threw, unless `context` is gone or
// the job was stopped by then. Cancellation is otherwise the caller's: `apply`
// checks its loader's generation.
// `work` must only touch what it captured by value.
template <typename Work, typename Apply>
void run(QObject* context, Work work, Apply apply, Priority priority = Priority::normal) {
    using Value = decltype(work());
    QPointer<QObject> receiver(context);
    detail::start(priority, [receiver, work = std::move(work), apply = std::move(apply)]() mutable {
        auto result = std::make_shared<Result<Value>>(catchingResult(work));
        detail::post([receiver, result, apply]() mutable {
            if (receiver) apply(std::move(*result));
        });
    });
}

}  // namespace Background
