#include "ui/history/StashChoices.h"

#include <QAbstractListModel>
#include <QListView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/kit/InteractiveHover.h"
#include "ui/kit/ShownText.h"
#include "ui/kit/Style.h"

namespace {

constexpr int outerPadding = 4;
constexpr int rowGap = 2;
constexpr int rowPadding = 6;
constexpr int lineGap = 2;
constexpr int messageLines = 2;

class StashChoicesModel final : public QAbstractListModel {
public:
    StashChoicesModel(const std::vector<Git::Stash>& stashes, QObject* parent)
        : QAbstractListModel(parent), stashes_(stashes) {}

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(stashes_.size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid()) return {};
        const auto& stash = stashes_[static_cast<std::size_t>(index.row())];
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return shownName(stash.message);
        if (role == Qt::UserRole) return StashChoices::caption(stash);
        return {};
    }

private:
    const std::vector<Git::Stash>& stashes_;
};

// The message broken into at most two lines, the second cut at its end when
// the message goes on.
QStringList messageLayout(const QString& message, const QFont& font, int width) {
    QTextLayout layout(message, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    while (lines.size() < messageLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        lines << message.mid(line.textStart(), line.textLength()).trimmed();
        if (lines.size() == messageLines && line.textStart() + line.textLength() < message.size())
            lines.back() = QFontMetrics(font).elidedText(message.mid(line.textStart()), Qt::ElideRight,
                                                         width);
    }
    layout.endLayout();
    if (lines.isEmpty()) lines << QString();
    return lines;
}

class StashChoiceDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        painter->save();
        const QRect row = option.rect.adjusted(0, 0, 0, -rowGap);
        const auto look = hoverAppearance(option, false);
        paintHoverTint(*painter, row, option.palette, look.tint);
        const QRect inner = row.adjusted(rowPadding, rowPadding, -rowPadding, -rowPadding);
        const QFontMetrics metrics(option.font);
        int y = inner.top();
        painter->setPen(option.palette.color(QPalette::Text));
        painter->setFont(option.font);
        for (const QString& line :
             messageLayout(index.data().toString(), option.font, inner.width())) {
            painter->drawText(QRect(inner.left(), y, inner.width(), metrics.height()),
                              Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, line);
            y += metrics.height();
        }
        y += lineGap;
        const QFont caption = Style::captionFont(option.font);
        const QFontMetrics captionMetrics(caption);
        painter->setFont(caption);
        painter->setPen(Style::secondaryText(option.palette));
        painter->drawText(QRect(inner.left(), y, inner.width(), captionMetrics.height()),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          captionMetrics.elidedText(index.data(Qt::UserRole).toString(),
                                                    Qt::ElideRight, inner.width()));
        paintBrightening(*painter, row, look.brightness);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const int width = StashChoices::idealWidth - 2 * outerPadding - 2 * rowPadding;
        const auto lines = messageLayout(index.data().toString(), option.font, width);
        const int height = 2 * rowPadding + static_cast<int>(lines.size()) *
                                                QFontMetrics(option.font).height() +
                           lineGap + QFontMetrics(Style::captionFont(option.font)).height();
        return {width, height + rowGap};
    }
};

}  // namespace

StashChoices::StashChoices(std::vector<Git::Stash> stashes, QWidget* parent)
    : Popover(parent), stashes_(std::move(stashes)) {
    setObjectName(QStringLiteral("stashChoices"));
    auto* layout = new QVBoxLayout(content());
    layout->setContentsMargins(outerPadding, outerPadding, outerPadding, outerPadding);
    list_ = new QListView(content());
    list_->setObjectName(QStringLiteral("stashes"));
    list_->setFrameShape(QFrame::NoFrame);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setModel(new StashChoicesModel(stashes_, list_));
    list_->setItemDelegate(new StashChoiceDelegate(list_));
    ItemViewHover::attach(list_);
    QPalette palette = list_->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    list_->setPalette(palette);
    list_->viewport()->setAutoFillBackground(false);
    layout->addWidget(list_);
    connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) {
        const Git::Stash stash = stashes_.at(static_cast<std::size_t>(index.row()));
        close();
        emit chosen(stash);
    });

    // The rows' own height, up to the most the popover takes.
    int height = 0;
    for (int row = 0; row < list_->model()->rowCount() && height < maximumHeight; ++row)
        height += list_->sizeHintForRow(row);
    content()->setFixedSize(idealWidth, std::min(maximumHeight, height + 2 * outerPadding));
}

QString StashChoices::caption(const Git::Stash& stash) {
    QStringList parts{QString::fromStdString(stash.selector)};
    if (stash.branch) parts << shownName(*stash.branch);
    parts << QString::fromStdString(stash.date);
    return parts.join(QStringLiteral(" · "));
}
