#pragma once

#include <QAbstractListModel>
#include <algorithm>
#include <cstddef>
#include <functional>
#include <iterator>
#include <unordered_set>
#include <utility>
#include <vector>

// A list model whose rows are values with an identity (`Key`, taken from a
// row by `keyOf`; it may view into the row, as it is used only while the
// lists it was taken from stay unchanged). A new list is applied in place: a
// row whose identity is still listed keeps its index (and with it the
// view's selection, hover and scroll position), and only the rows that came,
// went, moved or changed are reported.
//
//   class UnresolvedFilesModel final : public KeyedListModel<std::string, std::string_view> {
//       UnresolvedFilesModel() : KeyedListModel([](const std::string& p) { return std::string_view(p); }) {}
//   };
//   model.setRows(newReading);
template <typename Row, typename Key, typename Hash = std::hash<Key>>
class KeyedListModel : public QAbstractListModel {
public:
    using KeyOf = Key (*)(const Row&);

    const std::vector<Row>& rows() const { return rows_; }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }

    // Shows `rows` as they are.
    void setRows(std::vector<Row> rows) {
        // The usual reading: the same rows, some of them changed.
        if (rows.size() == rows_.size() &&
            std::equal(rows.begin(), rows.end(), rows_.begin(), [this](const Row& a, const Row& b) {
                return keyOf_(a) == keyOf_(b);
            })) {
            Changes changes(*this);
            for (std::size_t row = 0; row < rows_.size(); ++row) {
                if (rows_[row] == rows[row]) continue;
                rows_[row] = std::move(rows[row]);
                changes.add(row);
            }
            return;
        }
        std::vector<bool> kept, existed;
        {
            const Keys now = keys(rows);
            const Keys before = keys(rows_);
            // Rows are told apart by identity alone; a list that repeats one
            // cannot be followed row by row.
            if (now.size() != rows.size() || before.size() != rows_.size()) {
                beginResetModel();
                rows_ = std::move(rows);
                endResetModel();
                return;
            }
            kept = listedIn(rows_, now);
            existed = listedIn(rows, before);
        }
        removeGone(kept);
        placeAndInsert(rows, existed);
    }

protected:
    explicit KeyedListModel(KeyOf keyOf, QObject* parent = nullptr)
        : QAbstractListModel(parent), keyOf_(keyOf) {}

    // The row at `index`, which must be valid.
    const Row& at(const QModelIndex& index) const {
        return rows_.at(static_cast<std::size_t>(index.row()));
    }
    Key keyOf(const Row& row) const { return keyOf_(row); }

    std::vector<Row> rows_;

private:
    using Keys = std::unordered_set<Key, Hash>;

    Keys keys(const std::vector<Row>& rows) const {
        Keys result;
        result.reserve(rows.size());
        for (const auto& row : rows) result.insert(keyOf_(row));
        return result;
    }

    // For each of `rows`, whether its identity is among `keys`.
    std::vector<bool> listedIn(const std::vector<Row>& rows, const Keys& keys) const {
        std::vector<bool> listed;
        listed.reserve(rows.size());
        for (const auto& row : rows) listed.push_back(keys.contains(keyOf_(row)));
        return listed;
    }

    // Removes, in runs from the end, the rows not `kept`.
    void removeGone(const std::vector<bool>& kept) {
        int row = static_cast<int>(rows_.size()) - 1;
        while (row >= 0) {
            if (kept[static_cast<std::size_t>(row)]) {
                --row;
                continue;
            }
            const int last = row;
            while (row > 0 && !kept[static_cast<std::size_t>(row) - 1]) --row;
            beginRemoveRows({}, row, last);
            rows_.erase(rows_.begin() + row, rows_.begin() + last + 1);
            endRemoveRows();
            --row;
        }
    }

    // With every remaining row listed in `rows`, walks `rows` in order: a
    // row in its place is updated, a row further down is moved up and then
    // updated, and a run of rows that did not exist before is inserted at
    // once. Every round settles at least one position of `rows`, so the walk
    // ends after rows.size() rounds at most.
    void placeAndInsert(std::vector<Row>& rows, const std::vector<bool>& existed) {
        Changes changes(*this);
        std::size_t at = 0;
        while (at < rows.size()) {
            if (at >= rows_.size() || !(keyOf_(rows_[at]) == keyOf_(rows[at]))) {
                // Rows are about to move: what changed so far is told first.
                changes.flush();
                if (!existed[at]) {
                    std::size_t end = at + 1;
                    while (end < rows.size() && !existed[end]) ++end;
                    beginInsertRows({}, static_cast<int>(at), static_cast<int>(end) - 1);
                    rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(at),
                                 std::make_move_iterator(rows.begin() + static_cast<std::ptrdiff_t>(at)),
                                 std::make_move_iterator(rows.begin() + static_cast<std::ptrdiff_t>(end)));
                    endInsertRows();
                    at = end;
                    continue;
                }
                // The rows before `at` are settled, so it is further down...
                const auto from =
                    std::find_if(rows_.begin() + static_cast<std::ptrdiff_t>(at), rows_.end(),
                                 [&](const Row& row) { return keyOf_(row) == keyOf_(rows[at]); });
                // ...unless a hash told apart identities that compare equal:
                // the rest of the list is then shown as it is.
                if (from == rows_.end()) return replaceFrom(at, rows);
                const int source = static_cast<int>(from - rows_.begin());
                beginMoveRows({}, source, source, {}, static_cast<int>(at));
                std::rotate(rows_.begin() + static_cast<std::ptrdiff_t>(at), from, from + 1);
                endMoveRows();
            }
            if (!(rows_[at] == rows[at])) {
                rows_[at] = std::move(rows[at]);
                changes.add(at);
            }
            ++at;
        }
    }

    // Shows the rows from `at` on as `rows` has them, all at once.
    void replaceFrom(std::size_t at, std::vector<Row>& rows) {
        beginResetModel();
        rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(at), rows_.end());
        rows_.insert(rows_.end(), std::make_move_iterator(rows.begin() + static_cast<std::ptrdiff_t>(at)),
                     std::make_move_iterator(rows.end()));
        endResetModel();
    }

    // Rows whose fields changed, told in runs of neighbours: a reading that
    // renumbers every row (a stash pushed on top) is one signal, not thousands.
    class Changes {
    public:
        explicit Changes(KeyedListModel& model) : model_(model) {}
        ~Changes() { flush(); }
        void add(std::size_t row) {
            if (count_ > 0 && row == first_ + count_) {
                ++count_;
                return;
            }
            flush();
            first_ = row;
            count_ = 1;
        }
        void flush() {
            if (count_ == 0) return;
            emit model_.dataChanged(model_.index(static_cast<int>(first_)),
                                    model_.index(static_cast<int>(first_ + count_ - 1)));
            count_ = 0;
        }

    private:
        KeyedListModel& model_;
        std::size_t first_ = 0;
        std::size_t count_ = 0;
    };

    KeyOf keyOf_;
};
