/*
 * Holds one commit's changed files as a flat list and serves them to the file list through
 * FileChangeRow roles. setFiles replaces the whole list with a model reset. setSelectedPath only
 * signals a change in the SelectedRole of the rows.
 */
#include "ui/history/CommitFilesModel.h"

#include <algorithm>

#include "platform/Text.h"
#include "ui/kit/FileChangeRow.h"

void CommitFilesModel::setFiles(std::vector<Git::CommitDetails::File> files) {
    beginResetModel();
    files_ = std::move(files);
    endResetModel();
}

void CommitFilesModel::setSelectedPath(const std::optional<std::string>& path) {
    // An unchanged path returns early, so setting the same path twice repaints nothing.
    if (path == selectedPath_) return;
    selectedPath_ = path;
    // Every row is signalled because any row may have gained or lost the match; an empty list has
    // no valid range and emits nothing.
    if (!files_.empty())
        emit dataChanged(index(0), index(rowCount() - 1), {FileChangeRow::SelectedRole});
}

const Git::CommitDetails::File& CommitFilesModel::file(int row) const {
    // A row outside the list throws std::out_of_range; a negative row converts to a huge index and
    // throws too.
    return files_.at(static_cast<std::size_t>(row));
}

QModelIndex CommitFilesModel::indexOf(const std::string& path) const {
    // Linear search, so with duplicate paths the first row wins.
    const auto found = std::find_if(files_.begin(), files_.end(),
                                    [&](const auto& file) { return file.path == path; });
    return found == files_.end() ? QModelIndex() : index(static_cast<int>(found - files_.begin()));
}

int CommitFilesModel::rowCount(const QModelIndex& parent) const {
    // A flat list: only the invisible root has rows.
    return parent.isValid() ? 0 : static_cast<int>(files_.size());
}

QVariant CommitFilesModel::data(const QModelIndex& index, int role) const {
    // Invalid indexes and rows past the end, for example after a reset, yield an empty value.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const auto& file = files_[static_cast<std::size_t>(index.row())];
    // Paths are git's bytes; shown as UTF-8, with replacement characters for
    // anything else.
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole: {
            FileChangeRow row{.path = QString::fromStdString(file.path),
                              .status = QString::fromStdString(file.status)};
            if (file.originalPath) row.originalPath = QString::fromStdString(*file.originalPath);
            return row.labelText();
        }
        case FileChangeRow::PathRole: return QString::fromStdString(file.path);
        case ShownPathRole: return QString::fromStdString(Text::visibleControls(file.path));
        case FileChangeRow::OriginalPathRole:
            return file.originalPath ? QVariant(QString::fromStdString(*file.originalPath))
                                     : QVariant();
        case FileChangeRow::StatusRole: return QString::fromStdString(file.status);
        // With no selected path the optional never equals a path, so no row reports selected.
        case FileChangeRow::SelectedRole: return selectedPath_ == file.path;
        default: return {};
    }
}
