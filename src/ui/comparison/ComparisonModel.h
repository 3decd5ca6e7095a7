#pragma once

#include <QAbstractTableModel>
#include <cstddef>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "git/command/FileComparison.h"

class QItemSelection;

// The rows of one comparison as both panes show them: column 0 is the before
// side, column 1 the after side, and row i is row i of the comparison. The
// model refers to the comparison it was given and copies none of its lines, so
// a long file costs the view little beyond the comparison itself.
class ComparisonModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column : int { before = 0, after = 1 };

    // `selectable`: changed rows can be selected (line staging is offered).
    ComparisonModel(std::shared_ptr<const FileComparison> file, bool selectable,
                    QObject* parent = nullptr);

    const FileComparison& file() const { return *file_; }
    std::size_t rows() const { return file_->rows.size(); }
    bool selectable() const { return selectable_; }
    bool changed(std::size_t row) const { return row < rows() && file_->rows.changed(row); }
    // The line of `row` on one side, made from the comparison when asked for;
    // nothing where that side has none.
    std::optional<FileComparison::Line> line(std::size_t row, int column) const;

    // The comparison's change starts that name a row of it, ascending. An
    // entry past the last row, or out of order, is left out, so every index
    // into this list can be read.
    const std::vector<std::size_t>& changeStarts() const { return changeStarts_; }
    static std::vector<std::size_t> validChangeStarts(const FileComparison& file);
    // The rows of change `n`: from its start up to the next unchanged row or
    // the end of the file. Empty for an `n` past the list.
    std::pair<std::size_t, std::size_t> changeRows(std::size_t n) const;
    // The change that scrolling has brought to the reader's eye, for the rows
    // `first` to `last` on screen: the change above a point two rows below the
    // top, replaced by the next change once that is on screen and the point has
    // left the changed rows, and the last change once scrolled to the bottom.
    std::optional<std::size_t> followedChange(std::size_t first, std::size_t last,
                                              bool atBottom) const;
    // The changed rows of a selection; rows that are not changed are dropped.
    std::set<std::size_t> changedRows(const QItemSelection& selection) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    // The line's text for display and accessibility.
    QVariant data(const QModelIndex& index, int role) const override;
    // Only changed rows can be selected. A read-only comparison lets a line be
    // opened for copying its text instead.
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    std::shared_ptr<const FileComparison> file_;
    bool selectable_;
    std::vector<std::size_t> changeStarts_;
};
