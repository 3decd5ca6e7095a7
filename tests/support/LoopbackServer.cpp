#include "support/LoopbackServer.h"

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include "support/TestEnvironment.h"

namespace {

// Sizes are compared first. Each byte goes to tolower through unsigned char, because tolower only
// accepts values in that range or EOF.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The callback returns the OpenSSL write result, which is 1 on success. The file is closed before
// that result is checked, so a failed write never leaves it open.
void writeFile(const std::filesystem::path& path, const std::function<int(FILE*)>& write) {
    FILE* file = std::fopen(path.c_str(), "w");
    if (!file) throw std::system_error(errno, std::generic_category(), path.string());
    const int written = write(file);
    std::fclose(file);
    if (written != 1) throw std::runtime_error("Couldn’t write " + path.string());
}

// A fresh key and a self-signed certificate for 127.0.0.1, valid for a day.
std::pair<std::string, std::string> makeSelfSignedCertificate() {
    const auto folder = TestEnvironment::makeFolder("tls");
    // The version value is zero-based, so 2 means an X.509 v3 certificate.
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* certificate = X509_new();
    if (!key || !certificate) throw std::runtime_error("Couldn’t make a test certificate");
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
    // The certificate is valid from now until 24 * 3600 = 86400 seconds later.
    X509_gmtime_adj(X509_getm_notBefore(certificate), 0);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 24 * 3600);
    X509_set_pubkey(certificate, key);
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    // Making the issuer the same name as the subject, and signing with the certificate's own key,
    // is what makes it self-signed.
    X509_set_issuer_name(certificate, name);
    X509_sign(certificate, key, EVP_sha256());

    const auto certificatePath = folder / "certificate.pem";
    const auto keyPath = folder / "key.pem";
    writeFile(certificatePath, [&](FILE* file) { return PEM_write_X509(file, certificate); });
    writeFile(keyPath, [&](FILE* file) {
        return PEM_write_PrivateKey(file, key, nullptr, nullptr, 0, nullptr, nullptr);
    });
    // The key and certificate are already on disk at this point, and SSLServer loads them from the
    // returned paths.
    X509_free(certificate);
    EVP_PKEY_free(key);
    return {certificatePath.string(), keyPath.string()};
}

}  // namespace

// Headers are scanned in the order they were received, so the first match wins, and nullopt is
// returned if the name never appears.
std::optional<std::string> LoopbackServer::Request::header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (equalsIgnoringCase(key, name)) return value;
    }
    return std::nullopt;
}

struct LoopbackServer::State {
    Handler handler;
    bool tls = false;
    std::unique_ptr<httplib::Server> server;
    int port = 0;
    std::thread thread;
    // Set once listen_after_bind returns, so the constructor's wait loop also ends when listening
    // fails.
    std::atomic<bool> finished = false;

    // Guards both requests and stopped.
    mutable std::mutex mutex;
    // Delayed replies wait on this; the destructor notifies it so they stop waiting.
    std::condition_variable stopping;
    bool stopped = false;
    std::vector<Request> requests;
    // Atomic because server threads add to it while the test reads it.
    std::atomic<std::size_t> bytesStreamed = 0;

    // Builds a chunk from whole copies of the body ("x" if the body is empty) reaching at least 64
    // KiB. For a 3-byte body that is 21846 copies, 65538 bytes. Because the chunk holds only whole
    // copies, sending it again keeps the pattern continuous. The shared count survives copies of
    // the provider lambda.
    void stream(httplib::Response& outgoing, const Reply& reply) {
        const std::string unit = reply.body.empty() ? std::string("x") : reply.body;
        std::string chunk;
        while (chunk.size() < 64 * 1024) chunk += unit;
        auto sent = std::make_shared<std::size_t>(0);
        outgoing.set_chunked_content_provider(
            reply.contentType,
            [this, chunk, sent, total = *reply.streamedLength](size_t, httplib::DataSink& sink) {
                // For a total of 100000, the first call sends 65538 bytes and the second sends
                // 34462. sent never passes total, so the subtraction cannot wrap.
                const std::size_t length = std::min(chunk.size(), total - *sent);
                if (length > 0) {
                    // Returning false when the write fails ends the stream once the client has
                    // gone.
                    if (!sink.write(chunk.data(), length)) return false;
                    *sent += length;
                    bytesStreamed += length;
                }
                // With a total of 0, the first call sends nothing and finishes the stream at once.
                if (*sent == total) sink.done();
                return true;
            });
    }

    // The request is recorded before the handler runs, and the lock is released first, so the
    // handler itself can call requests().
    void answer(const httplib::Request& incoming, httplib::Response& outgoing) {
        Request request{.method = incoming.method, .target = incoming.target, .body = incoming.body};
        for (const auto& [name, value] : incoming.headers) request.headers.emplace_back(name, value);
        {
            std::lock_guard lock(mutex);
            requests.push_back(request);
        }
        const Reply reply = handler(request);
        // The predicate ends the wait early once the destructor sets stopped.
        if (reply.delay.count() > 0) {
            std::unique_lock lock(mutex);
            stopping.wait_for(lock, reply.delay, [&] { return stopped; });
        }
        outgoing.status = reply.status;
        for (const auto& [name, value] : reply.headers) outgoing.set_header(name, value);
        if (reply.streamedLength) {
            stream(outgoing, reply);
        } else {
            outgoing.set_content(reply.body, reply.contentType.c_str());
        }
    }
};

// Default Options, which means plain HTTP.
LoopbackServer::LoopbackServer(Handler handler) : LoopbackServer(std::move(handler), Options{}) {}

LoopbackServer::LoopbackServer(Handler handler, Options options) : state_(std::make_unique<State>()) {
    state_->handler = std::move(handler);
    state_->tls = options.tls;
    if (options.tls) {
        const auto [certificate, key] = makeSelfSignedCertificate();
        state_->server = std::make_unique<httplib::SSLServer>(certificate.c_str(), key.c_str());
    } else {
        state_->server = std::make_unique<httplib::Server>();
    }
    // A raw pointer is safe to capture here because the destructor joins the thread before state_
    // is freed.
    auto* state = state_.get();
    const auto route = [state](const httplib::Request& request, httplib::Response& response) {
        state->answer(request, response);
    };
    // The pattern ".*" matches every path, so one route handles each method.
    state->server->Get(".*", route);
    state->server->Post(".*", route);
    state->server->Put(".*", route);
    state->server->Patch(".*", route);
    state->server->Delete(".*", route);

    // Asking for any port lets the system pick a free one; a result of zero or less means binding
    // failed.
    state->port = state->server->bind_to_any_port("127.0.0.1");
    if (state->port <= 0) throw std::runtime_error("The loopback server couldn’t bind a port");
    state->thread = std::thread([state] {
        state->server->listen_after_bind();
        state->finished = true;
    });
    // stop() only reaches a running loop.
    while (!state->server->is_running() && !state->finished) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Setting stopped and notifying before stop() ends any delayed reply at once, instead of letting
// it run out its full delay while the server shuts down.
LoopbackServer::~LoopbackServer() {
    {
        std::lock_guard lock(state_->mutex);
        state_->stopped = true;
    }
    state_->stopping.notify_all();
    state_->server->stop();
    state_->thread.join();
}

int LoopbackServer::port() const { return state_->port; }

std::string LoopbackServer::host() const { return "127.0.0.1:" + std::to_string(state_->port); }

std::string LoopbackServer::url(std::string_view target) const {
    return (state_->tls ? "https://" : "http://") + host() + std::string(target);
}

// Returns a copy taken under the lock, while server threads may still be appending.
std::vector<LoopbackServer::Request> LoopbackServer::requests() const {
    std::lock_guard lock(state_->mutex);
    return state_->requests;
}

std::size_t LoopbackServer::bytesStreamed() const { return state_->bytesStreamed; }

// The zeroed address has port 0, so bind takes a free port, and getsockname reads which one. With
// no listen call, connections to it are refused. SOCK_CLOEXEC keeps the socket out of spawned
// children.
RefusingPort::RefusingPort() {
    socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket_ < 0) throw std::system_error(errno, std::generic_category(), "socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // errno is saved first, because close may overwrite it.
        const int error = errno;
        ::close(socket_);
        throw std::system_error(error, std::generic_category(), "bind");
    }
    port_ = ntohs(address.sin_port);
}

RefusingPort::~RefusingPort() { ::close(socket_); }

std::string RefusingPort::host() const { return "127.0.0.1:" + std::to_string(port_); }
