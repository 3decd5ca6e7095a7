#pragma once

#include <QTextEdit>

// Plain text that wraps to the width it is given, at word boundaries and
// inside a token too long for a line (a path, an address, a 300-character
// branch name), so nothing of it is ever cut; it takes the height its lines
// need. It can be selected and copied but not edited, and draws no frame or
// background of its own.
//
//   auto* detail = new WrappedText(QString::fromStdString(message));
//   layout->addWidget(detail);  // the layout asks heightForWidth()
class WrappedText final : public QTextEdit {
    Q_OBJECT
public:
    explicit WrappedText(const QString& text = {}, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // The text's width on unbroken lines, and the height it needs there.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Whatever holds the text scrolls, not the text.
    void wheelEvent(QWheelEvent* event) override;

private:
    void settle();
};
