#pragma once

#include <QWidget>

// The place of a pane whose screen is not part of the window yet: it shows
// nothing and leaves the pane's room empty, under the pane's object name, so
// that the window's layout stands as it will once the screen lands.
class PendingPane final : public QWidget {
    Q_OBJECT
public:
    // `fill` takes the room the layout offers; `bar` a bar's own height, none yet.
    enum class Extent { fill, bar };

    explicit PendingPane(const char* name, Extent extent = Extent::fill, QWidget* parent = nullptr);
};
