#pragma once

#include <QWidget>

class QPainterPath;

// A popover: a window attached to the button that opened it, drawn as a
// framed box with an arrow on the edge that faces the button. It opens under
// the button (above it when the screen has no room below), closes on a click
// outside or Escape, and deletes itself once closed.
//
//   auto* popover = new Popover(this);
//   auto* stack = new QVBoxLayout(popover->content());
//   ... the content
//   popover->popUp(button);
class Popover : public QWidget {
    Q_OBJECT
public:
    static constexpr int arrowWidth = 18;
    static constexpr int arrowHeight = 8;
    static constexpr int cornerRadius = 6;

    explicit Popover(QWidget* parent);

    // The widget that holds the popover's content, inside the frame.
    QWidget* content() const { return content_; }

    // Sizes the popover to its content and shows it at `anchor`.
    void popUp(QWidget* anchor);

    // Where the arrow is: its tip, in the popover's coordinates, and whether
    // it points up (the popover lies under its button).
    QPoint arrowTip() const { return tip_; }
    bool pointsUp() const { return up_; }

signals:
    // However the popover went away.
    void closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPainterPath outline() const;
    void arrowOn(bool up, int tipX);

    QWidget* content_;
    QPoint tip_;
    bool up_ = true;
};
