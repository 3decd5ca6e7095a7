#pragma once

#include <QPointF>
#include <QString>
#include <QWidget>
#include <optional>

// The grab area of a column divider: shows the left-right resize pointer,
// reports a horizontal drag once the pointer has moved at least one point,
// and offers assistive technologies an increment and a decrement. What a drag
// or a step changes is the owner's.
class DividerGrip : public QWidget {
    Q_OBJECT
public:
    explicit DividerGrip(const QString& name, QWidget* parent = nullptr);

    // The accessible value; empty when the divider has none.
    virtual QString accessibleValue() const { return {}; }

    // Assistive technologies' increment (+1) and decrement (-1).
    void step(int direction) { emit stepped(direction); }

signals:
    // The horizontal distance, in screen coordinates, from where the drag began.
    void dragChanged(double translation);
    void dragEnded();
    void stepped(int direction);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Where the left button went down, in screen coordinates; none without a press.
    std::optional<QPointF> pressedAt_;
    bool dragging_ = false;
};
