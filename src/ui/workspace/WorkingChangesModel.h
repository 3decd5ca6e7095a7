#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "git/model/Change.h"
#include "ui/kit/KeyedListModel.h"

namespace WorkingChangesRows {
// A row's identity: `Change::id()`, area and path.
struct RowKey {
    Change::Area area;
    std::string_view path;
    friend bool operator==(const RowKey&, const RowKey&) = default;
};
struct RowKeyHash {
    std::size_t operator()(const RowKey& key) const;
};
}  // namespace WorkingChangesRows

// The rows of one working-changes list, for the changed-file rows of
// FileChangeDelegate: the staged changes, or all the others
// (unstaged, untracked and conflicted), in the order the status reader gave
// them. A new reading is applied in place: rows are identified by
// `Change::id()`, so a row whose change is still listed keeps its index (and
// with it the view's selection and scroll position), and only the rows that
// came, went or changed are reported.
class WorkingChangesModel final
    : public KeyedListModel<Change, WorkingChangesRows::RowKey, WorkingChangesRows::RowKeyHash> {
    Q_OBJECT
public:
    explicit WorkingChangesModel(bool staged, QObject* parent = nullptr);

    // Whether this list holds the staged changes.
    bool staged() const { return staged_; }

    // Whether `change` belongs in this list.
    bool holds(const Change& change) const;
    // The entries of `changes` that belong in this list, in their order.
    std::vector<Change> entriesOf(const std::vector<Change>& changes) const;

    // Shows the entries of `changes` that belong in this list (setRows shows
    // entries as they are; each must belong in this list).
    void update(const std::vector<Change>& changes);

    // The entry whose diff is shown, compared in every field: of a file
    // listed in both lists only the chosen entry is highlighted.
    void setSelected(const std::optional<Change>& change);

    const Change& change(const QModelIndex& index) const { return at(index); }
    // The row of the entry equal to `change` in every field, or -1.
    int rowOf(const Change& change) const;

    // Display: the row's label, "old → new" for a rename or copy; the
    // changed-file row's roles: the decoded paths, the status word
    // (`Change::status()`) and whether the row is the selected one.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    void changeSelectionOf(int row);

    bool staged_;
    std::optional<Change> selected_;
};

// The path whose history "Show File History…" follows for `change`: the
// source of its rename, else the source of a staged rename to its path (an
// unstaged edit of a renamed file), else its own path.
std::string historyPath(const Change& change, const std::vector<Change>& changes);
