#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// An HTTP server on 127.0.0.1 for one test, playing GitHub, the release feed
// or the contact endpoint. One handler answers every request; every request
// is recorded. Listens from construction until destruction.
class LoopbackServer {
public:
    using Headers = std::vector<std::pair<std::string, std::string>>;

    struct Request {
        std::string method;
        std::string target;  // path and query exactly as sent
        Headers headers;
        std::string body;

        // The first header of that name (compared without letter case).
        std::optional<std::string> header(std::string_view name) const;
    };

    struct Reply {
        int status = 200;
        std::string body;
        std::string contentType = "application/json";
        Headers headers;
        std::chrono::milliseconds delay{0};  // before answering; cut short when the server stops
        // When set, the body is `body` repeated to this many bytes, sent in
        // chunks without a Content-Length; sending stops when the client goes.
        std::optional<std::size_t> streamedLength;
    };

    using Handler = std::function<Reply(const Request&)>;

    struct Options {
        bool tls = false;  // https with a self-signed certificate no client trusts
    };

    explicit LoopbackServer(Handler handler);
    LoopbackServer(Handler handler, Options options);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const;
    std::string host() const;  // "127.0.0.1:<port>"
    // Scheme, host and `target`.
    std::string url(std::string_view target = "/") const;
    std::vector<Request> requests() const;
    // Body bytes of streamed replies handed to the connection so far.
    std::size_t bytesStreamed() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// A port on 127.0.0.1 that is bound but never listens: connections to it are
// refused for as long as this object lives.
class RefusingPort {
public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;

    std::string host() const;  // "127.0.0.1:<port>"

private:
    int socket_ = -1;
    int port_ = 0;
};
