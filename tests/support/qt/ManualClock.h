/*
 * Time moves only in advance(). after() queues a call with its due time and a rising sequence
 * number, and hands back a token as its handle. advance() fires the due calls in order of due
 * time, then sequence, and skips any call whose handle the caller has released.
 */
#pragma once

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "ui/kit/Clock.h"

// A clock that stands still until the test advances it; calls fall due in
// the order of their due times.
class ManualClock final : public Clock {
public:
    Pending after(std::chrono::milliseconds delay, std::function<void()> fire) override {
        auto token = std::make_shared<int>(0);
        calls_.push_back({now_ + delay, sequence_++, token, std::move(fire)});
        return token;
    }

    void advance(std::chrono::milliseconds step) {
        const auto until = now_ + step;
        for (;;) {
            // Released handles are pruned before each pick, so a call cancelled by an earlier call
            // in this same advance never fires.
            std::erase_if(calls_, [](const Call& call) { return call.token.expired(); });
            auto next = std::min_element(calls_.begin(), calls_.end(), [](const Call& a, const Call& b) {
                return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
            });
            if (next == calls_.end() || next->due > until) break;
            now_ = next->due;
            // The call is moved out and erased before it fires, so a call it schedules joins
            // calls_ without invalidating next.
            auto fire = std::move(next->fire);
            calls_.erase(next);
            fire();
        }
        now_ = until;
    }

    // Calls still waiting whose handle is alive.
    int pending() const {
        return static_cast<int>(std::count_if(calls_.begin(), calls_.end(),
                                              [](const Call& call) { return !call.token.expired(); }));
    }

private:
    struct Call {
        std::chrono::milliseconds due;
        long sequence;
        std::weak_ptr<void> token;
        std::function<void()> fire;
    };

    std::chrono::milliseconds now_{0};
    long sequence_ = 0;
    std::vector<Call> calls_;
};
