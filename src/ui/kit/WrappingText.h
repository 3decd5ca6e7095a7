#pragma once

#include <QLabel>
#include <QTextEdit>

// Plain text that wraps to the width it is given and, where one word (a path,
// an address, a commit ID) is longer than a line, breaks inside the word
// instead of running past the edge. Its height follows its width. Both stand
// where git's messages and commit texts are shown in a column that may be
// narrow.

// A label of such text. Its ideal width is the text's longest line, at most
// the preferred width when one is set; it lays out to any width below that.
//
//   auto* error = new WrappingLabel(message);
//   error->setPreferredWidth(420);  // wraps there even in a wide column
class WrappingLabel final : public QLabel {
    Q_OBJECT
public:
    explicit WrappingLabel(const QString& text = {}, QWidget* parent = nullptr);

    // The widest the label asks to be; 0 for the text's longest line.
    void setPreferredWidth(int width);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int preferredWidth_ = 0;
};

// The same text, selectable with the mouse and copied as it is.
class SelectableText final : public QTextEdit {
    Q_OBJECT
public:
    explicit SelectableText(const QString& text = {}, QWidget* parent = nullptr);

    QString text() const { return toPlainText(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void changeEvent(QEvent* event) override;
    // The column scrolls, not the text.
    void wheelEvent(QWheelEvent* event) override;

private:
    // The text in the label's colour, on whatever lies behind.
    void followPalette();

    mutable int measuredWidth_ = -1;
    mutable int measuredHeight_ = 0;
};
