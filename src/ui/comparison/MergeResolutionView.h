#pragma once

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Background.h"
#include "app/Preferences.h"
#include "git/operations/ConflictReading.h"
#include "git/command/FileComparison.h"
#include "git/operations/ConflictResolution.h"
#include "ui/kit/Sheet.h"

class ColumnResizeHandle;
class ConflictFileView;
class QLabel;
class QListView;
class QPushButton;
class StatePane;
class UnresolvedFilesModel;
class WrappedText;

// The git calls the resolver makes, each on a worker thread. Tests replace
// one to hold it.
struct MergeResolutionOperations {
    std::function<std::vector<std::string>(const Git::ConflictContext&)> conflictPaths =
        Git::conflictPaths;
    std::function<Git::MergeConflict(const std::string&, const Git::ConflictContext&)> conflict =
        Git::conflict;
    std::function<void(const Git::MergeConflict&, const Git::Resolution&,
                       const Git::ConflictContext&)>
        resolve = Git::resolve;
    std::function<void(const Git::BranchComparison&, bool abort)> endMerge = Git::endMerge;
};

// The sheet in which the conflicts of a merge or a stash restore are resolved
// file by file: the unresolved paths, the two sides of the selected one and,
// for text, an editor holding the working-tree text. Each choice is written
// and staged at once and the paths are read again; once none is left the
// merge is finished ("Finish merge", or "Done" for a stash, which runs no
// git). A merge can also be aborted, after a confirmation.
//
// Every git call runs on a worker thread, and while a resolution, finish or
// abort runs the whole content is disabled. Only the sheet's own buttons
// close it. Once it has closed it applies nothing more: a reading or an
// apply that ends later is dropped.
//
//   auto* sheet = new MergeResolutionView(context, preferences,
//                                         {.didFinish = ..., .close = ...}, window);
//   sheet->setAttribute(Qt::WA_DeleteOnClose);
//   sheet->open();
class MergeResolutionView final : public Sheet {
    Q_OBJECT
public:
    using Operations = MergeResolutionOperations;

    struct Actions {
        // After a successful finish or abort, just before `close`.
        std::function<void()> didFinish;
        // The sheet closes; the owner reads the repository again.
        std::function<void()> close;
    };

    static const QString fileWidthKey;
    static constexpr double defaultFileWidth = 160;
    static constexpr double minimumFileWidth = 120;
    // The resize handle and the editor column's least width.
    static constexpr double editorReserve = 368;

    MergeResolutionView(Git::ConflictContext context, std::shared_ptr<Preferences> preferences,
                        Actions actions, QWidget* parent, Operations operations = {});
    ~MergeResolutionView() override;

    // The incoming side's name and the receiving side's.
    static QString incoming(const Git::ConflictContext& context);
    static QString destination(const Git::ConflictContext& context);
    // The file list's width for a stored width in a main area `areaWidth`
    // wide: at least the minimum, and leaving the editor column its room.
    static double fileListWidth(double stored, double areaWidth);
    // What a drag of the handle to `dragged` stores.
    static double storedFileWidth(double dragged, double areaWidth);

    bool isStash() const;
    const std::vector<std::string>& paths() const;
    const std::optional<std::string>& selection() const { return selection_; }
    // The file on screen; null while none is.
    ConflictFileView* fileView() const;
    bool loaded() const { return loaded_; }
    bool busy() const { return busy_; }
    const std::optional<QString>& error() const { return error_; }
    QListView* fileList() const { return list_; }

    // Shows `path` (a click on its row).
    void select(const std::optional<std::string>& path);
    // "Reload": reads the paths and the shown file again.
    void reload();
    // "Continue later".
    void continueLater();
    // "Finish merge" / "Done", and the abort once confirmed.
    void end(bool abort);
    // "Abort merge…": asks first.
    void confirmAbort();

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct LoadedFile {
        Git::MergeConflict conflict;
        std::shared_ptr<const FileComparison> sides;
    };

    QWidget* makeMainArea();
    QWidget* makeButtonRow();
    void readPaths();
    void readFile();
    void apply(const Git::Resolution& resolution);
    void setBusy(bool busy);
    void closeSheet(bool finished);
    void render();
    void showEditorColumn();
    void layOutColumns();
    double storedWidth() const;

    Git::ConflictContext context_;
    std::shared_ptr<Preferences> preferences_;
    Actions actions_;
    Operations operations_;

    std::optional<std::string> selection_;
    std::optional<LoadedFile> file_;
    int revision_ = 0;
    bool loaded_ = false;
    bool busy_ = false;
    std::optional<QString> error_;
    bool closed_ = false;
    Background::Loader pathLoader_;
    Background::Loader fileLoader_;

    QWidget* content_ = nullptr;
    QWidget* mainArea_ = nullptr;
    QWidget* fileColumn_ = nullptr;
    QLabel* fileHeading_ = nullptr;
    UnresolvedFilesModel* model_ = nullptr;
    QListView* list_ = nullptr;
    ColumnResizeHandle* handle_ = nullptr;
    StatePane* editorColumn_ = nullptr;
    QPointer<ConflictFileView> fileView_;
    QPointer<QWidget> blank_;
    WrappedText* errorArea_ = nullptr;
    QPushButton* finish_ = nullptr;
};
