#pragma once

// Cloning into a new folder, and the GitHub repository names the clone sheet
// offers. Both block until git and GitHub are done; callers run them on a
// worker thread.

#include <array>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "git/model/Failure.h"
#include "git/model/Repository.h"

namespace Git {

enum class CloneSource { github, remote };

inline constexpr std::array<CloneSource, 2> allCloneSources{CloneSource::github,
                                                            CloneSource::remote};

// The text shown in the source picker: "GitHub", "Remote URL".
std::string_view rawValue(CloneSource source);

// Clones the address typed for `source` into the folder `folderName` under
// `parent`, with the remote "origin", and returns the new working tree. The
// typed texts are checked before anything runs; a refused one throws its
// message and leaves the disk untouched. A bare GitHub repository name is
// resolved through the signed-in user's login, which needs the token.
// `stopToken` ends a pending GitHub request or the running git; a stopped
// clone throws Git::Stopped and leaves no folder of its own behind.
Repository clone(CloneSource source, const std::string& address, const std::string& parent,
                 const std::string& folderName, std::stop_token stopToken = {});

// The full names of the signed-in user's GitHub repositories, sorted; the
// token is asked for in `folder`.
std::vector<std::string> cloneRepositoryNames(const std::string& folder,
                                              std::stop_token stopToken = {});

// --- the checks of clone(), exposed for tests

// The trimmed folder name, or Failure "Enter a folder name without path separators.".
std::string checkedCloneFolderName(std::string_view folderName);

// The address git is given for the typed address, or nothing for a bare GitHub
// repository name (which needs the user's login). Throws the address messages.
std::optional<std::string> cloneAddress(CloneSource source, std::string_view address);

}  // namespace Git
