#include <gtest/gtest.h>

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QtTest/qtestspontaneevent.h>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>

#include "support/qt/QtPrinters.h"
#include "ui/kit/WrappedText.h"

namespace {

// The lines the text was laid out in: how many, and the widest.
std::pair<int, double> laidOutLines(const WrappedText& text) {
    int count = 0;
    double widest = 0;
    for (QTextBlock block = text.document()->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        count += layout->lineCount();
        for (int line = 0; line < layout->lineCount(); ++line)
            widest = std::max(widest, layout->lineAt(line).naturalTextWidth());
    }
    return {count, widest};
}

const QString longToken(300, QLatin1Char('n'));
const QString renameFailure =
    QStringLiteral("error: unable to move logfile .git/logs/refs/.tmp-renamed-log to "
                   ".git/logs/refs/heads/") +
    longToken + QStringLiteral(": File name too long\nfatal: Branch rename failed");

// In a column 310 wide, as in a sheet or the inspector: the text takes the
// room its lines need and breaks a token longer than a line; in a sheet it
// scrolls past six lines, in a column that scrolls itself it shows them all.
TEST(WrappedText, WrapsEveryTokenAndGrowsToItsLimit) {
    const struct {
        const char* what;
        QString text;
        std::optional<int> maxLines;
        int lines;  // how many it shows; 0 for all of them
        bool scrolls;
    } cases[] = {
        {"one line", QStringLiteral("fatal: Branch rename failed"), 6, 1, false},
        {"three lines", QStringLiteral("error: one\nerror: two\nfatal: three"), 6, 3, false},
        {"a 300-character token in git's error", renameFailure, 6, 6, true},
        {"three lines, no limit", QStringLiteral("error: one\nerror: two\nfatal: three"), std::nullopt,
         3, false},
        {"the 300-character token, no limit", renameFailure, std::nullopt, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget column;
        column.setFixedWidth(310);
        auto* layout = new QVBoxLayout(&column);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSizeConstraint(QLayout::SetFixedSize);
        auto* text = new WrappedText({.maxLines = c.maxLines});
        layout->addWidget(text);
        text->setText(c.text);
        column.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&column));

        const auto [count, widest] = laidOutLines(*text);
        const int line = *WrappedText().maximumTextHeight() / 6;
        EXPECT_NEAR(text->height(), (c.lines > 0 ? c.lines : count) * line, 1);
        if (c.lines == 0) {
            EXPECT_GT(count, 6);
        }
        EXPECT_LE(widest, text->viewport()->width());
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

// The wheel over a text that shows all of itself scrolls the column that
// holds it; over one that scrolls, the text. With Ctrl it never zooms the
// text, as a read-only text edit otherwise would.
TEST(WrappedText, LeavesTheWheelToItsColumnUnlessItScrolls) {
    for (const std::optional<int> maxLines : {std::optional<int>(), std::optional<int>(6)}) {
        SCOPED_TRACE(maxLines ? "six lines" : "no limit");
        QScrollArea column;
        column.setWidgetResizable(true);
        column.resize(310, 120);
        auto* content = new QWidget;
        auto* layout = new QVBoxLayout(content);
        auto* text = new WrappedText({.maxLines = maxLines});
        text->setText(renameFailure + QStringLiteral("\n") + renameFailure);
        layout->addWidget(text);
        layout->addSpacing(400);
        column.setWidget(content);
        column.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&column));

        const auto turn = [&](Qt::KeyboardModifiers modifiers) {
            const QPoint inside = text->viewport()->rect().center();
            QWheelEvent down(inside, text->viewport()->mapToGlobal(inside), QPoint(), QPoint(0, -120),
                             Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
            // As from the mouse (sendEvent() would not pass it on to the parent).
            QSpontaneKeyEvent::setSpontaneous(&down);
            qApp->notify(text->viewport(), &down);
        };
        turn(Qt::NoModifier);
        EXPECT_EQ(text->verticalScrollBar()->value() > 0, maxLines.has_value());
        EXPECT_EQ(column.verticalScrollBar()->value() > 0, !maxLines.has_value());
        const qreal before = text->document()->defaultFont().pointSizeF();
        turn(Qt::ControlModifier);
        EXPECT_EQ(text->document()->defaultFont().pointSizeF(), before);
    }
}

// A limit in pixels is a limit in whole lines: the most lines that height
// holds, at least one, and no sliver of the next above the scroll bar.
TEST(WrappedText, AHeightLimitShowsWholeLinesOnly) {
    // Plain lines of the font, as many as asked for.
    const auto linesHeight = [](int count, const QFont& font) {
        WrappedText lines({.maxLines = std::nullopt});
        lines.setFont(font);
        lines.setText(QStringList(count, QStringLiteral("line")).join(QLatin1Char('\n')));
        return lines.textHeight(300);
    };
    const QFont caption = [] {
        QFont font;
        font.setPointSizeF(font.pointSizeF() * 0.85);
        return font;
    }();
    for (const QFont& font : {QFont(), caption}) {
        const int line = linesHeight(1, font);
        const int step = linesHeight(2, font) - line;
        for (const int maxHeight : {50, line + 2 * step + step / 2, line - 1}) {
            SCOPED_TRACE(maxHeight);
            int lines = 1;
            while (linesHeight(lines + 1, font) <= maxHeight) ++lines;
            WrappedText text({.maxLines = std::nullopt, .maxHeight = maxHeight});
            text.setFont(font);
            text.setText(QStringList(30, QStringLiteral("line")).join(QLatin1Char('\n')));
            EXPECT_EQ(text.maximumTextHeight(), linesHeight(lines, font));
        }
    }
}

// Shown as a label is: in the label's colour, or the colour set, which a
// later change of the palette keeps.
TEST(WrappedText, ShowsItsTextInTheLabelColourOrTheOneSet) {
    WrappedText text;
    QPalette grey = text.palette();
    grey.setColor(QPalette::WindowText, Qt::darkGray);
    text.setPalette(grey);
    EXPECT_EQ(text.palette().color(QPalette::Active, QPalette::Text), QColor(Qt::darkGray));

    text.setColor(Qt::red);
    QPalette blue = text.palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    text.setPalette(blue);
    EXPECT_EQ(text.palette().color(QPalette::Active, QPalette::Text), QColor(Qt::red));
    EXPECT_EQ(text.palette().color(QPalette::Disabled, QPalette::Text),
              text.palette().color(QPalette::Disabled, QPalette::WindowText));
}

// A layout may pass through a narrower width, where the text scrolls, on its
// way to one where its lines just fit: the bar goes again, rather than
// narrowing the text by its own width so that it no longer fits and stays.
TEST(WrappedText, ShowsNoScrollBarOnceItsLinesFit) {
    QWidget window;
    auto* text = new WrappedText({.maxLines = 2}, &window);
    text->setText(QStringLiteral("feature/settlement-4821-rework-the-batch-scheduler-for-every-"
                                 "region-and-time-zone-of-the-quarterly-close"));
    const int twoLines = *text->maximumTextHeight();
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
