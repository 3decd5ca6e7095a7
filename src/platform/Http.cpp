#include "platform/Http.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <mutex>

#include <curl/curl.h>

#include "platform/JobStop.h"

namespace Http {

namespace {

void initialiseOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            throw Error("The network library couldn’t be started.");
        }
    });
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

std::string_view trimmedSpaces(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                             text.back() == '\n')) {
        text.remove_suffix(1);
    }
    return text;
}

bool isTokenCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

// A line break inside a header would let its value start another header.
bool isValidHeader(const Header& header) {
    return !header.name.empty() &&
           std::all_of(header.name.begin(), header.name.end(), isTokenCharacter) &&
           header.value.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos;
}

struct Transfer {
    std::string body;
    std::vector<Header> headers;
    std::stop_token stopToken;
    std::optional<std::size_t> maxBodyBytes;
    bool tooLarge = false;
};

size_t receiveBody(char* data, size_t size, size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const size_t length = size * count;
    if (transfer.maxBodyBytes && length > *transfer.maxBodyBytes - transfer.body.size()) {
        transfer.tooLarge = true;
        return 0;  // anything short of `length` ends the transfer
    }
    transfer.body.append(data, length);
    return length;
}

size_t receiveHeader(char* data, size_t size, size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::string_view line(data, size * count);
    // Every status line (an interim 100 answer, a proxy's) starts a new set.
    if (line.starts_with("HTTP/")) {
        transfer.headers.clear();
    } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
        transfer.headers.push_back({std::string(trimmedSpaces(line.substr(0, colon))),
                                    std::string(trimmedSpaces(line.substr(colon + 1)))});
    }
    return size * count;
}

int checkProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(user)->stopToken.stop_requested() ? 1 : 0;
}

Error errorFor(CURLcode code) {
    switch (code) {
        case CURLE_ABORTED_BY_CALLBACK:
            return Error("The request was cancelled.");
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return Error("Couldn’t find the server.");
        case CURLE_COULDNT_CONNECT:
            return Error("Couldn’t connect to the server.");
        case CURLE_OPERATION_TIMEDOUT:
            return Error("The request timed out.");
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
            return Error("Couldn’t make a secure connection to the server.");
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING:
        case CURLE_PARTIAL_FILE:
            return Error("The network connection was lost.");
        case CURLE_FILESIZE_EXCEEDED:
            return Error("The server’s answer is too large.");
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT:
            return Error("The request address is not valid.");
        default:
            return Error(std::string("The request failed (") + curl_easy_strerror(code) + ").");
    }
}

struct EasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using ListPointer = std::unique_ptr<curl_slist, ListDeleter>;

void append(ListPointer& list, const std::string& line) {
    curl_slist* extended = curl_slist_append(list.get(), line.c_str());
    if (!extended) throw std::bad_alloc();
    list.release();
    list.reset(extended);
}

bool hasHeader(const Request& request, std::string_view name) {
    return std::any_of(request.headers.begin(), request.headers.end(),
                       [&](const Header& header) { return equalsIgnoringCase(header.name, name); });
}

}  // namespace

std::optional<std::string> Response::header(std::string_view name) const {
    std::optional<std::string> value;
    for (const auto& header : headers) {
        if (!equalsIgnoringCase(header.name, name)) continue;
        if (value) {
            *value += ", " + header.value;
        } else {
            value = header.value;
        }
    }
    return value;
}

void throwIfStopped(const std::stop_token& stopToken) {
    if (stopToken.stop_requested()) throw errorFor(CURLE_ABORTED_BY_CALLBACK);
}

Response send(const Request& request, std::stop_token stopToken) {
    const JobStop::Either stop(stopToken, JobStop::current());
    throwIfStopped(stop.token());
    if (!std::all_of(request.headers.begin(), request.headers.end(), isValidHeader) ||
        request.method.empty() ||
        !std::all_of(request.method.begin(), request.method.end(), isTokenCharacter)) {
        throw Error("The request is not valid.");
    }
    initialiseOnce();

    const std::unique_ptr<CURL, EasyDeleter> handle(curl_easy_init());
    if (!handle) throw Error("The network library couldn’t be started.");
    CURL* curl = handle.get();

    ListPointer headerLines;
    for (const auto& header : request.headers) append(headerLines, header.name + ": " + header.value);
    // Switch off what libcurl would add on its own.
    if (!hasHeader(request, "Accept")) append(headerLines, "Accept:");
    if (!hasHeader(request, "Content-Type")) append(headerLines, "Content-Type:");
    append(headerLines, "Expect:");

    Transfer transfer{.stopToken = stop.token(), .maxBodyBytes = request.maxBodyBytes};
    const long timeoutMilliseconds = static_cast<long>(std::max<long long>(request.timeout.count(), 1));
    const long timeoutSeconds = std::max(1L, (timeoutMilliseconds + 999) / 1000);

    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMilliseconds);
    // No byte moving for the whole time-out ends the transfer.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, timeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headerLines.get());
    if (request.maxBodyBytes) {
        // Refused before any of the body is read when the length is announced.
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE,
                         static_cast<curl_off_t>(std::min<std::size_t>(
                             *request.maxBodyBytes, std::numeric_limits<curl_off_t>::max())));
    }
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, receiveBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, receiveHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, checkProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);

    if (request.body || request.method == "POST") {
        const std::string_view body = request.body ? std::string_view(*request.body) : "";
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
        if (request.method != "POST") {
            curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        }
    } else if (request.method == "HEAD") {
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    } else if (request.method != "GET") {
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }

    const CURLcode result = curl_easy_perform(curl);
    if (transfer.tooLarge) throw errorFor(CURLE_FILESIZE_EXCEEDED);
    if (result != CURLE_OK) throw errorFor(result);

    Response response;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
    response.headers = std::move(transfer.headers);
    response.body = std::move(transfer.body);
    return response;
}

}  // namespace Http
