#include "ui/workspace/RepositoryFolderDialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <vector>

#include "ui/kit/Alert.h"

namespace {

const QString initialBranchBoxName = QStringLiteral("initialBranch");

// Moves every item of the grid one row down, so that row 0 is free.
void freeTopRow(QGridLayout& grid) {
    struct Placed {
        QLayoutItem* item;
        int row, column, rowSpan, columnSpan;
    };
    std::vector<Placed> items;
    for (int index = grid.count() - 1; index >= 0; --index) {
        Placed placed{};
        grid.getItemPosition(index, &placed.row, &placed.column, &placed.rowSpan,
                             &placed.columnSpan);
        placed.item = grid.takeAt(index);
        items.push_back(placed);
    }
    for (const Placed& p : items)
        grid.addItem(p.item, p.row + 1, p.column, p.rowSpan, p.columnSpan);
}

QWidget* initialBranchRow(const QString& initialBranch) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(new QLabel(QStringLiteral("Initial branch")));
    auto* box = new QComboBox;
    box->setObjectName(initialBranchBoxName);
    box->setEditable(true);
    box->addItems({QStringLiteral("main"), QStringLiteral("master")});
    box->setEditText(initialBranch);
    box->setFixedSize(170, 26);
    layout->addWidget(box);
    layout->addStretch();
    return row;
}

// Qt's dialog can end up with several folders chosen: its name field takes
// quoted names ("a" "b") as that many, and selects each of them in its list,
// where a selection can outlive the text that made it. It would hand back
// the first alone ("/" at worst): such a choice is refused, and the panel
// stays open with the list's selection let go, so that the folder named
// next is the one taken.
class OneFolderDialog final : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    void accept() override {
        if (selectedFiles().size() <= 1) return QFileDialog::accept();
        if (auto* list = findChild<QAbstractItemView*>(QStringLiteral("listView")))
            list->selectionModel()->clearSelection();
        Alert::present(this,
                       {.message = QStringLiteral("Choose a single folder"),
                        .detail = QStringLiteral("More than one folder is chosen. Type one folder’s name, "
                                                 "or choose one in the list."),
                        .buttons = {QStringLiteral("OK")}},
                       Qt::WindowModal, [](int) {});
    }
};

// Qt's own dialog, choosing one folder: a platform dialog takes no accessory
// widgets, and the panels should look alike.
std::unique_ptr<QFileDialog> folderDialog(QWidget* parent) {
    auto dialog = std::make_unique<OneFolderDialog>(parent);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    return dialog;
}

}  // namespace

std::unique_ptr<QFileDialog> RepositoryFolderDialog::make(bool create, const QString& initialBranch,
                                                          QWidget* parent) {
    auto dialog = folderDialog(parent);
    dialog->setOption(QFileDialog::ReadOnly, !create);
    dialog->setWindowTitle(create ? QStringLiteral("Create Local Git Repository")
                                  : QStringLiteral("Open Git Repository"));
    dialog->setLabelText(QFileDialog::Accept, create ? QStringLiteral("Create Repository")
                                                     : QStringLiteral("Open Repository"));
    if (!create) return dialog;

    auto* grid = qobject_cast<QGridLayout*>(dialog->layout());
    if (!grid) return dialog;
    freeTopRow(*grid);
    auto* message = new QLabel(QStringLiteral("Choose or create the folder for your repository."));
    message->setTextFormat(Qt::PlainText);
    grid->addWidget(message, 0, 0, 1, grid->columnCount());
    grid->addWidget(initialBranchRow(initialBranch), grid->rowCount(), 0, 1, grid->columnCount());
    return dialog;
}

QComboBox* RepositoryFolderDialog::initialBranchBox(const QFileDialog& dialog) {
    return dialog.findChild<QComboBox*>(initialBranchBoxName);
}

namespace {

// Runs the panel; the chosen folder as the file system spells it, which need
// not be UTF-8.
std::optional<std::string> chosenFolder(QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList folders = dialog.selectedFiles();
    if (folders.isEmpty() || folders.front().isEmpty()) return std::nullopt;
    return QFile::encodeName(folders.front()).toStdString();
}

}  // namespace

std::optional<FolderChoice> RepositoryFolderDialog::choose(bool create,
                                                           const std::string& initialBranch) {
    const auto dialog =
        make(create, QString::fromStdString(initialBranch), QApplication::activeWindow());
    const auto folder = chosenFolder(*dialog);
    if (!folder) return std::nullopt;
    FolderChoice choice{.folder = *folder};
    if (const QComboBox* box = initialBranchBox(*dialog))
        choice.initialBranch = box->currentText().toStdString();
    return choice;
}

bool RepositoryFolderDialog::confirmRootRepository(bool create) {
    QEventLoop answering;
    bool goOn = false;
    // Return and Escape both keep the file system as it is.
    Alert::present(QApplication::activeWindow(),
                   {.message = create ? QStringLiteral("Create a repository at “/”?")
                                      : QStringLiteral("Open the repository at “/”?"),
                    .detail = create ? QStringLiteral("Its working folder would be the whole file system: every "
                                                      "reading of its changes would go through every file on "
                                                      "this computer.")
                                     : QStringLiteral("Its working folder is the whole file system: every reading "
                                                      "of its changes goes through every file on this computer."),
                    .buttons = {create ? QStringLiteral("Create Repository") : QStringLiteral("Open Repository"),
                                QStringLiteral("Cancel")},
                    .destructive = true},
                   Qt::ApplicationModal, [&](int button) {
                       goOn = button == 0;
                       answering.quit();
                   });
    answering.exec();
    return goOn;
}

std::unique_ptr<QFileDialog> RepositoryFolderDialog::makeCloneParent(
    const std::optional<std::string>& start, QWidget* parent) {
    auto dialog = folderDialog(parent);
    dialog->setWindowTitle(QStringLiteral("Choose the parent folder for the clone"));
    dialog->setLabelText(QFileDialog::Accept, QStringLiteral("Choose"));
    if (start) dialog->setDirectory(QFile::decodeName(QByteArray::fromStdString(*start)));
    return dialog;
}

std::optional<std::string> RepositoryFolderDialog::chooseCloneParent(
    const std::optional<std::string>& start) {
    const auto dialog = makeCloneParent(start, QApplication::activeWindow());
    return chosenFolder(*dialog);
}
