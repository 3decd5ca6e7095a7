#pragma once

#include <gtest/gtest.h>

#include <QTest>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/Background.h"
#include "git/model/Failure.h"
#include "ui/history/HistorySearchView.h"

// A search the test answers by hand: each call waits on its worker thread
// until the test answers it, so the order in which searches end is the
// test's. With a responder set, calls are answered at once by it.
class HeldSearch {
public:
    using Outcome = std::variant<std::vector<Git::HistoryMatch>, std::string>;  // matches or a failure

    struct Call {
        HistoryQuery query;
        std::stop_token stop;
        std::optional<Outcome> answer;
    };

    HeldSearch() : state_(std::make_shared<State>()) {}
    HeldSearch(const HeldSearch&) = delete;
    HeldSearch& operator=(const HeldSearch&) = delete;
    // Answers whatever is waiting or still to come with nothing, so no
    // worker is left blocked.
    ~HeldSearch() {
        {
            const std::lock_guard lock(state_->mutex);
            state_->closed = true;
            state_->changed.notify_all();
        }
        EXPECT_TRUE(QTest::qWaitFor([] { return Background::jobsInFlight() == 0; }, 10000));
    }

    void respond(std::function<Outcome(const HistoryQuery&)> responder) {
        const std::lock_guard lock(state_->mutex);
        state_->responder = std::move(responder);
    }

    HistorySearchFunction function() const {
        return [state = state_](const HistoryQuery& query, std::stop_token stop) {
            std::unique_lock lock(state->mutex);
            std::optional<Outcome> outcome;
            if (state->responder) {
                outcome = state->responder(query);
                state->calls.push_back({query, stop, outcome});
            } else {
                state->calls.push_back({query, stop, std::nullopt});
                const std::size_t at = state->calls.size() - 1;
                state->changed.notify_all();
                state->changed.wait(lock, [&] { return state->calls[at].answer || state->closed; });
                outcome = state->calls[at].answer.value_or(std::vector<Git::HistoryMatch>{});
            }
            if (auto* failure = std::get_if<std::string>(&*outcome)) throw Git::Failure{*failure};
            return std::get<std::vector<Git::HistoryMatch>>(*outcome);
        };
    }

    int calls() const {
        const std::lock_guard lock(state_->mutex);
        return static_cast<int>(state_->calls.size());
    }
    // Waits until `count` calls have been made.
    bool waitForCalls(int count) const {
        return QTest::qWaitFor([&] { return calls() >= count; }, 5000);
    }
    HistoryQuery query(int at) const {
        const std::lock_guard lock(state_->mutex);
        return state_->calls.at(static_cast<std::size_t>(at)).query;
    }
    bool stopped(int at) const {
        const std::lock_guard lock(state_->mutex);
        return state_->calls.at(static_cast<std::size_t>(at)).stop.stop_requested();
    }
    std::vector<std::string> terms() const {
        std::vector<std::string> searched;
        for (int i = 0; i < calls(); ++i) searched.push_back(query(i).term);
        return searched;
    }

    void answer(int at, Outcome outcome) {
        const std::lock_guard lock(state_->mutex);
        auto& call = state_->calls.at(static_cast<std::size_t>(at));
        if (!call.answer) call.answer = std::move(outcome);
        state_->changed.notify_all();
    }

private:
    struct State {
        mutable std::mutex mutex;
        std::condition_variable changed;
        std::vector<Call> calls;
        std::function<Outcome(const HistoryQuery&)> responder;
        bool closed = false;
    };
    std::shared_ptr<State> state_;
};

// `count` matches whose IDs are `prefix` and a number, newest first.
inline std::vector<Git::HistoryMatch> someMatches(std::size_t count, const std::string& prefix = "c") {
    std::vector<Git::HistoryMatch> made;
    for (std::size_t i = 0; i < count; ++i) {
        made.push_back({.id = prefix + std::to_string(i),
                        .author = "Ann",
                        .date = std::chrono::sys_seconds{std::chrono::seconds{1'700'000'000 - 60 * static_cast<long>(i)}},
                        .subject = "Commit " + prefix + std::to_string(i)});
    }
    return made;
}
