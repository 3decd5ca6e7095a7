/*
 * Checks out a branch through git switch. Without a remote it switches by name. With a remote, it
 * reads every local branch and its upstream from for-each-ref and keeps those whose upstream is
 * the remote branch (trackingBranches). It then switches to the one named like it, else to the
 * only one, else creates a tracking branch. Several trackers with none so named is a failure.
 */
#include "git/operations/BranchSwitch.h"

#include "git/command/Runner.h"
#include "git/model/References.h"
#include "platform/Text.h"

namespace Git {

std::vector<std::string> trackingBranches(std::string_view output,
                                          std::string_view remoteReference) {
    std::vector<std::string> result;
    for (const auto line : Text::split(output, '\n')) {
        const auto fields = Text::split(line, '\t');
        // A line needs exactly one tab, and an unset upstream never equals the reference, so
        // neither is kept.
        if (fields.size() != 2 || fields[1] != remoteReference) continue;
        if (!fields[0].starts_with(References::heads)) continue;
        result.emplace_back(fields[0].substr(References::heads.size()));
    }
    return result;
}

void switchBranch(const std::string& name, const std::optional<std::string>& remote,
                  const Repository& repository) {
    // "--no-guess": a missing local branch is an error, never a new branch
    // made from a like-named remote-tracking one.
    if (!remote) {
        runData({"switch", "--no-guess", "--", name}, repository.path, {.writes = true});
        return;
    }

    const auto remoteReference = References::remoteBranch(*remote, name);
    const auto output =
        runData({"for-each-ref", "--format=%(refname)%09%(upstream)", References::heads},
                repository.path);
    const auto tracking = trackingBranches(output, remoteReference);

    std::optional<std::string> chosen;
    for (const auto& branch : tracking) {
        if (branch == name) {
            chosen = branch;
            break;
        }
    }
    // A lone tracker under another name is taken. Trackers "dev" and "work" for "main" both
    // remain, so the next line throws.
    if (!chosen && tracking.size() == 1) chosen = tracking.front();
    if (!chosen && tracking.size() > 1) {
        throw Failure{"Several local branches track " +
                      Text::visibleControls(*remote + "/" + name) +
                      ". Double-click the local branch you want."};
    }

    if (chosen) {
        runData({"switch", "--no-guess", "--", *chosen}, repository.path, {.writes = true});
    } else {
        runData({"switch", "--track", "-c", name, "--", remoteReference}, repository.path,
                {.writes = true});
    }
}

}  // namespace Git
