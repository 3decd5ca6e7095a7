#pragma once

#include <QFont>
#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

class QPaintDevice;
class QPainter;

// Where the ellipsis goes when a one-line text is clipped.
enum class TruncationMode { head, middle, tail };

// One run of a styled text; what a run leaves unset it inherits.
struct TextRun {
    QString text;
    std::optional<QFont::Weight> weight;
    // The caption font.
    bool caption = false;
    // The secondary text colour.
    bool secondary = false;

    bool operator==(const TextRun&) const = default;
};
using StyledText = std::vector<TextRun>;

// One-line text, truncated to a width: what TruncatingLabel draws, for
// delegates that paint such a label inside a row themselves.
//
//   const auto width = TruncatingText::fullWidth(font, name);
//   TruncatingText::paint(painter, labelRect, font, option.palette, color, name, nullptr,
//                         TruncationMode::middle);
//   // clipped while TruncatingText::clipped(labelRect.width(), width)
namespace TruncatingText {

// The width the text needs on one unclipped line.
double fullWidth(const QFont& font, const QString& text, const StyledText* styled = nullptr);

// A label is clipped while its width is above 0 and below its full width.
bool clipped(double visibleWidth, double fullWidth);

// Draws the text (the styled runs when given) on one line, left-aligned and
// vertically centred in `rect`, with an ellipsis where `mode` puts it when it
// does not fit. Runs marked secondary take the palette's secondary colour.
void paint(QPainter& painter, const QRect& rect, const QFont& font, const QPalette& palette,
           const QColor& color, const QString& text, const StyledText* styled, TruncationMode mode);

// The runs that fit `width`, the ellipsis included; exposed for tests.
StyledText elided(const QFont& font, const StyledText& runs, TruncationMode mode, double width);

// A line of three pieces of which only the middle one gives way, so that
// what stands around it (a date after a branch name) stays whole: the line
// itself when it fits `width`, else `before`, `part` cut where `mode` puts
// the ellipsis, and `after`. Where not even an ellipsis leaves the other
// pieces room, the line is cut at its end.
QString elidedPart(const QFont& font, const QString& before, const QString& part, const QString& after,
                   TruncationMode mode, double width);

// One line paint() drew: a check reads painted rows and cells with it as it
// reads labels.
struct PaintedLine {
    const QPaintDevice* device = nullptr;  // the widget painted, while it paints itself
    QRect rect;                            // the room given, in the device's coordinates
    QString text;                          // the whole text
    QString shown;                         // what of it shows, the ellipsis included
};

// Keeps every line paint() draws while it lives, on the main thread.
//
//   TruncatingText::PaintedLines painted;
//   window->render(&image);
//   for (const auto& line : painted.lines) ...
class PaintedLines {
public:
    PaintedLines();
    ~PaintedLines();
    PaintedLines(const PaintedLines&) = delete;
    PaintedLines& operator=(const PaintedLines&) = delete;

    std::vector<PaintedLine> lines;

private:
    PaintedLines* outer_;
};

}  // namespace TruncatingText

// A one-line label that shows an ellipsis (in the middle by default) when its
// text does not fit, and tells the truncation tooltips above it
// (truncationTooltip() in Tooltip.h) while it is clipped, so they can show the
// full text. The text is plain (never markup); the foreground role gives its
// colour.
//
//   auto* label = new TruncatingLabel(path);
//   truncationTooltip(row);  // row holds label
class TruncatingLabel final : public QWidget {
    Q_OBJECT
public:
    explicit TruncatingLabel(const QString& text = {}, QWidget* parent = nullptr);
    // A line that takes the width its layout gives and never asks for more,
    // however long its text, whole in its own tooltip while cut: a name in a
    // heading that must not widen what holds it.
    static TruncatingLabel* fitted(const QString& text, QWidget* parent,
                                   TruncationMode mode = TruncationMode::middle);

    const QString& text() const { return text_; }
    void setText(const QString& text);
    // Shown instead of the text when present; the text is still what clipping reports.
    void setStyledText(std::optional<StyledText> styled);
    void setMode(TruncationMode mode);
    TruncationMode mode() const { return mode_; }

    // Whether the shown text is cut now.
    bool isClipped() const { return clipped_; }
    double fullWidth() const { return fullWidth_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void measure();
    void follow();

    QString text_;
    std::optional<StyledText> styled_;
    TruncationMode mode_ = TruncationMode::middle;
    double fullWidth_ = 0;
    bool clipped_ = false;
};
