#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <string>

class DiffView;
class QStackedWidget;
class SegmentedPicker;
class StatePane;
class Workspace;

// What the history column shows while a working change or a file of a
// commit is selected: a header with the "Graph" button back, the file's path
// and the choice between the unified diff ("Changes") and the side-by-side
// comparison ("Side by Side"), and under it the chosen body. The unified
// body shows the Workspace's diff text in a DiffView, with hunk staging for
// an unstaged modification of a text file, or its reading, failed and empty
// states; the side-by-side body is the window's, made by `sideBySide`.
//
// The pane keeps no state of its own: the choice lives in the window, the
// selection, text and errors in the Workspace.
class DiffPane final : public QWidget {
    Q_OBJECT
public:
    DiffPane(Workspace& model, std::string path, bool fileView,
             std::function<QWidget*()> sideBySide, QWidget* parent = nullptr);

    bool fileView() const { return fileView_; }
    // Shows the chosen body; the window calls it when its choice changes.
    void setFileView(bool shown);

    // The unified body's states, and its diff view while one is shown; null
    // while the side-by-side body is shown.
    StatePane* states() const { return states_; }
    DiffView* diffView() const;

signals:
    // The user chose the other body.
    void fileViewChosen(bool shown);

private:
    QWidget* makeHeader();
    void showBody();
    void showUnified();

    Workspace& model_;
    std::string path_;
    bool fileView_;
    std::function<QWidget*()> sideBySide_;

    SegmentedPicker* picker_ = nullptr;
    QStackedWidget* body_ = nullptr;
    StatePane* states_ = nullptr;
    QWidget* sideBySideBody_ = nullptr;
    // What the shown diff view is for: the staging change's showing, or the path.
    std::optional<std::string> shownIdentity_;
};
