/*
 * Carries out toolbar requests. `perform` reads the toolbar state again and refuses if the branch
 * or tip has moved. It then hands the action variant to `Performer`, whose overloads each re-check
 * the fields that action depends on against the fresh state and end with one writing git command.
 * `Performer` holds references to `perform`'s locals and arguments, so it lives only for that
 * call. Stash restores go through `restoreStash` and can throw a StashConflict.
 */
#include "git/operations/ToolbarActions.h"

#include <algorithm>

#include "git/command/Branches.h"
#include "git/command/Credential.h"
#include "git/command/Runner.h"
#include "git/command/Stashes.h"
#include "git/model/References.h"
#include "git/operations/StashRestore.h"
#include "github/GitHubPublication.h"
#include "platform/Text.h"

namespace Git {

namespace {

bool contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Only whether git succeeded matters; the command's output is thrown away.
bool succeeds(const std::vector<std::string>& arguments, const Repository& repository) {
    return runOrNothing(arguments, repository.path).has_value();
}

// Each action's checks against the state read just now, then its one final
// command.
class Performer {
public:
    Performer(const ToolbarState& expected, const ToolbarState& current,
              const Repository& repository, const std::optional<StashConflict>& savedConflict,
              std::stop_token stopToken)
        : expected_(expected), current_(current), repository_(repository),
          savedConflict_(savedConflict), stopToken_(std::move(stopToken)) {}

    // Undo left the branch on this commit's parent, so the parent must still be the tip. For
    // example, after undoing C (parent P) the tip is P, and C^ must equal P; a commit made since
    // would otherwise be dropped.
    void operator()(const Redo& action) const {
        if (runTrimmed({"rev-parse", "--verify", action.commit + "^"}, repository_.path) !=
            current_.tip) {
            throw Failure{"The branch has moved since Undo."};
        }
        finish({"reset", "--soft", action.commit, "--"});
    }

    void operator()(const FirstPush& action) const {
        // A first push only applies to a repository without remotes, on a named branch that has a
        // commit.
        if (!current_.remotes.empty() || current_.branch.empty() || current_.tip.empty()) {
            throw Failure{"The push destination or branch changed. Refresh and try again."};
        }
        const auto& main = action.branch;
        if (!isValidBranchName(main, repository_.path)) {
            throw Failure{"Enter a valid main branch name."};
        }
        // For example, a local "master" published as "main" renames the local branch.
        const bool renames = main != current_.branch;
        // Refusing here keeps "branch -m" from running into a branch that already exists.
        if (renames &&
            succeeds({"show-ref", "--verify", "--quiet", References::localBranch(main)}, repository_)) {
            throw Failure{"A local branch named “" + Text::visibleControls(main) +
                          "” already exists."};
        }

        const auto address = remoteAddress(action.destination);
        // Obtaining the address can take long (a GitHub request, a prompt).
        const auto again = toolbarState(repository_);
        // Any change to the tip, branch or remotes while the address was obtained refuses the push
        // before anything local is written.
        if (again.tip != current_.tip || again.branch != current_.branch ||
            !again.remotes.empty()) {
            throw Failure{
                "Local repository settings changed during setup. Review the destination before "
                "pushing."};
        }
        // The rename comes first so the push and its upstream use the new name.
        if (renames) {
            runData({"branch", "-m", "--", current_.branch, main}, repository_.path,
                    {.writes = true});
        }
        runData({"remote", "add", "--", "origin", address}, repository_.path, {.writes = true});
        const auto reference = References::localBranch(main);
        finish({"push", "--set-upstream", "--", "origin", reference + ":" + reference},
               Network::yes);
    }

    void operator()(const Push& action) const {
        if (!contains(current_.remotes, action.remote) || current_.branch.empty()) {
            throw Failure{"Select a push destination."};
        }
        // Pushing to the upstream remote goes to the upstream ref, with no new upstream. For
        // example, "feature" tracking origin's refs/heads/dev, pushed to origin, sends
        // HEAD:refs/heads/dev. Pushed to another remote, it sends HEAD:refs/heads/feature and sets
        // that remote as the upstream.
        const bool tracks =
            action.remote == current_.upstreamRemote && !current_.upstreamRef.empty();
        std::vector<std::string> arguments{"push"};
        if (!tracks) arguments.emplace_back("--set-upstream");
        arguments.insert(arguments.end(),
                         {"--", action.remote,
                          "HEAD:" + (tracks ? current_.upstreamRef
                                            : References::localBranch(current_.branch))});
        finish(arguments, Network::yes);
    }

    void operator()(const CreateBranch& action) const {
        const auto& name = action.name;
        // Before git's own check, so that these names get the clearer message.
        if (References::isReservedBranchName(name)) throw Failure{"Choose a valid branch name."};
        // `run` throws for a name git rejects, so nothing is switched.
        run({"check-ref-format", References::localBranch(name)}, repository_.path);
        // The new branch starts at the tip that `perform` just confirmed.
        finish({"switch", "-c", name, "--", current_.tip});
    }

    void operator()(const RestoreStash& action) const {
        // `current_` is passed as the state, so a new conflict record carries the branch and tip
        // read just now.
        restoreStash(action.stash, action.pop, current_, repository_, savedConflict_);
    }

    void operator()(const DeleteStash& action) const {
        // Ensures the selector still names the chosen commit, so "drop" cannot remove an entry
        // that has since moved into its slot.
        verifyStash(action.stash, repository_);
        finish({"stash", "drop", action.stash.selector});
    }

    void operator()(const PushTag& action) const {
        if (!contains(current_.remotes, action.remote)) throw Failure{"Select a push destination."};
        const auto reference = References::tag(action.tag.name);
        // The tag must still name the object the user saw.
        if (runTrimmed({"rev-parse", "--verify", reference}, repository_.path) !=
            action.tag.objectID) {
            throw Failure{"The tag changed. Refresh and select it again."};
        }
        // Not as a mirror, so only this tag goes out; the object checked above
        // is what is sent, whatever the name points to by then.
        finish({"-c", "remote." + action.remote + ".mirror=false", "push", "--no-follow-tags", "--",
                action.remote, action.tag.objectID + ":" + reference},
               Network::yes);
    }

    void operator()(const DeleteTag& action) const {
        // git deletes the reference only while it still names that object.
        finish({"update-ref", "--no-deref", "-d", References::tag(action.tag.name),
                action.tag.objectID});
    }

    void operator()(const Undo&) const {
        // Both states must hold the same parent. If the user saw no undo parent but one exists
        // now, the action is still refused.
        if (!current_.undoParent || current_.undoParent != expected_.undoParent) {
            throw Failure{"Undo requires an unpublished commit with one parent."};
        }
        finish({"reset", "--soft", *current_.undoParent, "--"});
    }

    // git's pull --ff-only in its two steps, so that a stop (quitting) can
    // end the fetch, which waits on a remote, but never the fast-forward of
    // what it fetched, which writes the working tree like any local write.
    // Both record themselves in the reflogs as the pull, and share one error
    // log, so a refusal reads as the pull's: what was fetched, then why.
    void operator()(const Pull&) const {
        const auto& remote = current_.upstreamRemote;
        const auto& reference = current_.upstreamRef;
        const std::string pull = "pull --ff-only -- " + remote + " " + reference;
        // Both steps append to this one buffer; see the comment above.
        std::string errors;
        runData({"fetch", "--", remote, reference}, repository_.path,
                {.literalPaths = false,
                 .interactiveNetwork = true,
                 .writes = true,
                 .reflogAction = pull,
                 .errorLog = &errors});
        // Must run after the fetch, because it merges the FETCH_HEAD that fetch just wrote.
        runData({"merge", "--ff-only", "FETCH_HEAD"}, repository_.path,
                {.literalPaths = false, .writes = true, .reflogAction = pull, .errorLog = &errors});
    }

    void operator()(const Fetch&) const { finish({"fetch", "--all"}, Network::yes); }

    void operator()(const SaveStash&) const { finish({"stash", "push", "--include-untracked"}); }

    void operator()(const Pop&) const {
        const auto changed = [] { return Failure{"The latest stash changed. Try again."}; };
        // The latest stash commit must still be the one the user saw.
        if (!current_.stash || current_.stash != expected_.stash) throw changed();
        const auto list = stashes(repository_);
        // The first list entry must also be that commit, so the entry popped is the one expected.
        if (list.empty() || list.front().id() != expected_.stash) throw changed();
        restoreStash(list.front(), true, current_, repository_, savedConflict_);
    }

private:
    enum class Network { no, yes };

    // Every final command writes; only pushes and fetches are marked as interactive network
    // commands.
    void finish(const std::vector<std::string>& arguments, Network network = Network::no) const {
        runData(arguments, repository_.path,
                {.literalPaths = false,
                 .interactiveNetwork = network == Network::yes,
                 .writes = true});
    }

    std::string remoteAddress(const FirstPushDestination& destination) const {
        // A URL is used as typed. A GitHub destination needs the token and may create the
        // repository, and the stop token can cut that request short.
        if (const auto* url = std::get_if<URLDestination>(&destination)) return url->url;
        const auto& gitHub = std::get<GitHubDestination>(destination);
        const auto token = gitHubToken(repository_);
        return GitHubPublication::remoteURL(gitHub.name, gitHub.create, gitHub.isPrivate, token,
                                            stopToken_);
    }

    // These references point to `perform`'s arguments and locals.
    const ToolbarState& expected_;
    const ToolbarState& current_;
    const Repository& repository_;
    const std::optional<StashConflict>& savedConflict_;
    std::stop_token stopToken_;
};

}  // namespace

void perform(const ToolbarAction& action, const ToolbarState& expected,
             const Repository& repository, const std::optional<StashConflict>& savedConflict,
             std::stop_token stopToken) {
    const auto current = toolbarState(repository);
    // Only the branch and tip are compared here; each action checks any other fields it needs.
    if (current.branch != expected.branch || current.tip != expected.tip) {
        throw Failure{"The checked-out branch changed. Review the refreshed history and try again."};
    }
    std::visit(Performer(expected, current, repository, savedConflict, std::move(stopToken)),
               action);
}

}  // namespace Git
