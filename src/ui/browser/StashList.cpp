#include "ui/browser/StashList.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>

#include "app/Workspace.h"
#include "ui/browser/RepositoryBrowser.h"
#include "ui/kit/Alert.h"
#include "ui/kit/InteractiveHover.h"
#include "ui/kit/RowActions.h"
#include "ui/kit/ShownText.h"
#include "ui/kit/Tooltip.h"

// ----- model

StashListModel::StashListModel(QObject* parent)
    : SelectableRows([](const Git::Stash& stash) { return std::string_view(stash.id()); },
                     parent) {}

QString StashListModel::caption(const Git::Stash& stash) {
    const QString date = QString::fromStdString(stash.date);
    return stash.branch ? shownName(*stash.branch) + QStringLiteral(" · ") + date : date;
}

QVariant StashListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Git::Stash& stash = at(index);
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole: return shownMessage(stash.message);
        case BrowserListRoles::CaptionRole: return caption(stash);
        // A long branch name gives way to the date.
        case BrowserListRoles::CaptionKeptEndRole:
            return stash.branch ? QStringLiteral(" · ") + QString::fromStdString(stash.date) : QString();
        case BrowserListRoles::SelectedRole: return isSelected(stash);
        default: return {};
    }
}

// ----- page

StashList::StashList(Workspace& model, std::function<void(const Git::Stash&)> preview,
                     QWidget* parent)
    : BrowserListPage("stashesPage", new StashListModel, QStringLiteral("No stashes"), parent),
      workspace_(model), preview_(std::move(preview)),
      model_(static_cast<StashListModel*>(view()->model())) {
    model_->setParent(this);
    const QString popLabel = QStringLiteral("Pop stash");
    const QString deleteLabel = QStringLiteral("Delete stash");
    QAbstractButton* pop =
        addRowButton(popLabel, popLabel, "tray.and.arrow.up", QSize(26, 26), "popStash");
    QAbstractButton* remove =
        addRowButton(deleteLabel, deleteLabel, "trash", QSize(26, 26), "deleteStash");
    rowActions().setPrepare([this, pop, remove](const QModelIndex&) {
        const bool busy = RepositoryBrowser::repositoryBusy(workspace_);
        pop->setEnabled(!busy);
        remove->setEnabled(!busy);
    });
    connect(&rowActions(), &RowActions::triggered, this,
            [this, pop](QAbstractButton* button, const QModelIndex& index) {
                const Git::Stash stash = model_->stash(index);
                if (button == pop)
                    workspace_.runToolbar(Git::RestoreStash{.stash = stash, .pop = true});
                else
                    confirmDelete(stash);
            });
    connect(view(), &QListView::clicked, this, &StashList::choose);

    connect(&workspace_, &Workspace::referencesChanged, this,
            [this] { setReading(workspace_.stashes()); });
    for (const auto signal : {&Workspace::busyChanged, &Workspace::toolbarStateChanged})
        connect(&workspace_, signal, &rowActions(), &RowActions::sync);
    setReading(workspace_.stashes());
}

StashList::~StashList() {
    // Closed while this page still stands: an alert going unanswered answers Cancel to it.
    delete deleteAlert_.data();
}

void StashList::setReading(const std::optional<Result<std::vector<Git::Stash>>>& reading) {
    showList(*model_, reading, QStringLiteral("Reading stashes…"));
    emit selectionChanged();
}

void StashList::choose(const QModelIndex& index) {
    if (!index.isValid()) return;
    const Git::Stash stash = model_->stash(index);
    model_->setSelection(stash.id());
    emit selectionChanged();
    if (preview_) preview_(stash);
}

void StashList::confirmDelete(const Git::Stash& stash) {
    if (deleteAlert_) return;
    deleteAlert_ = Alert::present(
        this,
        {.message = QStringLiteral("Delete this stash?"),
         .detail = QString::fromStdString(stash.selector) + QStringLiteral(" · ") +
                   shownMessage(stash.message) +
                   QStringLiteral("\nThe saved changes will be discarded."),
         .buttons = {QStringLiteral("Delete"), QStringLiteral("Cancel")},
         .destructive = true},
        Qt::WindowModal, [this, self = QPointer(this), stash](int button) {
            if (self && button == 0) workspace_.runToolbar(Git::DeleteStash{.stash = stash});
        });
}

// ----- action bar

StashActionBar::StashActionBar(Workspace& model, QWidget* parent)
    : QWidget(parent), workspace_(model) {
    setObjectName(QStringLiteral("stashActionBar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 8, 8, 8);
    row->addStretch();
    const auto button = [&](const QString& title, const char* name, const QString& tooltip,
                            bool pop) {
        auto* button = new QPushButton(title, this);
        button->setObjectName(QString::fromLatin1(name));
        button->setAutoDefault(false);
        InteractiveHover::attach(button);
        appTooltip(button, tooltip);
        connect(button, &QPushButton::clicked, this, [this, pop] { restore(pop); });
        row->addWidget(button);
        return button;
    };
    apply_ = button(QStringLiteral("Apply"), "applyStash",
                    QStringLiteral("Apply the selected stash and keep it in the list"), false);
    pop_ = button(QStringLiteral("Pop"), "popSelectedStash",
                  QStringLiteral("Apply the selected stash and remove it on success"), true);
    row->addStretch();

    const auto sync = [this] { setEnabled(!RepositoryBrowser::repositoryBusy(workspace_)); };
    for (const auto signal : {&Workspace::busyChanged, &Workspace::toolbarStateChanged})
        connect(&workspace_, signal, this, sync);
    sync();
}

void StashActionBar::setStash(std::optional<Git::Stash> stash) {
    stash_ = std::move(stash);
}

void StashActionBar::restore(bool pop) {
    if (stash_) workspace_.runToolbar(Git::RestoreStash{.stash = *stash_, .pop = pop});
}
