/*
 * Turns history search matches into the rows of a list. The model gives each match its subject, a
 * byline of author and local date, a branch name looked up by commit ID, and a line for a renamed
 * or differing file path. The delegate stacks those lines in each row. Paint, sizeHint and
 * itemTooltips all call the same layOut, so drawn positions, row heights and tooltip areas agree.
 * historyDate keeps its date and time patterns in a static cache and rebuilds them only when the
 * locale's name changes.
 */
#include "ui/history/HistoryMatchList.h"

#include <QAbstractItemView>
#include <QDateTime>
#include <QFontMetrics>
#include <QPainter>
#include <QRegularExpression>
#include <algorithm>

#include "platform/Text.h"
#include "ui/kit/InteractiveHover.h"
#include "ui/kit/ShownText.h"
#include "ui/kit/Style.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/TruncatingLabel.h"

namespace {

// The pattern of the locale's long date without the weekday and with the
// month's short name: "MMM d, yyyy", "d. MMM yyyy".
QString abbreviatedDatePattern(const QLocale& locale) {
    // Drops the weekday token along with its spaces and any comma or period after it, leaving one
    // space: "dddd, MMMM d, yyyy" becomes " MMMM d, yyyy", then "MMM d, yyyy" once trimmed.
    static const QRegularExpression weekday(QStringLiteral("\\s*d{4}[,.]?\\s*"));
    QString pattern = locale.dateFormat(QLocale::LongFormat);
    pattern.replace(weekday, QStringLiteral(" "));
    pattern.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    return pattern.trimmed();
}

// The locale's short time without seconds: "h:mm AP", "HH:mm".
QString shortTimePattern(const QLocale& locale) {
    // Removes the seconds together with the separator before them, so "h:mm:ss AP" becomes "h:mm
    // AP".
    static const QRegularExpression seconds(QStringLiteral("[:.]?s{1,2}"));
    QString pattern = locale.timeFormat(QLocale::ShortFormat);
    pattern.remove(seconds);
    return pattern.trimmed();
}

// layOut measures with this font and paint draws with it, so the wrapped subject's height matches
// what is drawn.
QFont subjectFont(const QFont& base) {
    QFont font = base;
    font.setWeight(QFont::Medium);
    return font;
}

// What a row's width leaves for its text.
int textWidth(int rowWidth) {
    // Keeps the width at least 1 in very narrow rows: a 10-pixel row gives 10 - 16 = -6, which
    // becomes 1.
    return std::max(1, rowWidth - 2 * HistoryMatchDelegate::paddingX);
}

// Uses the viewport's width when the option comes from an item view, so each row spans the list;
// otherwise it uses the option's own rectangle.
int rowWidth(const QStyleOptionViewItem& option) {
    if (const auto* view = qobject_cast<const QAbstractItemView*>(option.widget))
        return view->viewport()->width();
    return option.rect.width();
}

}  // namespace

QString historyDate(std::chrono::sys_seconds time, const QLocale& locale,
                    const std::optional<QTimeZone>& zone) {
    // Rows ask for their dates on every paint: the patterns are worked out
    // once per locale.
    struct Patterns {
        QString locale;
        QString date;
        QString time;
    };
    // Shared by every call. The first call finds the date pattern empty and fills the cache; later
    // calls rebuild it only for a locale with another name.
    static Patterns patterns;
    if (patterns.date.isEmpty() || patterns.locale != locale.name())
        patterns = {locale.name(), abbreviatedDatePattern(locale), shortTimePattern(locale)};
    const qint64 seconds = time.time_since_epoch().count();
    // Without a zone, the moment is read in the system's local time.
    const QDateTime moment =
        zone ? QDateTime::fromSecsSinceEpoch(seconds, *zone) : QDateTime::fromSecsSinceEpoch(seconds);
    // Date, a comma, then time, for example "Sep 5, 2024, 2:30 PM".
    return locale.toString(moment.date(), patterns.date) + QStringLiteral(", ") +
           locale.toString(moment.time(), patterns.time);
}

// ----- model

HistoryMatchModel::HistoryMatchModel(std::map<std::string, std::string> branchNames,
                                     std::optional<std::string> requestPath, QObject* parent)
    : KeyedListModel([](const Git::HistoryMatch& match) { return std::string_view(match.id); },
                     parent),
      branchNames_(std::move(branchNames)),
      requestPath_(std::move(requestPath)) {}

// A linear scan over the rows that returns the first row whose ID matches.
QModelIndex HistoryMatchModel::indexOf(const std::string& id) const {
    const auto found = std::find_if(rows_.begin(), rows_.end(),
                                    [&](const Git::HistoryMatch& match) { return match.id == id; });
    return found == rows_.end() ? QModelIndex() : index(static_cast<int>(found - rows_.begin()));
}

QString HistoryMatchModel::subjectLine(const Git::HistoryMatch& match) {
    return match.subject.empty() ? QStringLiteral("(No subject)") : shownMessage(match.subject);
}

std::optional<QString> HistoryMatchModel::fileLine(const Git::HistoryMatch& match,
                                                   const std::optional<std::string>& requestPath) {
    if (!match.file) return std::nullopt;
    const auto& file = *match.file;
    const auto visible = [](const std::string& path) {
        return QString::fromStdString(Text::visibleControls(path));
    };
    if (file.originalPath) return visible(*file.originalPath) + QStringLiteral(" → ") + visible(file.path);
    // When requestPath is none, this comparison is always true, so a search shows every match's
    // path. It hides the path only when it equals the followed file.
    if (file.path != requestPath) return visible(file.path);
    return std::nullopt;
}

QVariant HistoryMatchModel::data(const QModelIndex& index, int role) const {
    // Rows past the end get no data rather than reading outside rows_.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const auto& match = at(index);
    switch (role) {
        case Qt::DisplayRole: return subjectLine(match);
        case IDRole: return QString::fromStdString(match.id);
        // Uses historyDate's defaults: the current locale and local time.
        case BylineRole: return shownName(match.author) + QStringLiteral(" · ") + historyDate(match.date);
        case BranchRole: {
            const auto found = branchNames_.find(match.id);
            return found == branchNames_.end() ? QVariant() : QVariant(shownName(found->second));
        }
        case FileLineRole: {
            const auto line = fileLine(match, requestPath_);
            return line ? QVariant(*line) : QVariant();
        }
        case Qt::AccessibleTextRole: {
            // The subject and byline always come first; the branch and file lines are added only
            // when the model has them, one per text line.
            QStringList lines{subjectLine(match), data(index, BylineRole).toString()};
            for (const int extra : {int(BranchRole), int(FileLineRole)})
                if (const QVariant value = data(index, extra); value.isValid()) lines << value.toString();
            return lines.join(QLatin1Char('\n'));
        }
        default: return {};
    }
}

// ----- delegate

HistoryMatchDelegate::Lines HistoryMatchDelegate::layOut(const QFont& font, int width,
                                                         const QModelIndex& index) {
    // The subject's bounds are measured in a box 1 << 20 pixels tall so wrapping is never cut, and
    // every row is at least one line tall. Each next line starts at bottom() + 1 + lineSpacing.
    // With paddingY 6, a 17-pixel subject and 14-pixel captions: the subject ends at 22, the
    // byline takes 26 to 39, and a row with no branch or file is 40 + 6 = 46 pixels tall.
    const int inner = textWidth(width);
    const QFontMetrics subject(subjectFont(font));
    const int captionHeight = QFontMetrics(Style::captionFont(font)).height();
    Lines lines;
    const QRect subjectBounds =
        subject.boundingRect(QRect(0, 0, inner, 1 << 20), Qt::TextWordWrap, index.data().toString());
    lines.subject = QRect(paddingX, paddingY, inner, std::max(subject.height(), subjectBounds.height()));
    int y = lines.subject.bottom() + 1 + lineSpacing;
    lines.byline = QRect(paddingX, y, inner, captionHeight);
    y = lines.byline.bottom() + 1;
    // The branch line is never shorter than the icon, so the 12-pixel symbol fits beside a smaller
    // caption font.
    const int branchHeight = std::max(captionHeight, iconSize);
    if (index.data(HistoryMatchModel::BranchRole).isValid()) {
        lines.branch = QRect(paddingX, y + lineSpacing, inner, branchHeight);
        y = lines.branch->bottom() + 1;
    }
    if (index.data(HistoryMatchModel::FileLineRole).isValid()) {
        lines.file = QRect(paddingX, y + lineSpacing, inner, captionHeight);
        y = lines.file->bottom() + 1;
    }
    lines.height = y + paddingY;
    return lines;
}

void HistoryMatchDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    // The hover or selection tint goes under the text, and the brightening is painted over
    // everything at the end.
    const auto look = hoverAppearance(option, option.state.testFlag(QStyle::State_Selected));
    paintHoverTint(*painter, QRectF(option.rect), option.palette, look.tint);

    const Lines lines = layOut(option.font, option.rect.width(), index);
    const QPoint origin = option.rect.topLeft();
    const QFont caption = Style::captionFont(option.font);
    const QColor secondary = Style::secondaryText(option.palette);

    painter->save();
    painter->setFont(subjectFont(option.font));
    painter->setPen(option.palette.color(QPalette::Text));
    painter->drawText(lines.subject.translated(origin), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                      index.data().toString());
    painter->restore();

    TruncatingText::paint(*painter, lines.byline.translated(origin), caption, option.palette, secondary,
                          index.data(HistoryMatchModel::BylineRole).toString(), nullptr,
                          TruncationMode::tail);
    if (lines.branch) {
        const QRect line = lines.branch->translated(origin);
        // The icon is centred vertically on the branch line, and the branch text starts 4 pixels
        // to its right.
        const QRect icon(line.left(), line.center().y() - iconSize / 2, iconSize, iconSize);
        Symbols::paint(*painter, icon, "arrow.triangle.branch", secondary);
        TruncatingText::paint(*painter, line.adjusted(iconSize + 4, 0, 0, 0), caption, option.palette,
                              secondary, index.data(HistoryMatchModel::BranchRole).toString(), nullptr,
                              TruncationMode::tail);
    }
    if (lines.file) {
        // The path is cut in the middle so both its start and its file name stay visible; the
        // byline and branch are cut at the tail.
        TruncatingText::paint(*painter, lines.file->translated(origin), caption, option.palette, secondary,
                              index.data(HistoryMatchModel::FileLineRole).toString(), nullptr,
                              TruncationMode::middle);
    }
    paintBrightening(*painter, QRectF(option.rect), look.brightness);
}

QSize HistoryMatchDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // Rows take the list's width; the subject wraps to as many lines as it needs.
    const int width = rowWidth(option);
    // The height comes from layOut at the same width, so a longer subject wraps onto more lines
    // and makes the row taller.
    return {width, layOut(option.font, width, index).height};
}

std::vector<ItemTooltip> HistoryMatchDelegate::itemTooltips(const QAbstractItemView& view,
                                                            const QModelIndex& index,
                                                            const QRect& rect) const {
    std::vector<ItemTooltip> tooltips;
    // Lays out again with the view's font and the item's width so the tooltip areas cover the
    // lines as painted.
    const Lines lines = layOut(view.font(), rect.width(), index);
    const QFont caption = Style::captionFont(view.font());
    // The branch name is the branch line's help; the file line shows itself
    // whole where it is cut.
    if (lines.branch) {
        const QString branch = index.data(HistoryMatchModel::BranchRole).toString();
        // The branch line always gets its tooltip; the file and byline get one only when their
        // text is clipped.
        tooltips.push_back({lines.branch->translated(rect.topLeft()), {branch, {}}});
    }
    if (lines.file) {
        const QString file = index.data(HistoryMatchModel::FileLineRole).toString();
        if (TruncatingText::clipped(lines.file->width(), TruncatingText::fullWidth(caption, file)))
            tooltips.push_back({lines.file->translated(rect.topLeft()), {file, {}}});
    }
    const QString byline = index.data(HistoryMatchModel::BylineRole).toString();
    if (TruncatingText::clipped(lines.byline.width(), TruncatingText::fullWidth(caption, byline)))
        tooltips.push_back({lines.byline.translated(rect.topLeft()), {byline, {}}});
    return tooltips;
}
