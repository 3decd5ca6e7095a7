#pragma once

#include <QTableView>
#include <cstddef>
#include <optional>

class ComparisonLineDelegate;
class ComparisonModel;
struct ComparisonMetrics;

// One side of the comparison: a table that shows one column of the shared
// model, rows of one fixed height scrolled by the pixel, without headers or
// grid. Its only column is at least as wide as the pane, so a row's band,
// selection and tint reach across the whole pane.
class ComparisonPane final : public QTableView {
    Q_OBJECT
public:
    // `column`: ComparisonModel::before or ComparisonModel::after.
    ComparisonPane(int column, ComparisonModel& model, const ComparisonMetrics& metrics,
                   ComparisonLineDelegate& delegate, QWidget* parent = nullptr);

    int column() const { return column_; }
    ComparisonLineDelegate& lineDelegate() const { return delegate_; }

    // Runs the item layout Qt would otherwise post, so that scroll ranges and
    // row positions are known now.
    void layOutNow();

    // The first and last rows the viewport shows, partly shown ones included;
    // none without rows.
    std::optional<std::pair<std::size_t, std::size_t>> visibleRows() const;
    // Scrolled as far down as it goes.
    bool atBottom() const;
    // The cell of `row` in viewport coordinates.
    QRect cellRect(std::size_t row) const;

    // Brings the index's row into view; the sideways position stays where
    // the reader put it.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

signals:
    // The pane was shown or took a new size.
    void laidOut();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void fitColumn();

    int column_;
    const ComparisonMetrics& metrics_;
    ComparisonLineDelegate& delegate_;
};
