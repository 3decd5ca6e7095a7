/*
 * Implements the clone sheet as a thin view over a CloneForm. Each widget reports its input to
 * form_, and render then writes the whole form back to every widget. startClone runs Git::clone in
 * the background with copies of the form's fields and a stop token. Cancel requests that stop, and
 * cloneEnded decides the outcome: accept on a result, reject after a cancel, or show the error and
 * stay open.
 */
#include "ui/clone/CloneRepositorySheet.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/Background.h"
#include "app/FolderChooser.h"
#include "git/command/Clone.h"
#include "ui/clone/RepositoryPicker.h"
#include "ui/kit/BusyLine.h"
#include "ui/kit/InteractiveHover.h"
#include "ui/kit/PlainButton.h"
#include "ui/kit/PlainLabel.h"
#include "ui/kit/SheetControls.h"
#include "ui/kit/Style.h"
#include "ui/kit/ShownText.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/TruncatingLabel.h"

namespace {

// Shows `text` in a field the user types into, without moving the cursor of
// a field that already shows it.
void showText(QLineEdit& field, const std::string& text) {
    const QString shown = QString::fromStdString(text);
    // Setting the same text again would move the cursor to the end while the user types, so the
    // text is replaced only when it differs.
    if (field.text() != shown) field.setText(shown);
}

}  // namespace

CloneRepositorySheet::CloneRepositorySheet(std::optional<std::string> initialParent,
                                           std::function<void(const Repository&)> didClone,
                                           std::shared_ptr<FolderChooser> folderChooser,
                                           QWidget* parent)
    : Sheet(parent), didClone_(std::move(didClone)), folderChooser_(std::move(folderChooser)) {
    setObjectName(QStringLiteral("cloneRepositorySheet"));
    setWindowTitle(QStringLiteral("Clone repository"));
    // The parent is set before the widgets are built, and render runs only once the footer exists,
    // because render reaches every widget pointer.
    form_.parent = std::move(initialParent);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(14);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    auto* title = SheetControls::titleLabel(QStringLiteral("Clone repository"));
    layout->addWidget(title);

    grid_ = makeGrid();
    layout->addWidget(grid_);

    error_ = SheetControls::errorArea();
    layout->addWidget(error_);

    layout->addWidget(makeFooter());
    for (QWidget* row : {static_cast<QWidget*>(title), grid_, static_cast<QWidget*>(error_)})
        row->setFixedWidth(width - 40);
    setDefaultButton(clone_);
    render();
    // Typing goes to the address at once.
    picker_->field()->setFocus();
}

CloneRepositorySheet::~CloneRepositorySheet() {
    // A sheet taken down by code while git runs leaves no clone behind.
    stop_.request_stop();
}

QWidget* CloneRepositorySheet::makeGrid() {
    auto* grid = new QWidget;
    grid->setObjectName(QStringLiteral("inputs"));
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(16);
    layout->setVerticalSpacing(12);
    layout->setColumnStretch(1, 1);
    const auto addLabel = [&](QLabel* label, int row) {
        label->setMinimumHeight(26);
        layout->addWidget(label, row, 0, Qt::AlignLeft | Qt::AlignTop);
    };

    // Source
    addLabel(plainLabel(QStringLiteral("Source")), 0);
    auto* sources = new QWidget;
    auto* sourcesLayout = new QHBoxLayout(sources);
    sourcesLayout->setContentsMargins(0, 0, 0, 0);
    sourcesLayout->setSpacing(12);
    // A source other than github is stored as remoteSource_, and render toggles the two buttons by
    // comparing against gitHubSource_.
    for (const Git::CloneSource source : Git::allCloneSources) {
        auto* button = new PlainButton(QString::fromUtf8(Git::rawValue(source).data(),
                                                         static_cast<int>(Git::rawValue(source).size())));
        // Checked marks the current source for accessibility; each click is
        // handled here, also on the current source.
        button->setCheckable(true);
        button->setIconSize({14, 14});
        connect(button, &PlainButton::clicked, this, [this, source] {
            form_.chooseSource(source);
            render();
            // Typing goes on into the address the choice shows.
            addressField()->setFocus(Qt::OtherFocusReason);
        });
        sourcesLayout->addWidget(button);
        (source == Git::CloneSource::github ? gitHubSource_ : remoteSource_) = button;
    }
    sourcesLayout->addStretch();
    layout->addWidget(sources, 0, 1);

    // Repository or remote URL
    addressLabel_ = plainLabel({});
    addressLabel_->setObjectName(QStringLiteral("addressLabel"));
    addLabel(addressLabel_, 1);
    // One of the two shows; the hidden one takes no room.
    auto* addressControls = new QWidget;
    auto* addressLayout = new QVBoxLayout(addressControls);
    addressLayout->setContentsMargins(0, 0, 0, 0);
    addressLayout->setSpacing(0);
    // The picker works directly on form_ and calls back so that the whole sheet redraws after each
    // of its changes.
    picker_ = new RepositoryPicker(form_, [this] { render(); });
    addressLayout->addWidget(picker_);
    remoteAddress_ = new QLineEdit;
    remoteAddress_->setObjectName(QStringLiteral("remoteAddress"));
    remoteAddress_->setPlaceholderText(QStringLiteral("HTTPS or SSH clone address"));
    // textEdited fires only for user edits, not for setText, so render's showText does not feed
    // back into the form.
    connect(remoteAddress_, &QLineEdit::textEdited, this, [this](const QString& text) {
        form_.setAddress(text.toStdString());
        render();
    });
    addressLayout->addWidget(remoteAddress_);
    layout->addWidget(addressControls, 1, 1);

    // Clone into
    addLabel(plainLabel(QStringLiteral("Clone into")), 2);
    auto* place = new QWidget;
    auto* placeLayout = new QHBoxLayout(place);
    placeLayout->setContentsMargins(0, 0, 0, 0);
    parentPath_ = TruncatingLabel::fitted({}, place);
    parentPath_->setObjectName(QStringLiteral("parentPath"));
    parentPath_->setForegroundRole(QPalette::PlaceholderText);
    placeLayout->addWidget(parentPath_, 1);
    auto* choose = new QPushButton(QStringLiteral("Choose…"));
    choose->setObjectName(QStringLiteral("chooseParent"));
    InteractiveHover::attach(choose);
    connect(choose, &QPushButton::clicked, this, &CloneRepositorySheet::chooseParent);
    placeLayout->addWidget(choose);
    layout->addWidget(place, 2, 1);

    // Folder name
    addLabel(plainLabel(QStringLiteral("Folder name")), 3);
    folderName_ = new QLineEdit;
    folderName_->setObjectName(QStringLiteral("folderName"));
    folderName_->setPlaceholderText(QStringLiteral("Local folder name"));
    // The folder name is stored as typed, so a later address change replaces it only when it is
    // empty or still equals the old suggestion.
    connect(folderName_, &QLineEdit::textEdited, this, [this](const QString& text) {
        form_.folderName = text.toStdString();
        render();
    });
    layout->addWidget(folderName_, 3, 1);
    return grid;
}

QWidget* CloneRepositorySheet::makeFooter() {
    auto* footer = new QWidget;
    auto* layout = new QHBoxLayout(footer);
    layout->setContentsMargins(0, 0, 0, 0);
    progress_ = makeBusyLine(QStringLiteral("Cloning repository…"));
    progress_->setObjectName(QStringLiteral("cloning"));
    layout->addWidget(progress_);
    layout->addStretch();
    cancel_ = new QPushButton(QStringLiteral("Cancel"));
    InteractiveHover::attach(cancel_);
    connect(cancel_, &QPushButton::clicked, this, [this] {
        // While git runs, Cancel stops the clone rather than closing the sheet; the sheet then
        // closes from cloneEnded.
        if (form_.cloning) return cancelClone();
        reject();
    });
    layout->addWidget(cancel_);
    clone_ = new QPushButton(QStringLiteral("Clone"));
    InteractiveHover::attach(clone_);
    connect(clone_, &QPushButton::clicked, this, &CloneRepositorySheet::startClone);
    layout->addWidget(clone_);
    return footer;
}

void CloneRepositorySheet::render() {
    const bool gitHub = form_.source == Git::CloneSource::github;
    for (PlainButton* button : {gitHubSource_, remoteSource_}) {
        const bool current = (button == gitHubSource_) == gitHub;
        button->setChecked(current);
        button->setIcon(current ? Symbols::icon("largecircle.fill.circle", palette().color(QPalette::ButtonText))
                                : Symbols::icon("circle", Style::secondaryText(palette())));
    }
    addressLabel_->setText(gitHub ? QStringLiteral("Repository") : QStringLiteral("Remote URL"));
    picker_->setVisible(gitHub);
    remoteAddress_->setVisible(!gitHub);
    // Both fields are shown from the same address, so switching the source keeps the text.
    showText(*remoteAddress_, form_.address);
    parentPath_->setText(form_.parent ? shownName(*form_.parent)
                                      : QStringLiteral("Choose a parent folder"));
    showText(*folderName_, form_.folderName);
    picker_->render();

    setEditedField(addressField());
    // The inputs are locked and dismissal is blocked for as long as the clone runs, so the form
    // cannot change under the running clone.
    lockContent({grid_}, form_.cloning);
    std::optional<QString> error;
    if (form_.error) error = shownMessage(*form_.error);
    SheetControls::setError(error_, error);
    progress_->setVisible(form_.cloning);
    // Cancel is disabled once a stop has been requested, so it cannot be pressed twice.
    cancel_->setEnabled(!cancelling_);
    clone_->setEnabled(form_.cloneEnabled());
    setDismissalBlocked(form_.cloning);
}

QWidget* CloneRepositorySheet::addressField() const {
    if (form_.source == Git::CloneSource::github) return picker_->field();
    return remoteAddress_;
}

void CloneRepositorySheet::chooseParent() {
    // A dismissed folder chooser leaves the current parent as it is.
    if (const auto folder = folderChooser_->chooseCloneParent(form_.parent)) form_.parent = *folder;
    render();
}

void CloneRepositorySheet::startClone() {
    // Without a parent, or while a clone already runs, the call does nothing, even when it is
    // reached by the default button.
    if (!form_.parent || form_.cloning) return;
    form_.cloning = true;
    form_.error.reset();
    // A fresh stop source for each run, because one whose stop was already requested cannot be
    // reset.
    stop_ = std::stop_source();
    Background::run(
        this,
        [source = form_.source, address = form_.address, parent = *form_.parent,
         folderName = form_.folderName, stop = stop_.get_token()] {
            return Git::clone(source, address, parent, folderName, stop);
        },
        [this](Result<Repository> result) { cloneEnded(result); });
    render();
}

void CloneRepositorySheet::cancelClone() {
    // Requesting a stop does not end the clone by itself; cloneEnded still runs when git returns.
    if (!form_.cloning || cancelling_) return;
    cancelling_ = true;
    stop_.request_stop();
    render();
}

void CloneRepositorySheet::cloneEnded(const Result<Repository>& result) {
    form_.cloning = false;
    // A result is accepted even when a cancel was requested. A failure after a cancel closes the
    // sheet without showing the error.
    if (result.hasValue()) {
        // Also when Cancel came too late to stop git: the clone is complete.
        didClone_(result.value());
        accept();
    } else if (cancelling_) {
        done(QDialog::Rejected);
    } else {
        form_.error = result.error();
        render();
    }
}
