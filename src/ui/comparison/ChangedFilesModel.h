#pragma once

#include <QAbstractListModel>
#include <optional>
#include <string>
#include <vector>

#include "git/history/CommitDetails.h"

// Changed files of a comparison or a revert preview, in git's order, as
// FileChangeRow rows (DisplayRole holds the row's label).
class ChangedFilesModel final : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void setFiles(std::vector<Git::CommitDetails::File> files);
    const std::vector<Git::CommitDetails::File>& files() const { return files_; }
    // The row of the first file at `path`, or an invalid index.
    QModelIndex indexOf(const std::string& path) const;
    const Git::CommitDetails::File& file(const QModelIndex& index) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<Git::CommitDetails::File> files_;
};
