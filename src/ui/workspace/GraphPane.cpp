#include "ui/workspace/GraphPane.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "app/Workspace.h"
#include "ui/history/CommitGraphView.h"
#include "ui/kit/EmptyState.h"

namespace {

QWidget* readingIndicator() {
    auto* indicator = new QWidget;
    auto* layout = new QVBoxLayout(indicator);
    layout->setAlignment(Qt::AlignCenter);
    auto* progress = new QProgressBar(indicator);
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setFixedWidth(120);
    layout->addWidget(progress, 0, Qt::AlignHCenter);
    auto* text = new QLabel(QStringLiteral("Reading commit history…"), indicator);
    text->setObjectName(QStringLiteral("title"));
    text->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(text, 0, Qt::AlignHCenter);
    return indicator;
}

}  // namespace

GraphPane::GraphPane(Workspace& model, std::function<CommitGraphView*()> makeGraph,
                     QWidget* parent)
    : QWidget(parent), model_(model), makeGraph_(std::move(makeGraph)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    connect(&model_, &Workspace::historyChanged, this, &GraphPane::showState);
    showState();
}

void GraphPane::showState() {
    const auto& graph = model_.graph();
    State state = State::reading;
    std::string failure;
    if (graph && !graph->hasValue()) {
        state = State::failed;
        failure = graph->error();
    } else if (graph) {
        state = graph->value().rows.empty() ? State::empty : State::loaded;
    }
    if (state == state_ && failure == failure_) {
        // The graph first: a change of the loading flag retries a reveal in it.
        if (graphView_) {
            graphView_->setGraph(&graph->value());
            graphView_->setLoadingState(model_.isLoadingMoreHistory(), model_.historyLoadError());
        }
        return;
    }
    state_ = state;
    failure_ = failure;

    // Not at once: the content may be what asked for the change. The graph
    // it shows may be gone already.
    if (graphView_) graphView_->setGraph(nullptr);
    graphView_ = nullptr;
    if (content_) {
        content_->hide();
        content_->deleteLater();
    }
    switch (state) {
    case State::reading:
        content_ = readingIndicator();
        break;
    case State::failed:
        content_ = new EmptyState("exclamationmark.circle",
                                  QStringLiteral("Couldn’t read commit history"),
                                  QString::fromStdString(failure));
        break;
    case State::empty:
        content_ = new EmptyState("arrow.triangle.branch", QStringLiteral("No commits yet"));
        break;
    case State::loaded:
        graphView_ = makeGraph_();
        graphView_->setGraph(&graph->value());
        graphView_->setLoadingState(model_.isLoadingMoreHistory(), model_.historyLoadError());
        content_ = graphView_;
        break;
    }
    content_->setParent(this);
    layout()->addWidget(content_);
    // Shown now, not by the layout's queued show: whoever reads the pane
    // after this change sees the new content.
    content_->show();
}
