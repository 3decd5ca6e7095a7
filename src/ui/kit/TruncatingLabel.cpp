/*
 * Draws a single-line label that shortens its text with an ellipsis at the head, the tail or the
 * middle, and tells the tooltip declarations above it when it starts or stops being clipped. The
 * TruncatingText functions do the measuring and eliding: elided lays the styled runs end to end
 * through Flattened, cuts only at grapheme boundaries and searches by halving for the most
 * graphemes that fit. paint draws the result run by run and, while a PaintedLines object is alive,
 * records each line it draws. The label caches its full width in measure and checks clipping again
 * after text, font, size or visibility changes.
 */
#include "ui/kit/TruncatingLabel.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <cmath>

#include "ui/kit/Style.h"
#include "ui/kit/Tooltip.h"

namespace {

const QString ellipsis = QStringLiteral("…");

// The recording that paint() adds its lines to; none outside a check.
TruncatingText::PaintedLines* recording = nullptr;

QString joined(const StyledText& runs) {
    QString text;
    for (const auto& run : runs) text += run.text;
    return text;
}

QFont runFont(const QFont& base, const TextRun& run) {
    // A run may switch to the caption font and override the weight; anything else comes from the
    // base font.
    QFont font = run.caption ? Style::captionFont(base) : base;
    if (run.weight) font.setWeight(*run.weight);
    return font;
}

double advance(const QFont& font, const QString& text) {
    return QFontMetricsF(font).horizontalAdvance(text);
}

// The runs laid end to end as one text, cut only between graphemes.
class Flattened {
public:
    // starts_ holds each run's offset in the joined text; slice and styleAt depend on it.
    Flattened(const QFont& font, const StyledText& runs) : font_(font), runs_(runs) {
        for (std::size_t i = 0; i < runs.size(); ++i) {
            starts_.push_back(text_.size());
            text_ += runs[i].text;
        }
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text_);
        // Collects every grapheme boundary from 0; toNextBoundary returns -1 after the last.
        for (qsizetype at = 0; at != -1; at = finder.toNextBoundary()) boundaries_.push_back(at);
        // Makes the text's end the final boundary, so "ab" gives boundaries 0, 1, 2 and two
        // graphemes.
        if (boundaries_.back() != text_.size()) boundaries_.push_back(text_.size());
    }

    int graphemes() const { return static_cast<int>(boundaries_.size()) - 1; }
    qsizetype position(int grapheme) const { return boundaries_[static_cast<std::size_t>(grapheme)]; }

    // The runs' pieces within [from, to).
    StyledText slice(qsizetype from, qsizetype to) const {
        StyledText pieces;
        for (std::size_t i = 0; i < runs_.size(); ++i) {
            const qsizetype start = starts_[i];
            const qsizetype end = start + runs_[i].text.size();
            // For runs "ab" and "cd", slice(1, 3) gives "b" from the first run and "c" from the
            // second, each keeping its run's style.
            const qsizetype a = std::max(from, start);
            const qsizetype b = std::min(to, end);
            if (a >= b) continue;
            TextRun piece = runs_[i];
            piece.text = runs_[i].text.mid(a - start, b - a);
            pieces.push_back(std::move(piece));
        }
        return pieces;
    }

    // The run holding the character at `at`, for the ellipsis's style.
    TextRun styleAt(qsizetype at) const {
        TextRun style;
        for (std::size_t i = 0; i < runs_.size(); ++i)
            if (starts_[i] <= at) style = runs_[i];
        style.text = ellipsis;
        return style;
    }

    double width(const StyledText& pieces) const {
        double total = 0;
        for (const auto& piece : pieces) total += advance(runFont(font_, piece), piece.text);
        return total;
    }

    // Keeps `front` graphemes from the start and `back` from the end with an
    // ellipsis between them.
    StyledText keep(int front, int back) const {
        const qsizetype cut = position(front);
        StyledText pieces = slice(0, cut);
        // The ellipsis takes the style of the last kept front character, or, with no front kept
        // (head mode), of the first kept back character.
        pieces.push_back(styleAt(front > 0 ? cut - 1 : position(graphemes() - back)));
        for (auto& piece : slice(position(graphemes() - back), text_.size())) pieces.push_back(piece);
        return pieces;
    }

private:
    QFont font_;
    const StyledText& runs_;
    QString text_;
    std::vector<qsizetype> starts_;
    std::vector<qsizetype> boundaries_;
};

}  // namespace

namespace TruncatingText {

double fullWidth(const QFont& font, const QString& text, const StyledText* styled) {
    if (!styled) return advance(font, text);
    double total = 0;
    for (const auto& run : *styled) total += advance(runFont(font, run), run.text);
    return total;
}

bool clipped(double visibleWidth, double fullWidth) {
    return visibleWidth > 0 && visibleWidth < fullWidth;
}

StyledText elided(const QFont& font, const StyledText& runs, TruncationMode mode, double width) {
    // Most texts fit: they are painted without looking at their graphemes.
    if (fullWidth(font, {}, &runs) <= width) return runs;
    const Flattened flat(font, runs);
    const int count = flat.graphemes();
    auto split = [&](int kept) -> std::pair<int, int> {
        switch (mode) {
        case TruncationMode::head:
            return {0, kept};
        case TruncationMode::tail:
            return {kept, 0};
        case TruncationMode::middle:
            break;
        }
        // Middle mode gives the odd grapheme to the front: keeping 5 puts 3 before the ellipsis
        // and 2 after.
        return {(kept + 1) / 2, kept / 2};
    };
    auto fits = [&](int kept) {
        const auto [front, back] = split(kept);
        return flat.width(flat.keep(front, back)) <= width;
    };
    // When even the ellipsis alone is too wide, the result is empty and nothing is painted.
    if (!fits(0)) return {};
    // The widths grow with the graphemes kept: the most that fit, by halving.
    int low = 0;
    // The upper bound count − 1 always cuts at least one grapheme, since the whole text is already
    // too wide.
    int high = count - 1;
    while (low < high) {
        // Rounding mid up guarantees progress: with low 0 and high 1, mid is 1, and either low
        // becomes 1 or high becomes 0.
        const int mid = (low + high + 1) / 2;
        if (fits(mid))
            low = mid;
        else
            high = mid - 1;
    }
    const auto [front, back] = split(low);
    return flat.keep(front, back);
}

QString elidedPart(const QFont& font, const QString& before, const QString& part, const QString& after,
                   TruncationMode mode, double width) {
    const QString whole = before + part + after;
    // The before and after strings are kept whole; only `part` is shortened, as long as that
    // works.
    if (advance(font, whole) <= width) return whole;
    // The pieces measured one by one may take a little less than the line
    // they make: then the middle gives up that much more.
    double room = width - advance(font, before) - advance(font, after);
    // Width 100 with before and after taking 40 leaves room 60; if the joined line then measures
    // 101, room drops to 59 and the middle is elided again. After two failed tries the whole line
    // is tail-elided.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const StyledText middle = elided(font, {{part}}, mode, room);
        if (middle.empty()) break;
        const QString line = before + joined(middle) + after;
        const double excess = advance(font, line) - width;
        if (excess <= 0) return line;
        room -= excess;
    }
    return joined(elided(font, {{whole}}, TruncationMode::tail, width));
}

void paint(QPainter& painter, const QRect& rect, const QFont& font, const QPalette& palette,
           const QColor& color, const QString& text, const StyledText* styled, TruncationMode mode) {
    const StyledText plain{{text}};
    // The rectangle's integer width is the limit the text is elided to.
    const StyledText shown = elided(font, styled ? *styled : plain, mode, rect.width());
    if (recording)
        recording->lines.push_back({.device = painter.device(),
                                    .rect = painter.combinedTransform().mapRect(rect),
                                    .text = styled && text.isEmpty() ? joined(*styled) : text,
                                    .shown = joined(shown)});
    double ascent = 0;
    double descent = 0;
    for (const auto& run : shown) {
        const QFontMetricsF metrics(runFont(font, run));
        ascent = std::max(ascent, metrics.ascent());
        descent = std::max(descent, metrics.descent());
    }
    // Centres the tallest ascent and descent among the shown runs: top 0, height 20, ascent 12,
    // descent 4 gives baseline 0 + 2 + 12 = 14.
    const double baseline = rect.top() + (rect.height() - ascent - descent) / 2 + ascent;
    // save and restore leave the caller's font, pen and clip as they were.
    painter.save();
    painter.setClipRect(rect);
    double x = rect.left();
    for (const auto& run : shown) {
        const QFont runFace = runFont(font, run);
        painter.setFont(runFace);
        painter.setPen(run.secondary ? Style::secondaryText(palette) : color);
        painter.drawText(QPointF(x, baseline), run.text);
        x += advance(runFace, run.text);
    }
    painter.restore();
}

// Recordings nest: each saves the outer one and restores it when destroyed, so the innermost live
// one receives the lines.
PaintedLines::PaintedLines() : outer_(recording) {
    recording = this;
}

PaintedLines::~PaintedLines() {
    recording = outer_;
}

}  // namespace TruncatingText

// ----- the label

TruncatingLabel* TruncatingLabel::fitted(const QString& text, QWidget* parent, TruncationMode mode) {
    auto* label = new TruncatingLabel(text, parent);
    label->setMode(mode);
    // An ignored horizontal policy lets a layout squeeze the label below its text width; the
    // truncation tooltip then shows the clipped text.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    truncationTooltip(label);
    return label;
}

TruncatingLabel::TruncatingLabel(const QString& text, QWidget* parent) : QWidget(parent), text_(text) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAccessibleName(text);
    measure();
}

void TruncatingLabel::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    setAccessibleName(text);
    // measure reports only a change of clipping, so a label clipped both before and after needs
    // the explicit report below.
    measure();
    // A clipped label's tooltip shows the new text.
    if (clipped_) TooltipDeclarations::labelChanged(this);
}

void TruncatingLabel::setStyledText(std::optional<StyledText> styled) {
    styled_ = std::move(styled);
    measure();
}

void TruncatingLabel::setMode(TruncationMode mode) {
    // The mode changes only which graphemes are kept, not the widths, so a repaint is enough.
    mode_ = mode;
    update();
}

QSize TruncatingLabel::sizeHint() const {
    // The full width is rounded up so the unclipped text fits; the minimum hint is only the
    // ellipsis's width.
    return {static_cast<int>(std::ceil(fullWidth_)), fontMetrics().height()};
}

QSize TruncatingLabel::minimumSizeHint() const {
    return {static_cast<int>(std::ceil(advance(font(), ellipsis))), fontMetrics().height()};
}

void TruncatingLabel::measure() {
    // The cached width serves sizeHint and follow without measuring again.
    fullWidth_ = TruncatingText::fullWidth(font(), text_, styled_ ? &*styled_ : nullptr);
    updateGeometry();
    update();
    follow();
}

// Reports a change of clipping to the tooltips above.
void TruncatingLabel::follow() {
    // A label that is not shown has no width, so it counts as not clipped.
    const double visibleWidth = isVisible() ? width() : 0;
    // Visible width 80 against full 120.5 is clipped; width 0 never counts as clipped.
    const bool clipped = TruncatingText::clipped(visibleWidth, fullWidth_);
    // Only a change of the clipped state is reported, so resizes that keep it cost no tooltip
    // update.
    if (clipped == clipped_) return;
    clipped_ = clipped;
    TooltipDeclarations::labelChanged(this);
}

void TruncatingLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    TruncatingText::paint(painter, rect(), font(), palette(), palette().color(foregroundRole()), text_,
                          styled_ ? &*styled_ : nullptr, mode_);
}

void TruncatingLabel::resizeEvent(QResizeEvent* event) {
    // The base handler runs first; follow then reads the new width.
    QWidget::resizeEvent(event);
    follow();
}

void TruncatingLabel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    follow();
}

void TruncatingLabel::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    follow();
}

void TruncatingLabel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Every width depends on the font, so a font change measures again and may change the
    // clipping.
    if (event->type() == QEvent::FontChange) measure();
}
