#pragma once

#include <QString>
#include <QTextEdit>
#include <optional>
#include <utility>

// Plain text that wraps to its width, between words where it can and inside
// a word longer than a line where it must; it grows with its text up to a few
// lines, then scrolls. What sheets show git's messages and selectable names
// in: unlike the texts of WrappingText.h, which grow with any text inside a
// column that scrolls, it keeps a sheet of fixed size whole however long
// git's message is.
//
//   auto* error = new WrappedText({.selectable = true});
//   error->setText(QString::fromStdString(failure));
//   layout->addWidget(error);  // as tall as its text at the layout's width
struct WrappedTextOptions {
    // The text can be selected and copied (and takes the keyboard focus for it).
    bool selectable = true;
    // How tall it grows before it scrolls: this many lines, or `maxHeight`
    // pixels when that is set.
    int maxLines = 6;
    int maxHeight = 0;
};

class WrappedText final : public QTextEdit {
    Q_OBJECT
public:
    using Options = WrappedTextOptions;

    explicit WrappedText(Options options = {}, QWidget* parent = nullptr);

    void setText(const QString& text);
    const QString& text() const { return text_; }
    // The text's colour while enabled.
    void setColor(const QColor& color);

    // The height of the whole text at `width`, before the limit.
    int textHeight(int width) const;
    int maximumTextHeight() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showScrollBarIfNeeded();

    Options options_;
    QString text_;
    // The last width the text was measured at, and its height there.
    mutable std::optional<std::pair<int, int>> measured_;
};
