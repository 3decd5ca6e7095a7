#pragma once

#include <optional>
#include <string>

// What the user picked in the repository folder panel.
struct FolderChoice {
    std::string folder;
    // The initial branch as typed, untrimmed; empty in open mode.
    std::string initialBranch;
};

// The modal panels that pick the folder of a repository to open or to create,
// and the parent folder of a clone. A seam: the application shows a file
// dialog, tests answer directly.
class FolderChooser {
public:
    virtual ~FolderChooser() = default;

    // Runs modally on the main thread. `initialBranch` is the branch name the
    // panel proposes in create mode. None when the user cancelled or chose no
    // folder.
    virtual std::optional<FolderChoice> choose(bool create, const std::string& initialBranch) = 0;

    // Runs modally on the main thread: whether to go on creating (or opening)
    // a repository whose working folder is the whole file system.
    virtual bool confirmRootRepository(bool create) = 0;

    // Runs modally on the main thread: the folder to clone into, starting in
    // `start` when there is one. None when the user cancelled.
    virtual std::optional<std::string> chooseCloneParent(const std::optional<std::string>& start) = 0;
};
