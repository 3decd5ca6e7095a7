#include "ui/browser/BranchGroups.h"

#include <QMenu>
#include <QVBoxLayout>

#include "git/model/References.h"
#include "ui/browser/BranchRowDelegate.h"
#include "ui/browser/BranchTreeModel.h"
#include "ui/browser/BranchTreeView.h"
#include "ui/kit/InteractiveHover.h"
#include "ui/kit/ItemViewTooltips.h"

using Kind = BranchTreeModel::Kind;

BranchGroups::BranchGroups(std::string repositoryPath, Actions actions, QWidget* parent)
    : QWidget(parent),
      repositoryPath_(std::move(repositoryPath)),
      actions_(std::move(actions)),
      model_(new BranchTreeModel(this)) {
    setObjectName(QStringLiteral("branchGroups"));
    model_->setRepositoryPath(repositoryPath_);
    view_ = new BranchTreeView(model_);
    view_->setObjectName(QStringLiteral("branchTree"));
    view_->setItemDelegate(new BranchRowDelegate(view_));
    ItemViewTooltips::attach(view_);
    ItemViewHover::attach(view_);
    // The rows stand 8 points in from every edge: the delegate takes the
    // sides (so the scroll bar stays at the edge), the layout top and bottom.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->addWidget(view_);

    connect(view_, &QAbstractItemView::clicked, this, &BranchGroups::click);
    connect(view_, &QAbstractItemView::doubleClicked, this, &BranchGroups::doubleClick);
    connect(view_, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        if (QMenu* menu = contextMenu(view_->indexAt(position)))
            menu->popup(view_->viewport()->mapToGlobal(position));
    });
    view_->setDropHandler(
        [this](const QModelIndex& index, const std::vector<BranchDragItem>& items) {
            return drop(index, items);
        });
}

BranchGroups::~BranchGroups() = default;

void BranchGroups::setBranches(RepositoryBranches branches) {
    model_->setBranches(std::move(branches));
}

const std::optional<std::string>& BranchGroups::selection() const {
    return model_->selection();
}

void BranchGroups::select(const BranchRow& row) {
    model_->setSelection(row.reference());
    actions_.selectTip(row.branch.tip);
}

void BranchGroups::click(const QModelIndex& index) {
    switch (model_->kind(index)) {
    case Kind::header:
    case Kind::folder:
        view_->toggle(index);
        break;
    case Kind::branch:
        select(*model_->row(index));
        break;
    case Kind::empty:
        break;
    }
}

// The second click of a double click: a header or folder takes it as a
// click; a branch row is selected again and, unless it is the current
// branch, switched to.
void BranchGroups::doubleClick(const QModelIndex& index) {
    if (model_->kind(index) != Kind::branch) return click(index);
    const BranchRow row = *model_->row(index);
    select(row);
    if (!row.branch.isCurrent) actions_.switchBranch(row.branch.name, row.remote);
}

bool BranchGroups::drop(const QModelIndex& index, const std::vector<BranchDragItem>& items) {
    const auto row = model_->row(index);
    if (!row) return false;
    const auto call = BranchRules::drop(*row, items, repositoryPath_, model_->branches());
    if (!call) return false;
    actions_.compare(*call);
    return true;
}

QMenu* BranchGroups::contextMenu(const QModelIndex& index) {
    const auto row = model_->row(index);
    if (!row) return nullptr;
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("branchMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const auto fill = [this, row = *row](QMenu& into, const std::vector<BranchMenuItem>& items,
                                         const auto& fillInner) -> void {
        for (const BranchMenuItem& item : items) {
            switch (item.action) {
            case BranchMenuItem::Action::divider:
                into.addSeparator();
                continue;
            case BranchMenuItem::Action::submenu:
                fillInner(*into.addMenu(item.title), item.items, fillInner);
                continue;
            case BranchMenuItem::Action::compare:
                into.addAction(item.title, this,
                               [this, call = *item.call] { actions_.compare(call); });
                continue;
            case BranchMenuItem::Action::rename:
                into.addAction(item.title, this,
                               [this, name = row.branch.name] { requestRename(name); });
                continue;
            case BranchMenuItem::Action::remove: {
                QAction* action =
                    into.addAction(item.title, this, [this, row] { requestDelete(row); });
                action->setEnabled(item.enabled);
                continue;
            }
            }
        }
    };
    fill(*menu, BranchRules::menu(*row, model_->selection(), model_->branches()), fill);
    return menu;
}

void BranchGroups::requestDelete(const BranchRow& row) {
    const Git::BranchDeletion deletion{
        .repository = Repository{repositoryPath_},
        .name = row.branch.name,
        .remote = row.remote,
        .tip = row.branch.tip,
    };
    const auto perform = [this, deletion](bool allowUnmerged, OperationCompletion done) {
        actions_.deleteBranch(
            deletion, allowUnmerged,
            [groups = QPointer(this), id = deletion.id(), done](Result<std::monostate> result) {
                // The deleted branch's row no longer stands selected.
                if (groups && result.hasValue() && groups->selection() == id)
                    groups->model_->setSelection(std::nullopt);
                done(result);
            });
    };
    deleteSheet_ = new BranchDeleteSheet(deletion, perform, this);
    deleteSheet_->setAttribute(Qt::WA_DeleteOnClose);
    deleteSheet_->open();
}

void BranchGroups::requestRename(const std::string& name) {
    const auto perform = [this, name](const std::string& to, OperationCompletion done) {
        actions_.renameBranch(
            name, to,
            [groups = QPointer(this), name, to, done](Result<std::monostate> result) {
                // The renamed branch's row stays selected under its new name.
                if (groups && result.hasValue() &&
                    groups->selection() == Git::References::localBranch(name))
                    groups->model_->setSelection(Git::References::localBranch(to));
                done(result);
            });
    };
    renameSheet_ = new BranchRenameSheet(name, perform, this);
    renameSheet_->setAttribute(Qt::WA_DeleteOnClose);
    renameSheet_->open();
}
