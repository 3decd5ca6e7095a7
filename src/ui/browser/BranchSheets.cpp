#include "ui/browser/BranchSheets.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/browser/BranchRules.h"
#include "ui/kit/InteractiveHover.h"
#include "ui/kit/Style.h"

namespace {

QLabel* plainLabel(const QString& text, const char* name = nullptr) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (name) label->setObjectName(QString::fromLatin1(name));
    return label;
}

QLabel* errorLabel() {
    QLabel* label = plainLabel({}, "error");
    QPalette red = label->palette();
    red.setColor(QPalette::WindowText, Style::red(red));
    label->setPalette(red);
    return label;
}

QPushButton* button(const QString& title, const char* name) {
    auto* button = new QPushButton(title);
    button->setObjectName(QString::fromLatin1(name));
    InteractiveHover::attach(button);
    return button;
}

// The content: a column of `width` with 12 points between items, inside
// `inset` on every side.
QVBoxLayout* column(QDialog& sheet, QWidget*& content, int width, int inset) {
    auto* outer = new QVBoxLayout(&sheet);
    outer->setContentsMargins(inset, inset, inset, inset);
    outer->setSizeConstraint(QLayout::SetFixedSize);
    content = new QWidget;
    content->setFixedWidth(width - 2 * inset);
    outer->addWidget(content);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    return layout;
}

void showError(QLabel& label, const std::optional<std::string>& error) {
    label.setVisible(error.has_value());
    label.setText(QString::fromStdString(error.value_or(std::string())));
}

}  // namespace

// ----- deletion

BranchDeleteSheet::BranchDeleteSheet(Git::BranchDeletion deletion, Perform perform,
                                     QWidget* parent)
    : Sheet(parent), deletion_(std::move(deletion)), perform_(std::move(perform)) {
    setObjectName(QStringLiteral("deleteBranchSheet"));
    setWindowTitle(QStringLiteral("Delete branch?"));
    QVBoxLayout* layout = column(*this, content_, 410, 20);

    QLabel* title = plainLabel(QStringLiteral("Delete branch?"));
    QFont titleFont = Style::titleFont(title->font());
    titleFont.setWeight(QFont::Bold);
    title->setFont(titleFont);
    layout->addWidget(title);

    QLabel* name = plainLabel(BranchRules::displayed(deletion_.name), "name");
    name->setFont(Style::headlineFont(name->font()));
    name->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(name);

    if (deletion_.remote) {
        layout->addWidget(plainLabel(
            QStringLiteral("Delete this branch from “%1” for everyone using that remote. "
                           "Local branches are kept.")
                .arg(BranchRules::displayed(*deletion_.remote)),
            "explanation"));
    } else {
        layout->addWidget(plainLabel(QStringLiteral("Delete this branch from the local repository. "
                                                    "Any remote branch is kept."),
                                     "explanation"));
        allowUnmerged_ = new QCheckBox(QStringLiteral("Allow deletion of an unmerged branch"));
        allowUnmerged_->setObjectName(QStringLiteral("allowUnmerged"));
        layout->addWidget(allowUnmerged_);
        warning_ = plainLabel(
            QStringLiteral("Commits unique to this branch may become unreachable."), "warning");
        warning_->setForegroundRole(QPalette::PlaceholderText);
        layout->addWidget(warning_);
        connect(allowUnmerged_, &QCheckBox::toggled, this, [this] { render(); });
    }

    errorLabel_ = errorLabel();
    errorLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(errorLabel_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* cancel = button(QStringLiteral("Cancel"), "cancel");
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    // Destructive: Return does not press it.
    QPushButton* remove = button(QStringLiteral("Delete Branch"), "deleteBranch");
    connect(remove, &QPushButton::clicked, this, &BranchDeleteSheet::start);
    buttons->addWidget(remove);
    layout->addLayout(buttons);
    render();
}

void BranchDeleteSheet::start() {
    if (saving_) return;
    saving_ = true;
    render();
    // A remote branch's sheet has no choice: never unmerged.
    const bool allowUnmerged = allowUnmerged_ && allowUnmerged_->isChecked();
    perform_(allowUnmerged, [sheet = QPointer(this)](Result<std::monostate> result) {
        if (sheet) sheet->ended(result);
    });
}

void BranchDeleteSheet::ended(const Result<std::monostate>& result) {
    if (result.hasValue()) {
        saving_ = false;
        render();
        accept();
        return;
    }
    error_ = result.error();
    saving_ = false;
    render();
}

void BranchDeleteSheet::render() {
    content_->setEnabled(!saving_);
    setDismissalBlocked(saving_);
    if (warning_) warning_->setVisible(allowUnmerged_->isChecked());
    showError(*errorLabel_, error_);
}

// ----- renaming

BranchRenameSheet::BranchRenameSheet(std::string from, Perform perform, QWidget* parent)
    : Sheet(parent), from_(std::move(from)), perform_(std::move(perform)) {
    setObjectName(QStringLiteral("renameBranchSheet"));
    setWindowTitle(QStringLiteral("Rename branch"));
    QVBoxLayout* layout = column(*this, content_, 350, 20);

    QLabel* title = plainLabel(QStringLiteral("Rename branch"));
    title->setFont(Style::headlineFont(title->font()));
    layout->addWidget(title);

    QLabel* current = plainLabel(BranchRules::displayed(from_), "currentName");
    current->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(current);

    name_ = new QLineEdit(BranchRules::displayed(from_));
    name_->setObjectName(QStringLiteral("newName"));
    name_->setPlaceholderText(QStringLiteral("New branch name"));
    connect(name_, &QLineEdit::textChanged, this, [this] { render(); });
    layout->addWidget(name_);

    QLabel* note = plainLabel(QStringLiteral(
        "If this branch tracks a remote branch, Tarnwick will rename it there too."));
    note->setFont(Style::captionFont(note->font()));
    layout->addWidget(note);

    errorLabel_ = errorLabel();
    layout->addWidget(errorLabel_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* cancel = button(QStringLiteral("Cancel"), "cancel");
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    rename_ = button(QStringLiteral("Rename"), "rename");
    connect(rename_, &QPushButton::clicked, this, &BranchRenameSheet::start);
    buttons->addWidget(rename_);
    layout->addLayout(buttons);
    setDefaultButton(rename_);
    render();
    name_->setFocus();
}

void BranchRenameSheet::start() {
    if (saving_ || !rename_->isEnabled()) return;
    saving_ = true;
    render();
    perform_(name_->text().toStdString(), [sheet = QPointer(this)](Result<std::monostate> result) {
        if (sheet) sheet->ended(result);
    });
}

void BranchRenameSheet::ended(const Result<std::monostate>& result) {
    saving_ = false;
    if (result.hasValue()) {
        render();
        accept();
        return;
    }
    error_ = result.error();
    render();
}

void BranchRenameSheet::render() {
    content_->setEnabled(!saving_);
    setDismissalBlocked(saving_);
    // Exactly as typed: surrounding spaces make another name.
    const QString typed = name_->text();
    rename_->setEnabled(!typed.isEmpty() && typed != BranchRules::displayed(from_));
    showError(*errorLabel_, error_);
}
