#pragma once

#include <QString>
#include <QWidget>
#include <vector>

#include "git/model/Repository.h"

class QLineEdit;
class QListView;
class QMenu;
class PlainButton;
class RepositoryListFilter;
class RepositoryListModel;
class Workspace;

// The first column of the main window: the title with the add menu, the
// filter field and the list of repositories with their badges. A click makes
// a row's repository active; its context menu takes it off the list. It runs
// no git: it shows the Workspace and calls its list operations.
class RepositoryListPane final : public QWidget {
    Q_OBJECT
public:
    // `search` is the filter text the window kept from an earlier pane.
    RepositoryListPane(Workspace& model, const QString& search, QWidget* parent = nullptr);
    ~RepositoryListPane() override;

    PlainButton* addButton() const { return add_; }
    QMenu* addMenu() const { return addMenu_; }
    QLineEdit* filterField() const { return filterField_; }
    QListView* list() const { return list_; }
    // The repositories shown, top to bottom.
    std::vector<Repository> visibleRepositories() const;

signals:
    void searchChanged(const QString& text);

private:
    void showContextMenu(const QPoint& position);

    Workspace& model_;
    RepositoryListModel* rows_ = nullptr;
    RepositoryListFilter* filter_ = nullptr;
    PlainButton* add_ = nullptr;
    QMenu* addMenu_ = nullptr;
    QLineEdit* filterField_ = nullptr;
    QListView* list_ = nullptr;
};
