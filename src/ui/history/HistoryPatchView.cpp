#include "ui/history/HistoryPatchView.h"

#include "app/Background.h"

#include <QShowEvent>
#include <QVBoxLayout>

#include "git/history/CommittedFile.h"
#include "ui/comparison/DiffView.h"
#include "ui/kit/ShownText.h"
#include "ui/kit/StatePane.h"
#include "ui/kit/SheetControls.h"

HistoryPatchView::HistoryPatchView(Repository repository, Git::CommitDetails::File file,
                                   CommitGraph::Commit commit, QWidget* parent)
    : HistoryPatchView(
          [repository = std::move(repository), file = std::move(file), commit = std::move(commit)] {
              return Git::diff(file, commit, repository);
          },
          parent) {}

HistoryPatchView::HistoryPatchView(Load load, QWidget* parent)
    : QWidget(parent), load_(std::move(load)), pane_(new StatePane(this)) {
    setObjectName(QStringLiteral("historyPatch"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pane_);
    pane_->showReading(QStringLiteral("Reading changes…"));
}

void HistoryPatchView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (started_ || event->spontaneous()) return;
    started_ = true;
    // The view is the context: once it is gone, the outcome is dropped.
    Background::run(this, [load = load_] { return load(); }, [this](Result<std::string> outcome) {
        if (outcome.hasValue()) {
            patch_ = outcome.value().empty() ? std::string("No textual differences") : outcome.value();
            auto* view = new DiffView(*patch_);
            view->setObjectName(QStringLiteral("patchDiff"));
            pane_->showContent(view);
        } else {
            error_ = outcome.error();
            // The pane's whole height, scrolling past it.
            auto* message = SheetControls::errorArea(nullptr, {.maxLines = std::nullopt});
            message->setObjectName(QStringLiteral("patchError"));
            SheetControls::setError(message, shownMessage(*error_));
            pane_->showContent(message);
        }
        emit loaded();
    });
}
