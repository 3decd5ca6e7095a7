#pragma once

// The one place that starts git. Only code of the Git namespace includes this.

#include <chrono>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "git/model/Failure.h"

namespace Git {

inline constexpr const char* gitExecutable = "/usr/bin/git";

struct RunOptions {
    // Exit status 1 also counts as success, unless git's error output has an
    // "error: " or "fatal: " line (git 2.39's diff --no-index exits with 1
    // when it cannot read a file); a call that relies on telling the two
    // apart runs untranslated.
    bool allowDifferences = false;
    bool literalPaths = true;         // adds "--literal-pathspecs"
    bool interactiveNetwork = false;  // credential prompt environment
    // LC_ALL=C and LANGUAGE unset: git's own English texts, for a call whose
    // output or message the code matches to choose what to do. Everywhere
    // else git speaks the user's language.
    bool untranslated = false;
    std::optional<std::string> input; // written to git's standard input
    // A stop requested while git runs ends git and everything it started
    // (its process group): SIGTERM, then SIGKILL after stopGrace. The
    // current background job's token (JobStop) does the same.
    std::stop_token stop;
    // git changes the repository (references, index, working tree, stash):
    // it must reach its end even when the application dies or quits first.
    // Its input is written to a file before it starts and its output goes to
    // a file read after it exits, so no pipe of ours can cut it short; a
    // local write ignores every stop. A network one (interactiveNetwork)
    // stays stoppable, since a remote may never answer.
    bool writes = false;
    // What git writes into the reflogs as the command that moved a reference
    // (GIT_REFLOG_ACTION), unless the application's environment names one:
    // a command carried out in several runs records itself as that command.
    std::optional<std::string> reflogAction;
    // The error output of the runs that make up one command: each run adds
    // its own, and a failure's message is made from all of it, as the one
    // command's would be.
    std::string* errorLog = nullptr;
};

// Every transfer over HTTP(S) that moves less than a byte a second for this
// long fails with git's own message instead of waiting for ever.
inline constexpr int stalledTransferSeconds = 60;

inline constexpr std::chrono::milliseconds stopGrace{1500};

// What a run whose stop was requested throws, whatever git had done by then.
struct Stopped : Failure {
    Stopped() : Failure("Git was stopped before it finished.") {}
};

// Runs git with `arguments` in the folder `in` and returns its standard output
// as bytes. git gets no descriptor of ours beyond its standard three, and
// reads /dev/null when no input is given. Throws Git::Failure when git failed
// (its error output decoded with U+FFFD replacements), Git::Stopped when it
// was stopped, std::system_error when the process could not be set up,
// started or fed.
std::string runData(const std::vector<std::string>& arguments, const std::string& in,
                    const RunOptions& options = {});

// runData with default options, decoded as UTF-8 with U+FFFD replacements.
std::string run(const std::vector<std::string>& arguments, const std::string& in,
                bool allowDifferences = false);

// runData decoded like run() and trimmed of the line breaks at both ends: for
// one-line answers (an object ID, a reference, a count).
std::string runTrimmed(const std::vector<std::string>& arguments, const std::string& in,
                       const RunOptions& options = {});

// runTrimmed for a reading whose failure is an answer (a missing reference,
// setting or upstream, an unborn branch): nothing when git fails. Platform
// errors pass through.
std::optional<std::string> runOrNothing(const std::vector<std::string>& arguments,
                                        const std::string& in, const RunOptions& options = {});

// runData trimmed of the line breaks at both ends and not decoded: for
// answers that name references or hold settings, which are git's bytes and
// need not be UTF-8, to be handed back to git unchanged.
std::string runDataTrimmed(const std::vector<std::string>& arguments, const std::string& in,
                           const RunOptions& options = {});

// runDataTrimmed, or nothing when git fails, as runOrNothing.
std::optional<std::string> runDataOrNothing(const std::vector<std::string>& arguments,
                                            const std::string& in, const RunOptions& options = {});

// The child's environment for a run: the application's environment without
// the repository-selecting variables; for network runs with the credential
// prompt settings, for untranslated runs with the C locale, with the reflog
// action when one is given. `environment` holds "NAME=value" entries.
std::vector<std::string> childEnvironment(const std::vector<std::string>& environment,
                                          const RunOptions& options);

}  // namespace Git
