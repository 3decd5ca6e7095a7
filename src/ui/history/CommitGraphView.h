#pragma once

#include <QAbstractScrollArea>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Preferences.h"
#include "app/Requests.h"
#include "git/model/CommitGraph.h"
#include "git/model/Tag.h"
#include "ui/history/GraphLayout.h"
#include "ui/history/GraphRow.h"
#include "ui/kit/Clock.h"

class GraphHeader;
class QLabel;
class QPushButton;

// The commit list of the history column: one row per commit of the graph
// under a pinned header of four resizable columns (Branch, Graph, Commit,
// Date), painted a screenful at a time, with "Load More Commits" after the
// last row while git has more. A click selects a row's commit; the context
// menu asks for a tag or a revert; a pending reveal request selects its
// commit and scrolls it to the middle, reading further history while the
// commit is not loaded. The view runs no git: it reads its inputs, writes
// the window's selection and request and the three column widths, and calls
// its actions.
class CommitGraphView final : public QAbstractScrollArea {
    Q_OBJECT
public:
    // The window's state that the view shares: read on every use, written
    // through the setters. The window tells the view when it changed.
    struct Bindings {
        std::function<const std::optional<CommitGraph::Commit>&()> selectedCommit;
        std::function<void(std::optional<CommitGraph::Commit>)> setSelectedCommit;
        std::function<const std::optional<BranchTipRequest>&()> revealTip;
        std::function<void(std::optional<BranchTipRequest>)> setRevealTip;
    };

    struct Actions {
        // A further page of history. `revealing` names the commit a pending
        // reveal waits for (none from the button), so that the pages up to
        // it can be read at once.
        std::function<void(const std::optional<std::string>& revealing)> loadMore;
        std::function<void(const CommitGraph::Commit&)> requestRevert;
        std::function<void(const CommitGraph::Commit&)> requestTag;
    };

    CommitGraphView(std::shared_ptr<Preferences> preferences, Bindings bindings, Actions actions,
                    QWidget* parent = nullptr);
    ~CommitGraphView() override;

    // ----- inputs

    // The graph shown; the caller keeps it alive until it passes another
    // (or none). Rows keep their identity (the commit ID) across graphs, and
    // the scroll position stays where it was.
    void setGraph(const CommitGraph* graph);
    // Tags by target commit ID, each list in the order shown.
    void setTagsByCommit(std::map<std::string, std::vector<Git::Tag>> tags);
    void setShowCreationNotes(bool shown);
    // Whether a further page is being read, and why the last one failed.
    // A change of the loading flag tries a pending reveal again.
    void setLoadingState(bool isLoadingMore, std::optional<std::string> loadError);

    // The window's request or selection changed.
    void revealTipChanged();
    void selectedCommitChanged();

    // Tests pass a ManualClock to move past the rest after scrolling by hand.
    void setClock(std::shared_ptr<Clock> clock) { clock_ = std::move(clock); }

    // ----- what is shown

    GraphColumns columns() const;
    // The Graph column's width now: until dragged, it follows the lanes of the
    // rows in view, within a share of the view's width. A change of the graph
    // or of the view's size refits it at once; scrolling, once it rests.
    double graphWidth() const;
    const GraphRowLayout& rowLayout() const { return layout_; }
    // A row's rectangle in the viewport's coordinates.
    QRect rowRect(int row) const;
    // The row a click at `position` (viewport coordinates) selects; -1 for none.
    int rowAt(const QPoint& position) const;
    // The tooltip targets at `position`, innermost first, in viewport coordinates.
    std::vector<PaintedTooltip> tooltipsAt(const QPoint& position) const;
    // The rows in view, first and one past the last.
    std::pair<int, int> rowsInView() const;
    bool isSelected(int row) const;
    QString accessibleName(int row) const;
    // Selects a row as a click does.
    void select(int row);

    GraphHeader* header() const { return header_; }
    QWidget* footer() const { return footer_; }
    QPushButton* loadMoreButton() const { return loadMoreButton_; }
    QLabel* loadErrorLabel() const { return loadErrorLabel_; }
    // "Reading commit history…" over the rows while a reveal waits for its
    // commit to be read; clicks pass through to the rows.
    QWidget* revealProgress() const { return revealProgress_; }

protected:
    bool viewportEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    GraphRowContext context() const;
    GraphRow row(int index, const GraphRowContext& context) const;
    int laneCount() const;
    int lanesInView() const;
    double contentWidth() const;
    QPointF contentPoint(const QPoint& position) const;
    // The row and note line under a point in content coordinates.
    std::pair<int, std::optional<int>> hitAt(const QPointF& point) const;

    int footerHeight() const;
    void showFooterWhole();
    void relayout();
    void placeChildren();
    // Hover, cursor and tooltips after the pointer or what lies under it moved.
    void followPointer();
    void followRestingPointer();
    void storeWidth(const QString& key, double width);
    void reveal();
    void showRevealProgress();
    void centre(int row);

    std::shared_ptr<Preferences> preferences_;
    Bindings bindings_;
    Actions actions_;

    const CommitGraph* graph_ = nullptr;
    std::map<std::string, std::vector<Git::Tag>> tags_;
    bool showNotes_ = true;
    bool isLoadingMore_ = false;
    std::optional<std::string> loadError_;

    GraphRowLayout layout_;
    std::unique_ptr<GraphRowStyle> style_;
    GraphHeader* header_;
    QWidget* footer_;
    QPushButton* loadMoreButton_;
    QLabel* loadErrorLabel_;
    QWidget* revealProgress_;

    std::unique_ptr<PaintedTooltips> tooltips_;
    // Where the pointer is in the viewport; none while it is outside.
    std::optional<QPoint> pointer_;
    int hoveredRow_ = -1;
    std::optional<int> hoveredNote_;
    int pressedRow_ = -1;
    // The row a reveal centred: kept in the middle while the viewport's size
    // settles (the window's layout, scroll bars coming and going), until the
    // rows are scrolled by other means.
    std::optional<int> centredRow_;
    bool centring_ = false;
    bool shown_ = false;
    // The lanes the Graph column fits until dragged: those of the rows in view
    // when the layout last settled.
    int fittedLanes_ = 1;
    std::shared_ptr<Clock> clock_ = Clock::system();
    Clock::Pending scrollRest_;
};
