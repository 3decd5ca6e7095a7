/*
 * GoogleTest UI tests for the folder panels of RepositoryFolderDialog: the QFileDialog built by
 * make in its create and open modes, and the modal calls choose, chooseCloneParent and
 * confirmRootRepository. Those calls block in their own event loop, so each test first posts a
 * zero-delay single-shot timer. The timer runs inside that loop, finds the active modal panel or
 * the alert on show, and fills in, accepts, closes or presses keys on it. Once the call returns,
 * the test checks what it handed back.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "support/TestEnvironment.h"
#include "support/qt/Screenshot.h"
#include "ui/workspace/RepositoryFolderDialog.h"

namespace {

// The alert shown on its own, over no window.
QMessageBox* shownAlert() {
    // Returns the first visible QMessageBox among the top-level widgets, or null when none is
    // shown.
    for (auto* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) return box;
    return nullptr;
}

QStringList labelTexts(const QFileDialog& dialog) {
    QStringList texts;
    // Collects the texts of every QLabel in the dialog, including Qt's own labels, which is why
    // the tests check with contains.
    for (const auto* label : dialog.findChildren<QLabel*>()) texts << label->text();
    return texts;
}

TEST(RepositoryFolderDialog, CreateModeAsksForTheInitialBranch) {
    // The second argument is the branch preselected in create mode.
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
    // The branch box has a fixed size of 170 by 26.
    EXPECT_EQ(box->size(), QSize(170, 26));
}

TEST(RepositoryFolderDialog, OpenModeOnlyPicksAFolder) {
    const auto dialog = RepositoryFolderDialog::make(false, "main");

    EXPECT_EQ(dialog->windowTitle(), "Open Git Repository");
    EXPECT_EQ(dialog->labelText(QFileDialog::Accept), "Open Repository");
    EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
    EXPECT_TRUE(dialog->testOption(QFileDialog::ReadOnly));
    // The branch box only exists in create mode.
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
        // The panel is first put into the parent folder so that the chosen folder can be selected
        // inside it.
        dialog->setDirectory(QString::fromStdString(folder.parent_path().string()));
        dialog->selectFile(QString::fromStdString(folder.string()));
        // The spaces are kept: choose hands the branch back untrimmed.
        RepositoryFolderDialog::initialBranchBox(*dialog)->setEditText("  trunk ");
        static_cast<QDialog*>(dialog)->accept();
    });
    const auto choice = chooser.choose(true, "main");

    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->folder, folder.string());
    EXPECT_EQ(choice->initialBranch, "  trunk ");

    // Closing the panel instead of accepting it makes choose return an empty optional.
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    EXPECT_FALSE(chooser.choose(false, ""));
}

// Quoted names in the name field, as its completion can leave them, are that
// many folders to Qt, which would hand back the first ("/" at worst): the
// panel refuses them and stays open until one folder is named.
TEST(RepositoryFolderDialog, ANameFieldListingSeveralFoldersIsRefused) {
    const auto folder = TestEnvironment::makeFolder("several");
    std::filesystem::create_directory(folder / "a");
    std::filesystem::create_directory(folder / "b");
    RepositoryFolderDialog chooser;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        dialog->setDirectory(QString::fromStdString(folder.string()));
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(name);
        // One list names "/" together with a folder, and the other names two subfolders; both must
        // be refused.
        for (const QString& typed : {QStringLiteral(R"("/" "a")"), QStringLiteral(R"("a" "b")")}) {
            SCOPED_TRACE(typed.toStdString());
            name->setText(typed);
            QTest::keyClick(name, Qt::Key_Return);
            // The panel is still open after each refusal.
            EXPECT_TRUE(dialog->isVisible());
            QMessageBox* refusal = nullptr;
            // The refusal is a child of the panel and is told apart from other boxes by being
            // visible.
            for (auto* box : dialog->findChildren<QMessageBox*>())
                if (box->isVisible()) refusal = box;
            ASSERT_TRUE(refusal);
            EXPECT_EQ(refusal->text(), QStringLiteral("Choose a single folder"));
            saveScreenScreenshot(QStringLiteral("folder-panel-several-folders"));
            // Dismissing the refusal before the next attempt leaves only one box shown at a time.
            refusal->buttons().constFirst()->click();
        }
        // A single plain name is accepted, so choose returns folder/b.
        name->setText(QStringLiteral("b"));
        QTest::keyClick(name, Qt::Key_Return);
    });
    const auto choice = chooser.choose(true, "main");

    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->folder, (folder / "b").string());
}

// Return and Escape keep the file system as it is; only the button that names
// the action goes on.
TEST(RepositoryFolderDialog, ARepositoryAtTheRootGoesOnOnlyByItsOwnButton) {
    struct Case {
        bool create;
        QString message;
        QString button;
    };
    const Case cases[] = {
        {true, QStringLiteral("Create a repository at “/”?"), QStringLiteral("Create Repository")},
        {false, QStringLiteral("Open the repository at “/”?"), QStringLiteral("Open Repository")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        RepositoryFolderDialog chooser;
        // Return and Escape both answer "no" to the question, so neither key can make a repository
        // at "/".
        for (const auto key : {Qt::Key_Return, Qt::Key_Escape}) {
            QTimer::singleShot(0, [&] {
                QMessageBox* box = shownAlert();
                ASSERT_TRUE(box);
                EXPECT_EQ(box->text(), c.message);
                EXPECT_FALSE(box->informativeText().isEmpty());
                saveScreenScreenshot(c.create ? QStringLiteral("root-repository-create")
                                              : QStringLiteral("root-repository-open"));
                QTest::keyClick(box, key);
            });
            // confirmRootRepository blocks in the alert's event loop while the posted timer
            // answers it.
            EXPECT_FALSE(chooser.confirmRootRepository(c.create));
            // The answered box goes before the next one looks for a window.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        QTimer::singleShot(0, [&] {
            QMessageBox* box = shownAlert();
            ASSERT_TRUE(box);
            for (auto* button : box->buttons())
                if (button->text() == c.button) button->click();
        });
        EXPECT_TRUE(chooser.confirmRootRepository(c.create));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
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
        // The panel starts in the proposed folder.
        EXPECT_EQ(dialog->directory().absolutePath(), QString::fromStdString(start.string()));
        dialog->selectFile(QString::fromStdString((start / "team").string()));
        static_cast<QDialog*>(dialog)->accept();
    });
    EXPECT_EQ(chooser.chooseCloneParent(start.string()), (start / "team").string());

    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    // With no proposed folder and the panel closed, the result is an empty optional.
    EXPECT_EQ(chooser.chooseCloneParent(std::nullopt), std::nullopt);
}

}  // namespace
