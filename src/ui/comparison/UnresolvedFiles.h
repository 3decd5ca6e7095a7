#pragma once

#include <string>
#include <string_view>

#include "ui/kit/KeyedListModel.h"
#include "ui/kit/TextRowDelegate.h"

// The resolver's unresolved paths, in git's order. A path is git's bytes and
// its own identity; one that is not UTF-8 is shown with replacement
// characters but handed back unchanged. A new reading is taken in place
// (setRows), so the rows that stay keep their selection and the list its
// scroll position.
class UnresolvedFilesModel final : public KeyedListModel<std::string, std::string_view> {
    Q_OBJECT
public:
    // The path's bytes, as a QByteArray.
    static constexpr int PathRole = Qt::UserRole + 1;

    explicit UnresolvedFilesModel(QObject* parent = nullptr);

    // The row of `path`, or an invalid index.
    QModelIndex indexOf(const std::string& path) const;

    static QString displayed(const std::string& path);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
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
