#pragma once

#include <QWidget>

#include "git/model/Repository.h"

class PlainButton;
class TruncatingLabel;
class Workspace;

// The band above the history column: the active repository's name and, once
// its working changes are read, its branch; the place of the graph toolbar;
// and the history search button (also Ctrl+F). The name block is a width N
// that follows the band's width and the search box at least N, so the
// toolbar stands between two blocks of the same width whatever the names.
class RepositoryHeader final : public QWidget {
    Q_OBJECT
public:
    static constexpr int bandHeight = 60;
    static constexpr int sideMargin = 12;

    RepositoryHeader(Workspace& model, Repository repository, QWidget* parent = nullptr);

    // The width N of the name block for the width `rowWidth` the row
    // receives: half of what a 380-point toolbar leaves, between 60 and 170.
    static int nameWidth(double rowWidth);

    const Repository& repository() const { return repository_; }
    // Where the graph toolbar goes; empty until it is built.
    QWidget* toolbarPlace() const { return toolbarPlace_; }
    PlainButton* searchButton() const { return search_; }

signals:
    // The search button or Ctrl+F: a new search over the whole history.
    void searchRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showBranch();

    Workspace& model_;
    Repository repository_;
    QWidget* nameBlock_ = nullptr;
    QWidget* branchLine_ = nullptr;
    TruncatingLabel* branch_ = nullptr;
    QWidget* toolbarPlace_ = nullptr;
    QWidget* searchBox_ = nullptr;
    PlainButton* search_ = nullptr;
};
