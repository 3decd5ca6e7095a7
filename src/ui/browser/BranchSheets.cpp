#include "ui/browser/BranchSheets.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/browser/BranchRules.h"
#include "ui/kit/SheetControls.h"
#include "ui/kit/Style.h"
#include "ui/kit/WrappedText.h"
#include "ui/kit/WrappingText.h"

// ----- deletion

BranchDeleteSheet::BranchDeleteSheet(Git::BranchDeletion deletion, Perform perform,
                                     QWidget* parent)
    : OperationSheet(410, parent), deletion_(std::move(deletion)) {
    setObjectName(QStringLiteral("deleteBranchSheet"));
    setWindowTitle(QStringLiteral("Delete branch?"));
    QVBoxLayout* layout = column();

    layout->addWidget(SheetControls::titleLabel(QStringLiteral("Delete branch?")));

    // Names run long without a space: they wrap where they must.
    auto* name = new WrappedText({.maxLines = 3});
    name->setObjectName(QStringLiteral("name"));
    name->setFont(Style::headlineFont(name->font()));
    name->setText(BranchRules::displayed(deletion_.name));
    layout->addWidget(name);

    if (deletion_.remote) {
        auto* explanation = new WrappingLabel(
            QStringLiteral("Delete this branch from “%1” for everyone using that remote. "
                           "Local branches are kept.")
                .arg(BranchRules::displayed(*deletion_.remote)));
        explanation->setObjectName(QStringLiteral("explanation"));
        layout->addWidget(explanation);
    } else {
        layout->addWidget(plainLabel(QStringLiteral("Delete this branch from the local repository. "
                                                    "Any remote branch is kept."),
                                     "explanation"));
        allowUnmerged_ = new QCheckBox(QStringLiteral("Allow deletion of an unmerged branch"));
        allowUnmerged_->setObjectName(QStringLiteral("allowUnmerged"));
        layout->addWidget(allowUnmerged_);
        warning_ = plainLabel(
            QStringLiteral("Commits unique to this branch may become unreachable."), "warning");
        Style::useSecondaryText(warning_);
        layout->addWidget(warning_);
        connect(allowUnmerged_, &QCheckBox::toggled, this, [this] { render(); });
    }

    // Destructive: Return does not press it.
    QPushButton* remove = SheetControls::button(QStringLiteral("Delete Branch"), "deleteBranch");
    connect(remove, &QPushButton::clicked, this, [this, perform = std::move(perform)] {
        // A remote branch's sheet has no choice: never unmerged.
        const bool allowUnmerged = allowUnmerged_ && allowUnmerged_->isChecked();
        run([&](OperationCompletion done) { perform(allowUnmerged, std::move(done)); });
    });
    // Deleting on a remote may wait on the network for a long time.
    finish(remove, {.busy = QStringLiteral("Deleting branch…")});
    // After a refusal for unmerged commits the toggle is what changes.
    if (allowUnmerged_) setEditedField(allowUnmerged_);
    render();
}

void BranchDeleteSheet::render() {
    OperationSheet::render();
    if (warning_) warning_->setVisible(allowUnmerged_->isChecked());
}

// ----- renaming

BranchRenameSheet::BranchRenameSheet(std::string from, Perform perform, QWidget* parent)
    : OperationSheet(350, parent), from_(std::move(from)) {
    setObjectName(QStringLiteral("renameBranchSheet"));
    setWindowTitle(QStringLiteral("Rename branch"));
    QVBoxLayout* layout = column();

    layout->addWidget(SheetControls::headlineLabel(QStringLiteral("Rename branch")));

    auto* current = new WrappingLabel(BranchRules::displayed(from_));
    current->setObjectName(QStringLiteral("currentName"));
    Style::useSecondaryText(current);
    layout->addWidget(current);

    // The name itself to edit, not its escapes.
    name_ = new QLineEdit(QString::fromStdString(from_));
    name_->setObjectName(QStringLiteral("newName"));
    name_->setPlaceholderText(QStringLiteral("New branch name"));
    connect(name_, &QLineEdit::textChanged, this, [this] { render(); });
    layout->addWidget(name_);

    QLabel* note = plainLabel(QStringLiteral(
        "If this branch tracks a remote branch, Tarnwick will rename it there too."));
    note->setFont(Style::captionFont(note->font()));
    layout->addWidget(note);

    rename_ = SheetControls::button(QStringLiteral("Rename"), "rename");
    connect(rename_, &QPushButton::clicked, this, [this, perform = std::move(perform)] {
        if (!rename_->isEnabled()) return;
        const std::string to = name_->text().toStdString();
        run([&](OperationCompletion done) { perform(to, std::move(done)); });
    });
    finish(rename_, {.selectableError = false, .busy = QStringLiteral("Renaming…")});
    setDefaultButton(rename_);
    setEditedField(name_);
    render();
    name_->setFocus();
}

void BranchRenameSheet::render() {
    OperationSheet::render();
    // Exactly as typed: surrounding spaces make another name.
    const QString typed = name_->text();
    rename_->setEnabled(!typed.isEmpty() && typed != QString::fromStdString(from_));
}
