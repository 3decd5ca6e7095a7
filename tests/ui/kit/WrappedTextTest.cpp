#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QVBoxLayout>
#include <cmath>

#include "support/qt/QtPrinters.h"
#include "ui/kit/WrappedText.h"

namespace {

// The widest line the text was laid out in.
double widestLine(const WrappedText& text) {
    double widest = 0;
    for (QTextBlock block = text.document()->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        for (int line = 0; line < layout->lineCount(); ++line)
            widest = std::max(widest, layout->lineAt(line).naturalTextWidth());
    }
    return widest;
}

// In a column 310 wide, as in a sheet: the text takes the room its lines
// need, breaks a token longer than a line, and scrolls past six lines.
TEST(WrappedText, WrapsEveryTokenAndGrowsUntilItScrolls) {
    const QString token(300, QLatin1Char('n'));
    const struct {
        const char* what;
        QString text;
        int lines;  // how many it shows
        bool scrolls;
    } cases[] = {
        {"one line", QStringLiteral("fatal: Branch rename failed"), 1, false},
        {"three lines", QStringLiteral("error: one\nerror: two\nfatal: three"), 3, false},
        {"a 300-character token in git's error",
         QStringLiteral("error: unable to move logfile .git/logs/refs/.tmp-renamed-log to "
                        ".git/logs/refs/heads/") +
             token + QStringLiteral(": File name too long\nfatal: Branch rename failed"),
         6, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget column;
        column.setFixedWidth(310);
        auto* layout = new QVBoxLayout(&column);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSizeConstraint(QLayout::SetFixedSize);
        auto* text = new WrappedText;
        layout->addWidget(text);
        text->setText(c.text);
        column.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&column));

        const int line = text->maximumTextHeight() / 6;
        EXPECT_NEAR(text->height(), c.lines * line, 1);
        EXPECT_LE(widestLine(*text), text->viewport()->width());
        const QScrollBar* bar = text->verticalScrollBar();
        EXPECT_EQ(bar->isVisible(), c.scrolls);
        // Scrolled to the end, the last line is in view.
        EXPECT_EQ(bar->maximum() + text->viewport()->height(),
                  static_cast<int>(std::ceil(text->document()->size().height())));
        EXPECT_EQ(text->text(), c.text);
    }
}

TEST(WrappedText, TakesTheKeyboardOnlyWhenItsTextCanBeSelected) {
    const WrappedText selectable;
    EXPECT_EQ(selectable.focusPolicy(), Qt::StrongFocus);
    EXPECT_TRUE(selectable.textInteractionFlags() & Qt::TextSelectableByKeyboard);
    const WrappedText fixed({.selectable = false});
    EXPECT_EQ(fixed.focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(fixed.textInteractionFlags(), Qt::NoTextInteraction);
}

}  // namespace

namespace {

// A layout may pass through a narrower width, where the text scrolls, on its
// way to one where its lines just fit: the bar goes again, rather than
// narrowing the text by its own width so that it no longer fits and stays.
TEST(WrappedText, ShowsNoScrollBarOnceItsLinesFit) {
    QWidget window;
    auto* text = new WrappedText({.maxLines = 2}, &window);
    text->setText(QStringLiteral("feature/settlement-4821-rework-the-batch-scheduler-for-every-"
                                 "region-and-time-zone-of-the-quarterly-close"));
    const int twoLines = text->maximumTextHeight();
    // The narrowest width at which the text takes two lines.
    int fits = 2000;
    while (fits > 1 && text->textHeight(fits - 1) <= twoLines) --fits;
    window.resize(fits + 20, 200);
    text->setGeometry(0, 0, fits / 2, twoLines);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(text->verticalScrollBar()->isVisible());

    text->resize(fits, twoLines);
    QCoreApplication::processEvents();
    EXPECT_FALSE(text->verticalScrollBar()->isVisible());
    EXPECT_LE(text->document()->size().height(), text->viewport()->height());
}

}  // namespace
