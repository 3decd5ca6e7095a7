#pragma once

#include <QAbstractListModel>
#include <optional>
#include <string>
#include <vector>

#include "git/history/CommitDetails.h"
#include "ui/kit/FileChangeRow.h"

// The changed files of one commit as FileChangeRow rows, in git's order. A
// row is selected while its path is the path whose diff the window shows.
class CommitFilesModel final : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    // The path alone as a person reads it, control characters as escapes.
    static constexpr int ShownPathRole = FileChangeRow::SelectedRole + 1;

    void setFiles(std::vector<Git::CommitDetails::File> files);
    // Every row with this path is selected, and only those.
    void setSelectedPath(const std::optional<std::string>& path);

    const std::vector<Git::CommitDetails::File>& files() const { return files_; }
    const Git::CommitDetails::File& file(int row) const;
    // The row of the first file at `path`, or an invalid index.
    QModelIndex indexOf(const std::string& path) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<Git::CommitDetails::File> files_;
    std::optional<std::string> selectedPath_;
};
