#pragma once

#include <QWidget>
#include <functional>

class CommitGraphView;
class StatePane;
class Workspace;

// The history column's graph area for one repository: "Reading commit
// history…" while the history is read, the failure or "No commits yet" in its
// place, else the commit graph, which it keeps given the latest graph and
// loading state.
class GraphPane final : public QWidget {
    Q_OBJECT
public:
    // `makeGraph` builds the commit graph view once the history has commits.
    GraphPane(Workspace& model, std::function<CommitGraphView*()> makeGraph,
              QWidget* parent = nullptr);

    // The graph view; null while another state is shown.
    CommitGraphView* graphView() const { return graphView_; }

private:
    void showState();

    Workspace& model_;
    std::function<CommitGraphView*()> makeGraph_;
    StatePane* pane_ = nullptr;
    CommitGraphView* graphView_ = nullptr;
};
