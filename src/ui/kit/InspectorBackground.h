#pragma once

#include <QWidget>

// The sidebar-toned background of the inspector column: a container that
// paints the tone behind its children, a shade apart from the window, dimmer
// while the window is inactive. It takes no clicks of its own.
//
//   auto* inspector = new InspectorBackground;
//   auto* stack = new QVBoxLayout(inspector);  // the column's content on top
class InspectorBackground final : public QWidget {
    Q_OBJECT
public:
    explicit InspectorBackground(QWidget* parent = nullptr);

    // The tone painted now.
    QColor tone() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
};
