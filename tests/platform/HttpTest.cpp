/*
 * Exercises Http::send against LoopbackServer instances, which answer with a scripted Reply and
 * record each request they receive. The tests fix what goes on the wire and nothing more, and
 * check that redirects come back unfollowed and that each transport failure has its own
 * Http::Error message. They also check that a body limit holds with or without an announced
 * length, and that a stop token ends a waiting request and blocks later ones.
 */
#include "platform/Http.h"

#include <functional>
#include <optional>
#include <thread>

#include <gmock/gmock.h>

#include "platform/JobStop.h"
#include "support/LoopbackServer.h"

namespace {

using ::testing::Optional;

// Returns the message of a thrown Http::Error, or "(no error)" when action returns normally; any
// other exception passes through and fails the test.
std::string errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Http::Error& error) {
        return error.what();
    }
    return "(no error)";
}

}  // namespace

TEST(Http, SendsExactlyTheRequestAndReadsTheWholeResponse) {
    LoopbackServer server([](const LoopbackServer::Request&) {
        return LoopbackServer::Reply{
            .status = 201,
            .body = R"({"ok":true})",
            .headers = {{"Link", "<a>; rel=\"next\""}, {"link", "<b>; rel=\"last\""}}};
    });
    const auto response = Http::send({.method = "POST",
                                      .url = server.url("/path/a%2Fb?x=1"),
                                      .headers = {{"X-Token", "Bearer se cret"}},
                                      .body = "payload"});

    EXPECT_EQ(response.status, 201);
    EXPECT_EQ(response.body, R"({"ok":true})");
    EXPECT_THAT(response.header("LINK"), Optional(std::string("<a>; rel=\"next\", <b>; rel=\"last\"")));
    EXPECT_EQ(response.header("X-Missing"), std::nullopt);

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/path/a%2Fb?x=1");
    EXPECT_EQ(requests[0].body, "payload");
    EXPECT_THAT(requests[0].header("x-token"), Optional(std::string("Bearer se cret")));
    // Nothing the caller did not ask for.
    for (const char* name : {"Accept", "Content-Type", "User-Agent", "Expect", "Authorization"}) {
        EXPECT_EQ(requests[0].header(name), std::nullopt) << name;
    }
}

TEST(Http, ARedirectIsReturnedNotFollowed) {
    LoopbackServer elsewhere([](const LoopbackServer::Request&) { return LoopbackServer::Reply{}; });
    // The 302 points at a second server; had the client followed it, that server would have
    // recorded a request carrying the Authorization header.
    LoopbackServer server([&](const LoopbackServer::Request&) {
        return LoopbackServer::Reply{.status = 302, .headers = {{"Location", elsewhere.url("/stolen")}}};
    });
    const auto response = Http::send(
        {.url = server.url("/start"), .headers = {{"Authorization", "Bearer secret"}}});

    EXPECT_EQ(response.status, 302);
    EXPECT_TRUE(elsewhere.requests().empty());
}

TEST(Http, TransportFailuresHaveTheirOwnMessages) {
    const RefusingPort refusing;
    EXPECT_EQ(errorOf([&] { Http::send({.url = "http://" + refusing.host() + "/"}); }),
              "Couldn’t connect to the server.");

    // With .tls set, the handshake is expected to fail, and no request may reach the server's
    // record.
    LoopbackServer untrusted([](const LoopbackServer::Request&) { return LoopbackServer::Reply{}; },
                             {.tls = true});
    EXPECT_EQ(errorOf([&] { Http::send({.url = untrusted.url()}); }),
              "Couldn’t make a secure connection to the server.");
    EXPECT_TRUE(untrusted.requests().empty());

    LoopbackServer slow([](const LoopbackServer::Request&) {
        return LoopbackServer::Reply{.delay = std::chrono::seconds(30)};
    });
    EXPECT_EQ(errorOf([&] { Http::send({.url = slow.url(), .timeout = std::chrono::seconds(1)}); }),
              "The request timed out.");

    EXPECT_EQ(errorOf([] { Http::send({.url = "ftp://127.0.0.1/file"}); }),
              "The request address is not valid.");
}

TEST(Http, ABodyOverTheLimitIsRefusedWithoutBeingReadWhole) {
    // limit is 1 MiB; huge is 256 MiB, far more than the test should transfer if the client kept
    // reading.
    constexpr std::size_t limit = 1024 * 1024;
    constexpr std::size_t huge = 256 * limit;
    struct Case {
        const char* name;
        std::size_t length;
        bool streamed;  // no Content-Length: the limit can only be seen while reading
        bool accepted;
    };
    const Case cases[] = {
        {"announced, at the limit", limit, false, true},
        {"announced, one byte over", limit + 1, false, false},
        {"streamed, at the limit", limit, true, true},
        {"streamed, one byte over", limit + 1, true, false},
        {"streamed, far over", huge, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackServer server([&](const LoopbackServer::Request&) {
            // Announced cases send exactly c.length bytes; streamed cases set streamedLength
            // instead, so the size is unknown until the bytes arrive.
            LoopbackServer::Reply reply{.body = c.streamed ? "{}" : std::string(c.length, 'x')};
            if (c.streamed) reply.streamedLength = c.length;
            return reply;
        });
        const Http::Request request{.url = server.url(), .maxBodyBytes = limit};
        if (c.accepted) {
            EXPECT_EQ(Http::send(request).body.size(), c.length);
        } else {
            EXPECT_EQ(errorOf([&] { Http::send(request); }), "The server’s answer is too large.");
            // The client hung up soon after the limit instead of reading on.
            EXPECT_LT(server.bytesStreamed(), 16 * limit);
        }
    }
}

TEST(Http, AStopEndsAWaitingRequestAndPreventsANewOne) {
    // The request's own token, and the token of the job the request runs in.
    for (const bool jobToken : {false, true}) {
        LoopbackServer slow([](const LoopbackServer::Request&) {
            return LoopbackServer::Reply{.delay = std::chrono::seconds(30)};
        });
        std::stop_source stop;
        std::optional<JobStop::Scope> job;
        if (jobToken) job.emplace(stop.get_token());
        const std::stop_token own = jobToken ? std::stop_token() : stop.get_token();
        // Stops only once the server has recorded the first request, so the stop hits a request
        // already waiting on its 30-second reply.
        std::thread stopper([&] {
            while (slow.requests().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            stop.request_stop();
        });
        EXPECT_EQ(errorOf([&] { Http::send({.url = slow.url("/first")}, own); }),
                  "The request was cancelled.")
            << jobToken;
        stopper.join();

        // The source is already stopped, so this send must fail without connecting; the count of 1
        // below shows /second never reached the server.
        EXPECT_EQ(errorOf([&] { Http::send({.url = slow.url("/second")}, own); }),
                  "The request was cancelled.")
            << jobToken;
        EXPECT_EQ(slow.requests().size(), 1u) << jobToken;
    }
}

TEST(Http, AHeaderThatWouldSplitIntoTwoIsRefusedWithoutShowingIt) {
    LoopbackServer server([](const LoopbackServer::Request&) { return LoopbackServer::Reply{}; });
    for (const Http::Header& header :
         {Http::Header{"Authorization", "Bearer secret\r\nX-Injected: 1"},
          Http::Header{"Authorization", "Bearer secret\n"}, Http::Header{"Bad Name", "secret"},
          Http::Header{"Authorization", std::string("Bearer secret\0", 14)}}) {
        const auto message = errorOf([&] { Http::send({.url = server.url(), .headers = {header}}); });
        // The message is the same for all four headers and quotes none of them, so a secret value
        // never appears in it.
        EXPECT_EQ(message, "The request is not valid.");
    }
    EXPECT_TRUE(server.requests().empty());
}
