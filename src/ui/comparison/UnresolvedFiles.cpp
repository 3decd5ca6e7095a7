#include "ui/comparison/UnresolvedFiles.h"

#include <algorithm>
#include <unordered_set>

void UnresolvedFilesModel::setPaths(std::vector<std::string> paths) {
    if (paths == paths_) return;
    const std::unordered_set<std::string> kept(paths.begin(), paths.end());
    // Runs of removed rows from the bottom up, so the rows above keep their numbers.
    for (int last = static_cast<int>(paths_.size()) - 1; last >= 0;) {
        if (kept.contains(paths_[static_cast<std::size_t>(last)])) {
            --last;
            continue;
        }
        int first = last;
        while (first > 0 && !kept.contains(paths_[static_cast<std::size_t>(first - 1)])) --first;
        beginRemoveRows({}, first, last);
        paths_.erase(paths_.begin() + first, paths_.begin() + last + 1);
        endRemoveRows();
        last = first - 1;
    }
    // What stayed keeps its order in a new reading, so the new paths go in
    // between; a reading in another order is taken as a whole.
    std::size_t inOrder = 0;
    for (const auto& path : paths)
        if (inOrder < paths_.size() && paths_[inOrder] == path) ++inOrder;
    if (inOrder != paths_.size()) {
        beginResetModel();
        paths_ = std::move(paths);
        endResetModel();
        return;
    }
    std::size_t row = 0;
    for (auto& path : paths) {
        if (row < paths_.size() && paths_[row] == path) {
            ++row;
            continue;
        }
        const int at = static_cast<int>(row);
        beginInsertRows({}, at, at);
        paths_.insert(paths_.begin() + at, std::move(path));
        endInsertRows();
        ++row;
    }
}

QModelIndex UnresolvedFilesModel::indexOf(const std::string& path) const {
    const auto found = std::find(paths_.begin(), paths_.end(), path);
    return found == paths_.end() ? QModelIndex() : index(static_cast<int>(found - paths_.begin()));
}

QString UnresolvedFilesModel::displayed(const std::string& path) {
    return QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()));
}

int UnresolvedFilesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(paths_.size());
}

QVariant UnresolvedFilesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const auto& path = paths_[static_cast<std::size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole: return displayed(path);
        case PathRole: return QByteArray(path.data(), static_cast<qsizetype>(path.size()));
        default: return {};
    }
}
