/*
 * Implements the rules that change a CloneForm. These rules are: the folder name that follows the
 * address, the opening, filtering and closing of the repository picker list, the sign-in state
 * after a failed reading, and keyboard moves through the list. Every method changes only the
 * form's own fields. The sheet calls these methods and then redraws from the result.
 */
#include "ui/clone/CloneForm.h"

#include <QString>
#include <algorithm>

#include "git/command/Credential.h"
#include "platform/Text.h"
#include "platform/Url.h"

std::string CloneForm::suggestedFolderName(std::string_view address) {
    const std::string_view trimmed = Text::trimmed(address);
    std::string taken(trimmed);
    // A path that fails to percent-decode is used as it stands.
    if (const auto url = Url::parse(trimmed); url && url->host) {
        taken = Url::percentDecoded(url->path).value_or(url->path);
    }
    std::string_view last;
    for (const auto piece : Text::split(taken, '/')) {
        for (const auto part : Text::split(piece, ':')) last = part;
    }
    std::string name(last);
    // Only a lowercase ".git" is removed, and only once.
    if (name.ends_with(".git")) name.resize(name.size() - 4);
    return name;
}

void CloneForm::setAddress(std::string text) {
    // The old suggestion is computed before the address changes, so the folder name can be
    // compared against it. Example: the folder name "repo" follows an address change to
    // ".../other" and becomes "other", but a typed name "mine" is kept.
    const std::string before = suggestedFolderName(address);
    address = std::move(text);
    const std::string after = suggestedFolderName(address);
    if (after != before && (folderName.empty() || folderName == before)) folderName = after;
}

void CloneForm::chooseSource(Git::CloneSource chosen) {
    listOpen = false;
    source = chosen;
    error.reset();
}

bool CloneForm::cloneEnabled() const {
    // Cloning needs a closed list, no clone running, a chosen parent folder, an address that is
    // not blank after trimming, and a folder name.
    return !listOpen && !cloning && parent && !Text::trimmed(address).empty() &&
           !folderName.empty();
}

std::vector<RepositoryChoice> CloneForm::matches() const {
    if (!repositories) return {};
    if (filter.empty()) return *repositories;
    const QString wanted = QString::fromStdString(filter);
    std::vector<RepositoryChoice> kept;
    std::copy_if(repositories->begin(), repositories->end(), std::back_inserter(kept),
                 [&](const RepositoryChoice& choice) {
                     // Matches on the repository ID as a case-insensitive substring, so the filter
                     // "Repo" keeps "owner/my-repo".
                     return QString::fromStdString(choice.id).contains(wanted, Qt::CaseInsensitive);
                 });
    return kept;
}

void CloneForm::typeRepository(const std::string& text) {
    // The same text does nothing, so a field that echoes the current address does not reopen the
    // list or clear the highlight.
    if (text == address) return;
    setAddress(text);
    filter = text;
    highlighted.reset();
    listOpen = true;
}

// Opening clears the filter, so every loaded repository shows. The repository equal to the
// address, if any, is highlighted.
void CloneForm::openList() {
    filter.clear();
    highlighted.reset();
    if (repositories) {
        const auto equal = std::find_if(repositories->begin(), repositories->end(),
                                        [&](const RepositoryChoice& choice) { return choice.id == address; });
        if (equal != repositories->end()) highlighted = equal->id;
    }
    editingRepository = true;
    listOpen = true;
}

void CloneForm::toggleList() {
    if (listOpen) return closeList();
    signInDeclined = false;
    openList();
}

void CloneForm::listFailed(const std::string& message) {
    listError = message;
    // Only the exact Git::signInRequired message marks the sign-in as declined, and it stops
    // wantsReading until toggleList clears it.
    signInDeclined = message == Git::signInRequired;
}

void CloneForm::chooseRepository(const std::string& id) {
    setAddress(id);
    listOpen = false;
    editingRepository = false;
}

void CloneForm::setEditingRepository(bool editing) {
    editingRepository = editing;
    if (!editing) listOpen = false;
}

// Up and down move the highlight one row and stop at the ends, without wrapping. With three
// matches and no highlight, down gives start -1 and row 0, while up gives start 3 and row 2. Down
// on row 2 clamps and stays on row 2. With no matches the key is still taken, even though nothing
// is highlighted.
bool CloneForm::press(Key key) {
    switch (key) {
        case Key::escape:
            if (!listOpen) return false;
            listOpen = false;
            return true;
        case Key::enter:
            if (!listOpen) return false;
            // Enter with a highlight picks it, and otherwise only closes the list; either way the
            // key is taken.
            if (highlighted) {
                chooseRepository(*highlighted);
            } else {
                listOpen = false;
            }
            return true;
        case Key::up:
        case Key::down: {
            if (!listOpen) openList();
            const auto shown = matches();
            if (shown.empty()) return true;
            const int count = static_cast<int>(shown.size());
            const auto current = std::find_if(shown.begin(), shown.end(), [&](const RepositoryChoice& c) {
                return highlighted && c.id == *highlighted;
            });
            const bool down = key == Key::down;
            const int start = current != shown.end() ? static_cast<int>(current - shown.begin())
                                                     : (down ? -1 : count);
            highlighted = shown[std::clamp(start + (down ? 1 : -1), 0, count - 1)].id;
            return true;
        }
    }
    return false;
}
