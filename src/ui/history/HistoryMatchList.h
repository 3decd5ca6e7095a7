#pragma once

#include <QLocale>
#include <QRect>
#include <QStyledItemDelegate>
#include <QTimeZone>
#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "git/history/HistorySearch.h"
#include "ui/kit/ItemViewTooltips.h"
#include "ui/kit/KeyedListModel.h"

// A match's date as the history window shows it: the locale's date with the
// month's short name ("Sep 5, 2024"), then its short time ("2:30 PM").
// `zone` none: the system's local time.
QString historyDate(std::chrono::sys_seconds time, const QLocale& locale = QLocale(),
                    const std::optional<QTimeZone>& zone = std::nullopt);

// The results of the history window, one row per match in the order the
// search returned them. A new result (a further page, the same search again)
// is applied in place by commit, so the list keeps its selection and scroll
// position.
class HistoryMatchModel final : public KeyedListModel<Git::HistoryMatch, std::string_view> {
    Q_OBJECT
public:
    enum Role {
        IDRole = Qt::UserRole + 1,
        // "Author · date"
        BylineRole,
        // The branch the main window's graph shows for the commit; none without.
        BranchRole,
        // Where the followed file had another path; none otherwise.
        FileLineRole,
    };

    // `branchNames` maps commit IDs to a branch name; `requestPath` is the
    // followed file, none for a search.
    HistoryMatchModel(std::map<std::string, std::string> branchNames,
                      std::optional<std::string> requestPath, QObject* parent = nullptr);

    // The row of the match with that commit ID; invalid when none has it.
    QModelIndex indexOf(const std::string& id) const;

    // The subject, its controls as escapes, or "(No subject)".
    static QString subjectLine(const Git::HistoryMatch& match);
    // "original → path" for a rename, the path alone where it differs from
    // the followed one, else nothing.
    static std::optional<QString> fileLine(const Git::HistoryMatch& match,
                                           const std::optional<std::string>& requestPath);

    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::map<std::string, std::string> branchNames_;
    std::optional<std::string> requestPath_;
};

// Paints a match as its lines under each other: the subject (wrapped, never
// cut), the author and date, the branch and the file line when the model has
// them; the whole row tinted when selected or hovered.
class HistoryMatchDelegate final : public QStyledItemDelegate, public ItemTooltipSource {
    Q_OBJECT
public:
    static constexpr int paddingX = 8;
    static constexpr int paddingY = 6;
    static constexpr int lineSpacing = 3;
    static constexpr int iconSize = 12;

    // Where each line of a row goes, from the row's top-left corner.
    struct Lines {
        QRect subject;
        QRect byline;
        std::optional<QRect> branch;
        std::optional<QRect> file;
        int height = 0;
    };
    static Lines layOut(const QFont& font, int width, const QModelIndex& index);

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    std::vector<ItemTooltip> itemTooltips(const QAbstractItemView& view, const QModelIndex& index,
                                          const QRect& rect) const override;
};
