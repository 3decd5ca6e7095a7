#pragma once

#include <exception>
#include <string>
#include <utility>
#include <variant>

// A value, or the user-facing text of the error that stopped its reading.
template <typename T>
class Result {
public:
    static Result success(T value) { return Result(std::in_place_index<0>, std::move(value)); }
    static Result failure(std::string message) {
        return Result(std::in_place_index<1>, Error{std::move(message)});
    }

    bool hasValue() const { return storage_.index() == 0; }
    // Only when hasValue().
    const T& value() const { return std::get<0>(storage_); }
    T& value() { return std::get<0>(storage_); }
    // Only when !hasValue().
    const std::string& error() const { return std::get<1>(storage_).message; }
    // The value, or nullptr for a failure.
    const T* valueIfPresent() const { return std::get_if<0>(&storage_); }

    friend bool operator==(const Result&, const Result&) = default;

private:
    struct Error {
        std::string message;
        friend bool operator==(const Error&, const Error&) = default;
    };

    template <std::size_t I, typename V>
    Result(std::in_place_index_t<I> index, V&& value) : storage_(index, std::forward<V>(value)) {}

    std::variant<T, Error> storage_;
};

// Runs `work` and keeps its value or the text of what it threw: a
// Git::Failure's message, or the platform's description of any other error.
template <typename Work>
auto catchingResult(Work&& work) -> Result<decltype(work())> {
    using T = decltype(work());
    try {
        return Result<T>::success(work());
    } catch (const std::exception& error) {
        return Result<T>::failure(error.what());
    } catch (...) {
        return Result<T>::failure("An unknown error occurred.");
    }
}
