#pragma once

#include <stop_token>
#include <string>

#include "git/model/Failure.h"
#include "git/model/Repository.h"

namespace Git {

// Renames the local branch `old` to `to`. When it tracks a branch on a remote,
// that branch is renamed too (through GitHub for a GitHub remote, otherwise by
// one atomic push with leases), and the local branch, the upstream settings
// of every branch that tracked it, the remote-tracking branches and the
// remote's HEAD record follow. Blocks; `stopToken` stops the GitHub request.
// A failure after the remote was renamed says so and what stopped the rest.
void renameBranch(const std::string& old, const std::string& to, const Repository& in,
                  std::stop_token stopToken = {});

}  // namespace Git
