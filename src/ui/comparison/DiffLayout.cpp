#include "ui/comparison/DiffLayout.h"

#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <limits>

#include "ui/comparison/ComparisonMetrics.h"
#include "ui/comparison/DiffLines.h"

CharacterAdvances::CharacterAdvances(const QFont& font) : metrics_(font) {
    for (char16_t c = 0x20; c < 0x7f; ++c) ascii_[c] = metrics_.horizontalAdvance(QChar(c));
    tabStop_ = ascii_[u' '] * 4;
}

double CharacterAdvances::of(char32_t character) {
    if (character >= 0x20 && character < 0x7f) return ascii_[character];
    const auto found = others_.find(character);
    if (found != others_.end()) return found->second;
    const char32_t one[] = {character};
    const double advance = metrics_.horizontalAdvance(QString::fromUcs4(one, 1));
    others_.emplace(character, advance);
    return advance;
}

double CharacterAdvances::width(QStringView text) {
    double x = 0;
    const qsizetype length = text.size();
    for (qsizetype i = 0; i < length; ++i) {
        const char16_t unit = text[i].unicode();
        if (unit >= 0x20 && unit < 0x7f) {
            x += ascii_[unit];
        } else if (unit == u'\t') {
            x = tabStop_ > 0 ? (std::floor(x / tabStop_) + 1) * tabStop_ : x;
        } else if (QChar::isHighSurrogate(unit) && i + 1 < length &&
                   QChar::isLowSurrogate(text[i + 1].unicode())) {
            x += of(QChar::surrogateToUcs4(unit, text[i + 1].unicode()));
            ++i;
        } else {
            x += of(unit);
        }
    }
    return x;
}

std::size_t LinePieces::pieceAt(double position) const {
    const auto after = std::upper_bound(x.begin(), x.end() - 1, position);
    const auto index = static_cast<std::size_t>(std::max<std::ptrdiff_t>(after - x.begin() - 1, 0));
    return std::min(index, count() - 1);
}

std::size_t LinePieces::pieceOf(qsizetype position) const {
    const auto after = std::upper_bound(starts.begin(), starts.end() - 1, position);
    const auto index =
        static_cast<std::size_t>(std::max<std::ptrdiff_t>(after - starts.begin() - 1, 0));
    return std::min(index, count() - 1);
}

namespace DiffLayout {

namespace {

// A piece never starts inside a surrogate pair, and not on a mark or joiner
// that belongs to the character before it (within reason: a run of marks
// longer than this is cut).
constexpr qsizetype longestAttachedRun = 32;

bool attaches(QStringView line, qsizetype position) {
    const char16_t unit = line[position].unicode();
    if (QChar::isLowSurrogate(unit)) return true;
    if (unit == 0x200d || (unit >= 0xfe00 && unit <= 0xfe0f)) return true;
    char32_t character = unit;
    if (QChar::isHighSurrogate(unit) && position + 1 < line.size())
        character = QChar::surrogateToUcs4(unit, line[position + 1].unicode());
    return QChar::isMark(character);
}

bool plainAscii(QStringView line) {
    return std::all_of(line.begin(), line.end(),
                       [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7f; });
}

}  // namespace

bool isLong(QStringView line) {
    return line.size() > longLine;
}

void extend(LinePieces& pieces, QStringView line, CharacterAdvances& advances, double x,
            qsizetype position) {
    pieces.length = line.size();
    if (pieces.length == 0 && pieces.count() == 0) {  // an empty line is one empty piece
        pieces.starts.push_back(0);
        pieces.x.push_back(0);
    }
    while (!pieces.complete() &&
           (pieces.count() == 0 || pieces.x.back() <= x || pieces.starts.back() <= position)) {
        const qsizetype start = pieces.starts.back();
        qsizetype end = std::min(start + pieceLength, pieces.length);
        for (qsizetype moved = 0;
             end < pieces.length && moved < longestAttachedRun && attaches(line, end); ++moved)
            ++end;
        pieces.starts.push_back(end);
        pieces.x.push_back(pieces.x.back() + advances.width(line.mid(start, end - start)));
    }
}

LinePieces pieces(QStringView line, CharacterAdvances& advances) {
    LinePieces result;
    extend(result, line, advances, std::numeric_limits<double>::infinity(), line.size());
    return result;
}

double lineWidth(QStringView line, const QFont& font, CharacterAdvances& advances) {
    if (isLong(line)) return pieces(line, advances).x.back();
    if (plainAscii(line)) return advances.width(line);
    QTextLayout layout(DiffLines::drawn(line));
    ComparisonMetrics::layOut(layout, font);
    return layout.lineCount() > 0 ? layout.lineAt(0).naturalTextWidth() : 0;
}

}  // namespace DiffLayout

DiffAnalysis analyseDiff(std::string_view diff, const DiffLines& lines, const QFont& font,
                         double stageRoom) {
    DiffAnalysis analysis;
    CharacterAdvances advances(font);
    double widest = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const QStringView line = lines.line(i);
        double width = DiffLayout::lineWidth(line, font, advances);
        if (stageRoom > 0 && DiffLines::isHunkHeader(line)) width += stageRoom;
        widest = std::max(widest, width);
    }
    analysis.width = std::ceil(widest);

    // An overlong line keeps its sign, so the lines around it pair as before,
    // but brings no characters to compare.
    std::vector<std::string_view> byteLines = DiffLines::byteLines(diff);
    for (std::string_view& line : byteLines)
        if (line.size() > DiffLayout::longestHighlightedLine) line = line.substr(0, 1);
    analysis.highlights = FileComparison::patchHighlights(byteLines);

    // A range is drawn only where it starts and ends between two characters
    // of the line as shown.
    for (auto entry = analysis.highlights.begin(); entry != analysis.highlights.end();) {
        const QStringView line = lines.line(entry->first);
        QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, line.data(), line.size());
        const auto between = [&](std::size_t position) {
            if (position > static_cast<std::size_t>(line.size())) return false;
            characters.setPosition(static_cast<qsizetype>(position));
            return characters.isAtBoundary();
        };
        std::erase_if(entry->second, [&](const FileComparison::Range& range) {
            return range.length == 0 || !between(range.location) ||
                   !between(range.location + range.length);
        });
        entry = entry->second.empty() ? analysis.highlights.erase(entry) : std::next(entry);
    }
    return analysis;
}
