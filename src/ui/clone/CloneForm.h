#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "git/command/Clone.h"
#include "ui/clone/RepositoryChoice.h"

// What the clone sheet holds during one presentation, with the rules that
// change it. The sheet's widgets only show this state and report the user's
// input to it, so the rules stand apart from any widget.
struct CloneForm {
    Git::CloneSource source = Git::CloneSource::github;
    // As typed or picked, untrimmed; Git::clone trims and checks it.
    std::string address;
    std::string folderName;
    std::optional<std::string> parent;
    bool cloning = false;
    std::optional<std::string> error;

    // The GitHub repository picker.
    bool listOpen = false;
    // None until the signed-in account's repositories have been read.
    std::optional<std::vector<RepositoryChoice>> repositories;
    std::optional<std::string> listError;
    // The last reading ended without a GitHub sign-in (nothing answered, or
    // the person cancelled the prompt): the list shows that message when it
    // opens again, without asking, until the disclosure button asks.
    bool signInDeclined = false;
    std::optional<std::string> highlighted;
    std::string filter;
    // Whether the picker's text field has keyboard focus.
    bool editingRepository = false;

    // The keys the picker's text field takes for itself.
    enum class Key { up, down, enter, escape };

    // The name of the folder the address suggests: the last piece of its path
    // (of the whole text when it is no URL with a host) split at "/" and ":",
    // without a trailing ".git".
    static std::string suggestedFolderName(std::string_view address);

    // Sets the address; a folder name that is empty or still the old
    // suggestion follows the new one.
    void setAddress(std::string text);
    // A source button: closes the list and clears the error, also for the
    // current source.
    void chooseSource(Git::CloneSource chosen);
    bool cloneEnabled() const;

    // The loaded repositories whose full name contains the filter, ignoring
    // letter case; all of them while the filter is empty.
    std::vector<RepositoryChoice> matches() const;
    // The picker's text field wrote `text`: the filter follows it and the list opens.
    void typeRepository(const std::string& text);
    void openList();
    void closeList() { listOpen = false; }
    // The disclosure button: closes an open list, else opens it and asks for
    // the sign-in again if it was declined.
    void toggleList();
    // Whether the list, as it is now, should start reading the repositories.
    bool wantsReading() const { return listOpen && !repositories && !signInDeclined; }
    // The reading of the list failed with `message`.
    void listFailed(const std::string& message);
    // The pick becomes the address; the list closes and the field lets go of focus.
    void chooseRepository(const std::string& id);
    // The field gained or lost focus; losing it closes the list.
    void setEditingRepository(bool editing);
    // A key in the picker's text field; false when it is left to the sheet.
    bool press(Key key);
};
