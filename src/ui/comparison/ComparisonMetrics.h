#pragma once

#include <QFont>
#include <QString>
#include <cstddef>

#include "git/command/FileComparison.h"

class QTextLayout;

// The fixed measures of one comparison's panes, taken once when the panes are
// made: every row is one line of the monospaced font, and every cell lays out
// a stage button (when lines can be staged), the change badge, the line
// number and the text side by side.
struct ComparisonMetrics {
    QFont font;
    QFont badgeFont;
    int rowHeight = 0;
    int gutterWidth = 0;
    int badgeWidth = 0;
    int columnWidth = 0;
    bool editable = false;

    static constexpr int stageButtonLeading = 2;
    static constexpr int stageButtonWidth = 20;
    static constexpr int numberSpacing = 5;
    static constexpr int trailingInset = 3;
    static constexpr int minimumColumnWidth = 100;
    // The widest section a table's header takes (Qt keeps section sizes in
    // 20 bits and ignores a wider one, which left the column at its default
    // 100 pixels); lines wider than that, some 150,000 characters, are cut.
    static constexpr int widestColumn = 1048575;

    // `editable`: the cells offer line staging.
    static ComparisonMetrics make(const FileComparison& file, std::size_t changeCount,
                                  bool editable);

    // The line-number column fits every number of the file, at least three
    // digits; the badge fits "#" and the number of the last change.
    static int gutterWidthFor(std::size_t rows);
    static int badgeWidthFor(std::size_t changes);
    // What the widest line of both sides needs, in `font`.
    static double widestLine(const FileComparison& file, const QFont& font);

    // Where the parts of a cell start, from the cell's leading edge.
    int badgeX() const { return editable ? 24 : 4; }
    int numberX() const { return badgeX() + badgeWidth; }
    int codeX() const { return numberX() + gutterWidth + numberSpacing; }

    // One line's text laid out for drawing and measuring, tabs included.
    static void layOut(QTextLayout& layout, const QFont& font);
};
