#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "git/model/Stash.h"
#include "git/operations/BranchComparison.h"
#include "ui/browser/BranchRules.h"
#include "ui/browser/BrowserTabs.h"

class BranchGroups;
class BrowserTabBar;
class QStackedWidget;
class StashActionBar;
class StashList;
class StatePane;
class TagList;
class Workspace;

// The main window's second column for the active repository: a tab bar over
// the Branches, Stashes and Tags pages, all kept alive so that each keeps its
// scroll position, expansion and selection while another is shown. It runs
// no git: it reads the Workspace and calls its operations. The branch rows'
// comparisons and merges end here: a comparison goes to the window, which
// shows it; a direct merge runs at once, reports its failure in the
// toolbar's alert, and hands a merge it left in progress to the window's
// conflict resolver. Under the Stashes page, while a listed stash is
// selected, a bar applies or pops it. One column exists per active repository.
class RepositoryBrowser final : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        // Reveals and selects a commit in the graph.
        std::function<void(const std::string& commitID)> selectTip;
        // Shows a stash's commit as the selected commit.
        std::function<void(const Git::Stash& stash)> preview;
        // Shows the branch comparison sheet for a request.
        std::function<void(const Git::BranchComparisonRequest& request)> showComparison;
        // Shows the conflict resolver for a merge left in progress.
        std::function<void(const Git::BranchComparison& comparison)> showResolution;
    };

    RepositoryBrowser(Workspace& model, Actions actions, QWidget* parent = nullptr);
    ~RepositoryBrowser() override;

    // The stash count of the Stashes tab's badge: 0 unless the list is loaded.
    static int stashCount(const Workspace& model);
    // Whether the stash and tag actions wait: the toolbar state is not read
    // yet, or an operation or a commit runs.
    static bool repositoryBusy(const Workspace& model);

    BrowserTab tab() const { return tab_; }
    void setTab(BrowserTab tab);

    // The comparison entry of the branch rows: a comparison, or a merge at once.
    void compare(const ComparisonCall& call);

    // The Branches page's groups while the branch list is loaded.
    BranchGroups* branchGroups() const;
    BrowserTabBar* tabBar() const { return tabBar_; }
    StashList* stashList() const { return stashes_; }
    TagList* tagList() const { return tags_; }
    // Shown only while it has a stash to act on.
    StashActionBar* stashActionBar() const { return stashBar_; }
    // The stash commit ID and the tag name selected on their pages.
    const std::optional<std::string>& selectedStash() const;
    const std::optional<std::string>& selectedTag() const;

private:
    void showBranches();
    BranchGroups* makeGroups();
    // Shows the stash action bar for the selected stash while the Stashes
    // page is shown and that stash is listed.
    void showStashBar();

    Workspace& model_;
    Actions actions_;
    BrowserTab tab_ = BrowserTab::branches;
    BrowserTabBar* tabBar_;
    QStackedWidget* pages_;
    StatePane* branchesPage_;
    QPointer<BranchGroups> groups_;
    StashList* stashes_;
    TagList* tags_;
    QWidget* stashBarDivider_;
    StashActionBar* stashBar_;
};
