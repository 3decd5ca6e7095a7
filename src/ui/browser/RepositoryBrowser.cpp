#include "ui/browser/RepositoryBrowser.h"

#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/Workspace.h"
#include "ui/browser/BranchGroups.h"
#include "ui/browser/BranchTreeModel.h"
#include "ui/browser/StashList.h"
#include "ui/browser/TagList.h"
#include "ui/kit/Divider.h"
#include "ui/kit/ShownText.h"
#include "ui/kit/StatePane.h"

RepositoryBrowser::RepositoryBrowser(Workspace& model, Actions actions, QWidget* parent)
    : QWidget(parent), model_(model), actions_(std::move(actions)) {
    setObjectName(QStringLiteral("repositoryBrowser"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    tabBar_ = new BrowserTabBar;
    layout->addWidget(tabBar_);
    layout->addWidget(new Divider(Qt::Horizontal));

    // A stack shows one page and keeps the others as they were left; a
    // hidden page takes no clicks or hover.
    pages_ = new QStackedWidget;
    branchesPage_ = new StatePane;
    branchesPage_->setObjectName(QStringLiteral("branchesPage"));
    pages_->addWidget(branchesPage_);
    stashes_ = new StashList(model_, actions_.preview);
    pages_->addWidget(stashes_);
    tags_ = new TagList(model_, actions_.selectTip);
    pages_->addWidget(tags_);
    layout->addWidget(pages_, 1);
    stashBarDivider_ = new Divider(Qt::Horizontal);
    layout->addWidget(stashBarDivider_);
    stashBar_ = new StashActionBar(model_);
    layout->addWidget(stashBar_);

    connect(tabBar_, &BrowserTabBar::chosen, this, &RepositoryBrowser::setTab);
    connect(stashes_, &StashList::selectionChanged, this, &RepositoryBrowser::showStashBar);
    connect(&model_, &Workspace::branchesChanged, this, &RepositoryBrowser::showBranches);
    connect(&model_, &Workspace::referencesChanged, this,
            [this] { tabBar_->setStashCount(stashCount(model_)); });
    setTab(BrowserTab::branches);
    tabBar_->setStashCount(stashCount(model_));
    showBranches();
}

RepositoryBrowser::~RepositoryBrowser() = default;

int RepositoryBrowser::stashCount(const Workspace& model) {
    const auto& stashes = model.stashes();
    if (!stashes || !stashes->hasValue()) return 0;
    return static_cast<int>(stashes->value().size());
}

bool RepositoryBrowser::repositoryBusy(const Workspace& model) {
    return !model.toolbarState() || model.busy();
}

BranchGroups* RepositoryBrowser::branchGroups() const {
    return groups_;
}

const std::optional<std::string>& RepositoryBrowser::selectedStash() const {
    return stashes_->model().selection();
}

const std::optional<std::string>& RepositoryBrowser::selectedTag() const {
    return tags_->model().selection();
}

void RepositoryBrowser::setTab(BrowserTab tab) {
    tab_ = tab;
    tabBar_->setCurrent(tab);
    pages_->setCurrentIndex(static_cast<int>(tab));
    tags_->setCurrent(tab == BrowserTab::tags);
    showStashBar();
}

void RepositoryBrowser::showStashBar() {
    // The page keeps its last rows through a failed reading; the bar does not.
    const bool loaded = model_.stashes() && model_.stashes()->hasValue();
    const Git::Stash* stash =
        tab_ == BrowserTab::stashes && loaded ? stashes_->selected() : nullptr;
    stashBar_->setStash(stash ? std::optional(*stash) : std::nullopt);
    stashBarDivider_->setVisible(stash != nullptr);
    stashBar_->setVisible(stash != nullptr);
}

void RepositoryBrowser::showBranches() {
    const auto& branches = model_.branches();
    if (!branches) {
        branchesPage_->showReading(QStringLiteral("Reading branches…"));
        return;
    }
    if (!branches->hasValue()) {
        branchesPage_->showMessage(shownMessage(branches->error()));
        return;
    }
    // The groups live while the list stays loaded; a reading shown in
    // between starts them afresh.
    if (branchesPage_->state() != StatePane::State::content || !groups_) groups_ = makeGroups();
    groups_->setBranches(branches->value());
    branchesPage_->showContent(groups_);
}

BranchGroups* RepositoryBrowser::makeGroups() {
    const auto& repository = model_.activeRepository();
    BranchGroups::Actions actions{
        .selectTip = actions_.selectTip,
        .switchBranch =
            [this](const std::string& name, const std::optional<std::string>& remote) {
                model_.switchBranch(name, remote);
            },
        .renameBranch =
            [this](const std::string& from, const std::string& to, OperationCompletion done) {
                model_.renameBranch(from, to, std::move(done));
            },
        .deleteBranch =
            [this](const Git::BranchDeletion& deletion, bool allowUnmerged,
                   OperationCompletion done) {
                model_.deleteBranch(deletion, allowUnmerged, std::move(done));
            },
        .compare = [this](const ComparisonCall& call) { compare(call); },
    };
    return new BranchGroups(repository ? repository->path : std::string(), std::move(actions));
}

void RepositoryBrowser::compare(const ComparisonCall& call) {
    const auto& repository = model_.activeRepository();
    if (!repository) return;
    std::optional<std::string> originalBranch;
    if (groups_) originalBranch = BranchRules::destination(groups_->model().branches());
    const Git::BranchComparisonRequest request{
        .repository = *repository,
        .source = call.source,
        .sourceRef = call.sourceRef,
        .destination = call.destination,
        .direct = call.direct,
        .originalBranch = originalBranch,
    };
    if (!call.direct) return actions_.showComparison(request);

    // The merge outlives this column when another repository is chosen
    // meanwhile: its outcome is shown only while its repository is active.
    Workspace* model = &model_;
    model_.directMerge(request, [model, request, show = actions_.showResolution](
                                    Result<std::optional<Git::BranchComparison>> result) {
        if (!result.hasValue()) return model->setToolbarError(result.error());
        if (result.value() && model->activeRepository() == request.repository)
            show(*result.value());
    });
}
