#include "github/GitHubPublication.h"

#include <algorithm>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "github/GitHubHosts.h"
#include "platform/Http.h"
#include "platform/LocalizedOrder.h"
#include "platform/Text.h"
#include "platform/Url.h"

namespace GitHubPublication {

namespace {

using Json = nlohmann::json;

const std::string listFailure =
    "Couldn’t load repositories. Check your GitHub sign-in and repository access.";

bool isNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.';
}

Http::Request apiRequest(std::string method, const std::string& path, const std::string& token) {
    return Http::Request{
        .method = std::move(method),
        .url = GitHubHosts::apiBaseAddress() + path,
        .headers = {{"Authorization", "Bearer " + token}, {"User-Agent", "Tarnwick"}},
        .maxBodyBytes = maximumAnswerBytes,
    };
}

void addJsonBody(Http::Request& request, const Json& body) {
    request.body = body.dump();
    request.headers.push_back({"Content-Type", "application/json"});
}

// An optional text field: absent or null is nothing, any other non-text value
// is a decoding error.
std::optional<std::string> optionalText(const std::map<std::string, Json>& record,
                                        const std::string& key) {
    const auto found = record.find(key);
    if (found == record.end() || found->second.is_null()) return std::nullopt;
    return found->second.get<std::string>();
}

std::string gitHubAddress(const std::string& path) {
    return "https://" + GitHubHosts::webHost() + "/" + path + ".git";
}

}  // namespace

std::string percentEncodedBranchName(std::string_view name) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            encoded += c;
        } else {
            encoded += '%';
            encoded += digits[byte >> 4];
            encoded += digits[byte & 0x0F];
        }
    }
    return encoded;
}

bool hasNextPage(std::string_view linkHeader) {
    return linkHeader.find("rel=\"next\"") != std::string_view::npos;
}

bool isValidRepositoryName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           std::all_of(name.begin(), name.end(), isNameCharacter);
}

std::vector<std::string> repositoryPageNames(std::string_view body) {
    std::vector<std::string> names;
    for (const auto& entry : Json::parse(body).get<std::vector<Json>>()) {
        names.push_back(entry.at("full_name").get<std::string>());
    }
    return names;
}

std::optional<std::string> repositoryPath(std::string_view body, const std::string& name,
                                          bool created) {
    const auto record = Json::parse(body).get<std::map<std::string, Json>>();
    const auto fullName = optionalText(record, "full_name");
    const auto login = optionalText(record, "login");
    if (created) return fullName;
    if (!login) return std::nullopt;
    return *login + "/" + name;
}

std::string renameFailureDetail(std::string_view body) {
    const Json answer = Json::parse(body, nullptr, false);
    if (answer.is_object()) {
        const auto message = answer.find("message");
        if (message != answer.end() && message->is_string()) return message->get<std::string>();
    }
    return "Check the repository permissions and branch name.";
}

std::vector<std::string> repositoryNames(const std::string& token, std::stop_token stopToken) {
    std::set<std::string> names;
    for (int page = 1; page <= maximumRepositoryPages; ++page) {
        Http::throwIfStopped(stopToken);
        auto request = apiRequest(
            "GET",
            "/user/repos?sort=full_name&direction=asc&per_page=100&page=" + std::to_string(page),
            token);
        request.headers.push_back({"Accept", "application/vnd.github+json"});
        const auto response = Http::send(request, stopToken);
        if (response.status != 200) throw Git::Failure(listFailure);

        for (auto& name : repositoryPageNames(response.body)) names.insert(std::move(name));
        const auto link = response.header("Link");
        if (!link || !hasNextPage(*link)) break;
    }
    std::vector<std::string> sorted(names.begin(), names.end());
    std::sort(sorted.begin(), sorted.end(), Text::localizedStandardLess);
    return sorted;
}

std::optional<std::string> slug(std::string_view address) {
    const std::string webHost = GitHubHosts::webHost();
    const std::string scpPrefix = "git@" + webHost + ":";

    std::string path;
    if (address.starts_with(scpPrefix)) {
        path = address.substr(scpPrefix.size());
    } else {
        const auto url = Url::parse(address);
        if (!url || !url->scheme || !url->host) return std::nullopt;
        std::string host = *url->host;
        std::transform(host.begin(), host.end(), host.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
        if (host != webHost) return std::nullopt;
        const auto& scheme = *url->scheme;
        if (scheme != "https" && scheme != "ssh" && scheme != "git" && scheme != "http") {
            return std::nullopt;
        }
        auto decoded = Url::percentDecoded(url->path);
        if (!decoded) return std::nullopt;
        path = std::move(*decoded);
    }

    const auto pieces = Text::split(path, '/');
    if (pieces.size() != 2) return std::nullopt;
    const std::string_view owner = pieces[0];
    std::string_view repository = pieces[1];
    if (repository.ends_with(".git")) repository.remove_suffix(4);
    if (!isValidRepositoryName(owner) || !isValidRepositoryName(repository)) return std::nullopt;
    return std::string(owner) + "/" + std::string(repository);
}

void renameBranch(const std::string& in, const std::string& from, const std::string& to,
                  const std::string& token, std::stop_token stopToken) {
    auto request = apiRequest(
        "POST", "/repos/" + in + "/branches/" + percentEncodedBranchName(from) + "/rename", token);
    addJsonBody(request, Json{{"new_name", to}});
    const auto response = Http::send(request, stopToken);
    if (response.status == 201) return;

    throw Git::Failure("GitHub could not rename the branch. " + renameFailureDetail(response.body));
}

std::string remoteURL(const std::string& name, bool create, bool isPrivate, const std::string& token,
                      std::stop_token stopToken) {
    if (!isValidRepositoryName(name)) {
        throw Git::Failure(
            "Use letters, numbers, periods, hyphens or underscores in the GitHub repository name.");
    }
    auto request = apiRequest(create ? "POST" : "GET", create ? "/user/repos" : "/user", token);
    request.headers.push_back({"Accept", "application/vnd.github+json"});
    if (create) addJsonBody(request, Json{{"name", name}, {"private", isPrivate}});

    const auto response = Http::send(request, stopToken);
    if (response.status == (create ? 201 : 200)) {
        const auto path = repositoryPath(response.body, name, create);
        if (!path) throw Git::Failure("GitHub did not return a repository address.");
        return gitHubAddress(*path);
    }
    if (response.status == 401) {
        throw Git::Failure("GitHub rejected the sign-in. Check your GitHub credentials.");
    }
    if (create && response.status == 403) {
        throw Git::Failure(
            "GitHub denied repository creation. Check your token’s repository creation "
            "permissions, or select an existing GitHub repository.");
    }
    if (create && response.status == 422) {
        throw Git::Failure("GitHub could not create “" + name +
                           "”. If you already own it, choose Existing repository.");
    }
    throw Git::Failure("GitHub could not complete the request (HTTP " +
                       std::to_string(response.status) + ").");
}

}  // namespace GitHubPublication
