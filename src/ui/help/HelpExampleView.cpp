/*
 * Builds the rounded panel that illustrates one guide section, choosing its content from the
 * example variant: a history shape, the lesson stepper, the staging example, or the catalogue's
 * fixed items. Only staging keeps state: its button flips staged_ through setStaged, which
 * relabels both headings and the button and moves the file row under the right heading.
 */
#include "ui/help/HelpExampleView.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/help/GraphReadingExamples.h"
#include "ui/help/HelpExampleBlocks.h"
#include "ui/help/HelpExampleCatalogue.h"
#include "ui/help/HelpStyle.h"
#include "ui/kit/InteractiveHover.h"
#include "ui/kit/Style.h"

namespace {

constexpr double cornerRadius = 8;
// The quaternary foreground at half opacity.
constexpr double fillOpacity = 0.06;

// Names a list and counts the one sample file in it, e.g. after staging "Unstaged · 0" and "Staged
// · 1".
QString heading(const QString& list, bool holdsFile) {
    return list + QStringLiteral(" · ") + (holdsFile ? QStringLiteral("1") : QStringLiteral("0"));
}

}  // namespace

HelpExampleView::HelpExampleView(HelpExample example, QWidget* parent)
    : QWidget(parent), example_(example) {
    stack_ = new QVBoxLayout(this);
    stack_->setContentsMargins(padding, padding, padding, padding);
    stack_->setSpacing(itemSpacing);

    if (const auto* history = std::get_if<HistoryExample>(&example_)) {
        stack_->addWidget(new HelpHistoryShape(history->shape, this));
        return;
    }
    // Reached only when the example is not a HistoryExample, so std::get reads it as a
    // PlainExample.
    switch (const auto plain = std::get<PlainExample>(example_)) {
    case PlainExample::graph:
        stack_->addWidget(new GraphReadingExamples(this));
        return;
    case PlainExample::staging:
        buildStaging();
        return;
    default:
        for (QWidget* item : HelpExampleCatalogue::items(plain)) stack_->addWidget(item);
        return;
    }
}

void HelpExampleView::buildStaging() {
    const HelpStyle::TextOptions headline{.style = HelpStyle::TextStyle::headline};
    unstagedHeading_ = HelpStyle::paragraph({}, headline, this);
    stagedHeading_ = HelpStyle::paragraph({}, headline, this);

    file_ = new QWidget(this);
    file_->setObjectName(QStringLiteral("exampleFile"));
    auto* row = new QHBoxLayout(file_);
    row->setContentsMargins(0, 0, 0, 0);
    // Stretch 1 gives the sample row the spare width, which pushes the button to the right end.
    row->addWidget(HelpExampleCatalogue::sampleFile(), 1);
    stageButton_ = new QPushButton(file_);
    stageButton_->setObjectName(QStringLiteral("stageSampleFile"));
    // Keeps the button from becoming a dialog's default button that reacts to Return.
    stageButton_->setAutoDefault(false);
    InteractiveHover::attach(stageButton_);
    row->addWidget(stageButton_);
    connect(stageButton_, &QPushButton::clicked, this, [this] { setStaged(!staged_); });

    stack_->addWidget(unstagedHeading_);
    stack_->addWidget(file_);
    stack_->addWidget(HelpExampleBlocks::divider());
    stack_->addWidget(stagedHeading_);
    stack_->addWidget(HelpExampleBlocks::caption(
        QStringLiteral("Try moving README.md between the two lists. This example only changes the guide.")));
    // Sets the counts and the button label; setStaged dereferences the pointers made above, so it
    // cannot run earlier.
    setStaged(false);
}

void HelpExampleView::setStaged(bool staged) {
    staged_ = staged;
    unstagedHeading_->setText(heading(QStringLiteral("Unstaged"), !staged));
    stagedHeading_->setText(heading(QStringLiteral("Staged"), staged));
    stageButton_->setText(staged ? QStringLiteral("Unstage") : QStringLiteral("Stage File"));
    // The one file stands under the heading of the list that holds it.
    stack_->removeWidget(file_);
    // Removing first stops the layout from holding file_ twice and makes indexOf count without it:
    // from unstaged heading, file, divider, staged heading, caption, staging gives 2 + 1 = 3, just
    // above the caption.
    stack_->insertWidget(stack_->indexOf(staged ? stagedHeading_ : unstagedHeading_) + 1, file_);
}

void HelpExampleView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.fillPath(shape, Style::withOpacity(palette().color(QPalette::WindowText), fillOpacity));
}
