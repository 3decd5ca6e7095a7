#pragma once

// The GitHub token, asked of git's credential helpers each time a GitHub
// request is about to be made. Nothing stores it; callers pass it to one
// request and drop it. The token is for the git layer's GitHub calls only.

#include <optional>
#include <string>
#include <string_view>

#include "git/model/Failure.h"
#include "git/model/Repository.h"

namespace Git {

// The failure of a lookup that got no token, which the clone sheet's
// repository list recognises so that it does not ask again unasked.
inline constexpr const char* signInRequired = "GitHub sign-in is required.";

// Runs "git credential fill" for https on the GitHub web host in the folder of
// `in` (which need not be a repository); git may start the credential prompt.
// Throws Failure `signInRequired` when no password comes back, also when git
// gives up because nothing answered or the prompt was cancelled.
std::string gitHubToken(const Repository& in);

// The value of the first "password=" line of git's answer, exactly as given
// (spaces kept); nothing when there is none or it is empty.
std::optional<std::string> credentialPassword(std::string_view answer);

}  // namespace Git
