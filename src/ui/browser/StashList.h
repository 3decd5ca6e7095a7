#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "git/model/Stash.h"
#include "ui/browser/BrowserListPage.h"
#include "ui/browser/SelectableRows.h"

class QPushButton;
class Workspace;

// The stashes in the order git lists them, each row identified by its stash
// commit, so a row keeps its place and state across readings even when its
// "stash@{n}" number changes. The selection is a stash commit ID.
class StashListModel final : public SelectableRows<Git::Stash> {
    Q_OBJECT
public:
    explicit StashListModel(QObject* parent = nullptr);

    const Git::Stash& stash(const QModelIndex& index) const { return at(index); }

    // Display: the message; the rows' caption and selection (BrowserListRoles).
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // The line under the message: the branch and the date joined by " · ",
    // or the date alone for a stash made on no branch.
    static QString caption(const Git::Stash& stash);
};

// The Stashes page: a row per stash. A click selects the stash and shows its
// commit in the inspector; the hover buttons pop the stash at once or delete
// it after a confirmation. Every action goes to Workspace::runToolbar, and
// the buttons are disabled while that would refuse.
class StashList final : public BrowserListPage {
    Q_OBJECT
public:
    StashList(Workspace& model, std::function<void(const Git::Stash&)> preview,
              QWidget* parent = nullptr);
    ~StashList() override;

    StashListModel& model() const { return *model_; }
    // The selected stash while it is listed: what the action bar acts on.
    const Git::Stash* selected() const { return model_->selected(); }

    // Shows a reading of the stash list; the Workspace's, as it changes.
    void setReading(const std::optional<Result<std::vector<Git::Stash>>>& reading);
    // A click on a row.
    void choose(const QModelIndex& index);
    // Asks whether to delete `stash`, and deletes it on "Delete".
    void confirmDelete(const Git::Stash& stash);
    QMessageBox* deleteAlert() const { return deleteAlert_; }

signals:
    // The selection, or whether the selected stash is listed, may have changed.
    void selectionChanged();

private:
    Workspace& workspace_;
    std::function<void(const Git::Stash&)> preview_;
    StashListModel* model_;
    QPointer<QMessageBox> deleteAlert_;
};

// Under the Stashes page while a listed stash is selected: "Apply" keeps the
// stash, "Pop" removes it once applied. Disabled while the repository is busy.
class StashActionBar final : public QWidget {
    Q_OBJECT
public:
    explicit StashActionBar(Workspace& model, QWidget* parent = nullptr);

    // The stash the buttons act on.
    void setStash(std::optional<Git::Stash> stash);
    QPushButton* applyButton() const { return apply_; }
    QPushButton* popButton() const { return pop_; }

private:
    void restore(bool pop);

    Workspace& workspace_;
    std::optional<Git::Stash> stash_;
    QPushButton* apply_;
    QPushButton* pop_;
};
