#include "app/Background.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <atomic>

namespace Background {

namespace {

std::atomic<int> unfinishedJobs = 0;

// Jobs mostly wait for git, and a cancelled job still runs to its end, so the
// pools allow many more threads than there are processors.
QThreadPool* makePool(Priority priority) {
    auto* pool = new QThreadPool;
    pool->setMaxThreadCount(std::max(64, QThread::idealThreadCount()));
    if (priority == Priority::utility) pool->setThreadPriority(QThread::LowPriority);
    return pool;
}

QThreadPool& pool(Priority priority) {
    static QThreadPool* const normal = [] {
        // Jobs still running when the application object goes away must not
        // post to it afterwards: wait for them while it still exists.
        qAddPostRoutine([] {
            pool(Priority::normal).waitForDone();
            pool(Priority::utility).waitForDone();
        });
        return makePool(Priority::normal);
    }();
    static QThreadPool* const utility = makePool(Priority::utility);
    return priority == Priority::normal ? *normal : *utility;
}

}  // namespace

int jobsInFlight() {
    return unfinishedJobs;
}

namespace detail {

void start(Priority priority, std::function<void()> job) {
    ++unfinishedJobs;
    pool(priority).start(std::move(job));
}

void post(std::function<void()> apply) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [apply = std::move(apply)] {
            apply();
            --unfinishedJobs;
        },
        Qt::QueuedConnection);
}

}  // namespace detail

}  // namespace Background
