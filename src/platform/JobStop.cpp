#include "platform/JobStop.h"

#include <utility>

namespace JobStop {

namespace {

thread_local std::stop_token currentToken;

std::stop_source sourceFor(const std::stop_token& first, const std::stop_token& second) {
    if (first.stop_possible() || second.stop_possible()) return std::stop_source();
    return std::stop_source(std::nostopstate);
}

}  // namespace

std::stop_token current() {
    return currentToken;
}

Scope::Scope(std::stop_token token) : previous_(std::exchange(currentToken, std::move(token))) {}

Scope::~Scope() {
    currentToken = std::move(previous_);
}

// The callbacks are registered after the source exists: members are made in
// the order they are declared.
Either::Either(const std::stop_token& first, const std::stop_token& second)
    : source_(sourceFor(first, second)), first_(first, Request{&source_}), second_(second, Request{&source_}) {}

std::stop_token Either::token() const {
    return source_.get_token();
}

}  // namespace JobStop
