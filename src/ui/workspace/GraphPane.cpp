#include "ui/workspace/GraphPane.h"

#include <utility>

#include <QVBoxLayout>

#include "app/Workspace.h"
#include "ui/history/CommitGraphView.h"
#include "ui/kit/ShownText.h"
#include "ui/kit/StatePane.h"

GraphPane::GraphPane(Workspace& model, std::function<CommitGraphView*()> makeGraph,
                     QWidget* parent)
    : QWidget(parent), model_(model), makeGraph_(std::move(makeGraph)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    pane_ = new StatePane(this);
    layout->addWidget(pane_);
    connect(&model_, &Workspace::historyChanged, this, &GraphPane::showState);
    showState();
}

void GraphPane::showState() {
    const auto& graph = model_.graph();
    if (graph && graph->hasValue() && !graph->value().rows.empty()) {
        if (!graphView_) graphView_ = makeGraph_();
        // The graph first: a change of the loading flag retries a reveal in it.
        graphView_->setGraph(&graph->value());
        graphView_->setLoadingState(model_.isLoadingMoreHistory(), model_.historyLoadError());
        pane_->showContent(graphView_);
        return;
    }
    // Another state: the graph view goes, and the graph it showed may be gone already.
    if (graphView_) {
        graphView_->setGraph(nullptr);
        std::exchange(graphView_, nullptr)->deleteLater();
    }
    if (!graph) {
        pane_->showReading(QStringLiteral("Reading commit history…"));
    } else if (!graph->hasValue()) {
        pane_->showUnavailable("exclamationmark.circle", QStringLiteral("Couldn’t read commit history"),
                               shownMessage(graph->error()));
    } else {
        pane_->showUnavailable("arrow.triangle.branch", QStringLiteral("No commits yet"));
    }
}
