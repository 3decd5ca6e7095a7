/*
 * Builds the fonts and labels the help window is drawn with. Each text style is a fraction of a
 * base font's size, applied to its point or pixel size, whichever the font carries. fontFor() then
 * picks proportional or fixed pitch and an optional weight, and colour() recolours the widget's
 * palette. The public factories create labels styled through these helpers. heading() also
 * registers, once, an accessibility factory that reports every HelpHeadingLabel with the Heading
 * role.
 */
#include "ui/help/HelpStyle.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

#include "ui/kit/Style.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/TruncatingLabel.h"

namespace HelpStyle {

namespace {

// The platform's text styles as fractions of the body size.
double scale(TextStyle style) {
    // Headline shares the body size; font() sets it apart by weight alone.
    switch (style) {
    case TextStyle::body: return 1.0;
    case TextStyle::callout: return 0.93;
    case TextStyle::subheadline: return 0.88;
    case TextStyle::caption: return 0.85;
    case TextStyle::headline: return 1.0;
    case TextStyle::title3: return 1.2;
    case TextStyle::title: return 1.6;
    }
    return 1.0;
}

// A font sized in pixels reports a point size of -1, so its pixel size is scaled instead, never
// below 9; for example 13 px at caption's 0.85 gives 11.05, truncated to 11.
QFont scaled(QFont font, double factor) {
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * factor);
    else
        font.setPixelSize(std::max(9, static_cast<int>(font.pixelSize() * factor)));
    return font;
}

QFont fontFor(const TextOptions& options, const QFont& base) {
    QFont font = options.monospaced ? monospaced(options.style, base) : HelpStyle::font(options.style, base);
    if (options.weight) font.setWeight(*options.weight);
    return font;
}

// Leaves the palette alone unless a colour is asked for; an explicit colour wins over secondary
// through value_or.
void colour(QWidget* widget, const TextOptions& options) {
    if (!options.color && !options.secondary) return;
    QPalette palette = widget->palette();
    const QColor color = options.color.value_or(Style::secondaryText(palette));
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    widget->setPalette(palette);
}

class HeadingAccessible final : public QAccessibleWidget {
public:
    explicit HeadingAccessible(QLabel* label) : QAccessibleWidget(label, QAccessible::Heading) {}

    QString text(QAccessible::Text type) const override {
        // The name is read from the label each time it is asked, so later setText calls are
        // reported.
        if (type == QAccessible::Name) return static_cast<QLabel*>(widget())->text();
        return QAccessibleWidget::text(type);
    }
};

// Asked for every object: only a heading's own class name lets it be cast,
// since objects of other libraries may carry no type information for one.
QAccessibleInterface* accessibleHeading(const QString& className, QObject* object) {
    if (className != QLatin1String(HelpHeadingLabel::staticMetaObject.className())) return nullptr;
    if (auto* label = qobject_cast<HelpHeadingLabel*>(object)) return new HeadingAccessible(label);
    return nullptr;
}

// Plain text makes characters that look like markup show as written; word wrap is what makes the
// label a paragraph.
void style(QLabel* label, const TextOptions& options) {
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(fontFor(options, label->font()));
    colour(label, options);
}

}  // namespace

QFont font(TextStyle style, const QFont& base) {
    QFont font = scaled(base, scale(style));
    // An explicit weight in TextOptions still overrides this, since fontFor() applies it
    // afterwards.
    if (style == TextStyle::headline || style == TextStyle::title3) font.setWeight(QFont::DemiBold);
    return font;
}

// Only the size comes from `base`; the family is the system's fixed font, with the same 9-pixel
// floor as scaled().
QFont monospaced(TextStyle style, const QFont& base) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (base.pointSizeF() > 0)
        font.setPointSizeF(base.pointSizeF() * scale(style));
    else
        font.setPixelSize(std::max(9, static_cast<int>(base.pixelSize() * scale(style))));
    return font;
}

QLabel* paragraph(const QString& text, const TextOptions& options, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    style(label, options);
    return label;
}

// Unlike paragraph(), no word wrap or plain-text format is set; the text stays on one line and is
// cut at its end.
TruncatingLabel* line(const QString& text, const TextOptions& options, QWidget* parent) {
    auto* label = new TruncatingLabel(text, parent);
    label->setMode(TruncationMode::tail);
    label->setFont(fontFor(options, label->font()));
    colour(label, options);
    return label;
}

QLabel* symbol(std::string_view name, int size, const QWidget* reference, std::optional<QColor> color) {
    auto* image = new QLabel;
    // Without a reference widget the application's ratio is used; at ratio 2 a 16-point symbol
    // gets a 32 by 32 pixmap, painted in 16-point coordinates.
    const qreal ratio = reference ? reference->devicePixelRatioF() : qApp->devicePixelRatio();
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    Symbols::paint(painter, QRect(0, 0, size, size), name,
                   color.value_or(image->palette().color(QPalette::WindowText)));
    painter.end();
    image->setPixmap(pixmap);
    image->setFixedSize(size, size);
    return image;
}

QWidget* symbolLabel(std::string_view name, const QString& text, const TextOptions& options) {
    auto* label = new QWidget;
    auto* row = new QHBoxLayout(label);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    TruncatingLabel* words = line(text, options, label);
    std::optional<QColor> color = options.color;
    // Resolved here with the same precedence as colour(), because symbol() takes one colour rather
    // than options.
    if (!color && options.secondary) color = Style::secondaryText(label->palette());
    // Two pixels shorter than a text line: a 17-pixel line gives a 15-pixel symbol.
    const int size = QFontMetrics(words->font()).height() - 2;
    row->addWidget(symbol(name, size, label, color));
    row->addWidget(words);
    // The row reads as its text alone to assistive technologies.
    label->setAccessibleName(text);
    return label;
}

QLabel* heading(const QString& text, const TextOptions& options, QWidget* parent) {
    // A function-local static, so the factory is installed once, on the first heading made.
    static const bool installed = [] {
        QAccessible::installFactory(accessibleHeading);
        return true;
    }();
    (void)installed;
    auto* label = new HelpHeadingLabel(text, parent);
    style(label, options);
    return label;
}

}  // namespace HelpStyle
