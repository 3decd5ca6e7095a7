#include "ui/workspace/RepositoryListPane.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QVBoxLayout>

#include "app/Workspace.h"
#include "ui/kit/InteractiveHover.h"
#include "ui/kit/ItemViewTooltips.h"
#include "ui/kit/PlainButton.h"
#include "ui/kit/Style.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/Tooltip.h"
#include "ui/workspace/RepositoryListModel.h"
#include "ui/workspace/RepositoryRowDelegate.h"

RepositoryListPane::RepositoryListPane(Workspace& model, const QString& search, QWidget* parent)
    : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("repositories"));
    rows_ = new RepositoryListModel(model_, this);
    filter_ = new RepositoryListFilter(*rows_, this);
    filter_->setSearch(search);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 14, 0, 0);
    column->setSpacing(10);

    auto* title = new QHBoxLayout;
    title->setContentsMargins(12, 0, 12, 0);
    auto* heading = new QLabel(QStringLiteral("Repositories"), this);
    heading->setObjectName(QStringLiteral("title"));
    heading->setTextFormat(Qt::PlainText);
    heading->setFont(Style::headlineFont(heading->font()));
    title->addWidget(heading);
    title->addStretch(1);

    addMenu_ = new QMenu(this);
    addMenu_->setObjectName(QStringLiteral("addMenu"));
    connect(addMenu_->addAction(QStringLiteral("Open Existing Repository…")), &QAction::triggered,
            &model_, &Workspace::openRepository);
    connect(addMenu_->addAction(QStringLiteral("Create Repository…")), &QAction::triggered,
            &model_, &Workspace::createRepository);
    // The window presents the clone sheet while the model asks for it.
    connect(addMenu_->addAction(QStringLiteral("Clone Repository…")), &QAction::triggered,
            &model_, [this] { model_.setShowCloneSheet(true); });
    add_ = new PlainButton({}, Symbols::icon("plus"), this);
    add_->setObjectName(QStringLiteral("addRepository"));
    add_->setFixedSize(24, 20);
    add_->setAccessibleName(QStringLiteral("Add repository"));
    appTooltip(add_, QStringLiteral("Open, create or clone a repository"));
    connect(add_, &QAbstractButton::clicked, this,
            [this] { addMenu_->popup(add_->mapToGlobal(QPoint(0, add_->height()))); });
    title->addWidget(add_);
    column->addLayout(title);

    filterField_ = new QLineEdit(search, this);
    filterField_->setObjectName(QStringLiteral("filter"));
    filterField_->setPlaceholderText(QStringLiteral("Find a repository"));
    auto* filterRow = new QHBoxLayout;
    filterRow->setContentsMargins(12, 0, 12, 0);
    filterRow->addWidget(filterField_);
    column->addLayout(filterRow);
    connect(filterField_, &QLineEdit::textChanged, this, [this](const QString& text) {
        filter_->setSearch(text);
        emit searchChanged(text);
    });

    list_ = new QListView(this);
    list_->setObjectName(QStringLiteral("repositoryList"));
    list_->setModel(filter_);
    list_->setItemDelegate(new RepositoryRowDelegate(list_));
    list_->setUniformItemSizes(true);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setMouseTracking(true);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    list_->viewport()->setAutoFillBackground(false);
    ItemViewTooltips::attach(list_);
    ItemViewHover::attach(list_);
    column->addWidget(list_, 1);

    // Selecting the active row again reads it again.
    connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) {
        model_.select(rows_->repository(filter_->mapToSource(index).row()));
    });
    connect(list_, &QListView::customContextMenuRequested, this,
            &RepositoryListPane::showContextMenu);
}

RepositoryListPane::~RepositoryListPane() = default;

std::vector<Repository> RepositoryListPane::visibleRepositories() const {
    return filter_->visibleRepositories();
}

void RepositoryListPane::showContextMenu(const QPoint& position) {
    const QModelIndex index = list_->indexAt(position);
    if (!index.isValid()) return;
    const Repository repository = rows_->repository(filter_->mapToSource(index).row());
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("repositoryMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    connect(menu->addAction(QStringLiteral("Remove from List")), &QAction::triggered, this,
            [this, repository] { model_.remove(repository); });
    menu->popup(list_->viewport()->mapToGlobal(position));
}
