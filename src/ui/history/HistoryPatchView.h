#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "git/history/CommitDetails.h"
#include "git/model/CommitGraph.h"
#include "git/model/Repository.h"

class StatePane;

// The patch one commit made to one file, read-only, for the file history:
// "Reading changes…" while git reads it off the main thread, then the diff
// view, or git's message in red. It reads once, when first shown; another
// commit or file is a new view. A read that ends after the view is gone is
// dropped.
class HistoryPatchView final : public QWidget {
    Q_OBJECT
public:
    // Runs on a worker thread; returns the patch text or throws.
    using Load = std::function<std::string()>;

    HistoryPatchView(Repository repository, Git::CommitDetails::File file,
                     CommitGraph::Commit commit, QWidget* parent = nullptr);
    // With the reading given (tests hold it back).
    explicit HistoryPatchView(Load load, QWidget* parent = nullptr);

    // None until the read ended; then the text shown or the error.
    const std::optional<std::string>& patch() const { return patch_; }
    const std::optional<std::string>& error() const { return error_; }
    StatePane* pane() const { return pane_; }

signals:
    void loaded();

protected:
    void showEvent(QShowEvent* event) override;

private:
    Load load_;
    std::optional<std::string> patch_;
    std::optional<std::string> error_;
    bool started_ = false;
    StatePane* pane_;
};
