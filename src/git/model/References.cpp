#include "git/model/References.h"

namespace Git::References {

std::string localBranch(std::string_view name) {
    return heads + std::string(name);
}

std::string remoteBranch(std::string_view remote, std::string_view name) {
    return remotes + std::string(remote) + "/" + std::string(name);
}

std::string tag(std::string_view name) {
    return tags + std::string(name);
}

bool isReservedBranchName(std::string_view name) {
    return name.empty() || name.starts_with("-") || name.starts_with("@{") || name == "HEAD";
}

}  // namespace Git::References
