#pragma once

#include <QAbstractListModel>
#include <optional>
#include <string>
#include <vector>

#include "ui/clone/RepositoryChoice.h"

// The rows of the GitHub repository list: the matches, the highlighted one
// marked.
class RepositoryChoiceModel final : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { idRole = Qt::UserRole, highlightedRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Replaces the rows only when they differ.
    void setEntries(std::vector<RepositoryChoice> entries);
    void setHighlighted(std::optional<std::string> id);
    // The row of the entry `id`, or an invalid index.
    QModelIndex indexOf(const std::optional<std::string>& id) const;

private:
    std::vector<RepositoryChoice> entries_;
    std::optional<std::string> highlighted_;
};
