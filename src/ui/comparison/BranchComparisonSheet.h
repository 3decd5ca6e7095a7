#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <string>

#include "app/Background.h"
#include "git/operations/BranchComparison.h"
#include "ui/kit/Sheet.h"

class CommitFilesModel;
class ElidingButton;
class QLabel;
class QListView;
class QPushButton;
class QStackedWidget;
class QStringListModel;
class QVBoxLayout;
class StatePane;
class WrappedText;

// The read-only git calls of the comparison sheet, each made on a worker
// thread. Tests replace one to hold it.
struct BranchComparisonOperations {
    std::function<Git::BranchComparison(const Git::BranchComparisonRequest&)> compareBranches =
        Git::compareBranches;
    std::function<bool(const Git::BranchComparison&)> isPendingMerge = Git::isPendingMerge;
    std::function<std::string(const Git::BranchComparison&, const Git::CommitDetails::File&)>
        comparisonPatch = Git::comparisonPatch;
};

// "Compare branches": what merging an incoming branch into a destination
// would bring (the incoming commits, the changed files with their patches,
// the paths predicted to conflict), and the merge itself. The comparison is
// read when the sheet opens and on "Reload comparison".
//
// The sheet changes the repository only through the merge it is given.
// While that runs the page is disabled and the sheet cannot be dismissed.
// When the merge stops with conflicts, or this very merge is already under
// way when the comparison loads, the sheet closes and hands the comparison
// to `resolve`, which shows the conflict resolver in its place. Once closed
// it applies nothing more: a reading that ends later is dropped.
//
//   auto* sheet = new BranchComparisonSheet(request, {.merge = ..., .resolve = ...}, window);
//   sheet->setAttribute(Qt::WA_DeleteOnClose);
//   sheet->open();
class BranchComparisonSheet final : public Sheet {
    Q_OBJECT
public:
    using Operations = BranchComparisonOperations;

    struct Actions {
        // Merges the compared branches and reports, on the main thread,
        // whether the merge stopped with conflicts and is under way.
        std::function<void(const Git::BranchComparison&, std::function<void(Result<bool>)>)> merge;
        // The merge of the comparison is under way: the resolver takes the
        // sheet's place (the sheet closes right after the call).
        std::function<void(const Git::BranchComparison&)> resolve;
    };

    BranchComparisonSheet(Git::BranchComparisonRequest request, Actions actions, QWidget* parent,
                          Operations operations = {});
    ~BranchComparisonSheet() override;

    // The merge button's title for a loaded comparison, or none loaded.
    static QString mergeTitle(const Git::BranchComparisonRequest& request,
                              const std::optional<Git::BranchComparison>& comparison);

    const Git::BranchComparisonRequest& request() const { return request_; }
    const std::optional<Git::BranchComparison>& comparison() const { return comparison_; }
    const std::optional<std::string>& selectedPath() const { return selectedPath_; }
    const std::optional<std::string>& patch() const { return patch_; }
    const std::optional<QString>& error() const { return error_; }
    const std::optional<QString>& patchError() const { return patchError_; }
    bool merging() const { return merging_; }
    QListView* incomingList() const { return incomingList_; }
    QListView* fileList() const { return fileList_; }

    // "Reload comparison".
    void reload();
    // A click on a changed file's row, and "Back to comparison".
    void selectFile(const std::optional<std::string>& path);
    // The merge button.
    void merge();

    void done(int result) override;

private:
    QWidget* makeHeader();
    QWidget* makeComparisonPage();
    QWidget* makeListsPage();
    QWidget* makeFilePage();
    QWidget* makeButtonRow();
    void load();
    void showLoaded(Git::BranchComparison comparison, bool pending);
    void loadPatch();
    void shareListHeights();
    void handOff(const Git::BranchComparison& comparison);
    void render();

    Git::BranchComparisonRequest request_;
    Actions actions_;
    Operations operations_;

    std::optional<Git::BranchComparison> comparison_;
    std::optional<std::string> selectedPath_;
    std::optional<std::string> patch_;
    std::optional<QString> error_;
    std::optional<QString> patchError_;
    bool merging_ = false;
    bool closed_ = false;
    Background::Loader comparisonLoader_;
    Background::Loader patchLoader_;

    QWidget* content_ = nullptr;
    StatePane* mainArea_ = nullptr;
    QWidget* comparisonPage_ = nullptr;
    WrappedText* summary_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QWidget* listsPage_ = nullptr;
    QVBoxLayout* listsLayout_ = nullptr;
    QWidget* filePage_ = nullptr;
    QLabel* incomingHeading_ = nullptr;
    QStringListModel* incomingModel_ = nullptr;  // the subjects as they show
    QListView* incomingList_ = nullptr;
    QLabel* filesHeading_ = nullptr;
    CommitFilesModel* filesModel_ = nullptr;
    QListView* fileList_ = nullptr;
    WrappedText* pathLabel_ = nullptr;
    StatePane* patchPane_ = nullptr;
    WrappedText* errorArea_ = nullptr;
    ElidingButton* mergeButton_ = nullptr;
};
