#include "ui/workspace/WorkingFileList.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "ui/kit/FileChangeRow.h"
#include "ui/kit/InteractiveHover.h"
#include "ui/kit/ItemViewTooltips.h"
#include "ui/kit/RowActions.h"
#include "ui/kit/Style.h"
#include "ui/workspace/WorkingChangesModel.h"

namespace {

constexpr int headerHeight = 32;
constexpr int headerPadding = 12;
// Rows stand this far from the list's edges, as in a sidebar.
constexpr int rowInset = 6;

// The changed-file row, narrowed on the hovered row by the room its action
// button takes.
class WorkingFileDelegate final : public QStyledItemDelegate, public ItemTooltipSource {
public:
    WorkingFileDelegate(const RowActions& action, QObject* parent)
        : QStyledItemDelegate(parent), action_(action) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem narrowed(option);
        narrowed.rect = narrow(option.rect, index);
        row_.paint(painter, narrowed, index);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return row_.sizeHint(option, index);
    }

    std::vector<ItemTooltip> itemTooltips(const QAbstractItemView& view, const QModelIndex& index,
                                          const QRect& rect) const override {
        return row_.itemTooltips(view, index, narrow(rect, index));
    }

private:
    QRect narrow(const QRect& rect, const QModelIndex& index) const {
        return rect.adjusted(rowInset, 0, -rowInset - action_.reservedWidth(index), 0);
    }

    const RowActions& action_;
    FileChangeDelegate row_;
};

QFont subheadlineFont(QFont font) {
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 0.92);
    return font;
}

}  // namespace

WorkingFileList::WorkingFileList(bool staged, QWidget* parent)
    : QWidget(parent), model_(new WorkingChangesModel(staged, this)) {
    setObjectName(staged ? QStringLiteral("stagedList") : QStringLiteral("unstagedList"));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    auto* header = new QWidget(this);
    header->setFixedHeight(headerHeight);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(headerPadding, 0, headerPadding, 0);
    title_ = new QLabel(header);
    title_->setObjectName(QStringLiteral("listTitle"));
    title_->setTextFormat(Qt::PlainText);
    title_->setFont(subheadlineFont(title_->font()));
    headerRow->addWidget(title_);
    headerRow->addStretch(1);
    // There is no control that unstages everything.
    if (!staged) {
        stageAll_ = new QPushButton(QStringLiteral("Stage all"), header);
        stageAll_->setObjectName(QStringLiteral("stageAll"));
        stageAll_->setAutoDefault(false);
        stageAll_->setFont(Style::captionFont(stageAll_->font()));
        InteractiveHover::attach(stageAll_);
        connect(stageAll_, &QPushButton::clicked, this, &WorkingFileList::stageAll);
        headerRow->addWidget(stageAll_);
    }
    stack->addWidget(header);

    view_ = new QListView(this);
    view_->setObjectName(QStringLiteral("rows"));
    view_->setModel(model_);
    view_->setFrameShape(QFrame::NoFrame);
    view_->setSelectionMode(QAbstractItemView::NoSelection);
    view_->setUniformItemSizes(true);
    view_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setTextElideMode(Qt::ElideMiddle);
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The inspector's background shows through.
    QPalette palette = view_->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    view_->setPalette(palette);
    view_->viewport()->setAutoFillBackground(false);
    rowAction_ = new RowActions(view_, rowInset);
    auto* toggle = rowAction_->add(new QPushButton(actionTitle()));
    toggle->setObjectName(QStringLiteral("rowAction"));
    toggle->setAutoDefault(false);
    toggle->setFont(Style::captionFont(toggle->font()));
    InteractiveHover::attach(toggle);
    view_->setItemDelegate(new WorkingFileDelegate(*rowAction_, view_));
    ItemViewTooltips::attach(view_);
    ItemViewHover::attach(view_);
    stack->addWidget(view_, 1);

    connect(view_, &QListView::clicked, this, [this](const QModelIndex& index) {
        emit preview(model_->change(index));
    });
    connect(rowAction_, &RowActions::triggered, this, [this](QAbstractButton*, const QModelIndex& index) {
        if (!busy_) emit toggleStage(model_->change(index));
    });
    connect(view_, &QListView::customContextMenuRequested, this, [this](const QPoint& position) {
        const QModelIndex index = view_->indexAt(position);
        if (index.isValid()) contextMenu(index.row())->popup(view_->viewport()->mapToGlobal(position));
    });
    connect(model_, &QAbstractItemModel::rowsInserted, this, &WorkingFileList::showHeader);
    connect(model_, &QAbstractItemModel::rowsRemoved, this, &WorkingFileList::showHeader);
    connect(model_, &QAbstractItemModel::modelReset, this, &WorkingFileList::showHeader);
    showHeader();
}

bool WorkingFileList::staged() const {
    return model_->staged();
}

QString WorkingFileList::actionTitle() const {
    return staged() ? QStringLiteral("Unstage") : QStringLiteral("Stage File");
}

void WorkingFileList::setChanges(const std::vector<Change>& changes) {
    model_->update(changes);
}

void WorkingFileList::setSelected(const std::optional<Change>& change) {
    model_->setSelected(change);
}

void WorkingFileList::setBusy(bool busy) {
    busy_ = busy;
    rowAction_->button()->setEnabled(!busy);
    showHeader();
}

QMenu* WorkingFileList::contextMenu(int row) {
    const Change change = model_->rows().at(static_cast<std::size_t>(row));
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    connect(menu->addAction(QStringLiteral("Show File History…")), &QAction::triggered, this,
            [this, change] { emit showHistory(change); });
    QAction* toggle = menu->addAction(actionTitle());
    toggle->setEnabled(!busy_);
    connect(toggle, &QAction::triggered, this, [this, change] { emit toggleStage(change); });
    return menu;
}

void WorkingFileList::showHeader() {
    const int count = model_->rowCount();
    title_->setText((staged() ? QStringLiteral("Staged") : QStringLiteral("Unstaged")) +
                    QStringLiteral(" · ") + QString::number(count));
    if (stageAll_) stageAll_->setEnabled(count > 0 && !busy_);
}
