#pragma once

#include <QStyledItemDelegate>
#include <cstddef>
#include <optional>

#include "ui/comparison/ComparisonMetrics.h"

class ComparisonModel;

// What both panes mark beyond the rows themselves, kept by ComparisonTables.
struct ComparisonMarks {
    // The rows of the active change, and its number from 1 (0: none).
    std::size_t activeBegin = 0;
    std::size_t activeEnd = 0;
    std::size_t activeNumber = 0;
    // The cell under the pointer, which shows its stage button.
    struct Cell {
        int column = 0;
        std::size_t row = 0;
        bool operator==(const Cell&) const = default;
    };
    std::optional<Cell> hovered;

    bool active(std::size_t row) const { return row >= activeBegin && row < activeEnd; }
};

// Draws one line of one side: the active change's band and bars, the
// selection, the tint of a changed line, the stage button of the hovered
// line, the "#n" badge, the line number and the text with its highlighted
// characters. A read-only cell opens a read-only field to copy text from.
class ComparisonLineDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    ComparisonLineDelegate(const ComparisonModel& model, const ComparisonMetrics& metrics,
                           const ComparisonMarks& marks, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

    // Whether the line of `row` on side `column` offers a stage button.
    bool stageable(std::size_t row, int column) const;
    // The stage button within a cell drawn in `cell`.
    QRect stageButton(const QRect& cell) const;

    // Before is drawn in red, after in green.
    static QColor paneColor(int column, const QPalette& palette);

private:
    void paintCode(QPainter* painter, const QRect& area, const FileComparison::Line& line,
                   const QColor& pane, const QColor& text) const;

    const ComparisonModel& model_;
    const ComparisonMetrics& metrics_;
    const ComparisonMarks& marks_;
};
