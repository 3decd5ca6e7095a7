#pragma once

#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "git/operations/ToolbarActions.h"
#include "git/operations/ToolbarState.h"
#include "ui/kit/Sheet.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class PlainButton;
class Workspace;

// What the graph toolbar keeps for a push without an obvious target. The
// fields outlive the sheet that edits them, for as long as the toolbar lives.
struct FirstPushFields {
    enum class Destination { gitHub, remoteURL };
    static constexpr std::array allDestinations{Destination::gitHub, Destination::remoteURL};
    static QString title(Destination destination);

    Destination destination = Destination::gitHub;
    bool createOnGitHub = true;
    bool privateRepository = true;
    QString publicationName;
    QString mainBranch;
    QString remoteURL;
    // The remote chosen when the repository has remotes, as git's bytes.
    std::string remote;

    // Whether Push may be clicked: never while there is nothing to push;
    // with remotes always; without, once the main branch name is typed (even
    // as spaces) and the destination's text holds more than white space.
    bool canSubmit(const std::vector<std::string>& remotes, bool canPush) const;
    // Whether the main branch name as typed differs from the checked-out
    // branch, or nothing is known of it.
    bool renamesBranch(const std::optional<Git::ToolbarState>& state) const;
    // What Push sends: a push to the chosen remote, or the first push with
    // the destination's text and the main branch name trimmed.
    Git::ToolbarAction action(const std::vector<std::string>& remotes,
                              const std::optional<Git::ToolbarState>& state = std::nullopt) const;
};

// The sheet of a push without an obvious target. Without remotes it sets up
// the first push: to a GitHub repository (new, private or public, or
// existing) or to a remote URL, under a main branch name. With remotes, none
// of them the upstream, it only asks which one to push to. It edits the
// toolbar's fields as the user types and hands one action to `send` on Push.
class FirstPushSheet final : public Sheet {
    Q_OBJECT
public:
    FirstPushSheet(Workspace& model, FirstPushFields& fields, std::vector<std::string> remotes,
                   std::function<void(const Git::ToolbarAction&)> send, QWidget* parent);

    // The remotes as the toolbar derived them last.
    void setRemotes(std::vector<std::string> remotes);

    QPushButton* pushButton() const { return push_; }
    QPushButton* cancelButton() const { return cancel_; }
    PlainButton* destinationButton(FirstPushFields::Destination destination) const;
    QComboBox* repositoryChoice() const { return repositoryChoice_; }
    QLineEdit* nameField() const { return name_; }
    QLineEdit* urlField() const { return url_; }
    QLineEdit* mainBranchField() const { return mainBranch_; }
    QLabel* renameNote() const { return renameNote_; }
    QCheckBox* privateBox() const { return private_; }
    QComboBox* remoteChoice() const { return remoteChoice_; }

private:
    QWidget* makeSetupForm();
    QWidget* makeRemoteForm();
    void bind(QLineEdit* edit, QString FirstPushFields::*field);
    void submit();
    // Where typing goes: the chosen destination's field, or the remote choice.
    QWidget* typingField() const;
    // Shows the fields' values and what they make visible and enabled.
    void render();

    Workspace& model_;
    FirstPushFields& fields_;
    std::vector<std::string> remotes_;
    std::function<void(const Git::ToolbarAction&)> send_;

    QWidget* setupForm_ = nullptr;
    std::array<PlainButton*, 2> destinations_{};
    QWidget* gitHubFields_ = nullptr;
    QComboBox* repositoryChoice_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLineEdit* url_ = nullptr;
    QLineEdit* mainBranch_ = nullptr;
    QLabel* renameNote_ = nullptr;
    QCheckBox* private_ = nullptr;
    QWidget* remoteForm_ = nullptr;
    QComboBox* remoteChoice_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* push_ = nullptr;
};
