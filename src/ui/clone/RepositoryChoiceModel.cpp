/*
 * Presents the repository entries as a flat Qt list model with one column. setEntries resets the
 * whole model, but only when the entries really differ. setHighlighted uses indexOf to find the
 * row losing the highlight and the row gaining it, and signals a change for just those rows, so
 * views repaint only them.
 */
#include "ui/clone/RepositoryChoiceModel.h"

#include <algorithm>

int RepositoryChoiceModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

QVariant RepositoryChoiceModel::data(const QModelIndex& index, int role) const {
    // A row past the end of the entries gives an empty value instead of indexing out of range.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const auto& entry = entries_[static_cast<std::size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole: return QString::fromStdString(entry.label);
        case Qt::AccessibleTextRole: return QString::fromStdString(entry.id);
        case idRole: return QString::fromStdString(entry.id);
        case highlightedRole: return highlighted_ == entry.id;
        default: return {};
    }
}

void RepositoryChoiceModel::setEntries(std::vector<RepositoryChoice> entries) {
    if (entries == entries_) return;
    beginResetModel();
    entries_ = std::move(entries);
    endResetModel();
}

void RepositoryChoiceModel::setHighlighted(std::optional<std::string> id) {
    if (id == highlighted_) return;
    // The old row is looked up before the switch because it must be repainted without its mark. An
    // id that no entry has gives an invalid index, and then no signal is sent.
    const QModelIndex before = indexOf(highlighted_);
    highlighted_ = std::move(id);
    const QModelIndex after = indexOf(highlighted_);
    if (before.isValid()) emit dataChanged(before, before, {highlightedRole});
    if (after.isValid()) emit dataChanged(after, after, {highlightedRole});
}

QModelIndex RepositoryChoiceModel::indexOf(const std::optional<std::string>& id) const {
    if (!id) return {};
    const auto found = std::find_if(entries_.begin(), entries_.end(),
                                    [&](const RepositoryChoice& entry) { return entry.id == *id; });
    return found == entries_.end() ? QModelIndex() : index(static_cast<int>(found - entries_.begin()));
}
