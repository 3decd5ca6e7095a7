#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <string>

#include "app/Requests.h"
#include "ui/browser/OperationSheet.h"

class QLineEdit;
class QPushButton;

// The sheet that creates a tag on one commit. The name is checked as it is
// typed; "Create Tag" runs the git layer's tag creation off the main thread
// (without the Workspace's busy flags: the sheet locks itself instead), shows
// a refusal or git's error inside the sheet, and on success closes and then
// calls `didCreate`. Every tag it makes is annotated: a blank annotation
// stores the tag's name as its annotation.
class CreateTagSheet final : public OperationSheet {
    Q_OBJECT
public:
    CreateTagSheet(CommitTarget target, std::function<void()> didCreate, QWidget* parent);

    const CommitTarget& target() const { return target_; }

    // The typed name without white space and line breaks at either end.
    std::string tagName() const;
    // The trimmed name has white space inside it.
    bool hasInternalWhitespace() const;

    // What "Create Tag" does; nothing while the name is unusable or a
    // creation runs.
    void create();

    QLineEdit* nameField() const { return name_; }
    QLineEdit* annotationField() const { return annotation_; }
    QPushButton* createButton() const { return create_; }

private:
    void render() override;
    std::optional<QString> message() const override;

    CommitTarget target_;
    std::function<void()> didCreate_;
    QLineEdit* name_;
    QLineEdit* annotation_;
    QPushButton* create_;
};
