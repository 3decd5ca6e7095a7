/*
 * Builds the stash popover's list: a model that gives each stash's message, its full caption and
 * the caption split into three pieces; a delegate that lays each row out as at most two message
 * lines over a one-line caption; and a constructor that puts both into a QListView and sizes the
 * popover to its rows. Painting, tooltips and shownCaption all take their geometry from the
 * delegate's laidOut, so a tooltip appears exactly when the drawn text differs from the full text.
 * The model holds a reference to the popover's own stashes_ vector, and a click reports a copy of
 * the stash it points at.
 */
#include "ui/history/StashChoices.h"

#include <QAbstractListModel>
#include <QListView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/kit/InteractiveHover.h"
#include "ui/kit/ItemViewTooltips.h"
#include "ui/kit/ShownText.h"
#include "ui/kit/Style.h"
#include "ui/kit/TooltipContainer.h"
#include "ui/kit/TruncatingLabel.h"

namespace {

// Pixel spacings: outerPadding surrounds the list inside the popover, rowGap is left under each
// row's tint, rowPadding insets the text inside the tint and lineGap separates message and
// caption; messageLines caps the message at two lines.
constexpr int outerPadding = 4;
constexpr int rowGap = 2;
constexpr int rowPadding = 6;
constexpr int lineGap = 2;
constexpr int messageLines = 2;

// The roles start at Qt::UserRole, so they cannot clash with Qt's built-in roles.
enum Role {
    CaptionRole = Qt::UserRole,
    // The caption in three pieces, of which only the branch gives way.
    CaptionPiecesRole,
};

// A read-only flat list over a reference to the stashes, not a copy: the vector it was given has
// to stay alive and unchanged as long as the model is used.
class StashChoicesModel final : public QAbstractListModel {
public:
    StashChoicesModel(const std::vector<Git::Stash>& stashes, QObject* parent)
        : QAbstractListModel(parent), stashes_(stashes) {}

    int rowCount(const QModelIndex& parent = {}) const override {
        // A valid parent asks for children, and a flat list has none.
        return parent.isValid() ? 0 : static_cast<int>(stashes_.size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid()) return {};
        const auto& stash = stashes_[static_cast<std::size_t>(index.row())];
        // The accessible text is the same shown message the row draws.
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return shownMessage(stash.message);
        if (role == CaptionRole) return StashChoices::caption(stash);
        if (role == CaptionPiecesRole) {
            const QString separator = QStringLiteral(" · ");
            const QString date = QString::fromStdString(stash.date);
            // With no branch there is no middle piece: the whole caption is the first piece, so
            // the three pieces still join to the same text caption() returns.
            if (!stash.branch) return QStringList{StashChoices::caption(stash), {}, {}};
            // The separators go with the selector and the date, so the branch is the only piece
            // that can be cut.
            return QStringList{QString::fromStdString(stash.selector) + separator,
                               shownName(*stash.branch), separator + date};
        }
        return {};
    }

private:
    const std::vector<Git::Stash>& stashes_;
};

// The message broken into at most two lines, the second cut at its end when
// the message goes on (then `cut` is set).
QStringList messageLayout(const QString& message, const QFont& font, int width, bool* cut = nullptr) {
    QTextLayout layout(message, font);
    QTextOption option;
    // Breaking anywhere as a fallback lets a long word with no spaces still wrap instead of
    // running past the row.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    bool goesOn = false;
    layout.beginLayout();
    // Layout stops after the second line, so the rest of a long message is never laid out.
    while (lines.size() < messageLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        lines << message.mid(line.textStart(), line.textLength()).trimmed();
        // goesOn is true when text remains after this line; it is recomputed on each line, so only
        // the last line's value counts.
        goesOn = line.textStart() + line.textLength() < message.size();
        // Only the second line is replaced, and it is re-elided from its start over the whole
        // remaining message, so its ellipsis marks where the message was cut.
        if (lines.size() == messageLines && goesOn)
            lines.back() = QFontMetrics(font).elidedText(message.mid(line.textStart()), Qt::ElideRight,
                                                         width);
    }
    layout.endLayout();
    // At least one line is kept, so sizeHint and laidOut always count one message line even for an
    // empty message.
    if (lines.isEmpty()) lines << QString();
    if (cut) *cut = lines.size() == messageLines && goesOn;
    return lines;
}

// The caption as it fits `width`: the selector and the date stay whole.
QString fittedCaption(const QModelIndex& index, const QFont& font, int width) {
    // QStringList::value gives an empty string for a missing piece, so an index with no pieces
    // yields an empty caption rather than failing.
    const QStringList pieces = index.data(CaptionPiecesRole).toStringList();
    return TruncatingText::elidedPart(font, pieces.value(0), pieces.value(1), pieces.value(2),
                                      TruncationMode::middle, width);
}

// Paints, sizes and reports tooltips for stash rows, so the view's hover and tooltip helpers can
// ask it which parts of a row are cut.
class StashChoiceDelegate final : public QStyledItemDelegate, public ItemTooltipSource {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // A row laid out in its rectangle: the message's lines, where they and
    // the caption go, and whether the message goes on past its lines.
    struct Row {
        QRect tint;
        QStringList lines;
        bool messageCut = false;
        QRect message;
        QRect caption;
    };
    // Example: a row rect at y 0 with height 60 gives a tint of height 58; with a 16-pixel font
    // and two lines the message spans y 6 to 37 and the caption starts at 37 + 1 + 2 = 40.
    static Row laidOut(const QRect& rect, const QFont& font, const QString& message) {
        Row row;
        row.tint = rect.adjusted(0, 0, 0, -rowGap);
        const QRect inner = row.tint.adjusted(rowPadding, rowPadding, -rowPadding, -rowPadding);
        row.lines = messageLayout(message, font, inner.width(), &row.messageCut);
        const int line = QFontMetrics(font).height();
        row.message = QRect(inner.left(), inner.top(), inner.width(), static_cast<int>(row.lines.size()) * line);
        row.caption = QRect(inner.left(), row.message.bottom() + 1 + lineGap, inner.width(),
                            QFontMetrics(Style::captionFont(font)).height());
        return row;
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // Saving and restoring keeps the pen and font set here from carrying over into the next
        // row the view paints.
        painter->save();
        const Row row = laidOut(option.rect, option.font, index.data().toString());
        const auto look = hoverAppearance(option, false);
        paintHoverTint(*painter, row.tint, option.palette, look.tint);
        const QFontMetrics metrics(option.font);
        int y = row.message.top();
        painter->setPen(option.palette.color(QPalette::Text));
        painter->setFont(option.font);
        // Each line gets a box one font height tall, stacked from the message rectangle's top.
        for (const QString& line : row.lines) {
            painter->drawText(QRect(row.message.left(), y, row.message.width(), metrics.height()),
                              Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, line);
            y += metrics.height();
        }
        const QFont caption = Style::captionFont(option.font);
        TruncatingText::paint(*painter, row.caption, caption, option.palette, Style::secondaryText(option.palette),
                              fittedCaption(index, caption, row.caption.width()), nullptr, TruncationMode::tail);
        // The brightening is drawn last, over the text as well as the tint.
        paintBrightening(*painter, row.tint, look.brightness);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The text width a row has when the popover is idealWidth wide: 340 − 8 − 12 = 320, so the
        // height is measured against the same width the row is later laid out in.
        const int width = StashChoices::idealWidth - 2 * outerPadding - 2 * rowPadding;
        const auto lines = messageLayout(index.data().toString(), option.font, width);
        // Example: a 16-pixel font, two lines and a 13-pixel caption give 12 + 32 + 2 + 13 = 59,
        // and 61 with the row gap.
        const int height = 2 * rowPadding + static_cast<int>(lines.size()) *
                                                QFontMetrics(option.font).height() +
                           lineGap + QFontMetrics(Style::captionFont(option.font)).height();
        return {width, height + rowGap};
    }

    // The caption of the row at `rect` as it is drawn.
    QString shownCaption(const QAbstractItemView& view, const QModelIndex& index, const QRect& rect) const {
        // The rectangle comes from the caller, so the caption is fitted to the row's real width
        // rather than to the size hint's.
        const Row row = laidOut(rect, view.font(), index.data().toString());
        return fittedCaption(index, Style::captionFont(view.font()), row.caption.width());
    }

    // A cut message or caption shows whole over its own lines.
    std::vector<ItemTooltip> itemTooltips(const QAbstractItemView& view, const QModelIndex& index,
                                          const QRect& rect) const override {
        const QString message = index.data().toString();
        const Row row = laidOut(rect, view.font(), message);
        std::vector<ItemTooltip> targets;
        // The full message is offered only when laidOut reports it was cut, and only over the
        // message's own lines.
        if (row.messageCut) targets.push_back({row.message, {message, {}}});
        const QString caption = index.data(CaptionRole).toString();
        // The caption's tooltip appears only when the fitted caption differs from the full one,
        // that is, when the branch was cut.
        if (fittedCaption(index, Style::captionFont(view.font()), row.caption.width()) != caption)
            targets.push_back({row.caption, {caption, {}}});
        return targets;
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
    // Without selection a click leaves no row marked; rows show only the hover tint.
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The model refers to the member stashes_, which was already moved in, not to the
    // constructor's parameter; it is parented to list_ and deleted with it.
    list_->setModel(new StashChoicesModel(stashes_, list_));
    list_->setItemDelegate(new StashChoiceDelegate(list_));
    ItemViewHover::attach(list_);
    // The popover is a window of its own: its rows' tooltips need a container here.
    tooltipContainer(this);
    ItemViewTooltips::attach(list_);
    // A transparent base and no viewport fill let the popover's own background show behind the
    // rows.
    QPalette palette = list_->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    list_->setPalette(palette);
    list_->viewport()->setAutoFillBackground(false);
    layout->addWidget(list_);
    connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) {
        // The stash is copied out of the vector before close(), so the emitted value does not
        // depend on the popover after it closes.
        const Git::Stash stash = stashes_.at(static_cast<std::size_t>(index.row()));
        close();
        emit chosen(stash);
    });

    // The rows' own height, up to the most the popover takes.
    int height = 0;
    // Measuring stops once the rows reach maximumHeight: with rows 60 tall, six rows give 360, and
    // the height becomes min(320, 368) = 320.
    for (int row = 0; row < list_->model()->rowCount() && height < maximumHeight; ++row)
        height += list_->sizeHintForRow(row);
    content()->setFixedSize(idealWidth, std::min(maximumHeight, height + 2 * outerPadding));
}

QString StashChoices::caption(const Git::Stash& stash) {
    // Without a branch the caption has two parts, selector and date.
    QStringList parts{QString::fromStdString(stash.selector)};
    if (stash.branch) parts << shownName(*stash.branch);
    parts << QString::fromStdString(stash.date);
    return parts.join(QStringLiteral(" · "));
}

QString StashChoices::shownCaption(int row) const {
    const QModelIndex index = list_->model()->index(row, 0);
    // The cast relies on the delegate the constructor installed, and the caption is fitted to the
    // row's rectangle in the view.
    return static_cast<const StashChoiceDelegate*>(list_->itemDelegate())
        ->shownCaption(*list_, index, list_->visualRect(index));
}
