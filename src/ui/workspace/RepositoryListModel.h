#pragma once

#include <QSortFilterProxyModel>
#include <QString>
#include <string>
#include <string_view>
#include <vector>

#include "git/model/Repository.h"
#include "ui/kit/KeyedListModel.h"

class Workspace;

// One repository of the list as it is shown.
struct RepositoryListRow {
    Repository repository;
    std::string name;
    QString displayName;
    QString path;
    int uncommitted = 0;
    int outgoing = 0;
    bool active = false;

    friend bool operator==(const RepositoryListRow&, const RepositoryListRow&) = default;
};

// The rows of the repository list: one per listed repository, in list order,
// with its badge counts and whether it is the active one. Follows the
// Workspace in place: an added repository is inserted, a removed one taken
// out, and a badge or the active mark changes only the rows it concerns, so a
// view repaints those rows alone.
class RepositoryListModel final : public KeyedListModel<RepositoryListRow, std::string_view> {
    Q_OBJECT
public:
    enum Role {
        PathRole = Qt::UserRole + 1,  // QString
        OutgoingRole,                 // int; 0 without a count
        UncommittedRole,              // int; 0 without a count
        ActiveRole,                   // bool
        SummaryRole,                  // QString; empty without badges (the accessibility value)
    };
    // Also answered: the kit's TooltipRole (the path, then the summary) and
    // Qt::AccessibleDescriptionRole (its text).

    explicit RepositoryListModel(Workspace& model, QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role) const override;

    const Repository& repository(int row) const {
        return rows_[static_cast<std::size_t>(row)].repository;
    }
    // The folder's name, as the order compares it.
    const std::string& name(int row) const { return rows_[static_cast<std::size_t>(row)].name; }
    const QString& displayName(int row) const {
        return rows_[static_cast<std::size_t>(row)].displayName;
    }

    // "2 uncommitted files\n1 outgoing commit": a line per count above 0.
    static QString summary(int uncommitted, int outgoing);
    // The path alone, or the path and the summary on the lines below it.
    static QString tooltip(const QString& path, const QString& summary);

private:
    using Row = RepositoryListRow;

    // The rows as the Workspace has them now.
    std::vector<Row> currentRows() const;
    void sync() { setRows(currentRows()); }

    Workspace& model_;
};

// The rows the list shows: those whose name contains the search text,
// ignoring case, ordered by name as a file browser orders them and, among
// names that order as equal, by path.
class RepositoryListFilter final : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit RepositoryListFilter(RepositoryListModel& source, QObject* parent = nullptr);

    // Taken as typed: not trimmed, a single space keeps names holding one.
    const QString& search() const { return search_; }
    void setSearch(const QString& text);

    // The shown repositories, top to bottom.
    std::vector<Repository> visibleRepositories() const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    RepositoryListModel& source_;
    QString search_;
};
