#include <gtest/gtest.h>

#include <QImage>
#include <QPalette>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "support/qt/Pointer.h"
#include "support/qt/Screenshot.h"
#include "ui/kit/EmptyState.h"
#include "ui/kit/SheetControls.h"

namespace {

// WCAG 2 relative luminance of an opaque colour.
double luminance(const QColor& color) {
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) +
           0.0722 * linear(color.blueF());
}

double contrast(const QColor& a, const QColor& b) {
    const double first = luminance(a) + 0.05, second = luminance(b) + 0.05;
    return std::max(first, second) / std::min(first, second);
}

// What the hovered button's brightening makes of a colour: 0.1 more in
// every channel.
QColor brightened(const QColor& color) {
    const auto up = [](int channel) { return std::min(255, channel + 26); };
    return QColor(up(color.red()), up(color.green()), up(color.blue()));
}

// A palette of the platform's with its accent and the text drawn on it.
QPalette withAccent(QColor accent, QColor onAccent, QColor window = {}) {
    QPalette palette;
    if (window.isValid()) {
        palette.setColor(QPalette::Window, window);
        palette.setColor(QPalette::Button, window);
        palette.setColor(QPalette::ButtonText, Qt::white);
        palette.setColor(QPalette::Disabled, QPalette::ButtonText, window.lighter(150));
    }
    palette.setColor(QPalette::Highlight, accent);
    palette.setColor(QPalette::HighlightedText, onAccent);
    return palette;
}

// The fill as painted, beside the title and away from the corners.
QColor paintedFill(QWidget& button) {
    return button.grab().toImage().pixelColor(2, button.height() / 2);
}

// A prominent button's title reads at 4.5:1 or better against its fill at
// rest, hovered and pressed, whatever the accent; disabled it turns to the
// plain grey and its title stays as readable.
TEST(ProminentButton, TitleReadsInEveryState) {
    struct Case {
        const char* name;
        QPalette palette;
    };
    const Case cases[] = {
        {"platform", QPalette()},
        {"light accent", withAccent(QColor(120, 190, 255), Qt::white)},
        {"dark window", withAccent(QColor(42, 130, 218), Qt::white, QColor(45, 45, 45))},
        {"dark title on yellow", withAccent(QColor(255, 204, 0), Qt::black)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.setPalette(c.palette);
        window.resize(240, 80);
        auto* button = new QPushButton(QStringLiteral("Merge feature into main"), &window);
        button->setGeometry(20, 20, 200, 32);
        SheetControls::makeProminent(button);
        parkPointer();
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

        const QColor title = button->palette().color(QPalette::Active, QPalette::ButtonText);
        const QColor rest = paintedFill(*button);
        EXPECT_EQ(rest.rgb(), button->palette().color(QPalette::Active, QPalette::Button).rgb());
        EXPECT_GE(contrast(title, rest), 4.5);

        movePointer(button);
        ASSERT_TRUE(button->underMouse());
        EXPECT_GE(contrast(brightened(title), paintedFill(*button)), 4.5) << "hovered";
        EXPECT_NE(paintedFill(*button), rest) << "hovering shows";

        button->setDown(true);
        EXPECT_GE(contrast(brightened(title), paintedFill(*button)), 4.5) << "pressed";
        EXPECT_NE(paintedFill(*button), brightened(rest)) << "pressing shows";
        button->setDown(false);

        parkPointer();
        movePointerInWindow(&window, {5, 5});
        button->setEnabled(false);
        const QColor disabledTitle = button->palette().color(QPalette::Disabled, QPalette::ButtonText);
        const QColor disabledFill = paintedFill(*button);
        EXPECT_GE(contrast(disabledTitle, disabledFill), 4.5) << "disabled";
        // Plain grey, not the accent: it reads as disabled.
        EXPECT_EQ(disabledFill.rgb(), button->palette().color(QPalette::Disabled, QPalette::Button).rgb());
        EXPECT_LT(disabledFill.hsvSaturationF(), 0.1);
    }
}

// The empty window's "Open Repository…" is such a button.
TEST(ProminentButton, AnEmptyStatesActionIsProminent) {
    EmptyState state("folder", QStringLiteral("Open a Git repository"));
    QPushButton* action = state.addAction(QStringLiteral("Open Repository…"), [] {});
    state.resize(500, 400);
    parkPointer();
    state.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&state));
    const QColor fill = paintedFill(*action);
    EXPECT_EQ(fill.rgb(), action->palette().color(QPalette::Active, QPalette::Button).rgb());
    EXPECT_GT(fill.hsvSaturationF(), 0.3);  // the accent, not grey
    EXPECT_GE(contrast(action->palette().color(QPalette::Active, QPalette::ButtonText), fill), 4.5);
    saveScreenshot(&state, QStringLiteral("prominent-empty-state"));
}

}  // namespace
