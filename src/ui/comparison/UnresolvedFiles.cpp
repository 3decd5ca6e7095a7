#include "ui/comparison/UnresolvedFiles.h"

#include <algorithm>

#include "platform/Text.h"

UnresolvedFilesModel::UnresolvedFilesModel(QObject* parent)
    : KeyedListModel([](const std::string& path) { return std::string_view(path); }, parent) {}

QModelIndex UnresolvedFilesModel::indexOf(const std::string& path) const {
    const auto found = std::find(rows_.begin(), rows_.end(), path);
    return found == rows_.end() ? QModelIndex() : index(static_cast<int>(found - rows_.begin()));
}

QString UnresolvedFilesModel::displayed(const std::string& path) {
    return QString::fromStdString(Text::visibleControls(path));
}

QVariant UnresolvedFilesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const auto& path = at(index);
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole: return displayed(path);
        case PathRole: return QByteArray(path.data(), static_cast<qsizetype>(path.size()));
        default: return {};
    }
}
