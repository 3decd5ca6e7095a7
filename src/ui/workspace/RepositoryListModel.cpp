#include "ui/workspace/RepositoryListModel.h"

#include <algorithm>
#include <compare>

#include "app/Workspace.h"
#include "platform/LocalizedOrder.h"
#include "platform/TextOrder.h"
#include "ui/kit/Tooltip.h"

namespace {

int count(const std::unordered_map<Repository, int>& counts, const Repository& repository) {
    const auto found = counts.find(repository);
    return found == counts.end() ? 0 : found->second;
}

// The roles that follow from the two counts.
const QList<int> badgeRoles{RepositoryListModel::OutgoingRole,
                            RepositoryListModel::UncommittedRole,
                            RepositoryListModel::SummaryRole, TooltipRole,
                            Qt::AccessibleDescriptionRole};

}  // namespace

RepositoryListModel::RepositoryListModel(Workspace& model, QObject* parent)
    : QAbstractListModel(parent), model_(model) {
    for (const auto& repository : model_.repositories()) rows_.push_back(makeRow(repository));
    connect(&model_, &Workspace::repositoriesChanged, this, &RepositoryListModel::syncList);
    connect(&model_, &Workspace::badgesChanged, this, &RepositoryListModel::syncBadges);
    connect(&model_, &Workspace::activeRepositoryChanged, this, &RepositoryListModel::syncActive);
}

int RepositoryListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant RepositoryListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const Row& row = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return row.displayName;
    case PathRole:
        return row.path;
    case OutgoingRole:
        return row.outgoing;
    case UncommittedRole:
        return row.uncommitted;
    case ActiveRole:
        return row.active;
    case SummaryRole:
        return summary(row.uncommitted, row.outgoing);
    case TooltipRole:
        return QVariant::fromValue(
            TooltipContent{.text = tooltip(row.path, summary(row.uncommitted, row.outgoing))});
    case Qt::AccessibleDescriptionRole:
        return tooltip(row.path, summary(row.uncommitted, row.outgoing));
    default:
        return {};
    }
}

QString RepositoryListModel::summary(int uncommitted, int outgoing) {
    QStringList lines;
    if (uncommitted >= 1)
        lines << (uncommitted == 1 ? QStringLiteral("1 uncommitted file")
                                   : QStringLiteral("%1 uncommitted files").arg(uncommitted));
    if (outgoing >= 1)
        lines << QStringLiteral("%1 outgoing %2")
                     .arg(outgoing)
                     .arg(outgoing == 1 ? QStringLiteral("commit") : QStringLiteral("commits"));
    return lines.join(QLatin1Char('\n'));
}

QString RepositoryListModel::tooltip(const QString& path, const QString& summary) {
    return summary.isEmpty() ? path : path + QLatin1Char('\n') + summary;
}

RepositoryListModel::Row RepositoryListModel::makeRow(const Repository& repository) const {
    Row row{.repository = repository,
            .name = repository.name(),
            .path = QString::fromStdString(repository.path)};
    row.displayName = QString::fromStdString(row.name);
    row.uncommitted = count(model_.changedFileCounts(), repository);
    row.outgoing = count(model_.outgoingCounts(), repository);
    row.active = model_.activeRepository() == repository;
    return row;
}

// The Workspace only appends and removes; rows that keep their place stay,
// so the view keeps its scroll position and nothing else is rebuilt.
void RepositoryListModel::syncList() {
    const auto& listed = model_.repositories();
    std::vector<bool> kept(rows_.size(), false);
    std::size_t next = 0;
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (next < listed.size() && rows_[i].repository == listed[next]) {
            kept[i] = true;
            ++next;
        }
    // Remove from the end so that earlier row numbers stay valid.
    for (std::size_t end = rows_.size(); end > 0;) {
        if (kept[end - 1]) {
            --end;
            continue;
        }
        std::size_t begin = end - 1;
        while (begin > 0 && !kept[begin - 1]) --begin;
        beginRemoveRows({}, static_cast<int>(begin), static_cast<int>(end - 1));
        rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(begin),
                    rows_.begin() + static_cast<std::ptrdiff_t>(end));
        endRemoveRows();
        end = begin;
    }
    if (next < listed.size()) {
        beginInsertRows({}, static_cast<int>(rows_.size()),
                        static_cast<int>(rows_.size() + listed.size() - next - 1));
        for (; next < listed.size(); ++next) rows_.push_back(makeRow(listed[next]));
        endInsertRows();
    }
}

void RepositoryListModel::syncBadges() {
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        Row& row = rows_[i];
        const int uncommitted = count(model_.changedFileCounts(), row.repository);
        const int outgoing = count(model_.outgoingCounts(), row.repository);
        if (uncommitted == row.uncommitted && outgoing == row.outgoing) continue;
        row.uncommitted = uncommitted;
        row.outgoing = outgoing;
        const QModelIndex changed = index(static_cast<int>(i));
        emit dataChanged(changed, changed, badgeRoles);
    }
}

void RepositoryListModel::syncActive() {
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        Row& row = rows_[i];
        const bool active = model_.activeRepository() == row.repository;
        if (active == row.active) continue;
        row.active = active;
        const QModelIndex changed = index(static_cast<int>(i));
        emit dataChanged(changed, changed, {ActiveRole});
    }
}

// ----- RepositoryListFilter

RepositoryListFilter::RepositoryListFilter(RepositoryListModel& source, QObject* parent)
    : QSortFilterProxyModel(parent), source_(source) {
    setSourceModel(&source_);
    setDynamicSortFilter(true);
    sort(0);
}

void RepositoryListFilter::setSearch(const QString& text) {
    if (text == search_) return;
    search_ = text;
    // Only the rows that start or stop matching are inserted or removed.
    invalidateRowsFilter();
}

std::vector<Repository> RepositoryListFilter::visibleRepositories() const {
    std::vector<Repository> shown;
    shown.reserve(static_cast<std::size_t>(rowCount()));
    for (int row = 0; row < rowCount(); ++row)
        shown.push_back(source_.repository(mapToSource(index(row, 0)).row()));
    return shown;
}

bool RepositoryListFilter::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    return search_.isEmpty() ||
           source_.displayName(sourceRow).contains(search_, Qt::CaseInsensitive);
}

bool RepositoryListFilter::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const int a = left.row(), b = right.row();
    const auto order = Text::localizedStandardOrder(source_.name(a), source_.name(b));
    if (order != 0) return order < 0;
    return Text::precedes(source_.repository(a).path, source_.repository(b).path);
}
