#include "ui/workspace/GraphFooter.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeySequence>

#include "app/Workspace.h"
#include "ui/kit/InteractiveHover.h"
#include "ui/kit/PlainButton.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/Tooltip.h"

namespace {

// The Refresh Repository menu command's shortcut, which the button's tooltip names.
const QKeySequence refreshShortcut(Qt::CTRL | Qt::Key_R);

}  // namespace

GraphFooter::GraphFooter(Workspace& model, bool shown, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("graphFooter"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(12);
    row->addStretch(1);

    branchEvents_ = new QCheckBox(QStringLiteral("Branch events"), this);
    branchEvents_->setObjectName(QStringLiteral("branchEvents"));
    branchEvents_->setChecked(shown);
    InteractiveHover::attach(branchEvents_);
    connect(branchEvents_, &QCheckBox::toggled, this, &GraphFooter::notesToggled);
    row->addWidget(branchEvents_);

    refresh_ = new PlainButton({}, Symbols::icon("arrow.clockwise"), this);
    refresh_->setObjectName(QStringLiteral("refreshRepository"));
    refresh_->setAccessibleName(QStringLiteral("Refresh Repository"));
    appTooltip(refresh_, shortcutTooltip(QStringLiteral("Refresh Repository"), refreshShortcut));
    // No shortcut of its own: Ctrl+R belongs to the menu command.
    connect(refresh_, &PlainButton::clicked, &model, &Workspace::refresh);
    row->addWidget(refresh_);
}
