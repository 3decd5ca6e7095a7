#include "ui/comparison/ChangedFilesModel.h"

#include <algorithm>

#include "ui/kit/FileChangeRow.h"

void ChangedFilesModel::setFiles(std::vector<Git::CommitDetails::File> files) {
    if (files == files_) return;
    beginResetModel();
    files_ = std::move(files);
    endResetModel();
}

QModelIndex ChangedFilesModel::indexOf(const std::string& path) const {
    const auto found = std::find_if(files_.begin(), files_.end(),
                                    [&](const auto& file) { return file.path == path; });
    return found == files_.end() ? QModelIndex() : index(static_cast<int>(found - files_.begin()));
}

const Git::CommitDetails::File& ChangedFilesModel::file(const QModelIndex& index) const {
    return files_.at(static_cast<std::size_t>(index.row()));
}

int ChangedFilesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(files_.size());
}

QVariant ChangedFilesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const auto& file = files_[static_cast<std::size_t>(index.row())];
    const FileChangeRow row{
        .path = QString::fromStdString(file.path),
        .originalPath = file.originalPath ? std::optional(QString::fromStdString(*file.originalPath))
                                          : std::nullopt,
        .status = QString::fromStdString(file.status),
    };
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole: return row.labelText();
        case FileChangeRow::PathRole: return row.path;
        case FileChangeRow::OriginalPathRole:
            return row.originalPath ? QVariant(*row.originalPath) : QVariant();
        case FileChangeRow::StatusRole: return row.status;
        default: return {};
    }
}
