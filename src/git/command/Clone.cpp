#include "git/command/Clone.h"

#include <algorithm>
#include <filesystem>

#include <utf8proc.h>

#include "git/command/Credential.h"
#include "git/command/OpenRepository.h"
#include "git/command/Runner.h"
#include "github/GitHubHosts.h"
#include "github/GitHubPublication.h"
#include "platform/Text.h"
#include "platform/Url.h"

namespace Git {

namespace {

bool containsControlOrFormat(std::string_view text) {
    std::size_t position = 0;
    while (position < text.size()) {
        const auto category =
            utf8proc_category(static_cast<utf8proc_int32_t>(Text::nextScalar(text, position)));
        if (category == UTF8PROC_CATEGORY_CC || category == UTF8PROC_CATEGORY_CF) return true;
    }
    return false;
}

std::string asciiLowercased(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    return lower;
}

bool isAsciiAlphanumeric(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// A URL with a scheme git speaks, and a host (a path for "file").
bool isRemoteUrl(std::string_view address) {
    const auto url = Url::parse(address);
    if (!url || !url->scheme) return false;
    const std::string scheme = asciiLowercased(*url->scheme);
    if (scheme != "https" && scheme != "http" && scheme != "ssh" && scheme != "git" &&
        scheme != "file") {
        return false;
    }
    if (*url->scheme == "file") return !url->path.empty();
    return url->host && !url->host->empty();
}

// [user@]host:path, where the host starts with a letter or digit and the path
// with neither ":" nor "/":
// ^(?:[A-Za-z0-9_.-]+@)?[A-Za-z0-9][A-Za-z0-9.-]*:[^:/].*$
bool isScpLikeAddress(std::string_view address) {
    const auto hostFollowedByPath = [&](std::size_t start) {
        if (start >= address.size() || !isAsciiAlphanumeric(address[start])) return false;
        std::size_t end = start + 1;
        while (end < address.size() &&
               (isAsciiAlphanumeric(address[end]) || address[end] == '.' || address[end] == '-')) {
            ++end;
        }
        return end + 1 < address.size() && address[end] == ':' && address[end + 1] != ':' &&
               address[end + 1] != '/';
    };
    if (hostFollowedByPath(0)) return true;
    std::size_t user = 0;
    while (user < address.size() && (isAsciiAlphanumeric(address[user]) || address[user] == '_' ||
                                      address[user] == '.' || address[user] == '-')) {
        ++user;
    }
    return user > 0 && user < address.size() && address[user] == '@' && hostFollowedByPath(user + 1);
}

// ^[a-zA-Z0-9_.-]+/[a-zA-Z0-9_.-]+$
bool isOwnerAndRepository(std::string_view address) {
    const auto slash = address.find('/');
    if (slash == std::string_view::npos) return false;
    const auto owner = address.substr(0, slash);
    const auto repository = address.substr(slash + 1);
    const auto allowed = [](char c) { return isAsciiAlphanumeric(c) || c == '_' || c == '.' || c == '-'; };
    return !owner.empty() && !repository.empty() && std::all_of(owner.begin(), owner.end(), allowed) &&
           std::all_of(repository.begin(), repository.end(), allowed);
}

// What a stopped clone leaves: git removes its folder itself on SIGTERM, but
// not when it has to be killed. A folder that existed before (git clones only
// into an empty one) is emptied and kept; one that held files is never touched.
void removePartialClone(const std::filesystem::path& destination, bool existedEmpty) {
    std::error_code error;
    if (!existedEmpty) {
        std::filesystem::remove_all(destination, error);
        return;
    }
    for (const auto& entry : std::filesystem::directory_iterator(destination, error))
        std::filesystem::remove_all(entry.path(), error);
}

std::string gitHubCloneAddress(const std::string& slug) {
    return "https://" + GitHubHosts::webHost() + "/" + slug + ".git";
}

}  // namespace

std::string_view rawValue(CloneSource source) {
    switch (source) {
        case CloneSource::github: return "GitHub";
        case CloneSource::remote: return "Remote URL";
    }
    return {};
}

std::string checkedCloneFolderName(std::string_view folderName) {
    const std::string_view name = Text::trimmed(folderName);
    const std::string lower = asciiLowercased(name);
    if (name.empty() || lower == "." || lower == ".." || lower == ".git" ||
        name.find('/') != std::string_view::npos || containsControlOrFormat(name)) {
        throw Failure("Enter a folder name without path separators.");
    }
    return std::string(name);
}

std::optional<std::string> cloneAddress(CloneSource source, std::string_view typed) {
    const std::string_view address = Text::trimmed(typed);
    if (address.empty() || containsControlOrFormat(address)) {
        throw Failure("Enter a repository address.");
    }

    if (source == CloneSource::remote) {
        // A leading "-" could reach ssh as an option through a user name.
        if (address.front() == '-' || !(isRemoteUrl(address) || isScpLikeAddress(address))) {
            throw Failure("Enter a Git remote URL or an SSH clone address.");
        }
        return std::string(address);
    }

    if (const auto slug = GitHubPublication::slug(address)) return gitHubCloneAddress(*slug);
    const std::string webAddress = "https://" + GitHubHosts::webHost() + "/";
    const std::string text(address);
    if (isOwnerAndRepository(address)) {
        if (const auto slug = GitHubPublication::slug(webAddress + text)) {
            return gitHubCloneAddress(*slug);
        }
    }
    if (address.find('/') != std::string_view::npos ||
        !GitHubPublication::slug(webAddress + "account/" + text)) {
        throw Failure("Enter a GitHub repository name or owner/repository.");
    }
    return std::nullopt;
}

Repository clone(CloneSource source, const std::string& address, const std::string& parent,
                 const std::string& folderName, std::stop_token stopToken) {
    const std::string name = checkedCloneFolderName(folderName);
    auto url = cloneAddress(source, address);
    if (!url) {
        const std::string token = gitHubToken(Repository{parent});
        url = GitHubPublication::remoteURL(std::string(Text::trimmed(address)), false, false, token,
                                           stopToken);
    }
    // An absolute destination can never begin with "-"; "--" covers the address.
    const std::filesystem::path destination = std::filesystem::absolute(parent) / name;
    std::error_code error;
    const bool existed = std::filesystem::exists(std::filesystem::symlink_status(destination, error));
    const bool existedEmpty = existed && std::filesystem::is_directory(destination, error) &&
                              std::filesystem::is_empty(destination, error);
    try {
        runData({"clone", "--origin", "origin", "--", *url, destination.string()}, parent,
                {.interactiveNetwork = true, .stop = stopToken, .writes = true});
    } catch (const Stopped&) {
        if (!existed || existedEmpty) removePartialClone(destination, existedEmpty);
        throw;
    }
    return open(destination.string());
}

std::vector<std::string> cloneRepositoryNames(const std::string& folder, std::stop_token stopToken) {
    const std::string token = gitHubToken(Repository{folder});
    return GitHubPublication::repositoryNames(token, stopToken);
}

}  // namespace Git
