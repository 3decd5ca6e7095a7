#include "ui/history/GraphToolbar.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QProgressBar>
#include <QVBoxLayout>
#include <algorithm>

#include "app/Workspace.h"
#include "ui/history/CreateBranchSheet.h"
#include "ui/history/StashChoices.h"
#include "ui/kit/Divider.h"
#include "ui/kit/ErrorAlert.h"
#include "ui/kit/PlainButton.h"
#include "ui/kit/Style.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/Tooltip.h"

namespace {

constexpr int toolSize = 40;
constexpr int symbolSize = 16;
constexpr int rowSpacing = 3;
constexpr int rowPaddingX = 8;
constexpr int rowPaddingY = 4;
constexpr int separatorHeight = 26;
constexpr int fetchWidth = 18;
constexpr int fetchSymbolSize = 10;
constexpr int progressHeight = 4;
constexpr int moreWidth = 24;
constexpr double moreFontScale = 1.4;

const QString popOne = QStringLiteral("Pop the stash");
const QString popChoice = QStringLiteral("Choose a stash to pop");

QWidget* separator() {
    auto* line = new Divider(Qt::Vertical);
    line->setFixedHeight(separatorHeight);
    return line;
}

bool isSeparator(const QWidget* element) {
    return qobject_cast<const Divider*>(element) != nullptr;
}

// The width the row's layout gives an element: its hint within its limits.
int laidOutWidth(const QWidget* element) {
    return std::clamp(element->sizeHint().width(), element->minimumWidth(), element->maximumWidth());
}

}  // namespace

GraphToolbar::GraphToolbar(Workspace& model, QWidget* parent) : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("graphToolbar"));
    setFixedHeight(barHeight);

    // Centred in the bar at its own width when that fits; otherwise the
    // elements that fit, then "»" with the others.
    row_ = new QWidget(this);
    row_->setObjectName(QStringLiteral("toolbarRow"));
    auto* row = new QHBoxLayout(row_);
    row->setContentsMargins(rowPaddingX, rowPaddingY, rowPaddingX, rowPaddingY);
    row->setSpacing(rowSpacing);
    row->setSizeConstraint(QLayout::SetFixedSize);

    const auto add = [this, row](QWidget* widget) {
        row->addWidget(widget, 0, Qt::AlignVCenter);
        elements_.push_back(widget);
    };
    add(tool(Tool::undo, "Undo", "arrow.uturn.backward",
             QStringLiteral("Undo the latest unpublished commit and keep its changes staged")));
    add(tool(Tool::redo, "Redo", "arrow.uturn.forward",
             QStringLiteral("Restore the commit removed by Undo")));
    add(separator());
    add(tool(Tool::pull, "Pull", "arrow.down.to.line",
             QStringLiteral("Fast-forward from the tracked branch")));
    add(makeFetchMenu());
    add(tool(Tool::push, "Push", "arrow.up.to.line", QStringLiteral("Push the current branch")));
    add(separator());
    add(tool(Tool::branch, "Branch", "arrow.triangle.branch",
             QStringLiteral("Create and switch to a branch at HEAD")));
    add(tool(Tool::stash, "Stash", "tray.and.arrow.down",
             QStringLiteral("Stash staged, unstaged and untracked files")));
    add(tool(Tool::pop, "Pop", "tray.and.arrow.up", popOne));
    makeMoreMenu();
    row->addWidget(more_, 0, Qt::AlignVCenter);

    progress_ = new QProgressBar(row_);
    progress_->setObjectName(QStringLiteral("progress"));
    progress_->setAccessibleName(QStringLiteral("Git operation in progress"));
    progress_->setRange(0, 0);
    progress_->setTextVisible(false);
    progress_->setAttribute(Qt::WA_TransparentForMouseEvents);
    progress_->hide();

    connect(button(Tool::undo), &PlainButton::clicked, this,
            [this] { model_.runToolbar(Git::Undo{}); });
    connect(button(Tool::redo), &PlainButton::clicked, this, &GraphToolbar::redo);
    connect(button(Tool::pull), &PlainButton::clicked, this,
            [this] { model_.runToolbar(Git::Pull{}); });
    connect(button(Tool::push), &PlainButton::clicked, this, &GraphToolbar::push);
    connect(button(Tool::branch), &PlainButton::clicked, this, &GraphToolbar::nameBranch);
    connect(button(Tool::stash), &PlainButton::clicked, this,
            [this] { model_.runToolbar(Git::SaveStash{}); });
    connect(button(Tool::pop), &PlainButton::clicked, this, &GraphToolbar::pop);

    // Any change of the Workspace's state may change what the bar allows.
    for (const auto signal :
         {&Workspace::toolbarStateChanged, &Workspace::busyChanged, &Workspace::referencesChanged,
          &Workspace::workingChangesChanged, &Workspace::branchesChanged,
          &Workspace::activeRepositoryChanged})
        connect(&model_, signal, this, &GraphToolbar::evaluate);

    alert_ = std::make_unique<ErrorAlert>(
        this, QStringLiteral("Git operation failed"), [this] { return model_.toolbarError(); },
        [this] { model_.setToolbarError(std::nullopt); });
    connect(&model_, &Workspace::toolbarErrorChanged, this, [this] { alert_->sync(); });
    // Once the toolbar stands in its window: a failure published before it
    // was made shows then.
    QMetaObject::invokeMethod(this, [this] { alert_->sync(); }, Qt::QueuedConnection);

    evaluate();
}

GraphToolbar::~GraphToolbar() = default;

PlainButton* GraphToolbar::tool(Tool which, const char* title, const char* symbol,
                                const QString& help) {
    auto* button = new PlainButton(QString::fromUtf8(title), Symbols::icon(symbol));
    button->setObjectName(QString::fromUtf8(title).toLower());
    button->setIconAbove(true);
    button->setPadding({});
    button->setSpacing(labelSpacing);
    button->setIconSize(QSize(symbolSize, symbolSize));
    button->setFont(Style::captionFont(button->font()));
    button->setFixedSize(toolSize, toolSize);
    appTooltip(button, help);
    const auto index = static_cast<std::size_t>(which);
    if (tools_.size() <= index) tools_.resize(index + 1);
    tools_[index] = button;
    return button;
}

PlainButton* GraphToolbar::button(Tool which) const {
    return tools_.at(static_cast<std::size_t>(which));
}

// A chevron level with the Pull symbol, above the captions' line.
QWidget* GraphToolbar::makeFetchMenu() {
    auto* holder = new QWidget;
    auto* stack = new QVBoxLayout(holder);
    stack->setContentsMargins(0, 0, 0, labelHeight + labelSpacing);
    stack->setSpacing(0);
    fetch_ = new PlainButton({}, Symbols::icon("chevron.down"), holder);
    fetch_->setObjectName(QStringLiteral("fetchOptions"));
    fetch_->setAccessibleName(QStringLiteral("Pull options"));
    fetch_->setPadding({});
    fetch_->setIconSize(QSize(fetchSymbolSize, fetchSymbolSize));
    fetch_->setFixedSize(fetchWidth, iconHeight);
    appTooltip(fetch_, QStringLiteral("Fetch options"));
    stack->addWidget(fetch_);

    fetchMenu_ = new QMenu(this);
    fetchMenu_->setObjectName(QStringLiteral("fetchMenu"));
    connect(fetchMenu_->addAction(QStringLiteral("Fetch all remotes")), &QAction::triggered, this,
            [this] { model_.runToolbar(Git::Fetch{}); });
    connect(fetch_, &PlainButton::clicked, this, [this] {
        fetchMenu_->popup(fetch_->mapToGlobal(QPoint(0, fetch_->height())));
    });
    return holder;
}

void GraphToolbar::makeMoreMenu() {
    more_ = new PlainButton(QStringLiteral("»"));
    more_->setObjectName(QStringLiteral("moreActions"));
    more_->setAccessibleName(QStringLiteral("More actions"));
    more_->setPadding({});
    QFont font = more_->font();
    font.setPointSizeF(font.pointSizeF() * moreFontScale);
    more_->setFont(font);
    more_->setFixedSize(moreWidth, toolSize);
    appTooltip(more_, QStringLiteral("More actions"));
    more_->hide();

    moreMenu_ = new QMenu(this);
    moreMenu_->setObjectName(QStringLiteral("moreMenu"));
    connect(more_, &PlainButton::clicked, this, [this] {
        moreMenu_->popup(more_->mapToGlobal(QPoint(0, more_->height())));
    });
}

QSize GraphToolbar::sizeHint() const {
    int width = 2 * rowPaddingX;
    for (const QWidget* element : elements_)
        width += laidOutWidth(element) + (element == elements_.front() ? 0 : rowSpacing);
    return {width, barHeight};
}

QSize GraphToolbar::minimumSizeHint() const {
    return {2 * rowPaddingX + moreWidth, barHeight};
}

void GraphToolbar::fit() {
    std::size_t shown = elements_.size();
    int room = width() - 2 * rowPaddingX;
    if (sizeHint().width() > width()) {
        room -= moreWidth + rowSpacing;
        int used = 0;
        shown = 0;
        for (const QWidget* element : elements_) {
            const int next = used + (shown > 0 ? rowSpacing : 0) + laidOutWidth(element);
            if (next > room) break;
            used = next;
            ++shown;
        }
        // A separator with nothing after it says nothing.
        while (shown > 0 && isSeparator(elements_[shown - 1])) --shown;
    }
    bool changed = false;
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        const bool visible = i < shown;
        if (elements_[i]->isHidden() != visible) continue;
        elements_[i]->setVisible(visible);
        changed = true;
    }
    more_->setVisible(shown < elements_.size());
    if (changed) fillMoreMenu();

    row_->layout()->activate();
    row_->move((width() - row_->width()) / 2, (height() - row_->height()) / 2);
    placeProgress();
}

// The hidden elements in the row's order, a separator between their groups.
void GraphToolbar::fillMoreMenu() {
    moreMenu_->clear();
    moreActions_.clear();
    bool separate = false;
    for (QWidget* element : elements_) {
        if (!element->isHidden()) continue;
        if (isSeparator(element)) {
            separate = !moreMenu_->isEmpty();
            continue;
        }
        if (std::exchange(separate, false)) moreMenu_->addSeparator();
        if (element->isAncestorOf(fetch_)) {
            for (QAction* fetching : fetchMenu_->actions()) {
                QAction* offered = moreMenu_->addAction(fetching->text());
                connect(offered, &QAction::triggered, fetching, &QAction::trigger);
                moreActions_.emplace_back(offered, fetch_);
            }
            continue;
        }
        auto* button = static_cast<PlainButton*>(element);
        QAction* offered = moreMenu_->addAction(button->icon(), button->text());
        connect(offered, &QAction::triggered, button, &PlainButton::click);
        moreActions_.emplace_back(offered, button);
    }
    syncMoreActions();
}

// Each offered action enabled as the element it stands for.
void GraphToolbar::syncMoreActions() {
    for (auto& [offered, source] : moreActions_) offered->setEnabled(source->isEnabled());
}

QWidget* GraphToolbar::anchor(Tool which) const {
    PlainButton* shown = button(which);
    return shown->isHidden() ? more_ : shown;
}

std::vector<std::string> GraphToolbar::remotes() const {
    const auto& state = model_.toolbarState();
    return state ? state->remotes : std::vector<std::string>{};
}

// The listed stashes; none while they are read or after a failed reading.
std::vector<Git::Stash> GraphToolbar::stashes() const {
    const auto& stashes = model_.stashes();
    if (!stashes || !stashes->hasValue()) return {};
    return stashes->value();
}

void GraphToolbar::evaluate() {
    const auto& state = model_.toolbarState();
    // Everything waits for the state and for whatever operation runs.
    const bool bar = state && !model_.busy();
    const bool hasTip = state && !state->tip.empty();
    const auto remotes = this->remotes();
    const auto stashes = this->stashes();
    std::vector<Change> changes;
    if (const auto& working = model_.workingChanges()) changes = working->changes;
    const bool conflicted = std::any_of(changes.begin(), changes.end(), [](const Change& change) {
        return change.area == Change::Area::conflict;
    });

    const std::pair<Tool, bool> rules[] = {
        {Tool::undo, state && state->undoParent.has_value()},
        {Tool::redo, model_.redoCommit().has_value()},
        {Tool::pull, state && !state->upstreamRef.empty()},
        {Tool::push, model_.canPush()},
        {Tool::branch, hasTip},
        {Tool::stash, hasTip && !changes.empty() && !conflicted},
        {Tool::pop, !stashes.empty()},
    };
    for (const auto& [which, enabled] : rules) button(which)->setEnabled(bar && enabled);
    fetch_->setEnabled(bar && !remotes.empty());
    appTooltip(button(Tool::pop), stashes.size() < 2 ? popOne : popChoice);

    syncMoreActions();
    progress_->setVisible(model_.toolbarBusy());
    if (choosingRemote_) choosingRemote_->setRemotes(remotes);
}

void GraphToolbar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fit();
}

// Over the bottom of the row, inside its margins; clicks pass through.
void GraphToolbar::placeProgress() {
    const QSize size = row_->size();
    progress_->setGeometry(rowPaddingX, size.height() - rowPaddingY - progressHeight / 2,
                           size.width() - 2 * rowPaddingX, progressHeight);
    progress_->raise();
}

// The commit to restore is read at the click: it may have gone since the
// bar was drawn.
void GraphToolbar::redo() {
    if (const auto commit = model_.redoCommit()) model_.runToolbar(Git::Redo{*commit});
}

// Straight to the upstream remote, or to the only remote; otherwise the
// first-push sheet asks where.
void GraphToolbar::push() {
    const auto& state = model_.toolbarState();
    if (!state) return;
    const auto remotes = this->remotes();
    if (std::find(remotes.begin(), remotes.end(), state->upstreamRemote) != remotes.end())
        return model_.runToolbar(Git::Push{state->upstreamRemote});
    if (remotes.size() == 1) return model_.runToolbar(Git::Push{remotes.front()});

    fields_.mainBranch = QString::fromStdString(state->branch);
    if (const auto& repository = model_.activeRepository())
        fields_.publicationName = QString::fromStdString(repository->name());
    fields_.remote = remotes.empty() ? std::string() : remotes.front();
    if (choosingRemote_) return;
    choosingRemote_ = new FirstPushSheet(
        model_, fields_, remotes,
        [this](const Git::ToolbarAction& action) { model_.runToolbar(action); }, this);
    choosingRemote_->setAttribute(Qt::WA_DeleteOnClose);
    connect(choosingRemote_, &QDialog::finished, this, [this] { choosingRemote_ = nullptr; });
    choosingRemote_->open();
}

void GraphToolbar::pop() {
    const auto stashes = this->stashes();
    if (stashes.size() == 1)
        return model_.runToolbar(Git::RestoreStash{stashes.front(), true});
    if (stashes.size() < 2 || choosingStash_) return;
    choosingStash_ = new StashChoices(stashes, this);
    connect(choosingStash_, &StashChoices::closed, this, [this] { choosingStash_ = nullptr; });
    connect(choosingStash_, &StashChoices::chosen, this, [this](const Git::Stash& stash) {
        model_.runToolbar(Git::RestoreStash{stash, true});
    });
    choosingStash_->popUp(anchor(Tool::pop));
}

void GraphToolbar::nameBranch() {
    if (namingBranch_) return;
    namingBranch_ = new CreateBranchSheet(
        [this](const std::string& name) { model_.runToolbar(Git::CreateBranch{name}); }, this);
    namingBranch_->setAttribute(Qt::WA_DeleteOnClose);
    connect(namingBranch_, &QDialog::finished, this, [this] { namingBranch_ = nullptr; });
    namingBranch_->open();
}
