#include "ui/comparison/ComparisonMetrics.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cmath>

#include "ui/comparison/DiffLayout.h"
#include "ui/kit/Style.h"

namespace {

int digits(std::size_t value) {
    int count = 1;
    while (value >= 10) {
        value /= 10;
        ++count;
    }
    return count;
}

// Printable ASCII takes the same advance per character in a monospaced font,
// so among such lines only the longest needs measuring.
bool plainAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return c >= 0x20 && c < 0x7f; });
}

}  // namespace

int ComparisonMetrics::gutterWidthFor(std::size_t rows) {
    return std::max(3, digits(rows)) * 8 + 6;
}

int ComparisonMetrics::badgeWidthFor(std::size_t changes) {
    return (digits(changes) + 1) * 8 + 6;
}

void ComparisonMetrics::layOut(QTextLayout& layout, const QFont& font) {
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTabStopDistance(QFontMetricsF(font).horizontalAdvance(QLatin1Char(' ')) * 4);
    layout.setFont(font);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) line.setLeadingIncluded(false);
    layout.endLayout();
}

double ComparisonMetrics::widestLine(const FileComparison& file, const QFont& font) {
    // A view into the comparison's bytes: the rows themselves are made anew
    // for every reading.
    std::optional<std::string_view> longestPlain;
    CharacterAdvances advances(font);
    double widest = 0;
    // A long line is summed from its characters, never laid out whole: this
    // runs on the main thread when the tables are built.
    auto measure = [&](std::string_view text) {
        const QString line = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        widest = std::max(widest, DiffLayout::lineWidth(line, font, advances));
    };
    auto consider = [&](const std::optional<FileComparison::Line>& line) {
        if (!line) return;
        if (!plainAscii(line->text)) return measure(line->text);
        if (!longestPlain || line->text.size() > longestPlain->size()) longestPlain = line->text;
    };
    for (const auto& row : file.rows) {
        consider(row.before);
        consider(row.after);
    }
    if (longestPlain) measure(*longestPlain);
    return widest;
}

ComparisonMetrics ComparisonMetrics::make(const FileComparison& file, std::size_t changeCount,
                                          bool editable) {
    ComparisonMetrics metrics;
    // Lines and badges in the small size, the monospaced font included.
    const QFont small = Style::captionFont(QApplication::font());
    metrics.badgeFont = small;
    metrics.badgeFont.setBold(true);
    metrics.font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (small.pointSizeF() > 0)
        metrics.font.setPointSizeF(small.pointSizeF());
    else
        metrics.font.setPixelSize(small.pixelSize());

    const QFontMetricsF fontMetrics(metrics.font);
    metrics.rowHeight =
        static_cast<int>(std::ceil(fontMetrics.ascent() + fontMetrics.descent())) + 6;
    metrics.gutterWidth = gutterWidthFor(file.rows.size());
    metrics.badgeWidth = badgeWidthFor(changeCount);
    metrics.editable = editable;
    const double widest = std::min(std::ceil(widestLine(file, metrics.font)), double(widestColumn));
    const int content = static_cast<int>(widest) + metrics.gutterWidth + metrics.badgeWidth +
                        (editable ? 38 : 16);
    metrics.columnWidth = std::clamp(content, minimumColumnWidth, widestColumn);
    return metrics;
}
