#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "git/command/Branches.h"
#include "git/operations/BranchDeletion.h"
#include "ui/browser/BranchRules.h"
#include "ui/browser/BranchSheets.h"

class BranchTreeModel;
class BranchTreeView;
class QMenu;

// The Branches page's content: the "Local" and "Remote" groups with the
// branch trees, the one branch selection all rows share, what the rows do
// (select and reveal, switch, compare and merge, drop to merge, the context
// menu) and the deletion and renaming sheets the menu opens. It runs no git
// itself: every operation is an action of its creator.
class BranchGroups final : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        // Reveals and selects a commit in the graph.
        std::function<void(const std::string& commitID)> selectTip;
        std::function<void(const std::string& name, const std::optional<std::string>& remote)>
            switchBranch;
        std::function<void(const std::string& from, const std::string& to,
                           OperationCompletion done)>
            renameBranch;
        std::function<void(const Git::BranchDeletion& deletion, bool allowUnmerged,
                           OperationCompletion done)>
            deleteBranch;
        // Opens a comparison, or merges at once when direct.
        std::function<void(const ComparisonCall& call)> compare;
    };

    BranchGroups(std::string repositoryPath, Actions actions, QWidget* parent = nullptr);
    ~BranchGroups() override;

    // A new reading: the rows update in place; the selection and what is
    // expanded stay.
    void setBranches(RepositoryBranches branches);

    BranchTreeModel& model() const { return *model_; }
    BranchTreeView* view() const { return view_; }
    const std::optional<std::string>& selection() const;

    // What a click, a double click and a drop on a row do.
    void click(const QModelIndex& index);
    void doubleClick(const QModelIndex& index);
    bool drop(const QModelIndex& index, const std::vector<BranchDragItem>& items);
    // The context menu of a branch row, built now; null for other rows.
    QMenu* contextMenu(const QModelIndex& index);

    // Open the sheets.
    void requestDelete(const BranchRow& row);
    void requestRename(const std::string& name);
    BranchDeleteSheet* deleteSheet() const { return deleteSheet_; }
    BranchRenameSheet* renameSheet() const { return renameSheet_; }

private:
    void select(const BranchRow& row);

    std::string repositoryPath_;
    Actions actions_;
    BranchTreeModel* model_;
    BranchTreeView* view_;
    QPointer<BranchDeleteSheet> deleteSheet_;
    QPointer<BranchRenameSheet> renameSheet_;
};
