#pragma once

// The application's one HTTP client: synchronous requests over libcurl, run on
// worker threads. TLS certificates and host names are always verified, and
// redirects are never followed: a 3xx answer comes back as it is, so request
// headers (a bearer token above all) only ever reach the host that was named.

#include <chrono>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace Http {

struct Header {
    std::string name;
    std::string value;

    friend bool operator==(const Header&, const Header&) = default;
};

struct Request {
    std::string method = "GET";
    std::string url;  // http or https only
    // Sent as given; the layer adds none of its own besides Host and
    // Content-Length. Names and values must not hold line breaks or NUL.
    std::vector<Header> headers;
    std::optional<std::string> body;
    // Longest wait for the connection, and for any pause in the transfer.
    std::chrono::milliseconds timeout{60'000};
    // The longest body accepted. A longer one ends the transfer with an Error
    // as soon as its announced length or the bytes received go past it, so it
    // is never held whole.
    std::optional<std::size_t> maxBodyBytes;
};

struct Response {
    long status = 0;
    std::vector<Header> headers;  // of the final answer, in arrival order
    std::string body;

    // The value of the header `name` (compared without letter case); several
    // headers of that name are joined with ", ".
    std::optional<std::string> header(std::string_view name) const;
};

// A request that did not produce a response. what() is shown to the user; it
// never holds request headers or bodies.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws the cancellation Error when a stop was requested.
void throwIfStopped(const std::stop_token& stopToken);

// Sends the request and waits for the whole response, whatever its status.
// Throws Error when the request is refused, cannot be delivered, times out, or
// is stopped through `stopToken` or the current job's token (checked before
// and during the transfer).
Response send(const Request& request, std::stop_token stopToken = {});

}  // namespace Http
