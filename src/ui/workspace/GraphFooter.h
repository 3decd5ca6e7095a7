#pragma once

#include <QWidget>

class QCheckBox;
class PlainButton;
class Workspace;

// The band under the history column: the "Branch events" switch, which shows
// or hides branch creation notes in the graph, and the refresh button.
class GraphFooter final : public QWidget {
    Q_OBJECT
public:
    // `shown` is the switch's state; toggling it reports through notesToggled.
    GraphFooter(Workspace& model, bool shown, QWidget* parent = nullptr);

    QCheckBox* branchEvents() const { return branchEvents_; }
    PlainButton* refreshButton() const { return refresh_; }

signals:
    void notesToggled(bool shown);

private:
    QCheckBox* branchEvents_ = nullptr;
    PlainButton* refresh_ = nullptr;
};
