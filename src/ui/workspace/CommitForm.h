#pragma once

#include <QString>
#include <QWidget>

#include "git/model/Repository.h"

class Workspace;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class WrappedText;

// The commit form under the inspector for one repository: the message and
// description of its draft, the last commit error, a status line and the
// Commit button. Every edit writes the whole draft back to the Workspace;
// Return in the message field does not commit.
class CommitForm final : public QWidget {
    Q_OBJECT
public:
    // What the form shows for its repository in the Workspace's present state.
    struct Appearance {
        // "Resolve conflicts to commit", "Finish the merge to commit", "2 staged",
        // "Stage files to commit"
        QString status;
        QString buttonTitle;  // "Commit" or "Committing…"
        bool canCommit = false;
        bool editable = true;  // false while this repository's commit runs

        friend bool operator==(const Appearance&, const Appearance&) = default;
    };
    static Appearance appearance(const Workspace& model, const Repository& repository);

    // The description field shows this many lines at least and at most.
    static constexpr int descriptionMinimumLines = 3;
    static constexpr int descriptionMaximumLines = 5;
    // The error box shows the whole lines this height holds, then scrolls.
    static constexpr int errorBoxMaximumHeight = 50;

    CommitForm(Workspace& model, Repository repository, QWidget* parent = nullptr);

private:
    void showDraft();
    void storeDraft();
    void showError();
    void showState();
    void fitDescription();

    Workspace& model_;
    const Repository repository_;
    QWidget* fields_;
    QLineEdit* message_;
    QPlainTextEdit* description_;
    WrappedText* errorBox_;
    QLabel* status_;
    QPushButton* commit_;
};
