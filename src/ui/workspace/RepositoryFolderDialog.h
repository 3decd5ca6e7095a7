#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <string>

#include "app/FolderChooser.h"

class QComboBox;
class QFileDialog;
class QWidget;

// The folder panel for opening an existing repository or creating a new one:
// Qt's own (non-native) file dialog in directory mode, with the initial-branch
// box below the folder browser in create mode.
class RepositoryFolderDialog final : public FolderChooser {
public:
    std::optional<FolderChoice> choose(bool create, const std::string& initialBranch) override;

    // The panel set up for `create` mode, not shown yet.
    static std::unique_ptr<QFileDialog> make(bool create, const QString& initialBranch,
                                             QWidget* parent = nullptr);
    // The initial-branch box of a create-mode panel; null in open mode.
    static QComboBox* initialBranchBox(const QFileDialog& dialog);
};
