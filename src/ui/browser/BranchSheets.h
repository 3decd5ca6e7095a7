#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "app/Result.h"
#include "git/operations/BranchDeletion.h"
#include "ui/kit/Sheet.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// What a branch sheet's operation hands back: nothing, or the failure's text.
using BranchSheetCompletion = std::function<void(Result<std::monostate>)>;

// The confirmation of a branch deletion: a local branch (with the choice to
// delete it unmerged) or a branch of a remote, deleted on that remote. While
// the deletion runs the sheet is disabled and cannot be dismissed; success
// closes it; a failure stays inside it in red, with the user's choice.
class BranchDeleteSheet final : public Sheet {
    Q_OBJECT
public:
    using Perform = std::function<void(bool allowUnmerged, BranchSheetCompletion done)>;

    BranchDeleteSheet(Git::BranchDeletion deletion, Perform perform, QWidget* parent);

    const Git::BranchDeletion& deletion() const { return deletion_; }
    bool saving() const { return saving_; }

private:
    void start();
    void ended(const Result<std::monostate>& result);
    void render();

    Git::BranchDeletion deletion_;
    Perform perform_;
    bool saving_ = false;
    std::optional<std::string> error_;
    QWidget* content_;
    QCheckBox* allowUnmerged_ = nullptr;
    QLabel* warning_ = nullptr;
    QLabel* errorLabel_;
};

// The form that renames a local branch (and the branch it tracks on its
// remote). "Rename" needs a name other than the current one, exactly as
// typed. Running, success and failure as for the deletion.
class BranchRenameSheet final : public Sheet {
    Q_OBJECT
public:
    using Perform = std::function<void(const std::string& to, BranchSheetCompletion done)>;

    BranchRenameSheet(std::string from, Perform perform, QWidget* parent);

    const std::string& from() const { return from_; }
    bool saving() const { return saving_; }

private:
    void start();
    void ended(const Result<std::monostate>& result);
    void render();

    std::string from_;
    Perform perform_;
    bool saving_ = false;
    std::optional<std::string> error_;
    QWidget* content_;
    QLineEdit* name_;
    QLabel* errorLabel_;
    QPushButton* rename_;
};
