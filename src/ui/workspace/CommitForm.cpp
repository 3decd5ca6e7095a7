/*
 * Shows and edits one repository's commit draft. appearance works out, from the Workspace alone,
 * the status line, the button title, whether Commit is enabled and whether the fields are
 * editable. showState applies it whenever drafts, working changes, busy or the pending merge
 * change. Edits leave through storeDraft into Workspace::setDraft and come back through
 * draftsChanged into showDraft, which touches only fields that differ, so the round trip does not
 * disturb typing. Errors come from the Workspace's per-repository commit errors, and the
 * description's height follows its document within fixed line bounds.
 */
#include "ui/workspace/CommitForm.h"

#include <QAbstractTextDocumentLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>

#include "app/Workspace.h"
#include "platform/Text.h"
#include "ui/kit/InteractiveHover.h"
#include "ui/kit/ShownText.h"
#include "ui/kit/Style.h"
#include "ui/kit/WrappedText.h"

CommitForm::Appearance CommitForm::appearance(const Workspace& model,
                                              const Repository& repository) {
    int staged = 0;
    bool conflict = false;
    if (const auto& changes = model.workingChanges()) {
        for (const auto& change : changes->changes) {
            // Adding the comparison counts one for each staged entry.
            staged += change.area == Change::Area::staged;
            conflict = conflict || change.area == Change::Area::conflict;
        }
    }
    const bool committingHere = model.committing() == repository;
    // A commit now would finish the merge under way, which only the conflict
    // resolver does, where the person sees it.
    const bool merging = model.pendingMerge().has_value();

    Appearance shown;
    // The status follows a fixed order of precedence. For example, two staged files plus one
    // conflict reads "Resolve conflicts to commit", while three staged files and no conflict or
    // merge read "3 staged".
    if (conflict)
        shown.status = QStringLiteral("Resolve conflicts to commit");
    else if (merging)
        shown.status = QStringLiteral("Finish the merge to commit");
    else if (staged > 0)
        shown.status = QString::number(staged) + QStringLiteral(" staged");
    else
        shown.status = QStringLiteral("Stage files to commit");
    shown.buttonTitle = committingHere ? QStringLiteral("Committing…") : QStringLiteral("Commit");
    // The description plays no part; submitCommit checks all of this again.
    shown.canCommit = staged > 0 && !conflict && !merging && !model.statusError() &&
                      !model.busy() && !Text::trimmed(model.draft(repository).message).empty();
    // Only a commit running for this repository locks the fields; a commit of another repository
    // leaves them editable.
    shown.editable = !committingHere;
    return shown;
}

CommitForm::CommitForm(Workspace& model, Repository repository, QWidget* parent)
    : QWidget(parent), model_(model), repository_(std::move(repository)) {
    setObjectName(QStringLiteral("commitFooter"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Everything of the form is disabled together while its commit runs.
    fields_ = new QWidget(this);
    outer->addWidget(fields_);
    auto* stack = new QVBoxLayout(fields_);
    stack->setContentsMargins(12, 12, 12, 12);
    stack->setSpacing(8);

    message_ = new QLineEdit(fields_);
    message_->setObjectName(QStringLiteral("commitMessage"));
    message_->setPlaceholderText(QStringLiteral("Commit message"));
    message_->setAccessibleName(QStringLiteral("Commit message"));
    stack->addWidget(message_);

    description_ = new QPlainTextEdit(fields_);
    description_->setObjectName(QStringLiteral("commitDescription"));
    description_->setPlaceholderText(QStringLiteral("Description (optional)"));
    description_->setAccessibleName(QStringLiteral("Commit description"));
    // Tab moves focus instead of inserting a tab character.
    description_->setTabChangesFocus(true);
    description_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    description_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A fixed vertical policy leaves the height to fitDescription's setFixedHeight.
    description_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    stack->addWidget(description_);

    // There is no line limit; the height cap makes a long error scroll inside the box.
    errorBox_ = new WrappedText({.selectable = true, .maxLines = std::nullopt, .maxHeight = errorBoxMaximumHeight},
                                fields_);
    errorBox_->setObjectName(QStringLiteral("commitError"));
    errorBox_->setFont(Style::captionFont(errorBox_->font()));
    stack->addWidget(errorBox_);

    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(0, 0, 0, 0);
    status_ = new QLabel(fields_);
    status_->setObjectName(QStringLiteral("commitStatus"));
    status_->setTextFormat(Qt::PlainText);
    status_->setFont(Style::captionFont(status_->font()));
    Style::useSecondaryText(status_);
    // In a narrow inspector the line wraps beside the button; it takes the
    // room the button leaves, so that it wraps only there.
    status_->setWordWrap(true);
    status_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bottom->addWidget(status_, 1);
    commit_ = new QPushButton(QStringLiteral("Commit"), fields_);
    commit_->setObjectName(QStringLiteral("commitButton"));
    // The form's prominent button; Return in the fields still does not commit.
    commit_->setDefault(true);
    commit_->setAutoDefault(false);
    InteractiveHover::attach(commit_, {.prominent = true});
    bottom->addWidget(commit_);
    stack->addLayout(bottom);

    // textEdited fires only on the person's edits, not on setText, so showDraft's writes do not
    // come back here. The description's textChanged also fires on setPlainText, and storeDraft's
    // equality check absorbs that.
    connect(message_, &QLineEdit::textEdited, this, &CommitForm::storeDraft);
    connect(description_, &QPlainTextEdit::textChanged, this, &CommitForm::storeDraft);
    connect(description_->document()->documentLayout(),
            &QAbstractTextDocumentLayout::documentSizeChanged, this, &CommitForm::fitDescription);
    connect(commit_, &QPushButton::clicked, this, [this] { model_.submitCommit(repository_); });

    connect(&model_, &Workspace::draftsChanged, this, &CommitForm::showDraft);
    connect(&model_, &Workspace::draftsChanged, this, &CommitForm::showState);
    connect(&model_, &Workspace::commitErrorsChanged, this, &CommitForm::showError);
    connect(&model_, &Workspace::workingChangesChanged, this, &CommitForm::showState);
    connect(&model_, &Workspace::busyChanged, this, &CommitForm::showState);
    connect(&model_, &Workspace::pendingMergeChanged, this, &CommitForm::showState);

    showDraft();
    showError();
    showState();
    // Sets the first height from the initial draft, without waiting for the document layout to
    // report a size change.
    fitDescription();
}

// Shows the stored draft, touching a field only when it differs, so that
// typing keeps its cursor.
void CommitForm::showDraft() {
    const auto draft = model_.draft(repository_);
    const QString message = QString::fromStdString(draft.message);
    if (message_->text() != message) message_->setText(message);
    const QString description = QString::fromStdString(draft.description);
    if (description_->toPlainText() != description) description_->setPlainText(description);
}

void CommitForm::storeDraft() {
    Workspace::CommitDraft draft{.message = message_->text().toStdString(),
                                 .description = description_->toPlainText().toStdString()};
    const auto stored = model_.draft(repository_);
    // An unchanged draft is not stored again, which avoids a draftsChanged round, for example
    // after the textChanged raised by showDraft's own setPlainText.
    if (draft.message == stored.message && draft.description == stored.description) return;
    model_.setDraft(repository_, std::move(draft));
}

void CommitForm::showError() {
    const auto& errors = model_.commitErrors();
    const auto error = errors.find(repository_);
    // Only this repository's entry counts; errors of other repositories leave the box hidden.
    errorBox_->setVisible(error != errors.end());
    if (error == errors.end()) return;
    errorBox_->setText(shownMessage(error->second));
    // A new error starts at its first line, even if the previous one was scrolled.
    errorBox_->verticalScrollBar()->setValue(0);
}

void CommitForm::showState() {
    const Appearance shown = appearance(model_, repository_);
    status_->setText(shown.status);
    commit_->setText(shown.buttonTitle);
    commit_->setEnabled(shown.canCommit);
    fields_->setEnabled(shown.editable);
}

// Three lines while the text is short, growing with it to five, then scrolling.
void CommitForm::fitDescription() {
    // A plain-text document's layout reports its height in lines, so one line gives 3 and seven
    // lines give 5, the bounds in the header.
    const int lines = std::clamp(static_cast<int>(description_->document()->size().height()),
                                 descriptionMinimumLines, descriptionMaximumLines);
    const QMargins margins = description_->contentsMargins();
    // For example, 3 lines at a spacing of 17 with a document margin of 4 and contents margins of
    // 1 and 1 give 51 + 8 + 2 = 61 pixels.
    const int height = lines * description_->fontMetrics().lineSpacing() +
                       static_cast<int>(2 * description_->document()->documentMargin()) +
                       margins.top() + margins.bottom();
    description_->setFixedHeight(height);
}
