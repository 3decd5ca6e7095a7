#include "ui/workspace/WorkingChangesModel.h"

#include <QString>
#include <algorithm>
#include <unordered_set>

#include "platform/Text.h"
#include "ui/kit/FileChangeRow.h"

namespace {

// Two entries are the same row when their identities (`Change::id()`: area
// and path) are equal; the other fields may change under a row.
bool sameRow(const Change& a, const Change& b) { return a.area == b.area && a.path == b.path; }

// A row's identity as a key into the lists it was taken from; valid while
// those lists are not changed.
struct RowKey {
    Change::Area area;
    std::string_view path;
    friend bool operator==(const RowKey&, const RowKey&) = default;
};

struct RowKeyHash {
    std::size_t operator()(const RowKey& key) const {
        return std::hash<std::string_view>{}(key.path) * 31 + static_cast<std::size_t>(key.area);
    }
};

using RowKeys = std::unordered_set<RowKey, RowKeyHash>;

RowKeys rowKeys(const std::vector<Change>& changes) {
    RowKeys keys;
    keys.reserve(changes.size());
    for (const auto& change : changes) keys.insert(RowKey{change.area, change.path});
    return keys;
}

// For each of `changes`, whether its identity is among `keys`.
std::vector<bool> listedIn(const std::vector<Change>& changes, const RowKeys& keys) {
    std::vector<bool> listed;
    listed.reserve(changes.size());
    for (const auto& change : changes) listed.push_back(keys.contains(RowKey{change.area, change.path}));
    return listed;
}

QString decoded(const std::string& bytes) {
    return QString::fromStdString(Text::decodeLossy(bytes));
}

}  // namespace

WorkingChangesModel::WorkingChangesModel(bool staged, QObject* parent)
    : QAbstractListModel(parent), staged_(staged) {}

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
    setEntries(entriesOf(changes));
}

void WorkingChangesModel::setEntries(std::vector<Change> entries) {
    // The usual refresh: the same rows, perhaps with other codes.
    if (entries.size() == rows_.size() &&
        std::equal(entries.begin(), entries.end(), rows_.begin(), sameRow)) {
        for (std::size_t row = 0; row < rows_.size(); ++row) {
            if (rows_[row] == entries[row]) continue;
            rows_[row] = std::move(entries[row]);
            const QModelIndex changed = index(static_cast<int>(row));
            emit dataChanged(changed, changed);
        }
        return;
    }
    std::vector<bool> kept, existed;
    {
        const RowKeys now = rowKeys(entries);
        const RowKeys before = rowKeys(rows_);
        // Rows are told apart by identity alone; a list that repeats one
        // (which the status reader never gives) cannot be followed row by row.
        if (now.size() != entries.size() || before.size() != rows_.size()) {
            beginResetModel();
            rows_ = std::move(entries);
            endResetModel();
            return;
        }
        kept = listedIn(rows_, now);
        existed = listedIn(entries, before);
    }
    removeGone(kept);
    placeAndInsert(entries, existed);
}

// Removes, in runs from the end, the rows not `kept`.
void WorkingChangesModel::removeGone(const std::vector<bool>& kept) {
    int row = static_cast<int>(rows_.size()) - 1;
    while (row >= 0) {
        if (kept[row]) {
            --row;
            continue;
        }
        const int last = row;
        while (row > 0 && !kept[row - 1]) --row;
        beginRemoveRows({}, row, last);
        rows_.erase(rows_.begin() + row, rows_.begin() + last + 1);
        endRemoveRows();
        --row;
    }
}

// With every remaining row listed in `entries`, walks `entries` in order:
// a row in its place is updated, a row further down is moved up (the status
// reader keeps its order, so this is rare), and a run of entries that did not
// exist before is inserted at once.
void WorkingChangesModel::placeAndInsert(std::vector<Change>& entries,
                                         const std::vector<bool>& existed) {
    std::size_t at = 0;
    while (at < entries.size()) {
        if (at < rows_.size() && sameRow(rows_[at], entries[at])) {
            if (!(rows_[at] == entries[at])) {
                rows_[at] = std::move(entries[at]);
                const QModelIndex changed = index(static_cast<int>(at));
                emit dataChanged(changed, changed);
            }
            ++at;
            continue;
        }
        if (existed[at]) {
            const auto from = std::find_if(rows_.begin() + static_cast<std::ptrdiff_t>(at),
                                           rows_.end(),
                                           [&](const Change& c) { return sameRow(c, entries[at]); });
            const int source = static_cast<int>(from - rows_.begin());
            beginMoveRows({}, source, source, {}, static_cast<int>(at));
            std::rotate(rows_.begin() + static_cast<std::ptrdiff_t>(at), from, from + 1);
            endMoveRows();
            continue;  // now in place; its fields are compared next round
        }
        std::size_t end = at + 1;
        while (end < entries.size() && !existed[end]) ++end;
        beginInsertRows({}, static_cast<int>(at), static_cast<int>(end) - 1);
        rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(at),
                     std::make_move_iterator(entries.begin() + static_cast<std::ptrdiff_t>(at)),
                     std::make_move_iterator(entries.begin() + static_cast<std::ptrdiff_t>(end)));
        endInsertRows();
        at = end;
    }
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

const Change& WorkingChangesModel::change(const QModelIndex& index) const {
    return rows_.at(static_cast<std::size_t>(index.row()));
}

int WorkingChangesModel::rowOf(const Change& change) const {
    const auto found = std::find(rows_.begin(), rows_.end(), change);
    return found == rows_.end() ? -1 : static_cast<int>(found - rows_.begin());
}

int WorkingChangesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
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
