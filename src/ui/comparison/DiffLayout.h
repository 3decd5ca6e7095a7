#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QStringView>
#include <array>
#include <cstddef>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "git/command/FileComparison.h"

class DiffLines;

// Advances of single characters in one font, each measured once: the width
// of a long line is their sum, so no long line is ever laid out as a whole.
// One instance per thread.
class CharacterAdvances {
public:
    explicit CharacterAdvances(const QFont& font);

    double of(char32_t character);
    // A tab moves to the next multiple of four spaces from the piece's start.
    double tabStop() const { return tabStop_; }
    // The width of `text` on one line, character by character.
    double width(QStringView text);

private:
    QFontMetricsF metrics_;
    double tabStop_ = 0;
    std::array<double, 128> ascii_{};
    std::unordered_map<char32_t, double> others_;
};

// A line cut into pieces of about `DiffLayout::pieceLength` units, each laid
// out on its own at the sum of the widths before it: what drawing and hit
// testing of a long line touch is the few pieces in view. The pieces are cut
// from the start as far as they are needed (DiffLayout::extend).
struct LinePieces {
    // Piece k covers units [starts[k], starts[k + 1]) and begins at x[k];
    // the last entries are where the pieces cut so far end.
    std::vector<qsizetype> starts{0};
    std::vector<double> x{0};
    qsizetype length = 0;

    std::size_t count() const { return starts.size() - 1; }
    bool complete() const { return count() > 0 && starts.back() == length; }
    // The piece that holds `x` (the last one cut past the end).
    std::size_t pieceAt(double x) const;
    // The piece that holds unit `position` (the last one cut for the end).
    std::size_t pieceOf(qsizetype position) const;
};

namespace DiffLayout {

// Lines longer than this are drawn piece by piece.
inline constexpr qsizetype longLine = 4096;
inline constexpr qsizetype pieceLength = 1024;
// Lines longer than this (in bytes) get no word highlights: comparing their
// characters would take memory many times their size.
inline constexpr std::size_t longestHighlightedLine = 256 * 1024;

bool isLong(QStringView line);
// Cuts further pieces of `line` until they reach past `x` and `position`
// or the line's end.
void extend(LinePieces& pieces, QStringView line, CharacterAdvances& advances, double x,
            qsizetype position);
// All pieces of a line; a short line is one piece.
LinePieces pieces(QStringView line, CharacterAdvances& advances);
// The width of a line as drawn in `font`: a short line that is not plain
// printable ASCII is laid out, every other one summed from its characters.
double lineWidth(QStringView line, const QFont& font, CharacterAdvances& advances);

}  // namespace DiffLayout

// What the diff view computes off the main thread for one text: the width of
// its widest line, with `stageRoom` added on hunk headers, rounded up to a
// whole point, and the word highlights of its replaced lines.
struct DiffAnalysis {
    double width = 0;
    std::map<std::size_t, std::vector<FileComparison::Range>> highlights;

    friend bool operator==(const DiffAnalysis&, const DiffAnalysis&) = default;
};

DiffAnalysis analyseDiff(std::string_view diff, const DiffLines& lines, const QFont& font,
                         double stageRoom);
