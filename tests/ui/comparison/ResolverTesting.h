#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QListView>
#include <QTest>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Background.h"
#include "support/FixtureRepository.h"
#include "ui/history/CommitFilesModel.h"
#include "ui/comparison/MergeResolutionView.h"
#include "ui/comparison/UnresolvedFiles.h"

// What the tests of the comparison views share: waiting for their git calls,
// clicking as a person would, and git's own view of the repository.
namespace ResolverTesting {

// Waits until only `remaining` background jobs are left.
inline bool settle(int remaining = 0) {
    return QTest::qWaitFor([=] { return Background::jobsInFlight() == remaining; }, 20000);
}

inline void click(QAbstractButton* button) {
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible() && button->isEnabled()) << button->text().toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(settle());
}

template <typename T = QAbstractButton>
T* named(const QWidget* inside, const char* name) {
    return inside->findChild<T*>(QString::fromUtf8(name));
}

// Clicks the row of `path` in the sheet's file list.
inline void clickRow(MergeResolutionView& sheet, const std::string& path) {
    QListView* list = sheet.fileList();
    const auto& model = static_cast<const UnresolvedFilesModel&>(*list->model());
    const QModelIndex row = model.indexOf(path);
    ASSERT_TRUE(row.isValid()) << path;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(row).center());
    ASSERT_TRUE(settle());
}

// Clicks the row of `path` in a list of changed files; waits for what the
// click reads unless the test holds it.
inline void clickFileRow(QListView* list, const std::string& path, bool held = false) {
    ASSERT_NE(list, nullptr);
    const QModelIndex row = static_cast<const CommitFilesModel*>(list->model())->indexOf(path);
    ASSERT_TRUE(row.isValid()) << path;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(row).center());
    if (!held) {
        ASSERT_TRUE(settle());
    }
}

// "ls-files -u" for one path: its unmerged entries.
inline std::string unmerged(const FixtureRepository& fixture, const std::string& path) {
    return fixture.git({"ls-files", "-u", "--", path});
}

// The index entry of `path` at stage 0 ("<mode> <id> 0\t<path>\n"), empty when none.
inline std::string staged(const FixtureRepository& fixture, const std::string& path) {
    return fixture.git({"ls-files", "-s", "--", path});
}

// What the working tree holds at `path`: its bytes, "link to <target>",
// "folder" or "missing"; regular files say whether they are executable.
inline std::string workingFile(const FixtureRepository& fixture, const std::string& path) {
    namespace fs = std::filesystem;
    const fs::path file = fixture.path() / path;
    const auto status = fs::symlink_status(file);
    if (fs::is_symlink(status)) return "link to " + fs::read_symlink(file).string();
    if (fs::is_directory(status)) return "folder";
    if (!fs::exists(status)) return "missing";
    const bool executable = (status.permissions() & fs::perms::owner_exec) != fs::perms::none;
    return (executable ? "executable: " : "") + fixture.read(path);
}

inline bool mergeInProgress(const FixtureRepository& fixture) {
    return fixture.gitStatus({"rev-parse", "-q", "--verify", "MERGE_HEAD"}) == 0;
}

}  // namespace ResolverTesting
