#pragma once

#include <QString>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>

#include "git/history/HistorySearch.h"
#include "git/model/CommitGraph.h"
#include "git/model/Repository.h"

class ColumnResizeHandle;
class Preferences;
class SegmentedPicker;

// The file history's split: the list of commits that changed the file (the
// history window's results column) in a column the user drags, and beside it
// the selected commit's change to the file, as its patch or side by side.
// Both right-hand views read git themselves, off the main thread; each is
// made for one commit and one choice, so selecting another commit or
// switching views makes a new one, which reads again.
class FileHistoryView final : public QWidget {
    Q_OBJECT
public:
    static const QString listWidthKey;
    static constexpr double minimumListWidth = 160;
    static constexpr double defaultListWidth = 270;

    // The widest the list may be in a content area `areaWidth` wide: 40 per
    // cent of it, never less than the minimum.
    static double maximumListWidth(double areaWidth);
    // The list column's width for the stored width: clamped to the minimum
    // and the maximum; the stored width itself stays as it is.
    static double listColumnWidth(double stored, double areaWidth);
    // The commit the right-hand views are given for a match.
    static CommitGraph::Commit commitOf(const Git::HistoryMatch& match);

    // `listColumn` is the results list with its "Load more commits" button.
    FileHistoryView(Repository repository, std::shared_ptr<Preferences> preferences,
                    QWidget* listColumn, QWidget* parent = nullptr);

    // Shows `selected`'s change. The view shown stays while the same commit
    // is shown again, unless `reread` asks for a new one.
    void showMatch(const Git::HistoryMatch* selected, bool reread);

    bool sideBySide() const { return sideBySide_; }
    void setSideBySide(bool sideBySide);
    // The stored list width, or the default.
    double storedListWidth() const;

    SegmentedPicker* viewPicker() const { return picker_; }
    ColumnResizeHandle* handle() const { return handle_; }
    QWidget* listColumn() const { return listColumn_; }
    // What the right pane shows: a HistoryPatchView, a FileComparisonView or
    // a label ("Select a commit", "No file changes").
    QWidget* change() const { return change_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layOutColumns();
    void rebuild();

    Repository repository_;
    std::shared_ptr<Preferences> preferences_;
    bool sideBySide_ = false;
    std::optional<Git::HistoryMatch> shown_;

    QWidget* listColumn_;
    ColumnResizeHandle* handle_;
    SegmentedPicker* picker_;
    QWidget* changeSlot_;
    QWidget* change_ = nullptr;
};
