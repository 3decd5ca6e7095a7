/*
 * Builds the push sheet over FirstPushFields that the caller owns, so what was typed survives the
 * sheet. With no remotes the setup form is shown: destination buttons, either a URL field or the
 * GitHub repository choice and name, the main branch, a rename note and a private box. With
 * remotes the remote form is shown instead: a single remote choice. Every user edit writes into
 * fields_ and calls render, which copies the fields back into the widgets, shows or hides rows and
 * enables Push. render also runs when the workspace's toolbar state or branches change. submit
 * checks again, builds the action, closes the sheet and then sends it.
 */
#include "ui/history/FirstPushSheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/Workspace.h"
#include "ui/kit/ElidingComboBox.h"
#include "ui/kit/InteractiveHover.h"
#include "ui/kit/PlainButton.h"
#include "ui/kit/PlainLabel.h"
#include "ui/kit/ShownText.h"
#include "ui/kit/SheetControls.h"
#include "ui/kit/Style.h"
#include "ui/kit/Symbols.h"

namespace {

// The forms are fixed at 320 - 2 * 20 = 280 wide.
constexpr int sheetWidth = 320;
constexpr int padding = 20;
constexpr int rowSpacing = 12;

// A text field under a row label: the field's own title is its placeholder.
QLineEdit* field(const QString& title, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setPlaceholderText(title);
    edit->setAccessibleName(title);
    return edit;
}

// `content` is reparented into the new row and takes the row's spare width. Callers can therefore
// create it without a parent.
QWidget* labelledRow(const QString& label, QWidget* content, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(plainLabel(label, row));
    content->setParent(row);
    layout->addWidget(content, 1);
    return row;
}

// Sets the text unless it is already there, so typing keeps its cursor.
void showText(QLineEdit* edit, const QString& text) {
    if (edit->text() != text) edit->setText(text);
}

}  // namespace

// ----- the fields

QString FirstPushFields::title(Destination destination) {
    // The return after the switch covers a value outside the two enumerators.
    switch (destination) {
        case Destination::gitHub: return QStringLiteral("GitHub");
        case Destination::remoteURL: return QStringLiteral("Remote URL");
    }
    return {};
}

bool FirstPushFields::canSubmit(const std::vector<std::string>& remotes, bool canPush) const {
    // The checks run in order. Without canPush nothing is allowed; with any remote, Push is
    // allowed whatever was typed. For example, with no remotes, a main branch of " " passes the
    // isEmpty check, but a GitHub name of "  " trims to empty and fails.
    if (!canPush) return false;
    if (!remotes.empty()) return true;
    if (mainBranch.isEmpty()) return false;
    // Only the chosen destination's text counts: a URL typed earlier does not matter while GitHub
    // is chosen.
    const QString& text = destination == Destination::remoteURL ? remoteURL : publicationName;
    return !text.trimmed().isEmpty();
}

namespace {

// The typed name as git's bytes: while it still reads as the checked-out
// branch, that branch's own bytes, so a name that is not UTF-8 is not renamed
// to its decoded text.
std::string branchBytes(const QString& typed, const std::optional<Git::ToolbarState>& state) {
    if (state && typed == QString::fromStdString(state->branch)) return state->branch;
    return typed.toStdString();
}

}  // namespace

bool FirstPushFields::renamesBranch(const std::optional<Git::ToolbarState>& state) const {
    return !state || branchBytes(mainBranch, state) != state->branch;
}

Git::ToolbarAction FirstPushFields::action(const std::vector<std::string>& remotes,
                                           const std::optional<Git::ToolbarState>& state) const {
    if (!remotes.empty()) return Git::Push{remote};
    // The URL target is the default and is replaced when GitHub is chosen.
    Git::FirstPushDestination target = Git::URLDestination{remoteURL.trimmed().toStdString()};
    if (destination == Destination::gitHub) {
        // The private flag goes along also for an existing repository,
        // where it means nothing.
        target = Git::GitHubDestination{publicationName.trimmed().toStdString(), createOnGitHub,
                                        privateRepository};
    }
    // The name is trimmed before the comparison in branchBytes. With "main" checked out, a typed "
    // main" sends the checked-out branch's own bytes.
    return Git::FirstPush{target, branchBytes(mainBranch.trimmed(), state)};
}

// ----- the sheet

FirstPushSheet::FirstPushSheet(Workspace& model, FirstPushFields& fields,
                               std::vector<std::string> remotes,
                               std::function<void(const Git::ToolbarAction&)> send, QWidget* parent)
    : Sheet(parent), model_(model), fields_(fields), send_(std::move(send)) {
    setObjectName(QStringLiteral("firstPushSheet"));
    setWindowTitle(QStringLiteral("Push"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(rowSpacing);
    // With a fixed-size constraint the sheet follows its contents, so it resizes as render hides
    // and shows rows.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setupForm_ = makeSetupForm();
    remoteForm_ = makeRemoteForm();
    // Both forms are added here; render decides which one is visible.
    for (QWidget* form : {setupForm_, remoteForm_}) {
        form->setFixedWidth(sheetWidth - 2 * padding);
        layout->addWidget(form);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_->setObjectName(QStringLiteral("cancel"));
    connect(cancel_, &QPushButton::clicked, this, &FirstPushSheet::reject);
    buttons->addWidget(cancel_);
    push_ = new QPushButton(QStringLiteral("Push"), this);
    push_->setObjectName(QStringLiteral("push"));
    InteractiveHover::attach(push_);
    connect(push_, &QPushButton::clicked, this, &FirstPushSheet::submit);
    buttons->addWidget(push_);
    layout->addLayout(buttons);
    // Push is the default button, so Return submits through the same check as a click.
    setDefaultButton(push_);

    // Push follows what there is to push; the rename note the branch checked out.
    connect(&model_, &Workspace::toolbarStateChanged, this, &FirstPushSheet::render);
    connect(&model_, &Workspace::branchesChanged, this, &FirstPushSheet::render);
    // setRemotes ends in render, so the widgets hold the fields' values before focus and selection
    // are set.
    setRemotes(std::move(remotes));
    // Opened again after a refused push, the sheet takes typing at once, over
    // what was typed before.
    typingField()->setFocus();
    // Only a line edit gets its text selected; the remote choice is a combo box.
    if (auto* field = qobject_cast<QLineEdit*>(typingField())) field->selectAll();
}

QWidget* FirstPushSheet::typingField() const {
    if (!remotes_.empty()) return remoteChoice_;
    return fields_.destination == FirstPushFields::Destination::remoteURL ? url_ : name_;
}

QWidget* FirstPushSheet::makeSetupForm() {
    auto* form = new QWidget(this);
    form->setObjectName(QStringLiteral("setupForm"));
    auto* rows = new QVBoxLayout(form);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(rowSpacing);

    QLabel* title = SheetControls::headlineLabel(QStringLiteral("Set up first push"), form);
    title->setObjectName(QStringLiteral("title"));
    rows->addWidget(title);

    auto* destination = new QWidget(form);
    auto* destinationRow = new QHBoxLayout(destination);
    destinationRow->setContentsMargins(0, 0, 0, 0);
    destinationRow->setSpacing(10);
    destinationRow->addWidget(plainLabel(QStringLiteral("Destination"), destination), 0,
                              Qt::AlignTop);
    auto* choices = new QVBoxLayout;
    choices->setSpacing(4);
    // destinations_ is filled in allDestinations order (gitHub at 0, remoteURL at 1).
    // destinationButton depends on that order.
    for (std::size_t i = 0; i < FirstPushFields::allDestinations.size(); ++i) {
        const auto choice = FirstPushFields::allDestinations[i];
        auto* button = new PlainButton(FirstPushFields::title(choice), {}, destination);
        button->setPadding({3, 2, 3, 2});
        button->setCheckable(true);
        // A click only sets the destination; render sets every button's checked state and icon, so
        // the two buttons behave as one choice.
        connect(button, &PlainButton::clicked, this, [this, choice] {
            fields_.destination = choice;
            render();
            // Typing goes on into the field the choice shows.
            typingField()->setFocus(Qt::OtherFocusReason);
        });
        destinations_[i] = button;
        choices->addWidget(button, 0, Qt::AlignLeft);
    }
    destinationRow->addLayout(choices);
    destinationRow->addStretch(1);
    rows->addWidget(destination);

    url_ = field(QStringLiteral("Remote repository URL"), form);
    url_->setObjectName(QStringLiteral("remoteURL"));
    bind(url_, &FirstPushFields::remoteURL);
    rows->addWidget(url_);

    gitHubFields_ = new QWidget(form);
    auto* gitHub = new QVBoxLayout(gitHubFields_);
    gitHub->setContentsMargins(0, 0, 0, 0);
    gitHub->setSpacing(rowSpacing);
    // The combo has no parent until labelledRow takes it. Its item order matters: render maps
    // createOnGitHub true to index 0 and false to index 1.
    repositoryChoice_ = new QComboBox;
    repositoryChoice_->setObjectName(QStringLiteral("repositoryChoice"));
    repositoryChoice_->setAccessibleName(QStringLiteral("Repository"));
    repositoryChoice_->addItem(QStringLiteral("New repository"), true);
    repositoryChoice_->addItem(QStringLiteral("Existing repository"), false);
    InteractiveHover::attach(repositoryChoice_);
    // activated comes only from a user's choice, so render's setCurrentIndex does not feed back
    // into fields_.
    connect(repositoryChoice_, &QComboBox::activated, this, [this](int index) {
        fields_.createOnGitHub = repositoryChoice_->itemData(index).toBool();
        render();
    });
    QWidget* choiceRow = labelledRow(QStringLiteral("Repository"), repositoryChoice_, gitHubFields_);
    static_cast<QHBoxLayout*>(choiceRow->layout())->addStretch(1);
    gitHub->addWidget(choiceRow);
    // Created without a parent; labelledRow below reparents it, as it does for the main branch
    // field.
    name_ = field(QStringLiteral("Repository name"), nullptr);
    name_->setObjectName(QStringLiteral("repositoryName"));
    bind(name_, &FirstPushFields::publicationName);
    gitHub->addWidget(labelledRow(QStringLiteral("Repository name"), name_, gitHubFields_));
    rows->addWidget(gitHubFields_);

    mainBranch_ = field(QStringLiteral("Main branch name"), nullptr);
    mainBranch_->setObjectName(QStringLiteral("mainBranch"));
    bind(mainBranch_, &FirstPushFields::mainBranch);
    rows->addWidget(labelledRow(QStringLiteral("Main branch name"), mainBranch_, form));

    renameNote_ = plainLabel(QStringLiteral("The local branch will be renamed before pushing."), form);
    renameNote_->setObjectName(QStringLiteral("renameNote"));
    renameNote_->setFont(Style::captionFont(renameNote_->font()));
    renameNote_->setWordWrap(true);
    rows->addWidget(renameNote_);

    private_ = new QCheckBox(QStringLiteral("Private repository"), form);
    private_->setObjectName(QStringLiteral("privateRepository"));
    InteractiveHover::attach(private_);
    // toggled also fires on render's setChecked, but then it writes back the value the fields
    // already hold.
    connect(private_, &QCheckBox::toggled, this, [this](bool checked) {
        fields_.privateRepository = checked;
        render();
    });
    rows->addWidget(private_, 0, Qt::AlignLeft);
    return form;
}

QWidget* FirstPushSheet::makeRemoteForm() {
    // A remote's name may be longer than the sheet is wide.
    remoteChoice_ = new ElidingComboBox;
    remoteChoice_->setObjectName(QStringLiteral("remoteChoice"));
    remoteChoice_->setAccessibleName(QStringLiteral("Push to remote"));
    connect(remoteChoice_, &QComboBox::activated, this, [this](int index) {
        // The item data holds the remote's git bytes. The shown text from shownName may differ
        // from them, so the bytes are what is stored.
        fields_.remote = remoteChoice_->itemData(index).toByteArray().toStdString();
        render();
    });
    QWidget* form = labelledRow(QStringLiteral("Push to remote"), remoteChoice_, this);
    form->setObjectName(QStringLiteral("remoteForm"));
    return form;
}

// What the user types goes straight into the toolbar's field.
void FirstPushSheet::bind(QLineEdit* edit, QString FirstPushFields::*field) {
    // textEdited fires only on user edits, not on render's setText, so rendering never writes back
    // into the fields.
    connect(edit, &QLineEdit::textEdited, this, [this, field](const QString& text) {
        fields_.*field = text;
        render();
    });
}

PlainButton* FirstPushSheet::destinationButton(FirstPushFields::Destination destination) const {
    // Same index order as makeSetupForm's loop.
    return destinations_[destination == FirstPushFields::Destination::gitHub ? 0 : 1];
}

void FirstPushSheet::setRemotes(std::vector<std::string> remotes) {
    remotes_ = std::move(remotes);
    // The list is cleared and filled again. render then restores the selection from
    // fields_.remote.
    remoteChoice_->clear();
    for (const auto& remote : remotes_)
        remoteChoice_->addItem(shownName(remote), QByteArray::fromStdString(remote));
    render();
}

void FirstPushSheet::render() {
    const bool setUp = remotes_.empty();
    setupForm_->setVisible(setUp);
    remoteForm_->setVisible(!setUp);

    const auto destination = fields_.destination;
    const bool gitHub = destination == FirstPushFields::Destination::gitHub;
    const QPalette& colors = palette();
    for (const auto choice : FirstPushFields::allDestinations) {
        PlainButton* button = destinationButton(choice);
        const bool chosen = choice == destination;
        button->setChecked(chosen);
        // The filled and empty circles show which destination is chosen, like radio buttons.
        button->setIcon(chosen ? Symbols::icon("circle.inset.filled", Style::accent(colors))
                               : Symbols::icon("circle", Style::secondaryText(colors)));
    }
    url_->setVisible(!gitHub);
    gitHubFields_->setVisible(gitHub);
    showText(url_, fields_.remoteURL);
    showText(name_, fields_.publicationName);
    showText(mainBranch_, fields_.mainBranch);
    // The index mirrors the item order set in makeSetupForm.
    repositoryChoice_->setCurrentIndex(fields_.createOnGitHub ? 0 : 1);
    renameNote_->setVisible(fields_.renamesBranch(model_.toolbarState()));
    // The box is shown only for a new GitHub repository. The flag is still kept and sent
    // otherwise.
    private_->setVisible(gitHub && fields_.createOnGitHub);
    // Compared first, so the checkbox is set only when it differs from the fields.
    if (private_->isChecked() != fields_.privateRepository)
        private_->setChecked(fields_.privateRepository);
    // findData gives -1 for a remote not in the list, leaving the combo with no current item.
    remoteChoice_->setCurrentIndex(remoteChoice_->findData(QByteArray::fromStdString(fields_.remote)));

    push_->setEnabled(fields_.canSubmit(remotes_, model_.canPush()));
}

void FirstPushSheet::submit() {
    if (!fields_.canSubmit(remotes_, model_.canPush())) return;
    const Git::ToolbarAction action = fields_.action(remotes_, model_.toolbarState());
    // The callback is copied to a local first and called after accept, so it does not run through
    // the sheet's members once the sheet is closed.
    const auto send = send_;
    accept();
    send(action);
}
