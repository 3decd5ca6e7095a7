#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "app/Result.h"
#include "git/operations/BranchDeletion.h"
#include "ui/browser/OperationSheet.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The confirmation of a branch deletion: a local branch (with the choice to
// delete it unmerged) or a branch of a remote, deleted on that remote.
class BranchDeleteSheet final : public OperationSheet {
    Q_OBJECT
public:
    using Perform = std::function<void(bool allowUnmerged, OperationCompletion done)>;

    BranchDeleteSheet(Git::BranchDeletion deletion, Perform perform, QWidget* parent);

    const Git::BranchDeletion& deletion() const { return deletion_; }

private:
    void render() override;

    Git::BranchDeletion deletion_;
    QCheckBox* allowUnmerged_ = nullptr;
    QLabel* warning_ = nullptr;
};

// The form that renames a local branch (and the branch it tracks on its
// remote). "Rename" needs a name other than the current one, exactly as typed.
class BranchRenameSheet final : public OperationSheet {
    Q_OBJECT
public:
    using Perform = std::function<void(const std::string& to, OperationCompletion done)>;

    BranchRenameSheet(std::string from, Perform perform, QWidget* parent);

    const std::string& from() const { return from_; }

private:
    void render() override;

    std::string from_;
    QLineEdit* name_;
    QPushButton* rename_;
};
