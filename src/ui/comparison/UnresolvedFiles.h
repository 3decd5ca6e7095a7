#pragma once

#include <QAbstractListModel>
#include <optional>
#include <string>
#include <vector>

#include "ui/kit/TextRowDelegate.h"

// The resolver's unresolved paths, in git's order. A path is git's bytes and
// its own identity; one that is not UTF-8 is shown with replacement
// characters but handed back unchanged.
class UnresolvedFilesModel final : public QAbstractListModel {
    Q_OBJECT
public:
    // The path's bytes, as a QByteArray.
    static constexpr int PathRole = Qt::UserRole + 1;

    using QAbstractListModel::QAbstractListModel;

    const std::vector<std::string>& paths() const { return paths_; }
    // Takes a new reading in place: rows of paths that are gone are removed
    // and new paths inserted, so the rows that stay keep their selection and
    // the list its scroll position.
    void setPaths(std::vector<std::string> paths);
    // The row of `path`, or an invalid index.
    QModelIndex indexOf(const std::string& path) const;

    static QString displayed(const std::string& path);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    std::vector<std::string> paths_;
};

// One unresolved path: the path cut in the middle when short of room, on
// the shared hover and selection tint, with the full path as its tooltip
// while it is cut.
class UnresolvedFileDelegate final : public TextRowDelegate {
    Q_OBJECT
public:
    explicit UnresolvedFileDelegate(QObject* parent = nullptr)
        : TextRowDelegate({.mode = TruncationMode::middle}, parent) {}
};
