#pragma once

#include <QColor>
#include <QString>
#include <QTextEdit>
#include <optional>
#include <utility>

// Plain text that wraps to its width, between words where it can and inside
// a word longer than a line where it must, and is as tall as its text at
// that width. What git's messages, commit texts and names a person may copy
// are shown in. In a sheet, whose size is fixed, it grows up to a few lines
// and then scrolls, so a long message cannot push the buttons away; in a
// column that scrolls itself it has no limit.
//
//   auto* error = new WrappedText({.selectable = true});
//   error->setText(QString::fromStdString(failure));
//   layout->addWidget(error);  // as tall as its text at the layout's width
struct WrappedTextOptions {
    // The text can be selected and copied (and takes the keyboard focus for it).
    bool selectable = true;
    // How tall it grows before it scrolls: this many lines, or as many
    // whole lines as `maxHeight` pixels hold when that is set; with neither,
    // as tall as its text.
    std::optional<int> maxLines = 6;
    int maxHeight = 0;
};

class WrappedText final : public QTextEdit {
    Q_OBJECT
public:
    using Options = WrappedTextOptions;

    explicit WrappedText(Options options = {}, QWidget* parent = nullptr);

    void setText(const QString& text);
    const QString& text() const { return text_; }
    // The text's colour while enabled; the label colour of the palette until set.
    void setColor(const QColor& color);

    // The height of the whole text at `width`, before the limit.
    int textHeight(int width) const;
    // The limit, or none.
    std::optional<int> maximumTextHeight() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Scrolls the text while it has more to show; otherwise what holds it scrolls.
    void wheelEvent(QWheelEvent* event) override;

private:
    // The text in the label's colour (or the one set), on whatever lies behind.
    void followPalette();
    void forgetMeasures();
    std::optional<int> measureMaximumTextHeight() const;
    void showScrollBarIfNeeded();

    Options options_;
    QString text_;
    std::optional<QColor> color_;
    // The last width the text was measured at, and its height there.
    mutable std::optional<std::pair<int, int>> measured_;
    // The width of its longest line.
    mutable std::optional<int> idealWidth_;
    // The height of the lines it shows before it scrolls, once worked out.
    mutable std::optional<std::optional<int>> maximumTextHeight_;
};
