#include "ui/kit/SheetControls.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleOption>
#include <QVBoxLayout>
#include <functional>

#include "ui/kit/PlainLabel.h"
#include "ui/kit/Style.h"

namespace SheetControls {

QVBoxLayout* makeContent(QWidget* sheet, QWidget*& content, int inset, int spacing) {
    auto* root = new QVBoxLayout(sheet);
    root->setContentsMargins(0, 0, 0, 0);
    content = new QWidget(sheet);
    content->setObjectName(QStringLiteral("content"));
    root->addWidget(content);
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(inset, inset, inset, inset);
    stack->setSpacing(spacing);
    return stack;
}

QLabel* titleLabel(const QString& text, QWidget* parent) {
    auto* label = plainLabel(text, parent);
    QFont font = Style::titleFont(label->font());
    font.setBold(true);
    label->setFont(font);
    return label;
}

QLabel* headlineLabel(const QString& text, QWidget* parent) {
    auto* label = plainLabel(text, parent);
    label->setFont(Style::headlineFont(label->font()));
    return label;
}

QLabel* errorLabel(QWidget* parent) {
    auto* label = plainLabel({}, parent);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QPalette red = label->palette();
    red.setColor(QPalette::WindowText, Style::red(red));
    label->setPalette(red);
    return label;
}

WrappedText* errorArea(QWidget* parent, WrappedText::Options options) {
    auto* area = new WrappedText(options, parent);
    area->setObjectName(QStringLiteral("error"));
    area->setColor(Style::red(area->palette()));
    area->hide();
    return area;
}

void setError(WrappedText* area, const std::optional<QString>& message) {
    area->setText(message.value_or(QString()));
    area->setVisible(message.has_value());
}

QPushButton* button(const QString& title, const char* name, QWidget* parent,
                    InteractiveHover::Options hover) {
    auto* button = new QPushButton(title, parent);
    button->setObjectName(QString::fromUtf8(name));
    button->setAutoDefault(false);
    InteractiveHover::attach(button, hover);
    return button;
}

namespace {

// What text on a prominent button needs in every state it is drawn in.
constexpr double readableContrast = 4.5;
constexpr double cornerRadius = 5;
// Between the title and the fill's rounded ends.
constexpr int titlePadding = 6;
// How much a pressed button's fill moves away from its text.
constexpr int pressedFactor = 115;

// By luminance, which the contrast with black follows.
bool isLighter(const QColor& a, const QColor& b) {
    return Style::contrast(a, Qt::black) > Style::contrast(b, Qt::black);
}

// `color` moved step by step away from `from` (darker from a light colour,
// lighter from a dark one) until `enough` holds for it.
QColor movedAwayFrom(QColor color, const QColor& from,
                     const std::function<bool(const QColor&)>& enough) {
    const bool darken = isLighter(from, color);
    for (int step = 0; step < 100 && !enough(color); ++step)
        color = QColor((darken ? color.darker(104) : color.lighter(104)).rgb());
    return color;
}

// Draws a prominent button's panel flat in its palette's Button colour, so
// that what shows is exactly the colours chosen for contrast; the style's
// own gradient would lighten them.
class ProminentStyle final : public QProxyStyle {
public:
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override {
        QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
        if (type == CT_PushButton) result.rwidth() += 2 * titlePadding;
        return result;
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element != PE_PanelButtonCommand)
            return QProxyStyle::drawPrimitive(element, option, painter, widget);
        const QPalette& palette = option->palette;
        QColor fill = palette.color(QPalette::Button);
        const bool enabled = option->state.testFlag(State_Enabled);
        if (enabled && (option->state & (State_Sunken | State_On))) {
            const QColor text = palette.color(QPalette::ButtonText);
            fill = isLighter(text, fill) ? fill.darker(pressedFactor) : fill.lighter(pressedFactor);
        }
        QPainterPath shape;
        shape.addRoundedRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius,
                             cornerRadius);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->fillPath(shape, fill);
        // Disabled, it reads as the other buttons do: an outline around grey.
        if (!enabled) painter->strokePath(shape, palette.color(QPalette::Mid));
        painter->restore();
    }
};

QStyle* prominentStyle() {
    static QPointer<ProminentStyle> style;
    if (!style) {
        style = new ProminentStyle;
        style->setParent(qApp);
    }
    return style;
}

}  // namespace

void makeProminent(QPushButton* button) {
    QPalette palette = button->palette();
    const QColor text = palette.color(QPalette::Active, QPalette::HighlightedText);
    // Readable as it rests and as the pointer brightens it; pressing only
    // moves the fill further from the text.
    const double hovered = hoverAppearance(false, true, true, true).brightness;
    const QColor fill = movedAwayFrom(Style::accent(palette), text, [&](const QColor& fill) {
        return std::min(Style::contrast(text, fill), Style::contrast(text, brightened(fill, hovered))) >=
               readableContrast;
    });
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Button, fill);
        palette.setColor(group, QPalette::ButtonText, text);
    }
    // Disabled, the plain grey of the other buttons with text dimmed but
    // still readable.
    const QColor disabledFill = palette.color(QPalette::Disabled, QPalette::Button);
    const QColor disabledText = movedAwayFrom(
        palette.color(QPalette::Disabled, QPalette::ButtonText), disabledFill,
        [&](const QColor& text) { return Style::contrast(text, disabledFill) >= readableContrast; });
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, disabledText);
    button->setPalette(palette);
    button->setStyle(prominentStyle());
    InteractiveHover::attach(button, {.prominent = true});
}

}  // namespace SheetControls
