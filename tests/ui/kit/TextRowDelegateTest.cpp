/*
 * Drives TextRowDelegate in middle truncation mode over a one-row model shown in a 260-wide list.
 * Each case stores a text, a caption and, optionally, a kept end under the roles given to the
 * delegate. The test then asks the delegate for its layout of the row, the caption it would draw
 * in the caption part's width, and the row's tooltips. It checks how the drawn caption ends, that
 * the caption is shortened exactly when a tooltip is expected, and the tooltip's text.
 */
#include <gtest/gtest.h>

#include <QListView>
#include <QStandardItemModel>
#include <QTest>

#include "support/qt/QtPrinters.h"
#include "ui/kit/Style.h"
#include "ui/kit/TextRowDelegate.h"

namespace {

// The items hold their caption and kept end under these roles, and the delegate is told the same
// roles in its options at construction.
constexpr int captionRole = Qt::UserRole + 1;
constexpr int keptEndRole = Qt::UserRole + 2;

const QString ellipsis = QStringLiteral("…");
// The kept end of three cases: the caption ends with it, so a shortened caption is still expected
// to end with it.
const QString dateEnd = QStringLiteral(" · 01-Jan-26 12:00");
const QString longBranch = QStringLiteral("feature/an-extremely-long-branch-name-that-keeps-going-past-the-column");

// A row of a list 260 wide: what it draws under its text and what its tooltip says.
TEST(TextRowDelegate, ACutLineShowsWholeInTheTooltipAndTheCaptionKeepsItsEnd) {
    struct Case {
        const char* what;
        QString text;
        QString caption;
        QString keptEnd;
        QString shownEnds;  // how the drawn caption ends
        QString tooltip;
    };
    const QString longMessage = QStringLiteral("Holidays of every region before the scheduler learns of them");
    const QString dateOnly = QStringLiteral("a caption with no end to keep, far too long for the row");
    const Case cases[] = {
        {"everything fits", QStringLiteral("Holidays"), QStringLiteral("main") + dateEnd, dateEnd, dateEnd, {}},
        {"a long branch gives way to its date", QStringLiteral("Holidays"), longBranch + dateEnd, dateEnd, dateEnd,
         longBranch + dateEnd},
        {"a caption without a kept end is cut at its end", QStringLiteral("Holidays"), dateOnly, {}, ellipsis,
         dateOnly},
        {"a cut text and a cut caption, each whole", longMessage, longBranch + dateEnd, dateEnd, dateEnd,
         longMessage + '\n' + longBranch + dateEnd},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QStandardItemModel model;
        auto* item = new QStandardItem(c.text);
        item->setData(c.caption, captionRole);
        // An empty keptEnd leaves the role unset rather than set to an empty string, which is what
        // makes the third case one without a kept end.
        if (!c.keptEnd.isEmpty()) item->setData(c.keptEnd, keptEndRole);
        model.appendRow(item);
        QListView view;
        view.setModel(&model);
        auto* delegate = new TextRowDelegate(
            {.mode = TruncationMode::middle, .captionRole = captionRole, .captionKeptEndRole = keptEndRole}, &view);
        view.setItemDelegate(delegate);
        view.resize(260, 120);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

        const QModelIndex index = model.index(0, 0);
        const QRect rect = view.visualRect(index);
        const auto parts = delegate->layout(rect, view.font(), index);
        // The caption is measured in the caption font and bounded by the width the layout gave the
        // caption part.
        const QString shown = delegate->shownCaption(Style::captionFont(view.font()), index, parts.caption.width());
        EXPECT_TRUE(shown.endsWith(c.shownEnds)) << shown.toStdString();
        // Ties fitting to the tooltip: only the first case expects the whole caption drawn and an
        // empty tooltip; every other case cuts something and expects one.
        EXPECT_EQ(shown == c.caption, c.tooltip.isEmpty()) << shown.toStdString();
        const auto tooltips = delegate->itemTooltips(view, index, rect);
        ASSERT_EQ(tooltips.size(), 1u);
        // In the last case both the text and the caption were cut, so the tooltip holds each
        // whole, joined by a newline.
        EXPECT_EQ(tooltips[0].content.text, c.tooltip);
    }
}

}  // namespace
