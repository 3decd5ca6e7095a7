#pragma once

#include <functional>
#include <optional>

#include "ui/kit/DividerGrip.h"

struct ColumnResizeHandleOptions {
    // Takes the full height offered instead of a 25-point grab area.
    bool fullHeight = false;
    // 1 when dragging right widens the column, -1 when dragging left does.
    double direction = 1;
};

// A thin vertical divider dragged sideways to resize one column. It keeps no
// width of its own: the owner feeds it the column's current width and stores
// each new width it reports.
class ColumnResizeHandle final : public DividerGrip {
    Q_OBJECT
public:
    using Options = ColumnResizeHandleOptions;

    // `update` receives every new width, never less than `minimum` nor more
    // than the maximum, if one is set.
    ColumnResizeHandle(const QString& name, double width, double minimum,
                       std::function<void(double)> update, Options options = {},
                       QWidget* parent = nullptr);

    void setColumnWidth(double width);
    // For a column whose largest width follows its content.
    void setMaximum(double maximum) { maximum_ = maximum; }

    // The width truncated to whole points, as in "190 points".
    QString accessibleValue() const override;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void dragTo(double translation);
    void report(double width);

    double width_;
    double minimum_;
    std::optional<double> maximum_;
    std::function<void(double)> update_;
    Options options_;
    // The column's width when the current drag began; none outside a drag, so
    // that widths fed back during a drag do not compound.
    std::optional<double> startWidth_;
};
