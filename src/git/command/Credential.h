#pragma once

// The GitHub token, asked of git's credential helpers each time a GitHub
// request is about to be made. Nothing stores it; callers pass it to one
// request and drop it. For the git layer's GitHub calls only.

#include <optional>
#include <string>
#include <string_view>

#include "git/model/Failure.h"
#include "git/model/Repository.h"

namespace Git {

// Runs "git credential fill" for https on the GitHub web host in the folder of
// `in` (which need not be a repository); git may start the credential prompt.
// Throws Failure "GitHub sign-in is required." when no password comes back.
std::string gitHubToken(const Repository& in);

// The value of the first "password=" line of git's answer, exactly as given
// (spaces kept); nothing when there is none or it is empty.
std::optional<std::string> credentialPassword(std::string_view answer);

}  // namespace Git
