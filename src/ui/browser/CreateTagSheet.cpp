/*
 * Builds the sheet that tags one commit: it shows the commit's short ID and subject, a tag-name
 * field and an optional annotation field. Create is enabled only for a trimmed name that is
 * non-empty and has no inner whitespace, and message puts the whitespace explanation ahead of the
 * base sheet's message. create hands a job to OperationSheet's run that calls Git::createTag in
 * the background with the name, the annotation as typed, the commit ID and the repository; on
 * completion the result goes to the sheet and, on success, didCreate is called.
 */
#include "ui/browser/CreateTagSheet.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/Background.h"
#include "git/command/Tags.h"
#include "platform/Text.h"
#include "ui/kit/SheetControls.h"
#include "ui/kit/ShownText.h"
#include "ui/kit/Style.h"
#include "ui/kit/WrappingText.h"

namespace {

// Shown by message while the trimmed name still holds whitespace.
const QString whitespaceMessage =
    QStringLiteral("Tag names cannot contain spaces. Put the release description in the annotation.");

// A caption over its field, 4 points above it.
QLayout* labelled(QLabel* label, QLineEdit* field) {
    auto* stack = new QVBoxLayout;
    stack->setSpacing(4);
    stack->addWidget(label);
    stack->addWidget(field);
    return stack;
}

}  // namespace

CreateTagSheet::CreateTagSheet(CommitTarget target, std::function<void()> didCreate,
                               QWidget* parent)
    : OperationSheet(360, parent), target_(std::move(target)), didCreate_(std::move(didCreate)) {
    setObjectName(QStringLiteral("createTagSheet"));
    setWindowTitle(QStringLiteral("Create Tag"));
    QVBoxLayout* layout = column();

    layout->addWidget(SheetControls::headlineLabel(QStringLiteral("Create Tag")));

    // A subject may hold a path longer than the sheet is wide.
    auto* commit = new WrappingLabel(QString::fromStdString(target_.commit.shortID) +
                                     QStringLiteral(" · ") + shownMessage(target_.commit.subject));
    commit->setObjectName(QStringLiteral("commit"));
    Style::useSecondaryText(commit);
    layout->addWidget(commit);

    name_ = new QLineEdit;
    name_->setObjectName(QStringLiteral("tagName"));
    name_->setAccessibleName(QStringLiteral("Tag name"));
    name_->setPlaceholderText(QStringLiteral("v1.4"));
    layout->addLayout(labelled(plainLabel(QStringLiteral("Tag name")), name_));

    annotation_ = new QLineEdit;
    annotation_->setObjectName(QStringLiteral("annotation"));
    annotation_->setAccessibleName(QStringLiteral("Annotation"));
    annotation_->setPlaceholderText(QStringLiteral("Version 1.4 released"));
    auto* annotationStack = labelled(plainLabel(QStringLiteral("Annotation (optional)")), annotation_);
    // Every tag made here is annotated; say what a blank field stores.
    QLabel* note = plainLabel(
        QStringLiteral("The tag is always annotated. Left blank, the annotation is the tag name."),
        "annotationNote");
    note->setFont(Style::captionFont(note->font()));
    Style::useSecondaryText(note);
    // The note joins the annotation's stack, so it sits right under that field.
    annotationStack->addWidget(note);
    layout->addLayout(annotationStack);

    create_ = SheetControls::button(QStringLiteral("Create Tag"), "createTag");
    connect(create_, &QPushButton::clicked, this, &CreateTagSheet::create);
    finish(create_);
    setDefaultButton(create_);
    setEditedField(name_);

    // A new name makes the last failure moot; a new annotation does not.
    connect(name_, &QLineEdit::textChanged, this, [this] {
        // Clearing, then rendering, brings the message and the button's state in line with the new
        // name at once.
        clearError();
        render();
    });
    // The first render sees an empty name, so Create starts disabled.
    render();
    name_->setFocus();
}

std::string CreateTagSheet::tagName() const {
    // Trimmed, so " v1.4 " gives "v1.4" and only whitespace inside the name counts against it.
    return std::string(Text::trimmed(name_->text().toStdString()));
}

bool CreateTagSheet::hasInternalWhitespace() const {
    return Text::containsWhitespace(tagName());
}

void CreateTagSheet::create() {
    // The same checks as the button's enabled state, plus saving(), so a second press while the
    // job runs does nothing.
    if (saving() || tagName().empty() || hasInternalWhitespace()) return;
    const std::string name = tagName();
    // As typed: a blank annotation is the git layer's to replace.
    const std::string annotation = annotation_->text().toStdString();
    // The name and annotation are copied into the job, so edits made while it runs do not reach
    // it.
    run([this, name, annotation](OperationCompletion done) {
        Background::run(
            this,
            [name, annotation, commit = target_.commit.id, repository = target_.repository] {
                Git::createTag(name, annotation, commit, repository);
                return std::monostate{};
            },
            [didCreate = didCreate_, done = std::move(done)](Result<std::monostate> result) {
                // Read before done takes the result by move.
                const bool created = result.hasValue();
                // Closes the sheet first.
                done(std::move(result));
                // didCreate_ was copied into this callback, so calling it does not read the sheet
                // after done.
                if (created && didCreate) didCreate();
            });
    });
}

void CreateTagSheet::render() {
    OperationSheet::render();
    // Create stays disabled while the name is empty or holds whitespace.
    create_->setEnabled(!tagName().empty() && !hasInternalWhitespace());
}

std::optional<QString> CreateTagSheet::message() const {
    // The whitespace message comes before whatever message the base sheet has.
    if (hasInternalWhitespace()) return whitespaceMessage;
    return OperationSheet::message();
}
