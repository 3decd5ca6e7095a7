/*
 * Builds the small, static widgets that the help examples are assembled from. Every builder
 * returns a new widget with no parent, which whoever adds it to a layout then owns. row() does
 * most of the composing: a nullptr element becomes a stretch, an element with an Ignored
 * horizontal policy gets a stretch factor of 1, and a Divider keeps its full height. panel() and
 * diffSide() set that Ignored policy, so that several of them in one row share its width equally.
 * Backdrop paints a rounded fill behind the one widget it wraps.
 */
#include "ui/help/HelpExampleBlocks.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "ui/kit/Divider.h"
#include "ui/kit/Style.h"
#include "ui/kit/TruncatingLabel.h"

namespace HelpExampleBlocks {

using HelpStyle::line;
using HelpStyle::paragraph;

namespace {

// A vertical layout with no margins and the given spacing between items.
QVBoxLayout* column(QWidget* owner, int spacing) {
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

}  // namespace

Backdrop::Backdrop(QWidget* content, const QMargins& padding, const QColor& fill, double radius,
                   QWidget* parent)
    : QWidget(parent), fill_(fill), radius_(radius) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(padding);
    layout->setSpacing(0);
    layout->addWidget(content);
}

void Backdrop::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect());
    // A negative radius is replaced by half the height, which rounds both ends into semicircles. A
    // 20-point-high capsule, for example, gets a radius of 10. A radius of 0 gives square corners.
    const double radius = radius_ < 0 ? frame.height() / 2 : radius_;
    QPainterPath shape;
    shape.addRoundedRect(frame, radius, radius);
    painter.fillPath(shape, fill_);
}

QWidget* caption(const QString& text) {
    return paragraph(text, {.style = TextStyle::callout, .secondary = true});
}

QWidget* changePair(const QString& title, const QString& from, const QString& to) {
    auto* pair = new QWidget;
    auto* layout = column(pair, 6);
    layout->addWidget(line(title, {.style = TextStyle::caption, .weight = QFont::Bold}));
    auto* arrow = HelpStyle::symbol("arrow.right", 14, pair, Style::secondaryText(pair->palette()));
    // The arrow is an image, so its accessible name lets it read as "from to to".
    arrow->setAccessibleName(QStringLiteral("to"));
    // The trailing nullptr becomes a stretch, which keeps the pair at the leading edge.
    layout->addWidget(row({line(from), arrow, line(to, {.weight = QFont::DemiBold}), nullptr}));
    return pair;
}

QWidget* exampleRow(const QString& name, std::string_view symbol, const QString& value) {
    return labelledRow(name, HelpStyle::symbolLabel(symbol, value));
}

QWidget* labelledRow(const QString& label, QWidget* content) {
    // The stretch between the label and its content pushes the content to the trailing edge.
    return row({line(label, {.weight = QFont::Medium}), nullptr, content});
}

QWidget* labelledRow(const QString& label, const QString& value) {
    return labelledRow(label, line(value));
}

QWidget* panel(std::string_view symbol, const QString& title, const QString& detail) {
    auto* stack = new QWidget;
    auto* layout = column(stack, 5);
    // The symbol is as tall as a line of title3 text in the stack's font.
    const QFont symbolFont = HelpStyle::font(TextStyle::title3, stack->font());
    layout->addWidget(HelpStyle::symbol(symbol, QFontMetrics(symbolFont).height(), stack,
                                        Style::accent(stack->palette())),
                      0, Qt::AlignHCenter);
    // Centred lines that wrap rather than cut when the row is narrow; no
    // narrower than their longest word.
    int widestWord = 0;
    for (QLabel* text : {paragraph(title, {.style = TextStyle::subheadline, .weight = QFont::Bold}),
                         paragraph(detail, {.style = TextStyle::caption, .secondary = true})}) {
        text->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        layout->addWidget(text);
        // Words are split on spaces only. For "Choose changes", the minimum width becomes the
        // wider of "Choose" and "changes" in the label's own font.
        for (const QString& word : text->text().split(QLatin1Char(' ')))
            widestWord = std::max(widestWord, text->fontMetrics().horizontalAdvance(word));
    }
    // Panels side by side take equal shares of their row.
    stack->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Keeps the panel at least as wide as its widest word, so a narrow row makes the lines wrap
    // between words instead of cutting through one.
    stack->setMinimumWidth(widestWord);
    return stack;
}

QWidget* diffSide(const QString& title, const QString& text, const QColor& color) {
    auto* side = new QWidget;
    auto* layout = column(side, 6);
    layout->addWidget(line(title, {.style = TextStyle::caption, .weight = QFont::Bold}));
    // The line sits on a square tint of the colour at 16% opacity, with 6 points of padding.
    layout->addWidget(new Backdrop(line(text, {.monospaced = true}), QMargins(6, 6, 6, 6),
                                   Style::withOpacity(color, 0.16), 0));
    // Ignored lets row() stretch two sides equally, so the two halves of a comparison line up.
    side->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return side;
}

QWidget* capsule(QWidget* content, int padding, const QColor& fill) {
    // Padding is horizontal only; a radius of -1 makes Backdrop round the ends fully.
    auto* badge = new Backdrop(content, QMargins(padding, 0, padding, 0), fill, -1);
    // Fixed size keeps the capsule from stretching wider than its content plus its padding.
    badge->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return badge;
}

QWidget* indented(QWidget* content, int points) {
    auto* holder = new QWidget;
    auto* layout = new QHBoxLayout(holder);
    // Only the leading margin is set; the other margins stay zero, so the content keeps its
    // height.
    layout->setContentsMargins(points, 0, 0, 0);
    layout->addWidget(content);
    return holder;
}

QWidget* row(std::initializer_list<QWidget*> elements, std::optional<int> spacing,
             Qt::Alignment alignment) {
    auto* holder = new QWidget;
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    // Without a spacing value, the layout uses the style's default spacing.
    if (spacing) layout->setSpacing(*spacing);
    for (QWidget* element : elements) {
        if (!element) {
            layout->addStretch(1);
            continue;
        }
        // Elements that ask for an Ignored width get a stretch factor of 1; all others keep their
        // natural width.
        const bool shares = element->sizePolicy().horizontalPolicy() == QSizePolicy::Ignored;
        // An upright divider runs the row's full height.
        const bool upright = qobject_cast<Divider*>(element) != nullptr;
        // A Divider is given no alignment, so it fills the row's height instead of being centred
        // like the other elements.
        layout->addWidget(element, shares ? 1 : 0, upright ? Qt::Alignment() : alignment);
    }
    return holder;
}

QWidget* divider(Qt::Orientation orientation) {
    return new Divider(orientation);
}

}  // namespace HelpExampleBlocks
