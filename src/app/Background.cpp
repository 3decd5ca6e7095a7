#include "app/Background.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <stop_token>
#include <utility>

#include "platform/JobStop.h"

namespace Background {

namespace {

std::atomic<int> unfinishedJobs = 0;

// The stop shared by every job started since the last stopAll().
std::mutex stopMutex;
std::stop_source jobStop;

std::stop_token jobToken() {
    const std::lock_guard lock(stopMutex);
    return jobStop.get_token();
}

// Jobs mostly wait for git, and a job whose result a loader dropped still
// runs to its end, so the pools allow many more threads than there are
// processors.
QThreadPool* makePool(Priority priority) {
    auto* pool = new QThreadPool;
    pool->setMaxThreadCount(std::max(64, QThread::idealThreadCount()));
    if (priority == Priority::utility) pool->setThreadPriority(QThread::LowPriority);
    return pool;
}

QThreadPool& pool(Priority priority) {
    static QThreadPool* const normal = [] {
        // Jobs still running when the application object goes away must not
        // post to it afterwards: end them while it still exists.
        qAddPostRoutine(stopAll);
        return makePool(Priority::normal);
    }();
    static QThreadPool* const utility = makePool(Priority::utility);
    return priority == Priority::normal ? *normal : *utility;
}

}  // namespace

int jobsInFlight() {
    return unfinishedJobs;
}

void stopAll() {
    std::stop_source stopping;
    {
        const std::lock_guard lock(stopMutex);
        stopping = std::exchange(jobStop, std::stop_source());
    }
    stopping.request_stop();
    pool(Priority::normal).waitForDone();
    pool(Priority::utility).waitForDone();
}

namespace detail {

void start(Priority priority, std::function<void()> job) {
    ++unfinishedJobs;
    pool(priority).start([job = std::move(job), stop = jobToken()] {
        const JobStop::Scope scope(stop);
        job();
    });
}

void post(std::function<void()> apply) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [apply = std::move(apply), stop = JobStop::current()] {
            if (!stop.stop_requested()) apply();
            --unfinishedJobs;
        },
        Qt::QueuedConnection);
}

}  // namespace detail

}  // namespace Background
