#include "ui/comparison/ComparisonModel.h"

#include <QItemSelection>
#include <QString>
#include <algorithm>

ComparisonModel::ComparisonModel(std::shared_ptr<const FileComparison> file, bool selectable,
                                 QObject* parent)
    : QAbstractTableModel(parent),
      file_(std::move(file)),
      selectable_(selectable),
      changeStarts_(validChangeStarts(*file_)) {}

std::vector<std::size_t> ComparisonModel::validChangeStarts(const FileComparison& file) {
    std::vector<std::size_t> starts;
    starts.reserve(file.changeStarts.size());
    for (std::size_t start : file.changeStarts) {
        if (start >= file.rows.size()) continue;
        if (!starts.empty() && start <= starts.back()) continue;
        starts.push_back(start);
    }
    return starts;
}

std::optional<FileComparison::Line> ComparisonModel::line(std::size_t row, int column) const {
    if (row >= rows()) return std::nullopt;
    auto shown = file_->rows[row];
    return column == before ? std::move(shown.before) : std::move(shown.after);
}

std::pair<std::size_t, std::size_t> ComparisonModel::changeRows(std::size_t n) const {
    if (n >= changeStarts_.size()) return {0, 0};
    const std::size_t start = changeStarts_[n];
    std::size_t end = start + 1;
    while (end < rows() && file_->rows.changed(end)) ++end;
    return {start, end};
}

std::optional<std::size_t> ComparisonModel::followedChange(std::size_t first, std::size_t last,
                                                           bool atBottom) const {
    const auto& starts = changeStarts_;
    if (starts.empty() || rows() == 0) return std::nullopt;
    last = std::min(last, rows() - 1);
    first = std::min(first, last);
    const std::size_t anchor = std::min(first + 2, last);
    // The number of changes that start at or above the anchor.
    const auto m = static_cast<std::size_t>(
        std::upper_bound(starts.begin(), starts.end(), anchor) - starts.begin());
    std::optional<std::size_t> candidate;
    if (m >= 1) candidate = m - 1;
    if (m < starts.size() && starts[m] <= last && !changed(anchor)) candidate = m;
    if (last == rows() - 1 && atBottom) candidate = starts.size() - 1;
    return candidate;
}

std::set<std::size_t> ComparisonModel::changedRows(const QItemSelection& selection) const {
    std::set<std::size_t> result;
    for (const auto& range : selection) {
        const auto top = static_cast<std::size_t>(std::max(range.top(), 0));
        const auto bottom = static_cast<std::size_t>(std::max(range.bottom(), -1) + 1);
        for (std::size_t row = top; row < std::min(bottom, rows()); ++row)
            if (file_->rows.changed(row)) result.insert(result.end(), row);
    }
    return result;
}

int ComparisonModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows());
}

int ComparisonModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant ComparisonModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    const auto shown = line(static_cast<std::size_t>(index.row()), index.column());
    if (!shown) return QString();
    return QString::fromUtf8(shown->text.data(), static_cast<qsizetype>(shown->text.size()));
}

Qt::ItemFlags ComparisonModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled;
    const auto row = static_cast<std::size_t>(index.row());
    if (selectable_ && changed(row)) result |= Qt::ItemIsSelectable;
    if (!selectable_ && line(row, index.column())) result |= Qt::ItemIsEditable;
    return result;
}

// The text can be opened for copying, never changed.
bool ComparisonModel::setData(const QModelIndex&, const QVariant&, int) {
    return false;
}
