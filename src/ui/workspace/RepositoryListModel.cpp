#include "ui/workspace/RepositoryListModel.h"

#include <algorithm>
#include <compare>

#include "app/Workspace.h"
#include "platform/LocalizedOrder.h"
#include "platform/Text.h"
#include "platform/TextOrder.h"
#include "ui/kit/Tooltip.h"

namespace {

int count(const std::unordered_map<Repository, int>& counts, const Repository& repository) {
    const auto found = counts.find(repository);
    return found == counts.end() ? 0 : found->second;
}

QString shownPath(const RepositoryListRow& row) {
    return QString::fromStdString(Text::visibleControls(row.repository.path));
}

}  // namespace

RepositoryListModel::RepositoryListModel(Workspace& model, QObject* parent)
    : KeyedListModel([](const Row& row) { return std::string_view(row.repository.path); }, parent),
      model_(model) {
    rows_ = currentRows();
    connect(&model_, &Workspace::repositoriesChanged, this, &RepositoryListModel::sync);
    connect(&model_, &Workspace::badgesChanged, this, &RepositoryListModel::sync);
    connect(&model_, &Workspace::activeRepositoryChanged, this, &RepositoryListModel::sync);
}

QVariant RepositoryListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const Row& row = at(index);
    switch (role) {
    case Qt::DisplayRole:
        // Two folders whose names differ only in a control character never look alike.
        return QString::fromStdString(Text::visibleControls(row.name));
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
        return QVariant::fromValue(TooltipContent{
            .text = tooltip(shownPath(row), summary(row.uncommitted, row.outgoing))});
    case Qt::AccessibleDescriptionRole:
        return tooltip(shownPath(row), summary(row.uncommitted, row.outgoing));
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

std::vector<RepositoryListModel::Row> RepositoryListModel::currentRows() const {
    std::vector<Row> rows;
    rows.reserve(model_.repositories().size());
    for (const auto& repository : model_.repositories()) {
        Row row{.repository = repository,
                .name = repository.name(),
                .path = QString::fromStdString(repository.path)};
        row.displayName = QString::fromStdString(row.name);
        row.uncommitted = count(model_.changedFileCounts(), repository);
        row.outgoing = count(model_.outgoingCounts(), repository);
        row.active = model_.activeRepository() == repository;
        rows.push_back(std::move(row));
    }
    return rows;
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
