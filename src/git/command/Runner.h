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
    bool allowDifferences = false;    // exit status 1 also counts as success
    bool literalPaths = true;         // adds "--literal-pathspecs"
    bool interactiveNetwork = false;  // credential prompt environment
    // LC_ALL=C and LANGUAGE unset: git's own English texts, for a call whose
    // output or message the code matches to choose what to do. Everywhere
    // else git speaks the user's language.
    bool untranslated = false;
    std::optional<std::string> input; // written to git's standard input
    // A stop requested while git runs ends git and everything it started
    // (its process group): SIGTERM, then SIGKILL after stopGrace.
    std::stop_token stop;
};

inline constexpr std::chrono::milliseconds stopGrace{1500};

// What a run whose stop was requested throws, whatever git had done by then.
struct Stopped : Failure {
    Stopped() : Failure("Git was stopped before it finished.") {}
};

// Runs git with `arguments` in the folder `in` and returns its standard output
// as bytes. Throws Git::Failure when git failed, Git::Stopped when it was
// stopped, std::system_error when the process could not be set up, started or
// fed.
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

// The child's environment for a run: the application's environment without
// the repository-selecting variables; for network runs with the credential
// prompt settings, for untranslated runs with the C locale. `environment`
// holds "NAME=value" entries.
std::vector<std::string> childEnvironment(const std::vector<std::string>& environment,
                                          const RunOptions& options);

}  // namespace Git
