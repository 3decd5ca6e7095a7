#pragma once

#include <QModelIndex>
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "ui/browser/BrowserListPage.h"
#include "ui/kit/KeyedListModel.h"

// The rows of a Stashes or Tags page: identified by a text key (a stash
// commit ID, a tag name), one of which may be the page's selection. The
// selection is a key, so it survives readings and matches no row once its
// row is gone.
template <typename Row>
class SelectableRows : public KeyedListModel<Row, std::string_view> {
public:
    using Base = KeyedListModel<Row, std::string_view>;

    const std::optional<std::string>& selection() const { return selection_; }
    void setSelection(std::optional<std::string> key) {
        if (key == selection_) return;
        const QModelIndex before = selection_ ? indexOf(*selection_) : QModelIndex();
        selection_ = std::move(key);
        const QModelIndex after = selection_ ? indexOf(*selection_) : QModelIndex();
        for (const QModelIndex& changed : {before, after})
            if (changed.isValid())
                emit this->dataChanged(changed, changed, {BrowserListRoles::SelectedRole});
    }
    // The first listed row with the selected key; none when none is listed.
    const Row* selected() const {
        const QModelIndex row = selection_ ? indexOf(*selection_) : QModelIndex();
        return row.isValid() ? &this->at(row) : nullptr;
    }

    QModelIndex indexOf(std::string_view key) const {
        const auto& rows = this->rows_;
        const auto found = std::find_if(rows.begin(), rows.end(),
                                        [&](const Row& row) { return this->keyOf(row) == key; });
        return found == rows.end() ? QModelIndex()
                                   : this->index(static_cast<int>(found - rows.begin()));
    }

protected:
    explicit SelectableRows(typename Base::KeyOf keyOf, QObject* parent = nullptr)
        : Base(keyOf, parent) {}

    bool isSelected(const Row& row) const { return selection_ == this->keyOf(row); }

private:
    std::optional<std::string> selection_;
};
