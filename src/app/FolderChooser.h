#pragma once

#include <optional>
#include <string>

// What the user picked in the repository folder panel.
struct FolderChoice {
    std::string folder;
    // The initial branch as typed, untrimmed; empty in open mode.
    std::string initialBranch;
};

// The modal panel that picks the folder of a repository to open or to create.
// A seam: the application shows a file dialog, tests answer directly.
class FolderChooser {
public:
    virtual ~FolderChooser() = default;

    // Runs modally on the main thread. `initialBranch` is the branch name the
    // panel proposes in create mode. None when the user cancelled or chose no
    // folder.
    virtual std::optional<FolderChoice> choose(bool create, const std::string& initialBranch) = 0;
};
