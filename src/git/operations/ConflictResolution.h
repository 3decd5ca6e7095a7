#pragma once

#include <string>
#include <variant>

#include "git/model/Failure.h"
#include "git/operations/BranchComparison.h"
#include "git/operations/ConflictReading.h"

namespace Git {

// Keep the stage 2 side: our version, or the deletion when our side deleted the file.
struct KeepOurs {
    friend bool operator==(const KeepOurs&, const KeepOurs&) = default;
};

// Keep the stage 3 side: their version, or their deletion.
struct KeepTheirs {
    friend bool operator==(const KeepTheirs&, const KeepTheirs&) = default;
};

// The file's new content exactly as typed; no line ending is added.
struct EditedText {
    std::string text;
    friend bool operator==(const EditedText&, const EditedText&) = default;
};

// The outcome the user chose for one conflicted file.
using Resolution = std::variant<KeepOurs, KeepTheirs, EditedText>;

// Applies `resolution` to the file of `seen` and stages the result, after
// checking that neither side's object nor the working text changed since the
// user was shown `seen`. A submodule side is recorded as it is, without
// touching its folder. Throws Git::Failure, std::system_error when writing
// the edited text fails.
void resolve(const MergeConflict& seen, const Resolution& resolution,
             const ConflictContext& context);

// Aborts the pending merge of `comparison`, or commits it with git's prepared
// message once no file is left unresolved. Throws Git::Failure.
void endMerge(const BranchComparison& comparison, bool abort);

}  // namespace Git
