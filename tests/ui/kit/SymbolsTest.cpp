#include <gtest/gtest.h>

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QString>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/qt/Screenshot.h"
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

// The symbol drawn in black into a transparent frame.
QImage drawn(std::string_view symbol, int side) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    Symbols::paint(painter, image.rect(), symbol, Qt::black);
    painter.end();
    return image;
}

// The bounds of the pixels at least `alpha` opaque.
QRect inked(const QImage& image, int alpha = 128) {
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).alpha() >= alpha) bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// The inked stretches [first, last] along row `y` (or column `y` when `down`).
std::vector<std::pair<int, int>> inkedRuns(const QImage& image, int y, bool down = false) {
    std::vector<std::pair<int, int>> runs;
    const int length = down ? image.height() : image.width();
    for (int x = 0; x < length; ++x) {
        const QColor pixel = down ? image.pixelColor(y, x) : image.pixelColor(x, y);
        if (pixel.alpha() < 128) continue;
        if (!runs.empty() && runs.back().second == x - 1)
            runs.back().second = x;
        else
            runs.emplace_back(x, x);
    }
    return runs;
}

// A chosen radio button is the unchosen ring with a dot centred inside it.
void expectRingWithCentredDot(const QImage& chosen, int side) {
    EXPECT_EQ(inked(chosen), inked(drawn("circle", side)));  // the ring's size and place
    const QPoint centre = inked(chosen).center();
    for (const bool down : {false, true}) {
        const auto runs = inkedRuns(chosen, down ? centre.x() : centre.y(), down);
        // Ring, gap, dot, gap, ring.
        ASSERT_EQ(runs.size(), 3u) << (down ? "column" : "row");
        const auto ring = runs.front(), dot = runs[1], ringEnd = runs.back();
        EXPECT_EQ(dot.first - ring.first, ringEnd.second - dot.second) << (down ? "column" : "row");
        EXPECT_GE(dot.second - dot.first + 1, side / 3);
    }
}

// The symbols read at a glance at the sizes the windows draw them: a radio
// left unchosen is a ring, a chosen one the same ring with a dot in its
// middle, a checked box shows its check, arrows and the disclosure triangle
// are bold enough to read at badge size.
TEST(Symbols, SmallSymbolsReadAtTheSizesTheyAreDrawn) {
    struct Case {
        std::string_view symbol;
        int side;
        std::function<void(const QImage&)> check;
    };
    const Case cases[] = {
        {"circle", 14,
         [](const QImage& image) {
             EXPECT_GE(inked(image).width(), 12);
             EXPECT_LT(image.pixelColor(7, 7).alpha(), 32);  // hollow: not a disc
         }},
        {"circle.inset.filled", 14, [](const QImage& image) { expectRingWithCentredDot(image, 14); }},
        {"circle.inset.filled", 16, [](const QImage& image) { expectRingWithCentredDot(image, 16); }},
        {"largecircle.fill.circle", 14, [](const QImage& image) { expectRingWithCentredDot(image, 14); }},
        {"checkmark.square.fill", 14,
         [](const QImage& image) {
             // The box in the theme's colour with a lighter check on it.
             const QRect box = inked(image, 255);
             EXPECT_GE(box.width(), 11);
             int light = 0;
             for (int x = box.left(); x <= box.right(); ++x)
                 for (int y = box.top(); y <= box.bottom(); ++y)
                     if (image.pixelColor(x, y).lightness() > 200) ++light;
             EXPECT_GT(light, 6);
         }},
        {"arrowtriangle.down.fill", 8,
         [](const QImage& image) {
             const QRect mark = inked(image);
             EXPECT_GE(mark.width(), 6);  // a solid triangle across the frame
             EXPECT_GE(image.pixelColor(mark.center().x(), mark.top()).alpha(), 200);
         }},
        {"arrow.up", 12,
         [](const QImage& image) {
             const QRect mark = inked(image, 200);  // solid strokes, not a faint caret
             EXPECT_GE(mark.height(), 10);
             EXPECT_GT(mark.height(), mark.width());
         }},
        {"arrow.right", 14,
         [](const QImage& image) {
             const QRect mark = inked(image, 200);
             EXPECT_GE(mark.width(), 10);
             EXPECT_GT(mark.width(), mark.height());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.symbol) + " " + std::to_string(c.side));
        c.check(drawn(c.symbol, c.side));
    }
}

TEST(Symbols, AOneColourIconFadesWhenDisabled) {
    for (const std::string_view symbol : {"arrowtriangle.down.fill", "circle", "circle.inset.filled"}) {
        const QIcon icon = Symbols::icon(symbol, Qt::black);
        const QImage enabled = icon.pixmap(16, 16, QIcon::Normal).toImage();
        const QImage disabled = icon.pixmap(16, 16, QIcon::Disabled).toImage();
        const QRect mark = inked(enabled, 200);
        ASSERT_FALSE(mark.isEmpty()) << symbol;
        EXPECT_EQ(inked(disabled, 1), inked(enabled, 1)) << symbol;  // the same shape
        EXPECT_LT(disabled.pixelColor(mark.center()).alpha(), 128) << symbol;
    }
}

// A sheet of the symbols the windows draw small, enabled and disabled, in
// the colours they are drawn in, for a person to look at.
TEST(Symbols, SheetOfTheSmallSymbols) {
    const char* folder = std::getenv("TARNWICK_SCREENSHOTS");
    if (!folder || !*folder) GTEST_SKIP() << "pictures are saved only when asked";
    struct Row {
        std::string_view symbol;
        int side;
    };
    const Row rows[] = {{"circle", 14},  {"circle.inset.filled", 14}, {"largecircle.fill.circle", 14},
                        {"checkmark.square.fill", 14}, {"arrowtriangle.down.fill", 8}, {"arrow.up", 12},
                        {"arrow.right", 14}, {"chevron.down", 10}, {"arrow.up.to.line", 16}};
    QWidget sheet;
    sheet.setAutoFillBackground(true);
    const QPalette palette = sheet.palette();
    const QColor accent = palette.color(QPalette::Highlight);
    const QColor text = palette.color(QPalette::ButtonText);
    const int rowHeight = 52;
    QImage image(520, rowHeight * static_cast<int>(std::size(rows)) + 30, QImage::Format_ARGB32);
    image.fill(palette.color(QPalette::Window));
    QPainter painter(&image);
    painter.drawText(QRect(180, 4, 340, 20), QStringLiteral("text · accent · text disabled · accent disabled · ×3"));
    int y = 30;
    for (const auto& row : rows) {
        painter.setPen(text);
        painter.drawText(QRect(8, y, 170, rowHeight), Qt::AlignVCenter, QString::fromUtf8(row.symbol.data(), row.symbol.size()));
        int x = 180;
        for (const QColor& colour : {text, accent}) {
            for (const auto mode : {QIcon::Normal, QIcon::Disabled}) {
                const QPixmap pixmap = Symbols::icon(row.symbol, colour).pixmap(row.side, row.side, mode);
                painter.drawPixmap(x, y + (rowHeight - row.side) / 2, pixmap);
                x += 40;
            }
        }
        QImage big(row.side, row.side, QImage::Format_ARGB32_Premultiplied);
        big.fill(Qt::transparent);
        QPainter small(&big);
        Symbols::paint(small, big.rect(), row.symbol, accent);
        small.end();
        painter.drawImage(QRect(x + 10, y + (rowHeight - 3 * row.side) / 2, row.side * 3, row.side * 3), big);
        y += rowHeight;
    }
    painter.end();
    QDir().mkpath(QString::fromLocal8Bit(folder));
    image.save(QDir(QString::fromLocal8Bit(folder)).filePath(QStringLiteral("symbols.png")));
}

}  // namespace
