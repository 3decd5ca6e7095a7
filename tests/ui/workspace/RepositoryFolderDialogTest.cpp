#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QTimer>
#include <filesystem>

#include "support/TestEnvironment.h"
#include "ui/workspace/RepositoryFolderDialog.h"

namespace {

QStringList labelTexts(const QFileDialog& dialog) {
    QStringList texts;
    for (const auto* label : dialog.findChildren<QLabel*>()) texts << label->text();
    return texts;
}

TEST(RepositoryFolderDialog, CreateModeAsksForTheInitialBranch) {
    const auto dialog = RepositoryFolderDialog::make(true, "master");
    dialog->show();

    EXPECT_EQ(dialog->windowTitle(), "Create Local Git Repository");
    EXPECT_EQ(dialog->labelText(QFileDialog::Accept), "Create Repository");
    EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
    EXPECT_FALSE(dialog->testOption(QFileDialog::ReadOnly));  // new folders allowed
    EXPECT_TRUE(labelTexts(*dialog).contains("Choose or create the folder for your repository."));
    EXPECT_TRUE(labelTexts(*dialog).contains("Initial branch"));

    const QComboBox* box = RepositoryFolderDialog::initialBranchBox(*dialog);
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(box->isEditable());
    EXPECT_EQ(box->currentText(), "master");
    ASSERT_EQ(box->count(), 2);
    EXPECT_EQ(box->itemText(0), "main");
    EXPECT_EQ(box->itemText(1), "master");
    EXPECT_EQ(box->size(), QSize(170, 26));
}

TEST(RepositoryFolderDialog, OpenModeOnlyPicksAFolder) {
    const auto dialog = RepositoryFolderDialog::make(false, "main");

    EXPECT_EQ(dialog->windowTitle(), "Open Git Repository");
    EXPECT_EQ(dialog->labelText(QFileDialog::Accept), "Open Repository");
    EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
    EXPECT_TRUE(dialog->testOption(QFileDialog::ReadOnly));
    EXPECT_FALSE(RepositoryFolderDialog::initialBranchBox(*dialog));
    EXPECT_FALSE(labelTexts(*dialog).contains("Choose or create the folder for your repository."));
}

TEST(RepositoryFolderDialog, ChoosingHandsBackTheFolderAndTheTypedBranch) {
    const auto folder = TestEnvironment::makeFolder("chosen");
    RepositoryFolderDialog chooser;
    // The panel runs modally: answer it from inside its own event loop.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        dialog->setDirectory(QString::fromStdString(folder.parent_path().string()));
        dialog->selectFile(QString::fromStdString(folder.string()));
        RepositoryFolderDialog::initialBranchBox(*dialog)->setEditText("  trunk ");
        static_cast<QDialog*>(dialog)->accept();
    });
    const auto choice = chooser.choose(true, "main");

    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->folder, folder.string());
    EXPECT_EQ(choice->initialBranch, "  trunk ");

    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    EXPECT_FALSE(chooser.choose(false, ""));
}

TEST(RepositoryFolderDialog, TheCloneParentPanelStartsInTheProposedFolder) {
    const auto start = TestEnvironment::makeFolder("projects");
    std::filesystem::create_directory(start / "team");
    RepositoryFolderDialog chooser;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->windowTitle(), "Choose the parent folder for the clone");
        EXPECT_EQ(dialog->labelText(QFileDialog::Accept), "Choose");
        EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
        EXPECT_FALSE(dialog->testOption(QFileDialog::ReadOnly));
        EXPECT_EQ(dialog->directory().absolutePath(), QString::fromStdString(start.string()));
        dialog->selectFile(QString::fromStdString((start / "team").string()));
        static_cast<QDialog*>(dialog)->accept();
    });
    EXPECT_EQ(chooser.chooseCloneParent(start.string()), (start / "team").string());

    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    EXPECT_EQ(chooser.chooseCloneParent(std::nullopt), std::nullopt);
}

}  // namespace
