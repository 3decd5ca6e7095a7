#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "git/model/Stash.h"
#include "ui/history/CreateBranchSheet.h"
#include "ui/history/FirstPushSheet.h"
#include "ui/history/StashChoices.h"

class ErrorAlert;
class PlainButton;
class QMenu;
class QProgressBar;
class Workspace;

// The row of actions above the commit graph: Undo, Redo, Pull with a menu
// that fetches all remotes, Push, Branch, Stash and Pop. It runs no git: each
// action becomes one toolbar action for the Workspace, which runs it against
// the state the user saw and reads the repository again. The toolbar enables
// its buttons from the Workspace's published state, asks for what an action
// needs (a branch name, a stash, a push destination), and shows every
// failure the Workspace publishes in the alert "Git operation failed".
//
// The window makes one toolbar per active repository, so everything the
// toolbar keeps starts afresh with another repository.
class GraphToolbar final : public QWidget {
    Q_OBJECT
public:
    static constexpr int iconHeight = 20;
    static constexpr int labelHeight = 14;
    static constexpr int labelSpacing = 3;
    static constexpr int barHeight = 48;

    using Destination = FirstPushFields::Destination;

    explicit GraphToolbar(Workspace& model, QWidget* parent = nullptr);
    ~GraphToolbar() override;

    enum class Tool { undo, redo, pull, push, branch, stash, pop };
    PlainButton* button(Tool tool) const;
    PlainButton* fetchButton() const { return fetch_; }
    QMenu* fetchMenu() const { return fetchMenu_; }
    // "»" at the end of a bar too narrow for the whole row: its menu offers
    // the actions that did not fit, each enabled as its button is.
    PlainButton* moreButton() const { return more_; }
    QMenu* moreMenu() const { return moreMenu_; }
    // Shown while a toolbar action runs.
    QProgressBar* progress() const { return progress_; }

    const FirstPushFields& firstPushFields() const { return fields_; }
    // The presentations while they are shown.
    CreateBranchSheet* createBranchSheet() const { return namingBranch_; }
    FirstPushSheet* firstPushSheet() const { return choosingRemote_; }
    StashChoices* stashChoices() const { return choosingStash_; }

    // The whole row; the bar takes less by offering the rest under "»".
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    PlainButton* tool(Tool tool, const char* title, const char* symbol, const QString& help);
    QWidget* makeFetchMenu();
    void makeMoreMenu();
    // Shows as much of the row as the bar's width takes, the rest in the "»" menu.
    void fit();
    void fillMoreMenu();
    void syncMoreActions();
    // Where a presentation of `tool` points: the button, or "»" while it stands for it.
    QWidget* anchor(Tool tool) const;
    // Reads the Workspace again: which buttons work, and the tooltips and
    // presentations that follow its state.
    void evaluate();
    void placeProgress();

    std::vector<std::string> remotes() const;
    std::vector<Git::Stash> stashes() const;

    void redo();
    void push();
    void pop();
    void nameBranch();

    Workspace& model_;
    QWidget* row_ = nullptr;
    std::vector<PlainButton*> tools_;
    PlainButton* fetch_ = nullptr;
    QMenu* fetchMenu_ = nullptr;
    // The row's elements in order: buttons, the fetch menu's holder, separators.
    std::vector<QWidget*> elements_;
    PlainButton* more_ = nullptr;
    QMenu* moreMenu_ = nullptr;
    // The offered actions and the element each one follows.
    std::vector<std::pair<QAction*, QWidget*>> moreActions_;
    QProgressBar* progress_ = nullptr;
    std::unique_ptr<ErrorAlert> alert_;

    FirstPushFields fields_;
    QPointer<CreateBranchSheet> namingBranch_;
    QPointer<FirstPushSheet> choosingRemote_;
    QPointer<StashChoices> choosingStash_;
};
