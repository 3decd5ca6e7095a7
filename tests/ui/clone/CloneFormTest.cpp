/*
 * Checks CloneForm as plain state with no widgets: each test sets its fields directly, calls
 * press, typeRepository, openList or chooseRepository, then reads back listOpen, highlighted,
 * address and folderName. The picker-key table pins down keyboard navigation over the sorted
 * matches, and which keys the form keeps and which it hands back, where press returns false so the
 * key goes to the sheet.
 */
#include <gtest/gtest.h>

#include "ui/clone/CloneForm.h"

namespace {

using Key = CloneForm::Key;

// Entry ids in their given order, so that the order of matches is compared too.
std::vector<std::string> ids(const std::vector<RepositoryChoice>& entries) {
    std::vector<std::string> result;
    for (const auto& entry : entries) result.push_back(entry.id);
    return result;
}

}  // namespace

TEST(CloneForm, PickerKeys) {
    struct Case {
        const char* what;
        bool loaded;
        std::string address;
        bool open;
        std::optional<std::string> highlighted;
        std::string filter;
        std::vector<Key> keys;
        // After the keys:
        std::vector<bool> handled;
        bool listOpen;
        std::optional<std::string> expectedHighlight;
        std::string expectedAddress;
    };
    // Sorted by short name: api, cli, web.
    const std::vector<std::string> names{"octo/web", "octo/api", "team/cli"};
    // Traces: with the address "octo/api", Down ignores the filter "zzz" and highlights team/cli.
    // Up on api stays, then three Downs give cli, web, web. With the filter "i", the matches are
    // api and cli, so a highlight on web starts again at api.
    const std::vector<Case> cases{
        {"down opens the unfiltered list and moves past the entry equal to the address", true,
         "octo/api", false, {}, "zzz", {Key::down}, {true}, true, "team/cli", "octo/api"},
        {"down on the last entry stays there", true, "octo/web", false, {}, "", {Key::down},
         {true}, true, "octo/web", "octo/web"},
        {"down with nothing highlighted takes the first match", true, "", true, {}, "", {Key::down},
         {true}, true, "octo/api", ""},
        {"up with nothing highlighted takes the last match", true, "", true, {}, "", {Key::up},
         {true}, true, "octo/web", ""},
        {"up on the first stays; repeats move on", true, "", true, "octo/api", "",
         {Key::up, Key::down, Key::down, Key::down}, {true, true, true, true}, true, "octo/web", ""},
        {"a highlight outside the matches starts afresh", true, "", true, "octo/web", "i",
         {Key::down}, {true}, true, "octo/api", ""},
        {"before the names load the list opens with nothing highlighted", false, "octo/api", false,
         {}, "", {Key::down, Key::up}, {true, true}, true, std::nullopt, "octo/api"},
        {"no matches: handled, nothing highlighted", true, "", true, {}, "nothing", {Key::down},
         {true}, true, std::nullopt, ""},
        {"return picks the highlight", true, "o", true, "team/cli", "", {Key::enter}, {true}, false,
         "team/cli", "team/cli"},
        {"return without a highlight only closes; the next goes to the sheet", true, "o", true, {},
         "", {Key::enter, Key::enter}, {true, false}, false, std::nullopt, "o"},
        {"escape closes only the list; the next goes to the sheet", true, "o", true, "team/cli", "",
         {Key::escape, Key::escape}, {true, false}, false, "team/cli", "o"},
    };
    for (const auto& c : cases) {
        CloneForm form;
        // Left unset, repositories stays empty, as before the names load.
        if (c.loaded) form.repositories = RepositoryChoice::choices(names);
        form.address = c.address;
        form.listOpen = c.open;
        form.highlighted = c.highlighted;
        form.filter = c.filter;
        std::vector<bool> handled;
        // Keys are pressed in order on one form, so each key sees the state left by the one
        // before.
        for (const Key key : c.keys) handled.push_back(form.press(key));
        EXPECT_EQ(handled, c.handled) << c.what;
        EXPECT_EQ(form.listOpen, c.listOpen) << c.what;
        EXPECT_EQ(form.highlighted, c.expectedHighlight) << c.what;
        EXPECT_EQ(form.address, c.expectedAddress) << c.what;
    }
}

TEST(CloneForm, TypingFiltersWithoutLetterCaseAndClearsTheHighlight) {
    CloneForm form;
    form.repositories = RepositoryChoice::choices({"octo/Web", "octo/api", "WEBBER/cli"});
    form.highlighted = "octo/api";

    // Typing opens the list and drops the highlight, whatever it was.
    form.typeRepository("web");

    EXPECT_TRUE(form.listOpen);
    EXPECT_EQ(form.highlighted, std::nullopt);
    // cli comes before Web, so letter case doesn't decide the order, and "web" matches "WEBBER" as
    // well as "Web".
    EXPECT_EQ(ids(form.matches()), (std::vector<std::string>{"WEBBER/cli", "octo/Web"}));
    // The full name is searched, not only the label.
    form.typeRepository("octo/");
    // "octo/" matches only the two octo names, because the full name is searched.
    EXPECT_EQ(ids(form.matches()), (std::vector<std::string>{"octo/api", "octo/Web"}));

    // Writing the address the field already shows changes nothing.
    form.listOpen = false;
    form.typeRepository("octo/");
    EXPECT_FALSE(form.listOpen);
}

TEST(CloneForm, PickingClosesTheListAndLosingFocusDoesToo) {
    CloneForm form;
    // Opening the list marks the repository field as being edited, and leaving it closes the list.
    form.openList();
    EXPECT_TRUE(form.editingRepository);
    form.setEditingRepository(false);
    EXPECT_FALSE(form.listOpen);

    form.openList();
    form.chooseRepository("octo/tools");
    EXPECT_EQ(form.address, "octo/tools");
    // The folder name is the last part of the chosen name: "octo/tools" gives "tools".
    EXPECT_EQ(form.folderName, "tools");
    EXPECT_FALSE(form.listOpen);
    EXPECT_FALSE(form.editingRepository);
}
