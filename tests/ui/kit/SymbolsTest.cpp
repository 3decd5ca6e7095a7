#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QString>

#include "ui/kit/Symbols.h"

namespace {

// A misspelt icon name would leave its symbol blank wherever it is shown.
TEST(Symbols, EverySymbolIsDrawnByTheTheme) {
    for (const auto symbol : Symbols::names()) {
        const auto name = Symbols::themeIconName(symbol);
        EXPECT_FALSE(Symbols::icon(symbol).isNull()) << symbol;
        EXPECT_TRUE(QIcon::hasThemeIcon(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))))
            << symbol << " as " << name;
    }
    EXPECT_TRUE(Symbols::icon("no.such.symbol").isNull());
}

TEST(Symbols, AOneColourIconKeepsTheShapeInTheColourAsked) {
    // The theme draws this one red.
    const QImage image = Symbols::icon("largecircle.fill.circle", Qt::blue).pixmap(16, 16).toImage();
    const QColor centre = image.pixelColor(8, 8);
    EXPECT_EQ(centre.rgb(), QColor(Qt::blue).rgb());
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
    EXPECT_TRUE(Symbols::icon("no.such.symbol", Qt::blue).isNull());
}

}  // namespace
