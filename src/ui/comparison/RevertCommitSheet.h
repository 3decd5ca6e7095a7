#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "app/Background.h"
#include "git/model/CommitGraph.h"
#include "git/model/Repository.h"
#include "git/operations/Revert.h"
#include "ui/kit/Sheet.h"

class CommitFilesModel;
class QLabel;
class QListView;
class QPushButton;
class WrappedText;
class StatePane;

// The read-only git calls of the revert sheet, each made on a worker thread.
// Tests replace one to hold it.
struct RevertOperations {
    std::function<Git::RevertPreview(const std::string&, const Repository&)> previewRevert =
        Git::previewRevert;
    std::function<std::string(const Git::RevertPreview&, const Git::CommitDetails::File&)>
        revertPatch = Git::revertPatch;
};

// "Revert commit": what reverting one commit on the checked-out branch
// would change, file by file with each file's patch, and "Create revert
// commit", which hands the previewed revert to `perform`. The preview is
// computed once, when the sheet opens, and writes nothing the user sees.
//
// Any failure (of the preview, a patch or the revert) is shown in red and
// disables the revert for the rest of the sheet's life: the user closes it
// and opens it again. While the revert runs the sheet cannot be dismissed.
// Once closed it applies nothing more.
//
//   auto* sheet = new RevertCommitSheet(repository, commit, perform, window);
//   sheet->setAttribute(Qt::WA_DeleteOnClose);
//   sheet->open();
class RevertCommitSheet final : public Sheet {
    Q_OBJECT
public:
    using Operations = RevertOperations;
    // Creates the revert commit and reports, on the main thread, how it ended.
    using Perform = std::function<void(const Git::RevertPreview&,
                                       std::function<void(Result<std::monostate>)>)>;

    RevertCommitSheet(Repository repository, CommitGraph::Commit commit, Perform perform,
                      QWidget* parent, Operations operations = {});
    ~RevertCommitSheet() override;

    const CommitGraph::Commit& commit() const { return commit_; }
    const std::optional<Git::RevertPreview>& preview() const { return preview_; }
    const std::optional<std::string>& path() const { return path_; }
    const std::optional<std::string>& patch() const { return patch_; }
    const std::optional<QString>& error() const { return error_; }
    bool saving() const { return saving_; }
    QListView* fileList() const { return fileList_; }
    QPushButton* revertButton() const { return revertButton_; }

    // The list's selection: the file whose patch is shown, or none.
    void select(const std::optional<std::string>& path);
    // "Create revert commit".
    void revert();

    void done(int result) override;

private:
    QWidget* makePreviewPage(const Git::RevertPreview& preview);
    QWidget* makeButtonRow();
    void loadPreview();
    void loadPatch();
    void fail(const std::string& message);
    void render();

    Repository repository_;
    CommitGraph::Commit commit_;
    Perform perform_;
    Operations operations_;

    std::optional<Git::RevertPreview> preview_;
    std::optional<std::string> path_;
    std::optional<std::string> patch_;
    std::optional<QString> error_;
    bool saving_ = false;
    bool closed_ = false;
    Background::Loader patchLoader_;

    QWidget* content_ = nullptr;
    StatePane* previewBlock_ = nullptr;
    CommitFilesModel* filesModel_ = nullptr;
    QListView* fileList_ = nullptr;
    StatePane* patchPane_ = nullptr;
    WrappedText* errorArea_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QPushButton* revertButton_ = nullptr;
};
