#pragma once

#include <QRect>
#include <QUuid>
#include <QWidget>
#include <array>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <set>

#include "git/command/FileComparison.h"
#include "ui/comparison/ChangeJump.h"
#include "ui/comparison/ComparisonLineDelegate.h"
#include "ui/comparison/ComparisonMetrics.h"
#include "ui/comparison/ComparisonModel.h"
#include "ui/kit/Clock.h"

class ComparisonPane;
class QItemSelectionModel;

// The two panes of a comparison side by side, before on the left and after on
// the right, over one model and one selection. They keep one scroll
// position, mark the active change (picked from the scroll position, or the
// one a request jumped to), select only changed rows, and offer a stage
// button on each changed line of a comparison that allows line staging.
//
// Copying one pane's position to the other, and jumping, move scroll bars
// whose own signals come back here; `syncing_` and `jumping_` stop those
// echoes from being taken for the user's scrolling.
class ComparisonTables final : public QWidget {
    Q_OBJECT
public:
    // Stages the rows of the set; absent makes the panes read-only.
    using Stage = std::function<void(const std::set<std::size_t>& rows)>;

    static constexpr std::chrono::milliseconds tooltipDelay{450};

    ComparisonTables(std::shared_ptr<const FileComparison> file, Stage stage,
                     std::shared_ptr<Clock> clock = Clock::system(), QWidget* parent = nullptr);
    ~ComparisonTables() override;

    // While set, a stage button reports nothing; rows can still be selected.
    void setStagingBusy(bool busy) { stagingBusy_ = busy; }
    // Scrolls to the change the request names, once per request id, as soon
    // as the panes have a size. A request past the last change is ignored.
    void setRequest(const ChangeJump& request);

    const ComparisonModel& model() const { return model_; }
    const ComparisonMetrics& metrics() const { return metrics_; }
    ComparisonPane* pane(int column) const { return panes_[static_cast<std::size_t>(column)]; }
    // The active change, as an index into the model's change starts.
    std::optional<std::size_t> activeChange() const;
    std::set<std::size_t> selectedRows() const;

    // Takes back a shown or pending stage tooltip.
    void dismissTooltip();

signals:
    // After every selection change the user makes, in either pane.
    void selectionChanged(const std::set<std::size_t>& rows);
    // The stage button the pointer has rested on, in this widget's
    // coordinates; none when its tooltip goes away.
    void tooltipChanged(const std::optional<QRect>& rect);
    // Scrolling made another change active (none: above the first change).
    void scrollSelection(const std::optional<std::size_t>& change);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void scrollChanged(ComparisonPane* source);
    void followScroll(ComparisonPane* pane);
    void highlight(std::optional<std::size_t> change);
    void runPendingJump();
    void jump(std::size_t start);

    // The pane and row under a point of this widget, if any.
    struct Hit {
        ComparisonPane* pane = nullptr;
        std::size_t row = 0;
        QPoint inViewport;
    };
    std::optional<Hit> hitAt(QPoint point) const;
    // The stage button under a point, in this widget's coordinates.
    std::optional<QRect> stageButtonRect(QPoint point) const;
    // Shows the stage button of the line under the pointer; returns that
    // button when the pointer is on it.
    std::optional<QRect> hoverAt(std::optional<QPoint> point);
    // The same, and the tooltip of a stage button starts waiting.
    void pointerMoved(std::optional<QPoint> point);
    bool stageButtonPressed(QPoint point);

    std::shared_ptr<const FileComparison> file_;
    Stage stage_;
    std::shared_ptr<Clock> clock_;
    ComparisonModel model_;
    ComparisonMetrics metrics_;
    ComparisonMarks marks_;
    std::array<std::unique_ptr<ComparisonLineDelegate>, 2> delegates_;
    std::array<ComparisonPane*, 2> panes_{};
    QItemSelectionModel* selection_ = nullptr;

    bool stagingBusy_ = false;
    bool syncing_ = false;
    bool jumping_ = false;
    int previousY_ = 0;
    std::optional<QUuid> lastRequest_;
    std::optional<std::size_t> pendingJump_;

    // The pointer over the panes, in this widget's coordinates.
    std::optional<QPoint> pointer_;
    // The stage button whose tooltip is waiting or shown.
    std::optional<QRect> target_;
    Clock::Pending pending_;
};
