#pragma once

#include <QWidget>
#include <optional>
#include <vector>

#include "git/model/Change.h"

class QLabel;
class QListView;
class QMenu;
class QPushButton;
class RowActions;
class WorkingChangesModel;

// One of the two working-changes lists: a header with the list's name and
// count ("Unstaged · 3" beside "Stage all", or "Staged · 2") over its rows.
// A row shows its diff when clicked and offers, on its hover button and in
// its context menu, to stage the change ("Stage File") or, in the staged
// list, to unstage it ("Unstage"); the menu also asks for the file's
// history. What each action does is the owner's.
class WorkingFileList final : public QWidget {
    Q_OBJECT
public:
    explicit WorkingFileList(bool staged, QWidget* parent = nullptr);

    bool staged() const;
    // "Unstage" in the staged list, "Stage File" in the other.
    QString actionTitle() const;

    // Shows the entries of `changes` that belong here, in place.
    void setChanges(const std::vector<Change>& changes);
    // Highlights the entry equal to `change` in every field.
    void setSelected(const std::optional<Change>& change);
    // While busy, nothing here stages or unstages.
    void setBusy(bool busy);

    QListView* view() const { return view_; }
    WorkingChangesModel& model() const { return *model_; }
    RowActions& rowAction() const { return *rowAction_; }
    // The context menu of the row at `row`, built anew each time.
    QMenu* contextMenu(int row);

signals:
    void preview(const Change& change);
    void toggleStage(const Change& change);
    void showHistory(const Change& change);
    void stageAll();

private:
    void showHeader();

    WorkingChangesModel* model_;
    QLabel* title_;
    QPushButton* stageAll_ = nullptr;
    QListView* view_;
    RowActions* rowAction_;
    bool busy_ = false;
};
