#include "ui/workspace/WorkingChangesModel.h"

#include <QString>
#include <algorithm>

#include "platform/Text.h"
#include "ui/kit/FileChangeRow.h"

namespace {

QString decoded(const std::string& bytes) {
    return QString::fromStdString(Text::decodeLossy(bytes));
}

}  // namespace

std::size_t WorkingChangesRows::RowKeyHash::operator()(const RowKey& key) const {
    return std::hash<std::string_view>{}(key.path) * 31 + static_cast<std::size_t>(key.area);
}

// Two entries are the same row when their identities (`Change::id()`: area
// and path) are equal; the other fields may change under a row.
WorkingChangesModel::WorkingChangesModel(bool staged, QObject* parent)
    : KeyedListModel([](const Change& change) { return WorkingChangesRows::RowKey{change.area, change.path}; },
                     parent),
      staged_(staged) {}

bool WorkingChangesModel::holds(const Change& change) const {
    return (change.area == Change::Area::staged) == staged_;
}

std::vector<Change> WorkingChangesModel::entriesOf(const std::vector<Change>& changes) const {
    std::vector<Change> entries;
    for (const auto& change : changes)
        if (holds(change)) entries.push_back(change);
    return entries;
}

void WorkingChangesModel::update(const std::vector<Change>& changes) {
    setRows(entriesOf(changes));
}

void WorkingChangesModel::setSelected(const std::optional<Change>& change) {
    if (change == selected_) return;
    const int before = selected_ ? rowOf(*selected_) : -1;
    selected_ = change;
    changeSelectionOf(before);
    changeSelectionOf(selected_ ? rowOf(*selected_) : -1);
}

void WorkingChangesModel::changeSelectionOf(int row) {
    if (row < 0) return;
    const QModelIndex changed = index(row);
    emit dataChanged(changed, changed, {FileChangeRow::SelectedRole});
}

int WorkingChangesModel::rowOf(const Change& change) const {
    const auto found = std::find(rows_.begin(), rows_.end(), change);
    return found == rows_.end() ? -1 : static_cast<int>(found - rows_.begin());
}

QVariant WorkingChangesModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Change& change = rows_[static_cast<std::size_t>(index.row())];
    const auto row = [&] {
        return FileChangeRow{.path = decoded(change.path),
                             .originalPath = change.originalPath
                                                 ? std::optional(decoded(*change.originalPath))
                                                 : std::nullopt};
    };
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole: return row().labelText();
        case FileChangeRow::StatusRole: return QString::fromUtf8(change.status());
        case FileChangeRow::PathRole: return row().path;
        case FileChangeRow::OriginalPathRole:
            return change.originalPath ? QVariant(*row().originalPath) : QVariant();
        case FileChangeRow::SelectedRole: return selected_ && *selected_ == change;
        default: return {};
    }
}

std::string historyPath(const Change& change, const std::vector<Change>& changes) {
    if (change.originalPath) return *change.originalPath;
    for (const auto& other : changes) {
        if (other.area == Change::Area::staged && other.code == 'R' &&
            other.path == change.path && other.originalPath)
            return *other.originalPath;
    }
    return change.path;
}
