#pragma once

#include <QString>
#include <QWidget>
#include <string_view>

#include "git/model/Change.h"

class QPushButton;
class StatePane;
class TruncatingLabel;
class Workspace;
class WorkingFileList;

// The inspector's "Uncommitted Changes": while the working changes are read,
// failed to be read or are empty, a notice saying so; otherwise the unstaged
// list (with the untracked and conflicted entries) over the staged list,
// sharing the height. Above them, "Resolve stash conflicts…" while an
// interrupted stash restore of this branch and tip is still in conflict, and
// the merge under way, with "Resolve conflicts…" while it has conflicts left
// and "Finish merge…" once it has none.
// Every action is a Workspace operation, except the file history and the
// merge's resolver, which the window opens.
class ChangesPane final : public QWidget {
    Q_OBJECT
public:
    explicit ChangesPane(Workspace& model, QWidget* parent = nullptr);

    WorkingFileList& unstagedList() const { return *unstaged_; }
    WorkingFileList& stagedList() const { return *staged_; }

signals:
    // "Show File History…" on a row.
    void showHistory(const Change& change);
    // "Resolve conflicts…" or "Finish merge…": the resolver of the pending merge.
    void resolveMerge();

private:
    void showChanges();
    void showSelection();
    void showBusy();
    void showStashConflict();
    void showPendingMerge();

    Workspace& model_;
    QWidget* stashConflict_;
    QWidget* pendingMerge_;
    TruncatingLabel* pendingMergeTitle_;
    QPushButton* pendingMergeButton_;
    StatePane* states_;
    QWidget* lists_;
    WorkingFileList* unstaged_;
    WorkingFileList* staged_;
};
