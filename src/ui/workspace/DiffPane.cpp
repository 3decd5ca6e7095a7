/*
 * Shows one file's changes under a header holding a back button, the path and a picker between the
 * unified diff and a side-by-side view. The body is a QStackedWidget holding one of two kinds of
 * body. One is a StatePane with a DiffView, kept in states_. The other is a widget made by the
 * sideBySide factory, kept in sideBySideBody_. showBody swaps the body when the chosen view calls
 * for the other kind. showUnified fills the StatePane from the Workspace's diff and keeps the same
 * DiffView while its identity string stays the same. The busy state is passed straight to the
 * current DiffView.
 */
#include "ui/workspace/DiffPane.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/Workspace.h"
#include "platform/Text.h"
#include "ui/comparison/DiffView.h"
#include "ui/kit/Divider.h"
#include "ui/kit/InteractiveHover.h"
#include "ui/kit/SegmentedPicker.h"
#include "ui/kit/ShownText.h"
#include "ui/kit/StatePane.h"
#include "ui/kit/Style.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/Tooltip.h"
#include "ui/kit/TruncatingLabel.h"

namespace {

constexpr int headerPadding = 14;
constexpr int headerSpacing = 12;

}  // namespace

DiffPane::DiffPane(Workspace& model, std::string path, bool fileView,
                   std::function<QWidget*()> sideBySide, QWidget* parent)
    : QWidget(parent),
      model_(model),
      path_(std::move(path)),
      fileView_(fileView),
      sideBySide_(std::move(sideBySide)) {
    setObjectName(QStringLiteral("diffPane"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeHeader());
    layout->addWidget(new Divider(Qt::Horizontal));
    body_ = new QStackedWidget(this);
    body_->setObjectName(QStringLiteral("diffBody"));
    layout->addWidget(body_, 1);

    // Only the unified body follows the diff; showUnified returns at once while the side-by-side
    // body is shown.
    connect(&model_, &Workspace::diffChanged, this, &DiffPane::showUnified);
    connect(&model_, &Workspace::busyChanged, this, [this] {
        if (DiffView* view = diffView()) view->setStagingBusy(model_.busy());
    });
    showBody();
}

QWidget* DiffPane::makeHeader() {
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("diffHeader"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(headerPadding, headerPadding, headerPadding, headerPadding);
    row->setSpacing(headerSpacing);

    auto* back = new QPushButton(Symbols::icon("chevron.left"), QStringLiteral("Graph"), header);
    back->setObjectName(QStringLiteral("backToGraph"));
    back->setAutoDefault(false);
    InteractiveHover::attach(back);
    connect(back, &QPushButton::clicked, this, [this] { model_.clearDiff(); });
    row->addWidget(back);

    auto* path = new TruncatingLabel(QString::fromStdString(Text::visibleControls(path_)), header);
    path->setObjectName(QStringLiteral("diffPath"));
    path->setFont(Style::headlineFont(font()));
    truncationTooltip(path);
    row->addWidget(path, 0);
    row->addStretch(1);

    picker_ = new SegmentedPicker(QStringLiteral("View"),
                                  {QStringLiteral("Changes"), QStringLiteral("Side by Side")},
                                  header);
    picker_->setObjectName(QStringLiteral("fileView"));
    picker_->setCurrent(fileView_ ? 1 : 0);
    // Index 1 is Side by Side. The view is set first and the choice reported after; setFileView's
    // early return stops its own setCurrent from going round again.
    connect(picker_, &SegmentedPicker::currentChanged, this, [this](int index) {
        setFileView(index == 1);
        emit fileViewChosen(fileView_);
    });
    row->addWidget(picker_);
    return header;
}

void DiffPane::setFileView(bool shown) {
    // An unchanged value returns here, which also ends the echo from the picker's setCurrent.
    if (shown == fileView_) return;
    fileView_ = shown;
    picker_->setCurrent(shown ? 1 : 0);
    showBody();
}

DiffView* DiffPane::diffView() const {
    // Null while the side-by-side body is shown, and whenever the StatePane's content is not a
    // DiffView.
    return states_ ? qobject_cast<DiffView*>(states_->content()) : nullptr;
}

// The side-by-side comparison whenever it is chosen and a repository is
// active; otherwise the unified diff with its states.
void DiffPane::showBody() {
    // Side by side needs an active repository; without one the unified diff is shown even when
    // side by side was chosen.
    const bool sideBySide = fileView_ && model_.activeRepository();
    // Returns when the right kind of body already exists. The `states_` term makes the first call,
    // where both bodies are null, build the unified body.
    if (sideBySide == (sideBySideBody_ != nullptr) && (sideBySide || states_)) return;
    // The body shown may be the one whose control led here; it goes once
    // that has returned.
    while (QWidget* old = body_->currentWidget()) {
        // Removing the current widget changes which widget is current, so the loop ends once the
        // stack is empty.
        body_->removeWidget(old);
        old->hide();
        old->deleteLater();
    }
    states_ = nullptr;
    sideBySideBody_ = nullptr;
    // Cleared so that the new StatePane's first showUnified builds a fresh DiffView.
    shownIdentity_.reset();
    QWidget* shown = nullptr;
    if (sideBySide) {
        shown = sideBySideBody_ = sideBySide_();
    } else {
        shown = states_ = new StatePane;
        states_->setObjectName(QStringLiteral("unifiedDiff"));
        showUnified();
    }
    body_->addWidget(shown);
    body_->setCurrentWidget(shown);
}

void DiffPane::showUnified() {
    if (!states_) return;
    // A diff error takes precedence over a reading in progress and over an empty diff.
    if (const auto& error = model_.diffError()) {
        states_->showUnavailable("exclamationmark.circle", QStringLiteral("Couldn’t read diff"),
                        shownMessage(*error));
        return;
    }
    const auto& diff = model_.diff();
    if (!diff) {
        states_->showReading(QStringLiteral("Reading diff…"));
        return;
    }
    if (diff->empty()) {
        states_->showUnavailable("doc", QStringLiteral("No textual differences"), {});
        return;
    }

    // Only an unstaged modification of a text file stages hunks; its view is
    // made anew for each showing, which every staging renews.
    const auto& change = model_.selectedChange();
    const bool stagesHunks = change && change->canStageHunks();
    // For a change that stages hunks, the identity is the comparison ID plus the change's id; for
    // any other change it is "path " plus the path. A different identity builds a new view, while
    // the same one only swaps the diff in.
    const std::string identity =
        stagesHunks ? model_.comparisonID().toString().toStdString() + " " + change->id()
                    : "path " + path_;
    if (DiffView* shown = diffView(); shown && identity == shownIdentity_) {
        // The diff is set only when it differs, so an unchanged refresh keeps the view as it is.
        if (shown->diff() != *diff) shown->setDiff(*diff);
        states_->showContent(shown);
        return;
    }
    shownIdentity_ = identity;
    DiffView::Options options{.stagingBusy = model_.busy()};
    if (stagesHunks) {
        // The hunk is staged from the text on screen, which the git layer
        // checks against a fresh diff.
        options.stageHunk = [this, change = *change](std::size_t headerLine) {
            if (DiffView* shown = diffView())
                model_.updateIndex(Git::StageHunk{change, shown->diff(), headerLine});
        };
    }
    states_->showContent(new DiffView(*diff, std::move(options)));
}
