/*
 * Puts ElidingButton in a row after a stretch and a Close button, at two widths. At 600 the long
 * title loses its middle, keeps its "Merge feature/" start and " into main" end, and declares the
 * whole title as its tooltip. At 4000 it shows whole and declares no tooltip. In both widths
 * text() keeps the full title, and Close keeps at least its size hint.
 */
#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QPushButton>
#include <QTest>

#include "support/qt/QtPrinters.h"
#include "ui/kit/ElidingButton.h"
#include "ui/kit/Tooltip.h"

namespace {

// A row like a sheet's buttons: Close keeps its room and the button with the
// name gives up its middle, whole in its tooltip.
TEST(ElidingButton, ALongTitleGivesUpItsMiddleAndKeepsTheRestOfTheRowInView) {
    // 292 repeated letters make the title far wider than 600 while still fitting in 4000, which
    // the two cases rely on.
    const QString name = QStringLiteral("feature/") + QString(292, QLatin1Char('n'));
    const QString title = QStringLiteral("Merge ") + name + QStringLiteral(" into main");
    struct Case {
        int width;
        bool elided;
    };
    for (const auto& c : {Case{600, true}, Case{4000, false}}) {
        QWidget row;
        row.setFixedWidth(c.width);
        auto* layout = new QHBoxLayout(&row);
        auto* close = new QPushButton(QStringLiteral("Close"));
        auto* merge = new ElidingButton(title);
        layout->addStretch(1);
        layout->addWidget(close);
        layout->addWidget(merge);
        row.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));

        EXPECT_EQ(merge->text(), title);
        EXPECT_GE(close->width(), close->sizeHint().width());
        // The button's right edge stays inside the row's contents, so elision keeps it in view
        // instead of pushing it off the edge.
        EXPECT_LE(merge->geometry().right(), row.contentsRect().right());
        const QString shown = merge->shownTitle();
        if (c.elided) {
            EXPECT_TRUE(shown.startsWith(QStringLiteral("Merge feature/"))) << shown.toStdString();
            EXPECT_TRUE(shown.endsWith(QStringLiteral(" into main"))) << shown.toStdString();
            EXPECT_TRUE(shown.contains(QChar(0x2026)));
            ASSERT_TRUE(declaredTooltip(merge));
            EXPECT_EQ(declaredTooltip(merge)->text, title);
        } else {
            EXPECT_EQ(shown, title);
            EXPECT_FALSE(declaredTooltip(merge));
        }
    }
}

}  // namespace
