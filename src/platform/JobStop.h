#pragma once

#include <stop_token>

// The stop token of the background job running on the current thread. The
// one helper that runs jobs sets it for each job, so that every git run and
// HTTP request a job makes ends when the job is stopped (at quit above all),
// without every function between the job and the runner passing it on.
namespace JobStop {

// The current job's token; one that can never be stopped outside a job.
std::stop_token current();

// Makes `token` the current thread's job token until the scope ends.
class Scope {
public:
    explicit Scope(std::stop_token token);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    std::stop_token previous_;
};

// Stop requested on either of two tokens, as one token.
class Either {
public:
    Either(const std::stop_token& first, const std::stop_token& second);
    Either(const Either&) = delete;
    Either& operator=(const Either&) = delete;

    // A token that can never be stopped when neither of the two can be.
    std::stop_token token() const;

private:
    struct Request {
        std::stop_source* source;
        void operator()() const noexcept { source->request_stop(); }
    };

    std::stop_source source_{std::nostopstate};
    std::stop_callback<Request> first_;
    std::stop_callback<Request> second_;
};

}  // namespace JobStop
