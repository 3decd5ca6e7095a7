#include <gtest/gtest.h>

#include <QIcon>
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

}  // namespace
