#include "ui/workspace/GraphFooter.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QToolButton>

#include "app/Workspace.h"
#include "ui/kit/Symbols.h"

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
    connect(branchEvents_, &QCheckBox::toggled, this, &GraphFooter::notesToggled);
    row->addWidget(branchEvents_);

    refresh_ = new QToolButton(this);
    refresh_->setObjectName(QStringLiteral("refreshRepository"));
    refresh_->setIcon(Symbols::icon("arrow.clockwise"));
    refresh_->setAutoRaise(true);
    refresh_->setAccessibleName(QStringLiteral("Refresh Repository"));
    // No shortcut of its own: Ctrl+R belongs to the menu command.
    connect(refresh_, &QToolButton::clicked, &model, &Workspace::refresh);
    row->addWidget(refresh_);
}
