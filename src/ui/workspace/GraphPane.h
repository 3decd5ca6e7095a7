#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <string>

class CommitGraphView;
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
    enum class State { reading, failed, empty, loaded };

    void showState();

    Workspace& model_;
    std::function<CommitGraphView*()> makeGraph_;
    std::optional<State> state_;
    std::string failure_;
    QWidget* content_ = nullptr;
    CommitGraphView* graphView_ = nullptr;
};
