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
class QVBoxLayout;
class QWidget;

// What a branch sheet's operation hands back: nothing, or the failure's text.
using BranchSheetCompletion = std::function<void(Result<std::monostate>)>;

// What the branch sheets share: while their operation runs the sheet is
// disabled and cannot be dismissed; success closes it; a failure is shown
// inside it in red, and it stays open with the user's input.
class BranchOperationSheet : public Sheet {
    Q_OBJECT
public:
    bool saving() const { return saving_; }

protected:
    // A column `width` wide with 12 points between items, 20 points inside
    // the sheet's edges; the error line and the buttons come last.
    BranchOperationSheet(int width, QWidget* parent);
    QVBoxLayout* column() const { return column_; }
    // Adds the error line, then a flexible space, "Cancel" and `action`.
    void finish(QPushButton* action, bool selectableError);

    // Runs `operation` unless one runs already.
    void run(const std::function<void(BranchSheetCompletion done)>& operation);
    // Shows the running state and the error; subclasses add their own parts.
    virtual void render();

private:
    void ended(const Result<std::monostate>& result);

    bool saving_ = false;
    std::optional<std::string> error_;
    QWidget* content_;
    QVBoxLayout* column_;
    QLabel* errorLabel_ = nullptr;
};

// The confirmation of a branch deletion: a local branch (with the choice to
// delete it unmerged) or a branch of a remote, deleted on that remote.
class BranchDeleteSheet final : public BranchOperationSheet {
    Q_OBJECT
public:
    using Perform = std::function<void(bool allowUnmerged, BranchSheetCompletion done)>;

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
class BranchRenameSheet final : public BranchOperationSheet {
    Q_OBJECT
public:
    using Perform = std::function<void(const std::string& to, BranchSheetCompletion done)>;

    BranchRenameSheet(std::string from, Perform perform, QWidget* parent);

    const std::string& from() const { return from_; }

private:
    void render() override;

    std::string from_;
    QLineEdit* name_;
    QPushButton* rename_;
};
