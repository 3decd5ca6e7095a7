/*
 * Implements the tag rows and the Tags page. The model serves each tag through SelectableRows,
 * keyed by tag name, and derives display, tooltip and enabled state from the tag. The page
 * connects the hover buttons through RowActions: a prepare callback sets their visibility and
 * enabled state for the hovered row, and a trigger sends them to push or confirmDelete. Pushing
 * offers the remotes from remotesFor, either running the push directly or opening a popover that
 * pins the hover buttons until it is destroyed. Workspace signals refresh the list, the buttons
 * and, while the page is current, the reading of published tags.
 */
#include "ui/browser/TagList.h"

#include <QAbstractButton>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/Workspace.h"
#include "ui/browser/BranchRules.h"
#include "ui/browser/RepositoryBrowser.h"
#include "ui/kit/Alert.h"
#include "ui/kit/InteractiveHover.h"
#include "ui/kit/Popover.h"
#include "ui/kit/RowActions.h"
#include "ui/kit/ShownText.h"
#include "ui/kit/Style.h"
#include "ui/kit/WrappingText.h"

using BranchRules::displayed;

namespace {

// The widest the remote choice's title grows before it wraps.
constexpr int remoteChoiceWidth = 320;

}  // namespace

// ----- model

TagListModel::TagListModel(QObject* parent)
    : SelectableRows([](const Git::Tag& tag) { return std::string_view(tag.name); }, parent) {}

// Only a valid top-level index gets data; any other index gets an empty QVariant for every role.
QVariant TagListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Git::Tag& tag = at(index);
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole: return displayed(tag.name);
        case BrowserListRoles::SymbolRole: return QStringLiteral("tag");
        case BrowserListRoles::SelectedRole: return isSelected(tag);
        // An unannotated tag gives an empty QString here, so the fallback holds only name and
        // annotation together.
        case BrowserListRoles::TooltipFallbackRole:
            // The name as it shows, the annotation as a message: its lines kept.
            return tag.annotation.empty()
                       ? QString()
                       : displayed(tag.name) + QStringLiteral("\n") + shownMessage(tag.annotation);
        case BrowserListRoles::TooltipDetailRole: return shownMessage(tag.annotation);
        default: return {};
    }
}

// The flags never include ItemIsSelectable, and a row without a target is disabled; choose repeats
// the target check for calls that do not come through the view.
Qt::ItemFlags TagListModel::flags(const QModelIndex& index) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // A tag of a tree or a blob has no commit to reveal.
    return at(index).target ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}

// ----- page

TagList::TagList(Workspace& model, std::function<void(const std::string& commitID)> selectTip,
                 QWidget* parent)
    : BrowserListPage("tagsPage", new TagListModel, QStringLiteral("No tags"), parent),
      workspace_(model), selectTip_(std::move(selectTip)),
      model_(static_cast<TagListModel*>(view()->model())) {
    // The model is created in the initializer list without a parent, so it is given to this page
    // here to be owned and deleted with it.
    model_->setParent(this);
    pushButton_ = addRowButton(QStringLiteral("Push tag"), QStringLiteral("Push this tag"),
                               "arrow.up.to.line", QSize(26, 24), "pushTag");
    deleteButton_ =
        addRowButton(QStringLiteral("Delete local tag"), QStringLiteral("Delete this local tag"),
                     "trash", QSize(26, 24), "deleteTag");
    // Runs for the hovered row on each sync, so every signal that ends in sync recomputes both
    // buttons from the current busy state, toolbar state and published tags.
    rowActions().setPrepare([this](const QModelIndex& row) {
        const bool busy = RepositoryBrowser::repositoryBusy(workspace_);
        // The push button is offered only when at least one remote lacks this exact tag object,
        // and it is hidden entirely otherwise.
        const bool offered = !remotesFor(model_->tag(row), workspace_.toolbarState(),
                                         workspace_.publishedTags())
                                  .empty();
        pushButton_->setVisible(offered);
        pushButton_->setEnabled(!busy && offered);
        // While the remotes are offered the push button stays alone.
        deleteButton_->setVisible(!remoteChoice_);
        deleteButton_->setEnabled(!busy);
    });
    connect(&rowActions(), &RowActions::triggered, this,
            [this](QAbstractButton* button, const QModelIndex& index) {
                // A copy rather than a reference, so push and confirmDelete keep the tag even if
                // the list is read again while they run.
                const Git::Tag tag = model_->tag(index);
                if (button == pushButton_)
                    push(tag);
                else
                    confirmDelete(tag);
            });
    connect(view(), &QListView::clicked, this, &TagList::choose);

    // The published tags change what the hovered row offers.
    connect(&workspace_, &Workspace::referencesChanged, this, [this] {
        setReading(workspace_.tags());
        rowActions().sync();
    });
    connect(&workspace_, &Workspace::busyChanged, &rowActions(), &RowActions::sync);
    // A changed toolbar state may carry a different remote list, which changes both the offered
    // remotes and the key of the published-tag reading.
    connect(&workspace_, &Workspace::toolbarStateChanged, this, [this] {
        rowActions().sync();
        readPublishedTags();
    });
    // The page starts with whatever reading the Workspace already holds, which may be none, shown
    // as "Reading tags…".
    setReading(workspace_.tags());
}

TagList::~TagList() {
    // Closed while this page still stands: its closing unpins the hover buttons,
    // and an alert going unanswered answers Cancel to this page.
    delete remoteChoice_.data();
    delete deleteAlert_.data();
}

// Goes through the remotes in state order and skips one only when its published map has the tag's
// name pointing at the tag's object ID. For example, with remotes [origin, backup] and published
// {origin: {v1: abc}}, tag v1 with object abc yields [backup]; with object def it yields [origin,
// backup]. Without a toolbar state the result is empty.
std::vector<std::string> TagList::remotesFor(
    const Git::Tag& tag, const std::optional<Git::ToolbarState>& state,
    const std::map<std::string, std::map<std::string, std::string>>& published) {
    std::vector<std::string> remotes;
    if (!state) return remotes;
    for (const auto& remote : state->remotes) {
        const auto there = published.find(remote);
        if (there != published.end()) {
            const auto held = there->second.find(tag.name);
            if (held != there->second.end() && held->second == tag.objectID) continue;
        }
        remotes.push_back(remote);
    }
    return remotes;
}

void TagList::setReading(const std::optional<Result<std::vector<Git::Tag>>>& reading) {
    // The placeholder text is shown while the reading is still none.
    showList(*model_, reading, QStringLiteral("Reading tags…"));
}

void TagList::setCurrent(bool current) {
    current_ = current;
    readPublishedTags();
}

// The published-tag reading is keyed by the remote list while this page is
// shown: a refresh clears the toolbar state before reading it again, which
// passes the key through none and so reads the remotes again.
void TagList::readPublishedTags() {
    // The key is the remote list only while the page is current and a toolbar state exists; in
    // every other case it is none.
    std::optional<std::vector<std::string>> key;
    if (current_ && workspace_.toolbarState()) key = workspace_.toolbarState()->remotes;
    // An unchanged key leaves the reading in progress alone, so repeated signals with the same
    // remotes do not restart it.
    if (key == readingKey_) return;
    readingKey_ = key;
    // Deleting the old context happens before any new reading starts, so a reading for an old key
    // cannot deliver after a new one begins.
    reading_.reset();
    if (!key) return;
    // A fresh context object for each reading, owned by reading_, is passed to the Workspace
    // together with the remotes.
    reading_ = std::make_unique<QObject>();
    workspace_.readPublishedTags(*key, reading_.get());
}

// Invalid indexes and tags without a target are ignored, so a tree or blob tag is never selected.
void TagList::choose(const QModelIndex& index) {
    if (!index.isValid()) return;
    const Git::Tag& tag = model_->tag(index);
    if (!tag.target) return;
    // The target is copied out of the model row before the selection changes, so selectTip_ does
    // not read through the row reference.
    const std::string target = *tag.target;
    model_->setSelection(tag.name);
    if (selectTip_) selectTip_(target);
}

void TagList::push(const Git::Tag& tag) {
    const auto remotes = remotesFor(tag, workspace_.toolbarState(), workspace_.publishedTags());
    // With no remotes to offer, nothing happens; with exactly one, it is pushed directly, without
    // a popup.
    if (remotes.size() == 1)
        workspace_.runToolbar(Git::PushTag{.tag = tag, .remote = remotes.front()});
    else if (remotes.size() > 1)
        chooseRemote(tag, remotes);
}

void TagList::chooseRemote(const Git::Tag& tag, const std::vector<std::string>& remotes) {
    // Only one choice of remotes is open at a time; a second request while one is open does
    // nothing.
    if (remoteChoice_) return;
    auto* popup = new Popover(this);
    popup->setObjectName(QStringLiteral("remoteChoice"));
    auto* stack = new QVBoxLayout(popup->content());
    // A long name wraps rather than widening the popover past the screen.
    auto* title = new WrappingLabel(QStringLiteral("Push %1 to").arg(displayed(tag.name)), popup);
    title->setObjectName(QStringLiteral("title"));
    title->setFont(Style::headlineFont(title->font()));
    title->setMaximumWidth(remoteChoiceWidth);
    stack->addWidget(title);
    for (const auto& remote : remotes) {
        auto* choice = new QPushButton(displayed(remote), popup);
        choice->setObjectName(QStringLiteral("remote"));
        choice->setAutoDefault(false);
        InteractiveHover::attach(choice);
        // Tag and remote are captured by value, so each button pushes its own remote even after
        // the list changes.
        connect(choice, &QPushButton::clicked, this, [this, popup, tag, remote] {
            popup->close();
            workspace_.runToolbar(Git::PushTag{.tag = tag, .remote = remote});
        });
        stack->addWidget(choice, 0, Qt::AlignLeft);
    }
    // Clearing the pointer and unpinning when the popup goes makes the delete button visible again
    // on the next prepare.
    connect(popup, &QObject::destroyed, this, [this] {
        remoteChoice_ = nullptr;
        rowActions().setPinned(false);
        rowActions().sync();
    });

    // The push button keeps its row while the remotes are offered.
    remoteChoice_ = popup;
    // Pinned before the popup opens, so the sync that follows keeps the push button on its row
    // while the delete button hides.
    rowActions().setPinned(true);
    rowActions().sync();
    popup->popUp(pushButton_);
}

void TagList::confirmDelete(const Git::Tag& tag) {
    if (deleteAlert_) return;
    // Only one alert at a time; the alert is window-modal and is held in a QPointer, so the guard
    // clears when it closes.
    deleteAlert_ = Alert::present(
        this,
        {.message = QStringLiteral("Delete local tag “%1”?").arg(displayed(tag.name)),
         .detail = QStringLiteral("The commit and any remote copies of this tag will be kept."),
         .buttons = {QStringLiteral("Delete"), QStringLiteral("Cancel")},
         .destructive = true},
        Qt::WindowModal, [this, self = QPointer(this), tag](int button) {
            // Button 0 is "Delete" in the buttons list; self guards against the page having been
            // destroyed before the answer arrives.
            if (self && button == 0) workspace_.runToolbar(Git::DeleteTag{.tag = tag});
        });
}
