#include "git/operations/BranchRename.h"

#include <optional>
#include <string_view>
#include <vector>

#include "git/command/Branches.h"
#include "git/command/Credential.h"
#include "git/command/Runner.h"
#include "git/model/References.h"
#include "git/operations/RemoteDestination.h"
#include "github/GitHubPublication.h"
#include "platform/Text.h"

namespace Git {

namespace {

// A reference cannot be both a branch and the folder of other branches, so a
// name equal to, nested under or enclosing another branch is taken. The branch
// being renamed does not count: a may become a/b.
bool isAvailable(const std::vector<std::string>& heads, const std::string& old,
                 const std::string& name) {
    bool found = false;
    for (const auto& head : heads) {
        if (head == old) {
            found = true;
            continue;
        }
        if (head == name || head.starts_with(name + "/") || name.starts_with(head + "/")) {
            return false;
        }
    }
    return found;
}

struct Upstream {
    std::string remote;           // its name
    std::string remoteReference;  // the branch on the remote: refs/heads/…
    std::string reference;        // the remote-tracking branch: refs/remotes/…
    std::optional<std::string> tip;  // of the remote-tracking branch; none when never fetched
    bool isDefault = false;          // the remote's HEAD record points at it
};

// The upstream settings of every branch that tracked the old remote branch,
// the new remote-tracking branch and the remote's HEAD record follow the
// remote rename; the old remote-tracking branch goes.
void updateLocalRecords(const std::string& old, const std::string& to,
                        const std::vector<std::string>& heads, const Upstream& upstream,
                        const std::string& folder) {
    const auto newReference = References::localBranch(to);
    runData({"branch", "-m", "--", old, to}, folder, {.writes = true});

    for (const auto& head : heads) {
        const auto key = "branch." + (head == old ? to : head);
        if (runDataOrNothing({"config", "--get", key + ".remote"}, folder) != upstream.remote) {
            continue;
        }
        if (!runDataOrNothing({"config", "--fixed-value", "--get-all", key + ".merge",
                            upstream.remoteReference},
                           folder)) {
            continue;
        }
        runData({"config", "--fixed-value", "--replace-all", key + ".merge", newReference,
                 upstream.remoteReference},
                folder, {.writes = true});
    }

    runData({"fetch", "--no-tags", "--", upstream.remote, newReference}, folder,
            {.interactiveNetwork = true, .writes = true});

    const std::string tracking =
        runDataTrimmed({"for-each-ref", "--format=%(upstream)", newReference}, folder);
    if (upstream.isDefault && !tracking.empty()) {
        runData({"symbolic-ref", References::remoteBranch(upstream.remote, "HEAD"), tracking},
                folder, {.writes = true});
    }
    if (upstream.tip && tracking != upstream.reference &&
        runOrNothing({"show-ref", "--verify", "--quiet", upstream.reference}, folder)) {
        // Only while it still points where the remote branch was.
        runData({"update-ref", "-d", upstream.reference, *upstream.tip}, folder, {.writes = true});
    }
}

}  // namespace

void renameBranch(const std::string& old, const std::string& to, const Repository& in,
                  std::stop_token stopToken) {
    const auto& folder = in.path;
    if (!isValidBranchName(to, folder)) throw Failure{"Enter a valid branch name."};
    const auto newReference = References::localBranch(to);

    std::vector<std::string> heads;
    // Names and settings are git's bytes, compared and handed back unchanged.
    const auto headsOutput =
        runData({"for-each-ref", "--format=%(refname:strip=2)", References::heads}, folder);
    for (const auto name : Text::split(headsOutput, '\n')) heads.emplace_back(name);
    if (!isAvailable(heads, old, to)) {
        throw Failure{"The original branch is missing or the new name is already in use."};
    }

    const auto record = runData({"for-each-ref",
                                 "--format=%(upstream:remotename)%09%(upstream:remoteref)%09%(upstream)",
                                 References::localBranch(old)},
                                folder);
    const auto fields = Text::components(Text::trimmedLineBreaks(record), "\t");
    // No remote branch to rename: no upstream, a local one, or one already
    // named like the new branch.
    if (fields.size() != 3 || fields[0].empty() || fields[0] == "." ||
        !fields[1].starts_with(References::heads) || fields[1] == newReference) {
        runData({"branch", "-m", "--", old, to}, folder, {.writes = true});
        return;
    }
    Upstream upstream{.remote = std::string(fields[0]),
                      .remoteReference = std::string(fields[1]),
                      .reference = std::string(fields[2])};

    const auto fetchAddresses = run({"remote", "get-url", "--all", "--", upstream.remote}, folder);
    const auto pushAddresses =
        run({"remote", "get-url", "--push", "--all", "--", upstream.remote}, folder);
    const auto fetchAddress = Text::trimmedLineBreaks(fetchAddresses);
    if (!hasOneDestination(fetchAddress, Text::trimmedLineBreaks(pushAddresses))) {
        throw Failure{
            "This remote has different fetch and push destinations. Review its configuration "
            "before renaming."};
    }

    const auto remoteBranch = upstream.remoteReference.substr(References::heads.size());
    upstream.tip = runOrNothing({"rev-parse", "--verify", upstream.reference}, folder);
    const auto defaultReference =
        runDataOrNothing({"symbolic-ref", "-q", References::remoteBranch(upstream.remote, "HEAD")},
                         folder);
    upstream.isDefault = defaultReference == upstream.reference;

    if (const auto slug = GitHubPublication::slug(fetchAddress)) {
        const auto token = gitHubToken(in);
        GitHubPublication::renameBranch(*slug, remoteBranch, to, token, stopToken);
    } else {
        if (!upstream.tip) throw Failure{"Fetch this remote before renaming its branch."};
        // Not as a mirror, so only these refspecs go out. Atomic with two
        // leases: the old branch must still be at the fetched tip and the new
        // name must be free, or nothing changes.
        runData({"-c", "remote." + upstream.remote + ".mirror=false", "push", "--atomic",
                 "--no-follow-tags",
                 "--force-with-lease=" + upstream.remoteReference + ":" + *upstream.tip,
                 "--force-with-lease=" + newReference + ":", "--", upstream.remote,
                 *upstream.tip + ":" + newReference, ":" + upstream.remoteReference},
                folder, {.interactiveNetwork = true, .writes = true});
    }

    try {
        updateLocalRecords(old, to, heads, upstream, folder);
    } catch (const std::exception& error) {
        throw Failure{"The remote branch was renamed to “" + Text::visibleControls(to) +
                      "”, but local updates were incomplete. " + error.what()};
    }
}

}  // namespace Git
