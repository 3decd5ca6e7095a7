#include "ui/browser/BranchTreeModel.h"

#include <QMimeData>
#include <algorithm>
#include <unordered_set>
#include <utility>

#include "ui/browser/BranchDragItem.h"
#include "ui/browser/BranchNode.h"
#include "platform/Text.h"

struct BranchTreeModel::Item {
    Kind kind = Kind::empty;
    // Unique among its siblings; what a new reading is matched by.
    std::string key;
    QString title;
    int depth = 0;
    QString symbol;
    std::optional<BranchRow> branch;

    Item* parent = nullptr;
    int row = 0;
    std::vector<std::unique_ptr<Item>> children;

    bool sameContent(const Item& other) const {
        return kind == other.kind && title == other.title && depth == other.depth &&
               symbol == other.symbol && branch == other.branch;
    }
};

namespace {

using Item = BranchTreeModel::Item;
using Kind = BranchTreeModel::Kind;
using Items = std::vector<std::unique_ptr<Item>>;

std::unique_ptr<Item> makeItem(Kind kind, std::string key, QString title, int depth,
                               QString symbol = {}) {
    auto item = std::make_unique<Item>();
    item->kind = kind;
    item->key = std::move(key);
    item->title = std::move(title);
    item->depth = depth;
    item->symbol = std::move(symbol);
    return item;
}

Items nodeItems(std::vector<BranchNode>& nodes, int depth,
                const std::optional<std::string>& remote) {
    Items items;
    items.reserve(nodes.size());
    for (BranchNode& node : nodes) {
        const QString symbol = QString::fromLatin1(node.symbol());
        if (node.children) {
            auto folder = makeItem(Kind::folder, "folder:" + node.id,
                                   BranchRules::displayed(node.name), depth, symbol);
            folder->children = nodeItems(*node.children, depth + 1, remote);
            items.push_back(std::move(folder));
        } else {
            auto leaf = makeItem(Kind::branch, "branch:" + node.id,
                                 BranchRules::displayed(node.name), depth, symbol);
            leaf->branch = BranchRow{std::move(*node.branch), remote};
            items.push_back(std::move(leaf));
        }
    }
    return items;
}

Items listItems(const std::vector<RepositoryBranches::Branch>& branches, int depth,
                const std::optional<std::string>& remote, const QString& emptyText) {
    Items items;
    if (branches.empty()) {
        items.push_back(makeItem(Kind::empty, "empty", emptyText, depth));
        return items;
    }
    auto nodes = BranchNode::tree(branches);
    return nodeItems(nodes, depth, remote);
}

Items pageItems(const RepositoryBranches& branches) {
    Items items;
    auto local = makeItem(Kind::header, "local", QStringLiteral("Local"), 0);
    local->children =
        listItems(branches.local, 1, std::nullopt, QStringLiteral("No local branches"));
    items.push_back(std::move(local));

    auto remote = makeItem(Kind::header, "remote", QStringLiteral("Remote"), 0);
    if (branches.remotes.empty())
        remote->children.push_back(makeItem(Kind::empty, "empty", QStringLiteral("No remotes"), 1));
    for (const auto& each : branches.remotes) {
        auto header = makeItem(Kind::header, "remote:" + each.name,
                               BranchRules::displayed(each.name), 1, QStringLiteral("network"));
        header->children =
            listItems(each.branches, 2, each.name, QStringLiteral("No tracked branches"));
        remote->children.push_back(std::move(header));
    }
    items.push_back(std::move(remote));
    return items;
}

void adopt(Item& parent, Items& children) {
    for (std::size_t i = 0; i < children.size(); ++i) {
        children[i]->parent = &parent;
        children[i]->row = static_cast<int>(i);
        adopt(*children[i], children[i]->children);
    }
}

void renumber(Items& children) {
    for (std::size_t i = 0; i < children.size(); ++i) children[i]->row = static_cast<int>(i);
}

}  // namespace

BranchTreeModel::BranchTreeModel(QObject* parent)
    : QAbstractItemModel(parent), root_(std::make_unique<Item>()) {}

BranchTreeModel::~BranchTreeModel() = default;

void BranchTreeModel::setRepositoryPath(std::string path) {
    repositoryPath_ = std::move(path);
}

void BranchTreeModel::setBranches(RepositoryBranches branches) {
    currentReference_.reset();
    if (const auto current = BranchRules::destination(branches))
        currentReference_ = BranchRow{{.name = *current}, std::nullopt}.reference();
    update(*root_, pageItems(branches));
    branches_ = std::move(branches);
}

// Brings `parent`'s children to `entries` with the fewest row changes: rows
// whose key is gone are removed, new ones inserted, kept ones updated in
// place and their children brought up to date the same way.
void BranchTreeModel::update(Item& parent, Items entries) {
    Items& children = parent.children;
    const QModelIndex parentIndex = indexOf(&parent);

    std::unordered_set<std::string_view> keys;
    for (const auto& entry : entries) keys.insert(entry->key);
    for (int last = static_cast<int>(children.size()) - 1; last >= 0; --last) {
        if (keys.contains(children[last]->key)) continue;
        int first = last;
        while (first > 0 && !keys.contains(children[first - 1]->key)) --first;
        beginRemoveRows(parentIndex, first, last);
        for (int i = first; i <= last; ++i) forget(*children[i]);
        children.erase(children.begin() + first, children.begin() + last + 1);
        renumber(children);
        endRemoveRows();
        last = first;
    }

    // Both lists follow the same order; should the kept rows ever come in
    // another order, they are all replaced.
    std::unordered_map<std::string_view, std::size_t> positions;
    for (std::size_t i = 0; i < entries.size(); ++i) positions.emplace(entries[i]->key, i);
    bool ordered = true;
    for (std::size_t i = 1; i < children.size() && ordered; ++i)
        ordered = positions.at(children[i - 1]->key) < positions.at(children[i]->key);
    if (!ordered && !children.empty()) {
        beginRemoveRows(parentIndex, 0, static_cast<int>(children.size()) - 1);
        for (const auto& child : children) forget(*child);
        children.clear();
        endRemoveRows();
    }

    std::size_t kept = 0;
    for (std::size_t next = 0; next < entries.size();) {
        if (kept < children.size() && children[kept]->key == entries[next]->key) {
            Item& item = *children[kept];
            Item& entry = *entries[next];
            if (!item.sameContent(entry)) {
                forget(item);
                item.kind = entry.kind;
                item.title = entry.title;
                item.depth = entry.depth;
                item.symbol = entry.symbol;
                item.branch = entry.branch;
                remember(item);
                const QModelIndex changed = indexOf(&item);
                emit dataChanged(changed, changed);
            }
            update(item, std::move(entry.children));
            ++kept;
            ++next;
            continue;
        }
        std::size_t end = next;
        while (end < entries.size() &&
               (kept >= children.size() || children[kept]->key != entries[end]->key))
            ++end;
        const int first = static_cast<int>(kept);
        beginInsertRows(parentIndex, first, first + static_cast<int>(end - next) - 1);
        for (std::size_t i = next; i < end; ++i) {
            adopt(*entries[i], entries[i]->children);
            entries[i]->parent = &parent;
            remember(*entries[i]);
        }
        children.insert(children.begin() + first, std::make_move_iterator(entries.begin() + next),
                        std::make_move_iterator(entries.begin() + end));
        renumber(children);
        endInsertRows();
        kept += end - next;
        next = end;
    }
}

void BranchTreeModel::remember(Item& item) {
    if (item.branch) byReference_[item.branch->reference()] = &item;
    for (auto& child : item.children) remember(*child);
}

void BranchTreeModel::forget(const Item& item) {
    if (item.branch) {
        const auto found = byReference_.find(item.branch->reference());
        if (found != byReference_.end() && found->second == &item) byReference_.erase(found);
    }
    for (const auto& child : item.children) forget(*child);
}

void BranchTreeModel::setSelection(std::optional<std::string> reference) {
    if (reference == selection_) return;
    const auto previous = std::exchange(selection_, std::move(reference));
    selectionChanged(previous);
    selectionChanged(selection_);
    // Without a selection the current branch shows as selected.
    if (!previous || !selection_) selectionChanged(currentReference_);
}

void BranchTreeModel::selectionChanged(const std::optional<std::string>& reference) {
    if (!reference) return;
    const QModelIndex changed = indexOfReference(*reference);
    if (changed.isValid()) emit dataChanged(changed, changed, {SelectedRole});
}

BranchTreeModel::Item* BranchTreeModel::item(const QModelIndex& index) const {
    return index.isValid() ? static_cast<Item*>(index.internalPointer()) : root_.get();
}

QModelIndex BranchTreeModel::indexOf(const Item* item) const {
    if (!item || item == root_.get()) return {};
    return createIndex(item->row, 0, const_cast<Item*>(item));
}

BranchTreeModel::Kind BranchTreeModel::kind(const QModelIndex& index) const {
    return index.isValid() ? item(index)->kind : Kind::empty;
}

std::optional<BranchRow> BranchTreeModel::row(const QModelIndex& index) const {
    if (!index.isValid()) return std::nullopt;
    return item(index)->branch;
}

QModelIndex BranchTreeModel::indexOfReference(const std::string& reference) const {
    const auto found = byReference_.find(reference);
    return found == byReference_.end() ? QModelIndex() : indexOf(found->second);
}

QModelIndex BranchTreeModel::indexOfKey(const std::vector<std::string>& keys) const {
    const Item* at = root_.get();
    for (const auto& key : keys) {
        const auto found = std::find_if(at->children.begin(), at->children.end(),
                                        [&](const auto& child) { return child->key == key; });
        if (found == at->children.end()) return {};
        at = found->get();
    }
    return indexOf(at);
}

QModelIndex BranchTreeModel::index(int row, int column, const QModelIndex& parent) const {
    const Item* at = item(parent);
    if (column != 0 || row < 0 || row >= static_cast<int>(at->children.size())) return {};
    return createIndex(row, 0, at->children[static_cast<std::size_t>(row)].get());
}

QModelIndex BranchTreeModel::parent(const QModelIndex& child) const {
    if (!child.isValid()) return {};
    return indexOf(item(child)->parent);
}

int BranchTreeModel::rowCount(const QModelIndex& parent) const {
    if (parent.column() > 0) return 0;
    return static_cast<int>(item(parent)->children.size());
}

int BranchTreeModel::columnCount(const QModelIndex& /*parent*/) const {
    return 1;
}

QVariant BranchTreeModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const Item& at = *item(index);
    const auto* branch = at.branch ? &at.branch->branch : nullptr;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return at.title;
    case Qt::AccessibleDescriptionRole:
        return branch && branch->isCurrent ? QStringLiteral("Current branch") : QString();
    case KindRole:
        return static_cast<int>(at.kind);
    case DepthRole:
        return at.depth;
    case SymbolRole:
        return at.symbol;
    case SelectedRole:
        return at.branch && BranchRules::isSelected(*at.branch, selection_);
    case CurrentRole:
        return branch && branch->isCurrent;
    case ReferenceRole:
        return at.branch ? QByteArray::fromStdString(at.branch->reference()) : QByteArray();
    case BadgeRole:
        return branch && BranchRules::showsBadge(*branch);
    case OutgoingRole:
        return branch ? branch->outgoing : 0;
    case BadgeNotesRole:
        return branch ? BranchRules::badgeNotes(*branch) : QString();
    default:
        return {};
    }
}

Qt::ItemFlags BranchTreeModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    const Item& at = *item(index);
    switch (at.kind) {
    case Kind::header:
    case Kind::folder:
        return Qt::ItemIsEnabled;
    case Kind::branch: {
        Qt::ItemFlags flags = Qt::ItemIsEnabled;
        // JSON carries text only: a name that is not UTF-8 cannot be dragged.
        const BranchRow& row = *at.branch;
        if (Text::isValidUtf8(repositoryPath_) && Text::isValidUtf8(row.branch.name) &&
            Text::isValidUtf8(row.remote.value_or(std::string())))
            flags |= Qt::ItemIsDragEnabled;
        if (at.branch->isLocal()) flags |= Qt::ItemIsDropEnabled;
        return flags;
    }
    case Kind::empty:
        break;
    }
    return Qt::NoItemFlags;
}

QStringList BranchTreeModel::mimeTypes() const {
    return {QString::fromLatin1(BranchDragItem::mimeType.data(),
                                static_cast<qsizetype>(BranchDragItem::mimeType.size()))};
}

QMimeData* BranchTreeModel::mimeData(const QModelIndexList& indexes) const {
    for (const QModelIndex& index : indexes)
        if (const auto branch = row(index))
            return BranchDragItem{repositoryPath_, branch->reference()}.mimeData();
    return nullptr;
}

Qt::DropActions BranchTreeModel::supportedDragActions() const {
    return Qt::CopyAction;
}
