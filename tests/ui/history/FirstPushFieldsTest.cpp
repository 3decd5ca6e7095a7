#include "ui/history/FirstPushSheet.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Destination = FirstPushFields::Destination;

FirstPushFields filled() {
    FirstPushFields fields;
    fields.publicationName = QStringLiteral("tools");
    fields.mainBranch = QStringLiteral("main");
    return fields;
}

// Push waits for something to push and, without remotes, for the main
// branch name as typed and the destination's text less its white space.
TEST(FirstPushFields, WhenPushCanBeClicked) {
    struct Case {
        const char* name;
        std::function<void(FirstPushFields&)> change;
        std::vector<std::string> remotes;
        bool canPush;
        bool enabled;
    };
    const std::vector<Case> cases{
        {"filled in", [](auto&) {}, {}, true, true},
        {"nothing to push", [](auto&) {}, {}, false, false},
        {"nothing to push, with remotes", [](auto&) {}, {"origin", "fork"}, false, false},
        {"with remotes nothing else counts", [](auto& f) { f.mainBranch.clear(); },
         {"origin", "fork"}, true, true},
        {"no main branch name", [](auto& f) { f.mainBranch.clear(); }, {}, true, false},
        {"a main branch name of spaces is typed", [](auto& f) { f.mainBranch = "  "; }, {}, true,
         true},
        {"repository name of white space", [](auto& f) { f.publicationName = " \n\t"; }, {}, true,
         false},
        {"URL of spaces",
         [](auto& f) {
             f.destination = Destination::remoteURL;
             f.remoteURL = "   ";
         },
         {}, true, false},
        {"URL without a repository name",
         [](auto& f) {
             f.destination = Destination::remoteURL;
             f.publicationName.clear();
             f.remoteURL = "git@example.com:x.git";
         },
         {}, true, true},
    };
    for (const auto& c : cases) {
        FirstPushFields fields = filled();
        c.change(fields);
        EXPECT_EQ(fields.canSubmit(c.remotes, c.canPush), c.enabled) << c.name;
    }
}

// Texts go out trimmed, the remote as chosen; the private flag goes along
// unchanged even for an existing repository.
TEST(FirstPushFields, WhatPushSends) {
    struct Case {
        const char* name;
        std::function<void(FirstPushFields&)> change;
        std::vector<std::string> remotes;
        Git::ToolbarAction action;
    };
    const std::vector<Case> cases{
        {"new private GitHub repository",
         [](auto& f) {
             f.publicationName = "  tools \n";
             f.mainBranch = " main ";
         },
         {},
         Git::FirstPush{Git::GitHubDestination{"tools", true, true}, "main"}},
        {"existing GitHub repository keeps the private flag",
         [](auto& f) {
             f.createOnGitHub = false;
             f.privateRepository = false;
         },
         {},
         Git::FirstPush{Git::GitHubDestination{"tools", false, false}, "main"}},
        {"remote URL",
         [](auto& f) {
             f.destination = Destination::remoteURL;
             f.remoteURL = "  https://example.com/x.git  ";
         },
         {},
         Git::FirstPush{Git::URLDestination{"https://example.com/x.git"}, "main"}},
        {"a main branch name of spaces goes out empty", [](auto& f) { f.mainBranch = "   "; }, {},
         Git::FirstPush{Git::GitHubDestination{"tools", true, true}, ""}},
        {"a chosen remote", [](auto& f) { f.remote = "fork"; }, {"origin", "fork"},
         Git::Push{"fork"}},
    };
    for (const auto& c : cases) {
        FirstPushFields fields = filled();
        c.change(fields);
        EXPECT_TRUE(fields.action(c.remotes) == c.action) << c.name;
    }
}

TEST(FirstPushFields, RenameNote) {
    FirstPushFields fields = filled();
    const Git::ToolbarState state{.branch = "main", .tip = "t"};
    EXPECT_FALSE(fields.renamesBranch(state));
    fields.mainBranch = "trunk";
    EXPECT_TRUE(fields.renamesBranch(state));
    fields.mainBranch = "main ";
    EXPECT_TRUE(fields.renamesBranch(state)) << "as typed";
    fields.mainBranch = "main";
    EXPECT_TRUE(fields.renamesBranch(std::nullopt)) << "without a state";
}

}  // namespace

// A checked-out branch whose name is not UTF-8 shows decoded in the field; left
// as shown, it is neither renamed nor pushed under the decoded name.
TEST(FirstPushFields, AnUndecodableBranchNameKeepsItsBytes) {
    const std::string name = "caf\xe9";
    const Git::ToolbarState state{.branch = name, .tip = "t"};
    FirstPushFields fields = filled();
    fields.mainBranch = QString::fromStdString(name);
    EXPECT_FALSE(fields.renamesBranch(state));
    const auto action = fields.action({}, state);
    ASSERT_TRUE(std::holds_alternative<Git::FirstPush>(action));
    EXPECT_EQ(std::get<Git::FirstPush>(action).branch, name);

    fields.remote = "or\xefgin";
    EXPECT_TRUE(fields.action({"origin", fields.remote}, state) == Git::ToolbarAction{Git::Push{fields.remote}});
}
