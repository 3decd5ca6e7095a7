#include "ui/workspace/RepositoryHeader.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "app/Workspace.h"
#include "ui/kit/PlainButton.h"
#include "ui/kit/ShownText.h"
#include "ui/kit/Style.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/Tooltip.h"
#include "ui/kit/TruncatingLabel.h"

namespace {

constexpr int spacing = 6;
constexpr int branchSymbolSize = 14;
// What the toolbar is expected to need; the name block gets half the rest.
constexpr double toolbarAllowance = 380;

const QKeySequence searchShortcut(Qt::CTRL | Qt::Key_F);

// The symbol in the secondary text colour, like the text beside it.
QPixmap secondarySymbol(std::string_view name, const QWidget* widget) {
    const qreal ratio = widget->devicePixelRatioF();
    QPixmap pixmap(QSize(branchSymbolSize, branchSymbolSize) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    Symbols::paint(painter, QRect(0, 0, branchSymbolSize, branchSymbolSize), name,
                   Style::secondaryText(widget->palette()));
    return pixmap;
}

}  // namespace

RepositoryHeader::RepositoryHeader(Workspace& model, Repository repository, QWidget* parent)
    : QWidget(parent), model_(model), repository_(std::move(repository)) {
    setObjectName(QStringLiteral("repositoryHeader"));
    setFixedHeight(bandHeight);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(sideMargin, 4, sideMargin, 4);
    row->setSpacing(spacing);

    nameBlock_ = new QWidget(this);
    nameBlock_->setObjectName(QStringLiteral("nameBlock"));
    const QString shownPath = shownName(repository_.path);
    appTooltip(nameBlock_, shownPath);
    auto* lines = new QVBoxLayout(nameBlock_);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(4);
    lines->addStretch(1);
    auto* name = new TruncatingLabel(shownName(repository_.name()), nameBlock_);
    name->setObjectName(QStringLiteral("repositoryName"));
    name->setFont(Style::titleFont(name->font()));
    lines->addWidget(name);

    branchLine_ = new QWidget(nameBlock_);
    branchLine_->setObjectName(QStringLiteral("branchLine"));
    auto* branchRow = new QHBoxLayout(branchLine_);
    branchRow->setContentsMargins(0, 0, 0, 0);
    branchRow->setSpacing(4);
    auto* symbol = new QLabel(branchLine_);
    symbol->setPixmap(secondarySymbol("arrow.triangle.branch", branchLine_));
    branchRow->addWidget(symbol);
    branch_ = new TruncatingLabel({}, branchLine_);
    branch_->setObjectName(QStringLiteral("branch"));
    branch_->setForegroundRole(QPalette::PlaceholderText);
    branchRow->addWidget(branch_, 1);
    // The block's tooltip tells the path; a branch cut short shows whole over it.
    truncationTooltip(branchLine_, {.fallback = shownPath, .detail = shownPath});
    lines->addWidget(branchLine_);
    lines->addStretch(1);
    row->addWidget(nameBlock_);

    toolbarPlace_ = new QWidget(this);
    toolbarPlace_->setObjectName(QStringLiteral("graphToolbarPlace"));
    auto* toolbarStack = new QVBoxLayout(toolbarPlace_);
    toolbarStack->setContentsMargins(0, 0, 0, 0);
    row->addWidget(toolbarPlace_, 1);

    searchBox_ = new QWidget(this);
    searchBox_->setObjectName(QStringLiteral("searchBox"));
    auto* searchRow = new QHBoxLayout(searchBox_);
    searchRow->setContentsMargins(0, 0, 0, 0);
    searchRow->addStretch(1);
    search_ = new PlainButton({}, Symbols::icon("magnifyingglass"), searchBox_);
    search_->setObjectName(QStringLiteral("searchHistory"));
    search_->setAccessibleName(QStringLiteral("Search history"));
    appTooltip(search_, shortcutTooltip(QStringLiteral("Search history"), searchShortcut));
    searchRow->addWidget(search_);
    row->addWidget(searchBox_);
    connect(search_, &PlainButton::clicked, this, &RepositoryHeader::searchRequested);

    // Ctrl+F does what the button does, wherever the focus is in the window.
    auto* shortcut = new QShortcut(searchShortcut, this);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, &RepositoryHeader::searchRequested);

    connect(&model_, &Workspace::workingChangesChanged, this, &RepositoryHeader::showBranch);
    showBranch();
}

int RepositoryHeader::nameWidth(double rowWidth) {
    return static_cast<int>(
        std::floor(std::min(170.0, std::max(60.0, (rowWidth - toolbarAllowance) / 2))));
}

void RepositoryHeader::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Both blocks follow the band's width alone, never the name or branch, so
    // the toolbar between them keeps its place when either changes.
    const int width = nameWidth(this->width() - 2 * sideMargin);
    nameBlock_->setFixedWidth(width);
    searchBox_->setMinimumWidth(width);
}

// The branch shows only while the working changes are read; before the first
// reading and after a failed one the name stands alone.
void RepositoryHeader::showBranch() {
    const auto& changes = model_.workingChanges();
    branchLine_->setVisible(changes.has_value());
    if (changes) branch_->setText(shownName(changes->branch));
}
