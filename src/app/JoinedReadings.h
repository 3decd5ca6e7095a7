#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/Background.h"
#include "app/Result.h"
#include "git/model/Repository.h"

// One kind of reading of repositories, run in the background, which a request
// made while the same repository's reading is running joins instead of
// starting git again. Only readings started since the last newRound() are
// joined: a change to a repository begins a round, and what was read before it
// is not what a later request asks for. The object belongs to the `context`
// its readings are started with. Main thread only.
//
// An outcome that Background::stopAll() drops leaves its waiters waiting: the
// application stops everything only as it quits.
template <typename T>
class JoinedReadings {
public:
    using Done = std::function<void(const Result<T>&)>;

    // Everything running now is left to those already waiting for it.
    void newRound() { ++round_; }

    // Hands `done` the outcome of `work` (run on the pool at `priority`) for
    // `repository`, or of the same reading already running in this round,
    // unless `context` is gone by then.
    template <typename Work>
    void read(QObject* context, const Repository& repository, Work work, Done done,
              Background::Priority priority) {
        const auto found = running_.find(repository);
        if (found != running_.end() && found->second->round == round_) {
            found->second->waiting.push_back(std::move(done));
            return;
        }
        start(context, repository, std::move(work), std::move(done), priority);
    }

    // The same, always with a reading of its own, which later requests of
    // this round join.
    template <typename Work>
    void start(QObject* context, const Repository& repository, Work work, Done done,
               Background::Priority priority) {
        auto reading = std::make_shared<Running>(Running{round_, {std::move(done)}});
        running_[repository] = reading;
        Background::run(
            context, std::move(work),
            [this, repository, reading](Result<T> result) {
                const auto found = running_.find(repository);
                if (found != running_.end() && found->second == reading) running_.erase(found);
                for (const Done& waiting : reading->waiting) waiting(result);
            },
            priority);
    }

private:
    struct Running {
        std::uint64_t round;
        std::vector<Done> waiting;
    };

    std::unordered_map<Repository, std::shared_ptr<Running>> running_;
    std::uint64_t round_ = 0;
};
