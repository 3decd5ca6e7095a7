#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <string>

#include "app/FolderChooser.h"

class QComboBox;
class QFileDialog;
class QWidget;

// The folder panels for opening an existing repository, creating a new one and
// choosing where a clone goes: Qt's own (non-native) file dialog in directory
// mode, with the initial-branch box below the folder browser in create mode.
// Each hands back one folder: a name field that lists several is refused.
class RepositoryFolderDialog final : public FolderChooser {
public:
    std::optional<FolderChoice> choose(bool create, const std::string& initialBranch) override;
    // An alert over the active window; only its first button goes on.
    bool confirmRootRepository(bool create) override;
    std::optional<std::string> chooseCloneParent(const std::optional<std::string>& start) override;

    // The panel set up for `create` mode, not shown yet.
    static std::unique_ptr<QFileDialog> make(bool create, const QString& initialBranch,
                                             QWidget* parent = nullptr);
    // The clone's parent folder panel, starting in `start` when given.
    static std::unique_ptr<QFileDialog> makeCloneParent(const std::optional<std::string>& start,
                                                        QWidget* parent = nullptr);
    // The initial-branch box of a create-mode panel; null in open mode.
    static QComboBox* initialBranchBox(const QFileDialog& dialog);
};
