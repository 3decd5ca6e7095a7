#pragma once

// The GitHub REST client: the signed-in user's repositories, repository
// creation, the signed-in user's login, branch rename, and recognition of
// GitHub clone addresses. Stateless; every call receives the token from its
// caller and keeps nothing. The network calls block; callers run them on a
// worker thread and may stop them through the stop token.
//
// Failures the client detects are Git::Failure; transport errors (Http::Error)
// and JSON decoding or encoding errors (nlohmann::json::exception) pass through.

#include <cstddef>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "git/model/Failure.h"

namespace GitHubPublication {

// The repository list stops after this many pages (100 names each) even when
// the server keeps announcing another one.
inline constexpr int maximumRepositoryPages = 1000;

// The longest answer body the API may send; a page of 100 repositories is a
// small fraction of it. A longer one fails the call as too large.
inline constexpr std::size_t maximumAnswerBytes = 8 * 1024 * 1024;

// The full names (owner/repository) of every repository the signed-in user can
// access, page by page, without duplicates, in localized standard order.
std::vector<std::string> repositoryNames(const std::string& token, std::stop_token stopToken = {});

// "owner/repository" of a GitHub clone address on the web host, or nothing.
std::optional<std::string> slug(std::string_view address);

// Renames the branch `from` of the repository `in` ("owner/repository", as
// slug() returns it) to `to` on the server.
void renameBranch(const std::string& in, const std::string& from, const std::string& to,
                  const std::string& token, std::stop_token stopToken = {});

// The https clone address of the signed-in user's repository `name`: created
// on GitHub when `create` (private when `isPrivate`), otherwise formed from the
// user's login without checking that the repository exists.
std::string remoteURL(const std::string& name, bool create, bool isPrivate, const std::string& token,
                      std::stop_token stopToken = {});

// --- pure pieces of the requests, exposed for tests

// Every byte of `name` except ASCII letters and digits as "%XX".
std::string percentEncodedBranchName(std::string_view name);

// Whether a "Link" header value announces a next page.
bool hasNextPage(std::string_view linkHeader);

// Non-empty, not "." or "..", only ASCII letters, digits, "-", "_" and ".".
bool isValidRepositoryName(std::string_view name);

// --- pure readers of the answers

// The full names on one page of the repository list. Throws
// nlohmann::json::exception unless the body is an array of objects that each
// have a text "full_name".
std::vector<std::string> repositoryPageNames(std::string_view body);

// The path of the repository address: the "full_name" of a created
// repository's record, or the user record's "login" and `name`. Nothing when
// that field is absent or null; nlohmann::json::exception for a body that is
// not an object or a field that is not text.
std::optional<std::string> repositoryPath(std::string_view body, const std::string& name,
                                          bool created);

// The detail of a refused rename: the answer's "message" text if it has one.
std::string renameFailureDetail(std::string_view body);

}  // namespace GitHubPublication
