#pragma once

#include <QWidget>
#include <array>
#include <memory>
#include <optional>

#include "app/Preferences.h"

class DividerGrip;

// The four columns of the main window: repository list, repository browser,
// history and inspector, separated by 1-point lines with a draggable divider
// over each. The user sets the widths of the three outer columns, which are
// stored in the preferences; the history column takes what is left. In a
// window too narrow for the stored widths the three shrink together towards
// their minimums while the history column keeps 340 points.
class WorkspaceColumns final : public QWidget {
    Q_OBJECT
public:
    // Widths of the repository, browser and inspector columns, in that order;
    // the same indices name the dividers (0 after the repository list, 1 after
    // the browser, 2 before the inspector).
    using Widths = std::array<double, 3>;

    static constexpr Widths minimum{155, 150, 210};
    static constexpr Widths defaults{190, 390, 540};
    // What the history column keeps while the others shrink, and the least a
    // divider drag leaves it.
    static constexpr double graphMinimum = 340;
    // The three 1-point separators.
    static constexpr double separators = 3;
    // Stored widths above this are taken as this.
    static constexpr double largestStoredWidth = 100000;

    static const std::array<const char*, 3> preferenceKeys;
    static const std::array<const char*, 3> dividerNames;

    // Takes the four column contents, which it owns and lays out; reads and
    // writes only its three width preferences.
    WorkspaceColumns(std::shared_ptr<Preferences> preferences, QWidget* repositories,
                     QWidget* branches, QWidget* graph, QWidget* inspector,
                     QWidget* parent = nullptr);
    ~WorkspaceColumns() override;

    // The widths shown for a total width: the preferred ones when they fit
    // beside a 340-point history column, else each column's minimum plus the
    // same share of its surplus, down to the minimums.
    static Widths widths(const Widths& preferred, double total);
    // The widths after divider `divider` moved by `change` points (positive:
    // right) from the widths `snapshot`, in a total width `available`.
    static Widths resized(int divider, double change, const Widths& snapshot, double available);
    // A stored width as a preferred one: a value that is not a finite number
    // gives the default, a negative one the column's minimum, a huge one
    // `largestStoredWidth`.
    static double preferredWidth(const QVariant& stored, int column);

    // The stored widths, made usable by preferredWidth().
    Widths preferred() const;
    // The widths shown now.
    Widths widths() const;
    // Moves a divider from `snapshot` and stores all three widths.
    void moveDivider(int divider, double change, const Widths& snapshot);

    DividerGrip* divider(int index) const { return grips_[static_cast<std::size_t>(index)]; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void relayout();

    std::shared_ptr<Preferences> preferences_;
    std::array<QWidget*, 4> columns_;
    std::array<DividerGrip*, 3> grips_;
    // The widths shown when the current drag began; none outside a drag.
    std::optional<Widths> dragStart_;
    // The x offsets of the three separators, as last laid out.
    std::array<int, 3> separatorX_{};
};
