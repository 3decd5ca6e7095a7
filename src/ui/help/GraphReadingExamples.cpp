#include "ui/help/GraphReadingExamples.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/help/GraphLesson.h"
#include "ui/help/HelpCommitDiagram.h"
#include "ui/help/HelpStyle.h"
#include "ui/kit/InteractiveHover.h"
#include "ui/kit/PlainButton.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/Tooltip.h"
#include "ui/kit/TruncatingLabel.h"

namespace {

using HelpStyle::TextStyle;

constexpr int itemSpacing = 10;
// Between a shape's diagram and its explanation, as in the example panel.
constexpr int shapeSpacing = 12;

QString counterText(int index, int count) {
    return QStringLiteral("%1 of %2").arg(index + 1).arg(count);
}

}  // namespace

GraphReadingExamples::GraphReadingExamples(QWidget* parent) : QWidget(parent) {
    const auto& lessons = GraphLesson::all();
    const int count = static_cast<int>(lessons.size());

    stack_ = new QVBoxLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    stack_->setSpacing(itemSpacing);
    stack_->addWidget(HelpStyle::paragraph(
        QStringLiteral("Read from bottom to top. A fork has several paths above a dot. A merge has several paths below it."),
        {.style = TextStyle::callout}));

    auto* choice = new QWidget(this);
    auto* choiceRow = new QHBoxLayout(choice);
    choiceRow->setContentsMargins(0, 0, 0, 0);
    auto* choiceLabel = new QLabel(QStringLiteral("Example"), choice);
    choiceLabel->setTextFormat(Qt::PlainText);
    picker_ = new QComboBox(choice);
    picker_->setObjectName(QStringLiteral("lessonPicker"));
    picker_->setAccessibleName(QStringLiteral("Example"));
    for (const GraphLesson& lesson : lessons) picker_->addItem(lesson.title);
    choiceLabel->setBuddy(picker_);
    InteractiveHover::attach(picker_);
    choiceRow->addWidget(choiceLabel);
    choiceRow->addWidget(picker_);
    choiceRow->addStretch(1);
    stack_->addWidget(choice);

    auto* bar = new QWidget(this);
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(0, 0, 0, 0);
    barRow->addWidget(HelpStyle::line(QStringLiteral("Newest first"),
                                      {.style = TextStyle::caption, .secondary = true}));
    barRow->addStretch(1);
    counter_ = HelpStyle::paragraph(counterText(0, count), {.style = TextStyle::caption});
    counter_->setObjectName(QStringLiteral("lessonCounter"));
    counter_->setWordWrap(false);
    counter_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The widest counter's room, so that stepping does not shift the buttons.
    counter_->setMinimumWidth(counter_->fontMetrics().horizontalAdvance(counterText(count - 1, count)));
    barRow->addWidget(counter_);
    previous_ = step(QStringLiteral("Previous example"), "chevron.left", -1);
    next_ = step(QStringLiteral("Next example"), "chevron.right", +1);
    barRow->addWidget(previous_);
    barRow->addWidget(next_);
    stack_->addWidget(bar);

    explanation_ = HelpStyle::paragraph({}, {.style = TextStyle::callout});
    explanation_->setObjectName(QStringLiteral("lessonExplanation"));
    stack_->addWidget(explanation_);

    connect(picker_, &QComboBox::currentIndexChanged, this, &GraphReadingExamples::setIndex);
    showLesson();
}

PlainButton* GraphReadingExamples::step(const QString& label, std::string_view symbol, int delta) {
    auto* button = new PlainButton({}, Symbols::icon(symbol), this);
    button->setAccessibleName(label);
    appTooltip(button, label);
    connect(button, &QAbstractButton::clicked, this, [this, delta] { setIndex(index_ + delta); });
    return button;
}

void GraphReadingExamples::setIndex(int index) {
    const int count = static_cast<int>(GraphLesson::all().size());
    if (index < 0 || index >= count || index == index_) return;
    index_ = index;
    showLesson();
}

void GraphReadingExamples::showLesson() {
    const auto& lessons = GraphLesson::all();
    const int count = static_cast<int>(lessons.size());
    const GraphLesson& lesson = lessons[static_cast<std::size_t>(index_)];
    {
        const QSignalBlocker quiet(picker_);
        picker_->setCurrentIndex(index_);
    }
    counter_->setText(counterText(index_, count));
    previous_->setEnabled(index_ - 1 >= 0);
    next_->setEnabled(index_ + 1 < count);

    // The diagram goes between the counter's row and the explanation.
    delete diagram_;
    diagram_ = new HelpCommitDiagram(lesson.graph, this);
    stack_->insertWidget(stack_->indexOf(explanation_), diagram_);
    diagram_->show();
    explanation_->setText(lesson.explanation);
}

HelpHistoryShape::HelpHistoryShape(HistoryShape shape, QWidget* parent) : QWidget(parent), shape_(shape) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(shapeSpacing);
    const GraphLesson* lesson = GraphLesson::illustrating(shape);
    if (!lesson) return;
    diagram_ = new HelpCommitDiagram(lesson->graph, this);
    stack->addWidget(diagram_);
    stack->addWidget(HelpStyle::paragraph(lesson->explanation, {.style = TextStyle::callout}));
}
