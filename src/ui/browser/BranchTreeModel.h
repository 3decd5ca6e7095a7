#pragma once

#include <QAbstractItemModel>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "git/command/Branches.h"
#include "ui/browser/BranchRules.h"

// The rows of the Branches page as one tree: the header "Local" with the
// local branch tree, the header "Remote" with one header per remote holding
// that remote's tree, and a line in place of each empty list. A new branch
// list updates the rows in place (rows are matched by their path), so the
// view keeps what is expanded, its scroll position and the selection.
//
// The selection is a full reference name, kept across readings; before one is
// made, the current branch's row shows as selected.
class BranchTreeModel final : public QAbstractItemModel {
    Q_OBJECT
public:
    enum class Kind { header, folder, branch, empty };

    enum Role {
        KindRole = Qt::UserRole + 1,  // Kind as int
        // The nesting level: headers and folders are indented by depth steps,
        // branch rows and empty lines by one more.
        DepthRole,
        SymbolRole,     // QString, the symbol name; empty for none
        SelectedRole,   // bool
        CurrentRole,    // bool, the checked-out branch
        ReferenceRole,  // QByteArray, the full reference name's bytes
        BadgeRole,      // bool, the outgoing badge is shown
        OutgoingRole,   // int
        BadgeNotesRole, // QString
    };

    explicit BranchTreeModel(QObject* parent = nullptr);
    ~BranchTreeModel() override;

    // The repository the rows belong to, which dragged rows name.
    void setRepositoryPath(std::string path);
    const std::string& repositoryPath() const { return repositoryPath_; }

    void setBranches(RepositoryBranches branches);
    const RepositoryBranches& branches() const { return branches_; }

    const std::optional<std::string>& selection() const { return selection_; }
    void setSelection(std::optional<std::string> reference);

    Kind kind(const QModelIndex& index) const;
    // The branch of a branch row.
    std::optional<BranchRow> row(const QModelIndex& index) const;
    // The row of the branch with this full reference name.
    QModelIndex indexOfReference(const std::string& reference) const;
    // The row of a header, folder or empty line by its place: "local",
    // "remote", "remote:<name>", and under them "folder:<path>",
    // "branch:<path>", "empty".
    QModelIndex indexOfKey(const std::vector<std::string>& keys) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    // A branch row's drag item, for rows whose names JSON can carry.
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override;

    struct Item;

private:
    Item* item(const QModelIndex& index) const;
    QModelIndex indexOf(const Item* item) const;
    void update(Item& parent, std::vector<std::unique_ptr<Item>> entries);
    void forget(const Item& item);
    void remember(Item& item);
    void selectionChanged(const std::optional<std::string>& reference);

    std::unique_ptr<Item> root_;
    std::string repositoryPath_;
    RepositoryBranches branches_;
    std::optional<std::string> selection_;
    std::optional<std::string> currentReference_;
    // Every branch row by its full reference name.
    std::unordered_map<std::string, Item*> byReference_;
};
