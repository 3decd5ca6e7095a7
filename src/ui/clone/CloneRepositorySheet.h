#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

#include "app/Result.h"
#include "git/model/Repository.h"
#include "ui/clone/CloneForm.h"
#include "ui/kit/Sheet.h"

class FolderChooser;
class PlainButton;
class QLabel;
class QLineEdit;
class QPushButton;
class RepositoryPicker;
class TruncatingLabel;
class WrappedText;

// The sheet that clones a repository, from GitHub or a remote address, into a
// new folder under a chosen parent folder, and hands the new repository to
// `didClone`. Git::clone checks what was typed; the sheet only enables Clone.
// While the clone runs the inputs are disabled and the sheet stays up; Cancel
// then stops git, and the sheet closes once git has ended.
class CloneRepositorySheet final : public Sheet {
    Q_OBJECT
public:
    static constexpr int width = 540;

    CloneRepositorySheet(std::optional<std::string> initialParent,
                         std::function<void(const Repository&)> didClone,
                         std::shared_ptr<FolderChooser> folderChooser, QWidget* parent = nullptr);
    ~CloneRepositorySheet() override;

    const CloneForm& form() const { return form_; }

    // "Choose…": the folder panel for the parent folder.
    void chooseParent();
    // Clone: starts the clone unless one runs or no parent folder is chosen.
    void startClone();
    // Cancel while cloning: stops git; its outcome closes the sheet.
    void cancelClone();

private:
    QWidget* makeGrid();
    QWidget* makeFooter();
    void render();
    // The field of the chosen source: the picker's or the remote address.
    QWidget* addressField() const;
    void cloneEnded(const Result<Repository>& result);

    CloneForm form_;
    std::function<void(const Repository&)> didClone_;
    std::shared_ptr<FolderChooser> folderChooser_;
    std::stop_source stop_;
    bool cancelling_ = false;

    QWidget* grid_ = nullptr;
    PlainButton* gitHubSource_ = nullptr;
    PlainButton* remoteSource_ = nullptr;
    QLabel* addressLabel_ = nullptr;
    RepositoryPicker* picker_ = nullptr;
    QLineEdit* remoteAddress_ = nullptr;
    TruncatingLabel* parentPath_ = nullptr;
    QLineEdit* folderName_ = nullptr;
    WrappedText* error_ = nullptr;
    QWidget* progress_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* clone_ = nullptr;
};
