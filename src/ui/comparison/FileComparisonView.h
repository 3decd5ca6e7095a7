#pragma once

#include <QRect>
#include <QWidget>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <set>

#include "app/Background.h"
#include "app/Result.h"
#include "git/command/FileComparison.h"
#include "ui/comparison/ChangeJump.h"
#include "ui/kit/Clock.h"

class AppTooltipBubble;
class ComparisonTables;
class QLabel;
class QPushButton;
class PlainButton;
class StatePane;

// Two versions of one file side by side: a header with "Before" and "After",
// the change counter, the previous and next change buttons and, where the
// caller stages lines, "Stage selected (n)"; under it the comparison tables.
//
// The view reads its comparison itself, through the caller's loader on a
// worker thread, each time it is shown; a load that ends after the view was
// hidden or destroyed is dropped. It changes no repository: staging is
// reported to the caller, who decides what happens and, after a successful
// staging, replaces the view with a new one.
//
// Callers embed it like this (the working change of the diff pane):
//
//   auto* view = new FileComparisonView(
//       [change, repository] { return Git::comparison(change, repository); },
//       {.stagingBusy = busy,
//        .stageLines = [&workspace, change](const FileComparison& file,
//                                           const std::set<std::size_t>& rows) {
//            workspace.updateIndex(Git::StageLines{change, file, rows});
//        }});
//
// and read-only (a committed file) with only the loader.
// The comparison shown and rows of it (indices into its rows, never line
// numbers) that the user asked to stage.
using StageLinesAction =
    std::function<void(const FileComparison& file, const std::set<std::size_t>& rows)>;

struct FileComparisonViewOptions {
    // Disables staging while the caller's repository is busy.
    bool stagingBusy = false;
    // Absent: the view is read-only.
    StageLinesAction stageLines;
    // What times the stage tooltip's delay (tests pass their own).
    std::shared_ptr<Clock> clock = Clock::system();
};

class FileComparisonView final : public QWidget {
    Q_OBJECT
public:
    // Runs on a worker thread; returns the comparison or throws.
    using Load = std::function<FileComparison()>;
    using StageLines = StageLinesAction;
    using Options = FileComparisonViewOptions;

    explicit FileComparisonView(Load load, Options options = {}, QWidget* parent = nullptr);
    ~FileComparisonView() override;

    void setStagingBusy(bool busy);
    bool stagingBusy() const { return stagingBusy_; }

    // ----- what the view shows

    // None while loading; then the comparison, or the text of what the loader threw.
    const std::optional<Result<std::shared_ptr<const FileComparison>>>& result() const {
        return result_;
    }
    // The current change, as an index into the comparison's change starts.
    std::optional<std::size_t> selectedChange() const { return selectedChange_; }
    // The selected changed rows, as the tables report them.
    const std::set<std::size_t>& selectedRows() const { return selectedRows_; }
    // The stage button whose "Stage this line" bubble is shown, in the
    // tables' coordinates.
    const std::optional<QRect>& stageTooltip() const { return stageTooltip_; }
    // The tables; null unless a comparison with rows is shown.
    ComparisonTables* tables() const { return tables_; }

    // Makes change `index` the current one and scrolls the tables to it; an
    // index past the last change is ignored.
    void navigate(std::size_t index);

signals:
    // A load's outcome was stored.
    void resultChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeHeader();
    static PlainButton* navigationButton(const QString& title, const char* icon,
                                         std::function<void()> action, QWidget* parent);
    void startLoading();
    void apply(Result<FileComparison> outcome);
    void showContent();
    void refreshHeader();
    void reserveControlRoom();
    void fitHeader();
    // The loaded comparison; null while loading or after a failure.
    const FileComparison* comparison() const;
    bool stagesLines() const;
    void stageTooltipChanged(const std::optional<QRect>& rect);

    Load load_;
    StageLines stageLines_;
    std::shared_ptr<Clock> clock_;
    bool stagingBusy_ = false;

    std::optional<QRect> stageTooltip_;
    std::set<std::size_t> selectedRows_;
    std::optional<Result<std::shared_ptr<const FileComparison>>> result_;
    std::optional<std::size_t> selectedChange_;
    std::optional<ChangeJump> jumpRequest_;
    // The change starts of the comparison that name one of its rows.
    std::size_t changeCount_ = 0;

    Background::Loader loader_;

    QWidget* headerLeft_ = nullptr;
    QWidget* headerRight_ = nullptr;
    QWidget* controlsLine_ = nullptr;
    // The header's width when its controls were last arranged.
    std::optional<int> fitted_;
    QPushButton* stageButton_ = nullptr;
    QLabel* counter_ = nullptr;
    PlainButton* previous_ = nullptr;
    PlainButton* next_ = nullptr;
    StatePane* state_ = nullptr;
    ComparisonTables* tables_ = nullptr;
    AppTooltipBubble* bubble_ = nullptr;
};
