#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>
#include <system_error>

#include "app/Background.h"
#include "git/model/Failure.h"
#include "platform/JobStop.h"

namespace {

bool settled() {
    return QTest::qWaitFor([] { return Background::jobsInFlight() == 0; }, 10000);
}

TEST(Background, RunsWorkOffTheMainThreadAndHandsTheValueToTheMainThread) {
    QObject context;
    QThread* workThread = nullptr;
    QThread* applyThread = nullptr;
    std::optional<Result<int>> delivered;
    Background::run(
        &context,
        [&workThread] {
            workThread = QThread::currentThread();
            return 42;
        },
        [&](Result<int> result) {
            applyThread = QThread::currentThread();
            delivered = std::move(result);
        });
    // Never handed over within the call that started it.
    EXPECT_FALSE(delivered);
    ASSERT_TRUE(settled());

    ASSERT_TRUE(delivered);
    EXPECT_EQ(delivered->value(), 42);
    EXPECT_NE(workThread, QCoreApplication::instance()->thread());
    EXPECT_EQ(applyThread, QCoreApplication::instance()->thread());
}

TEST(Background, HandsOverWhatTheWorkThrewAsText) {
    struct Case {
        std::function<int()> work;
        std::string message;
    };
    const Case cases[] = {
        {[]() -> int { throw Git::Failure("fatal: not a git repository"); },
         "fatal: not a git repository"},
        {[]() -> int { throw std::system_error(ENOENT, std::generic_category(), "spawn"); },
         std::system_error(ENOENT, std::generic_category(), "spawn").what()},
    };
    for (const auto& c : cases) {
        QObject context;
        std::optional<Result<int>> delivered;
        Background::run(&context, c.work,
                        [&](Result<int> result) { delivered = std::move(result); });
        ASSERT_TRUE(settled());
        ASSERT_TRUE(delivered);
        ASSERT_FALSE(delivered->hasValue());
        EXPECT_EQ(delivered->error(), c.message);
    }
}

TEST(Background, DropsTheResultWhenItsContextIsGone) {
    bool applied = false;
    auto context = std::make_unique<QObject>();
    Background::run(context.get(), [] { return 1; }, [&](Result<int>) { applied = true; });
    context.reset();
    ASSERT_TRUE(settled());
    EXPECT_FALSE(applied);
}

TEST(Background, StopAllEndsEveryJobDropsItsResultAndLeavesLaterJobsAlone) {
    QObject context;
    int applied = 0;
    // Jobs that only end when stopped, on both pools.
    for (const auto priority : {Background::Priority::normal, Background::Priority::utility}) {
        Background::run(
            &context,
            [] {
                const auto stop = JobStop::current();
                while (!stop.stop_requested()) QThread::msleep(5);
                return 0;
            },
            [&](Result<int>) { ++applied; }, priority);
    }
    Background::stopAll();
    ASSERT_TRUE(settled());
    EXPECT_EQ(applied, 0);

    std::optional<Result<bool>> later;
    Background::run(&context, [] { return JobStop::current().stop_requested(); },
                    [&](Result<bool> result) { later = std::move(result); });
    ASSERT_TRUE(settled());
    ASSERT_TRUE(later && later->hasValue());
    EXPECT_FALSE(later->value());
}

}  // namespace
