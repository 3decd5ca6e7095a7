#include "ui/history/CreateBranchSheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/kit/SheetControls.h"

namespace {

constexpr int sheetWidth = 320;
constexpr int padding = 20;

}  // namespace

CreateBranchSheet::CreateBranchSheet(std::function<void(const std::string& name)> create,
                                     QWidget* parent)
    : Sheet(parent), createBranch_(std::move(create)) {
    setObjectName(QStringLiteral("createBranchSheet"));
    setWindowTitle(QStringLiteral("Create branch"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(12);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    QLabel* title = SheetControls::headlineLabel(QStringLiteral("Create branch"), this);
    title->setFixedWidth(sheetWidth - 2 * padding);
    layout->addWidget(title);

    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("branchName"));
    name_->setPlaceholderText(QStringLiteral("Branch name"));
    name_->setAccessibleName(QStringLiteral("Branch name"));
    layout->addWidget(name_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_->setObjectName(QStringLiteral("cancel"));
    connect(cancel_, &QPushButton::clicked, this, &CreateBranchSheet::reject);
    buttons->addWidget(cancel_);
    create_ = new QPushButton(QStringLiteral("Create and switch"), this);
    create_->setObjectName(QStringLiteral("createAndSwitch"));
    create_->setEnabled(false);
    connect(create_, &QPushButton::clicked, this, &CreateBranchSheet::submit);
    buttons->addWidget(create_);
    layout->addLayout(buttons);
    setDefaultButton(create_);

    connect(name_, &QLineEdit::textChanged, this,
            [this](const QString& text) { create_->setEnabled(!text.trimmed().isEmpty()); });
    name_->setFocus();
}

void CreateBranchSheet::submit() {
    if (name_->text().trimmed().isEmpty()) return;
    const std::string name = name_->text().toStdString();
    const auto create = createBranch_;
    accept();
    create(name);
}
