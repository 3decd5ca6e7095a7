#pragma once

#include <QLabel>

// A label of plain text that wraps to the width it is given and, where one
// word (a path, an address, a commit ID) is longer than a line, breaks inside
// the word instead of running past the edge. Its height follows its width.
// Its ideal width is the text's longest line, at most the preferred width
// when one is set; it lays out to any width below that. For text a person may
// select, see WrappedText.h.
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
