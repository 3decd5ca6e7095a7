#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "git/history/CommitDetails.h"
#include "git/model/CommitGraph.h"
#include "git/model/Repository.h"

class CommitFilesModel;
class QLabel;
class QListView;
class QMenu;
class QScrollArea;
class QVBoxLayout;

// The inspector panel of one selected commit or stash: its subject and full
// ID with a copy button at once, then, read in the background, its author,
// committer, dates, message body and changed files. A file click asks for
// that file's diff at this commit, its context menu for the file's history,
// and the close button brings the uncommitted changes back.
//
// The window makes one panel per selected commit and reads the details once
// per panel, when it is first shown: a panel never clears or reloads itself,
// and a read that ends after its panel has gone is dropped.
class CommitDetailView final : public QWidget {
    Q_OBJECT
public:
    using File = Git::CommitDetails::File;
    // Blocks while git runs; called on a pool thread.
    using Read = std::function<Git::CommitDetails()>;

    struct Actions {
        // "Show File History…" of a file's context menu.
        std::function<void(const File&)> showHistory;
        // A click on a file.
        std::function<void(const File&)> select;
        std::function<void()> close;
    };

    enum class DisplayState { loading, failed, loaded };

    // `read` stands in for the git layer's reading of `commit` in `repository`.
    CommitDetailView(Repository repository, CommitGraph::Commit commit,
                     std::optional<std::string> selectedPath, Actions actions, Read read = {},
                     QWidget* parent = nullptr);
    ~CommitDetailView() override;

    const CommitGraph::Commit& commit() const { return commit_; }
    // The path of the committed file whose diff the window shows.
    void setSelectedPath(const std::optional<std::string>& path);

    DisplayState displayState() const;
    const std::optional<Git::CommitDetails>& details() const { return details_; }
    const std::optional<std::string>& errorMessage() const { return errorMessage_; }

    QListView* fileList() const { return fileList_; }
    CommitFilesModel& files() const { return *files_; }
    // The context menu of the file at `row`, built anew each time.
    QMenu* contextMenu(int row);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void startReading();
    void showState();
    QWidget* makeHeader();
    QWidget* makeIdentity();
    QWidget* makeLoaded(const Git::CommitDetails& details);

    Repository repository_;
    CommitGraph::Commit commit_;
    Actions actions_;
    Read read_;
    bool started_ = false;

    std::optional<Git::CommitDetails> details_;
    std::optional<std::string> errorMessage_;

    QVBoxLayout* scrolled_ = nullptr;
    QWidget* state_ = nullptr;
    CommitFilesModel* files_;
    QListView* fileList_ = nullptr;
};
