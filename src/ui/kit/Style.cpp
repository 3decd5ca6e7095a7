/*
 * Derives fonts and colours from a base font and palette. The font helpers scale the point size
 * when the font has one and the pixel size otherwise, and the colour helpers choose a fixed light
 * or dark shade by how dark the window colour is. contrast compares two colours by their sRGB
 * relative luminance.
 */
#include "ui/kit/Style.h"

#include <QWidget>
#include <algorithm>
#include <cmath>

namespace Style {

namespace {

bool isDark(const QPalette& palette) {
    // A window colour below the middle of the 0–255 lightness scale counts as dark.
    return palette.color(QPalette::Window).lightness() < 128;
}

double luminance(const QColor& color) {
    const auto linear = [](double channel) {
        // Undoes the sRGB transfer curve so that the channels can be weighted linearly.
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) +
           0.0722 * linear(color.blueF());
}

}  // namespace

QFont calloutFont(const QFont& base) {
    QFont font = base;
    // A font set in pixels reports a point size of -1, so it takes the pixel branch: 13 px becomes
    // 13 * 93 / 100 = 12, never less than 9.
    if (base.pointSizeF() > 0)
        font.setPointSizeF(base.pointSizeF() * 0.93);
    else
        font.setPixelSize(std::max(9, base.pixelSize() * 93 / 100));
    return font;
}

QFont captionFont(const QFont& base) {
    QFont font = base;
    if (base.pointSizeF() > 0)
        font.setPointSizeF(std::max(7.0, base.pointSizeF() * 0.85));
    else
        font.setPixelSize(std::max(9, base.pixelSize() * 85 / 100));
    return font;
}

QFont headlineFont(const QFont& base) {
    QFont font = base;
    font.setWeight(QFont::DemiBold);
    return font;
}

QFont titleFont(const QFont& base) {
    QFont font = headlineFont(base);
    if (base.pointSizeF() > 0)
        font.setPointSizeF(base.pointSizeF() * 1.3);
    else
        font.setPixelSize(base.pixelSize() * 13 / 10);
    return font;
}

QColor secondaryText(const QPalette& palette) {
    return palette.color(QPalette::PlaceholderText);
}

void useSecondaryText(QWidget* widget) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, secondaryText(palette));
    widget->setPalette(palette);
}

QColor accent(const QPalette& palette) {
    return palette.color(QPalette::Active, QPalette::Highlight);
}

QColor green(const QPalette& palette) {
    return isDark(palette) ? QColor(48, 209, 88) : QColor(52, 199, 89);
}

QColor red(const QPalette& palette) {
    return isDark(palette) ? QColor(255, 69, 58) : QColor(255, 59, 48);
}

QColor blue(const QPalette& palette) {
    return isDark(palette) ? QColor(10, 132, 255) : QColor(0, 122, 255);
}

QColor orange(const QPalette& palette) {
    return isDark(palette) ? QColor(255, 159, 10) : QColor(255, 149, 0);
}

QColor withOpacity(QColor color, double opacity) {
    color.setAlphaF(static_cast<float>(opacity));
    return color;
}

double contrast(const QColor& a, const QColor& b) {
    // The 0.05 keeps the ratio finite for black: white on black gives 1.05 / 0.05 = 21.
    const double first = luminance(a) + 0.05;
    const double second = luminance(b) + 0.05;
    // Larger over smaller, so the order of the two colours doesn't matter and the result is at
    // least 1.
    return std::max(first, second) / std::min(first, second);
}

}  // namespace Style
