#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <cmath>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "app/Background.h"
#include "support/qt/QtPrinters.h"
#include "support/qt/Screenshot.h"
#include "ui/comparison/DiffLayout.h"
#include "ui/comparison/DiffLines.h"
#include "ui/comparison/DiffView.h"
#include "ui/kit/Style.h"
#include "ui/kit/Tooltip.h"

namespace {

bool settle() {
    return QTest::qWaitFor([] { return Background::jobsInFlight() == 0; }, 20000);
}

std::vector<QString> linesOf(const DiffLines& lines) {
    std::vector<QString> texts;
    for (std::size_t i = 0; i < lines.size(); ++i) texts.push_back(lines.line(i).toString());
    return texts;
}

double advance() {
    return QFontMetricsF(DiffView::codeFont()).horizontalAdvance(QLatin1Char('x'));
}

// A modified file with two hunks: headers at lines 4 and 12.
std::string twoHunks(const std::string& end = "\n") {
    const std::vector<std::string> lines = {
        "diff --git a/notes.txt b/notes.txt",
        "index 1111111..2222222 100644",
        "--- a/notes.txt",
        "+++ b/notes.txt",
        "@@ -1,6 +1,6 @@",
        " line 1",
        " line 2",
        "-line 3",
        "+line 3 edited",
        " line 4",
        " line 5",
        " line 6",
        "@@ -17,7 +17,7 @@",
        " line 17",
        "-line 20",
        "+line 20 edited",
        " line 21",
    };
    std::string text;
    for (const auto& line : lines) text += line + end;
    return text;
}

class DiffViewTest : public testing::Test {
protected:
    void TearDown() override {
        release();
        view.reset();
        EXPECT_TRUE(settle());
    }

    DiffView& make(std::string diff, DiffView::Options options = {}, QSize size = {700, 420}) {
        view = std::make_unique<DiffView>(std::move(diff), std::move(options));
        view->resize(size);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        return *view;
    }

    bool analysed() {
        return QTest::qWaitFor([&] { return view->analysed(); }, 20000);
    }

    // The point of a column of a line, inside the character that starts there.
    QPoint at(std::size_t line, qsizetype column) const {
        const QRect row = view->rowRect(line);
        return {static_cast<int>(std::round(view->textLeft(line) + (column + 0.3) * advance())),
                row.center().y()};
    }

    // Analyses that wait until released when their text is `held`.
    DiffAnalyse holding(std::string held) {
        return [held = std::move(held), gate = gate_.get_future().share()](
                   std::string_view diff, const DiffLines& lines, const QFont& font,
                   double stageRoom) {
            if (diff == held) gate.wait();
            return analyseDiff(diff, lines, font, stageRoom);
        };
    }
    void release() {
        if (!released_) gate_.set_value();
        released_ = true;
    }

    std::unique_ptr<DiffView> view;

private:
    std::promise<void> gate_;
    bool released_ = false;
};

// ----- lines

struct LinesCase {
    const char* name;
    std::string diff;
    std::vector<QString> lines;
};

void PrintTo(const LinesCase& param, std::ostream* out) { *out << param.name; }

class DiffLinesTest : public testing::TestWithParam<LinesCase> {};

// The view's lines are the git layer's: the same count as the bytes split at
// LF, a CR that an LF follows is no part of a line, any other CR is.
TEST_P(DiffLinesTest, SplitsAtLineFeedsOnly) {
    const auto& param = GetParam();
    const DiffLines lines(param.diff);
    EXPECT_EQ(linesOf(lines), param.lines);
    const auto bytes = DiffLines::byteLines(param.diff);
    ASSERT_EQ(bytes.size(), lines.size());
    for (std::size_t i = 0; i < bytes.size(); ++i)
        EXPECT_EQ(QString::fromUtf8(bytes[i].data(), static_cast<qsizetype>(bytes[i].size())),
                  param.lines[i])
            << i;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DiffLinesTest,
    testing::Values(
        LinesCase{"empty", "", {""}},
        LinesCase{"trailingLineFeed", "+a\n b\n", {"+a", " b", ""}},
        LinesCase{"noTrailingLineFeed", "+a\n b", {"+a", " b"}},
        LinesCase{"emptyLines", "\n\n", {"", "", ""}},
        LinesCase{"crlf", "+a\r\n b\r\n", {"+a", " b", ""}},
        LinesCase{"loneCarriageReturns", "+a\rb\r\r\n\r", {"+a\rb\r", "\r"}},
        LinesCase{"paragraphSeparatorInsideALine",
                  "+a\xE2\x80\xA9" "b\n c",
                  {QStringLiteral("+a\u2029b"), " c"}},
        LinesCase{"malformedBytesBeforeALineFeed",
                  "+\xE2\x82\n \xFF",
                  {QStringLiteral("+\uFFFD\uFFFD"), QStringLiteral(" \uFFFD")}}),
    [](const auto& info) { return std::string(info.param.name); });

// A separator inside a line is drawn as a space, one unit for one, so the
// rest of the line stays on its row and positions stay those of the line.
TEST(DiffLinesDrawing, SeparatorsInsideALineKeepItOnOneRow) {
    const QString line = QStringLiteral("+a\u2029b\u2028c\rd");
    const QString drawn = DiffLines::drawn(line);
    EXPECT_EQ(drawn, QStringLiteral("+a b c d"));

    DiffView view("diff --git a/x b/x\n" + line.toStdString() + "\n");
    EXPECT_EQ(view.lines().size(), 3u);
    EXPECT_EQ(view.lines().line(1), line);
}

// ----- colours and buttons

TEST_F(DiffViewTest, ColoursLinesByTheirLeadingCharactersAndButtonsOnlyPlainHunkHeaders) {
    struct Row {
        const char* line;
        QColor (*color)(const QPalette&);
        bool button;
    };
    const auto primary = [](const QPalette& palette) { return palette.color(QPalette::Text); };
    const Row rows[] = {
        {"diff --git a/x b/x", primary, false},
        {"index 1111111..2222222 100644", primary, false},
        {"--- a/x", Style::secondaryText, false},
        {"+++ b/x", Style::secondaryText, false},
        {"@@ -1,3 +1,3 @@ heading", Style::secondaryText, true},
        {" context", primary, false},
        {"-removed", Style::red, false},
        {"+added", Style::green, false},
        // A removed line whose text begins "--", an added one beginning "++".
        {"---x", Style::secondaryText, false},
        {"+++x", Style::secondaryText, false},
        {"++x", Style::green, false},
        {"\\ No newline at end of file", primary, false},
        {"", primary, false},
        {"@@@ -1,1 -1,1 +1,1 @@@", Style::secondaryText, false},
        {"@@no space", Style::secondaryText, false},
    };
    std::string diff;
    for (const Row& row : rows) diff += std::string(row.line) + "\n";
    std::vector<std::size_t> pressed;
    make(diff, {.stageHunk = [&](std::size_t line) { pressed.push_back(line); }}, {700, 700});

    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].line);
        EXPECT_EQ(view->color(view->lines().line(i)), rows[i].color(view->palette()));
        EXPECT_EQ(view->hasStageButton(i), rows[i].button);
        EXPECT_EQ(view->stageButton(i) != nullptr, rows[i].button);
    }
}

// ----- staging hunks

class DiffViewStageTest : public DiffViewTest,
                          public testing::WithParamInterface<const char*> {};

// Each button reports its own header's line, with CR LF endings as with LF;
// while busy the buttons stay but cannot be pressed.
TEST_P(DiffViewStageTest, ReportsTheHeaderLineAndIsDisabledWhileBusy) {
    std::vector<std::size_t> pressed;
    make(twoHunks(GetParam()), {.stageHunk = [&](std::size_t line) { pressed.push_back(line); }});
    QPushButton* first = view->stageButton(4);
    QPushButton* second = view->stageButton(12);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->text(), "Stage hunk");
    EXPECT_EQ(declaredTooltip(first)->text, "Stage only this block of changes");

    QTest::mouseClick(first, Qt::LeftButton);
    QTest::mouseClick(second, Qt::LeftButton);
    EXPECT_EQ(pressed, (std::vector<std::size_t>{4, 12}));

    view->setStagingBusy(true);
    ASSERT_EQ(view->stageButton(4), first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(first->isEnabled());
    QTest::mouseClick(first, Qt::LeftButton);
    EXPECT_EQ(pressed.size(), 2u);

    view->setStagingBusy(false);
    QTest::mouseClick(first, Qt::LeftButton);
    EXPECT_EQ(pressed.size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(LineEnds, DiffViewStageTest, testing::Values("\n", "\r\n"),
                         [](const auto& info) {
                             return std::string(info.param[0] == '\r' ? "crlf" : "lf");
                         });

// Buttons exist for the headers in view only and move with the rows: a long
// diff with thousands of hunks has a handful, and the one on a header far
// down reports that header.
TEST_F(DiffViewTest, MakesButtonsForTheHeadersInViewOnly) {
    std::string diff = "diff --git a/x b/x\n--- a/x\n+++ b/x\n";
    for (int hunk = 0; hunk < 5000; ++hunk)
        diff += "@@ -1 +1 @@\n-old " + std::to_string(hunk) + "\n+new\n context\n";
    std::vector<std::size_t> pressed;
    make(diff, {.stageHunk = [&](std::size_t line) { pressed.push_back(line); }});
    const auto [first, last] = view->visibleRows();
    EXPECT_LE(view->stageButtonCount(), (last - first) / 4 + 2);

    const std::size_t header = 3 + 4 * 4000;
    view->scrollToLine(header);
    QPushButton* button = view->stageButton(header);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->geometry().top() <= view->rowRect(header).center().y() &&
                  view->rowRect(header).center().y() <= button->geometry().bottom(),
              true);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(pressed, std::vector<std::size_t>{header});
    EXPECT_LE(view->stageButtonCount(), (last - first) / 4 + 2);
}

// ----- measuring and highlighting

TEST_F(DiffViewTest, HighlightsTheChangedWordsOfPairedLines) {
    make(twoHunks());
    ASSERT_TRUE(analysed());
    // "-line 3" / "+line 3 edited": the added words only; the unpaired
    // context and header lines have none.
    const std::map<std::size_t, std::vector<FileComparison::Range>> expected{
        {8, {{7, 7}}}, {15, {{8, 7}}}};
    EXPECT_EQ(view->highlights(), expected);
    saveScreenshot(view.get(), QStringLiteral("diff-view"));
}

TEST_F(DiffViewTest, DropsTheResultOfAnEarlierText) {
    const std::string earlier = twoHunks();
    const std::string later = "@@ -1 +1 @@\n-a b c\n+a B c\n";
    make(earlier, {.analyse = holding(earlier)});
    view->setDiff(later);
    ASSERT_TRUE(analysed());
    const auto highlights = view->highlights();
    const double width = view->textWidth();
    ASSERT_EQ(highlights.size(), 2u);

    release();
    ASSERT_TRUE(settle());
    EXPECT_EQ(view->highlights(), highlights);
    EXPECT_EQ(view->textWidth(), width);

    // Another text drops the highlights at once and keeps the width until
    // the new one is measured.
    view->setDiff(twoHunks());
    EXPECT_TRUE(view->highlights().empty());
    EXPECT_EQ(view->textWidth(), width);
    ASSERT_TRUE(analysed());
    EXPECT_GT(view->textWidth(), width);
}

struct RangeCase {
    const char* name;
    int width;
    bool staging;
};

void PrintTo(const RangeCase& param, std::ostream* out) { *out << param.name; }

class DiffViewRangeTest : public DiffViewTest, public testing::WithParamInterface<RangeCase> {};

// The content is the widest line (a header with its button's room) plus the
// padding on both sides: a narrower pane scrolls over it, a wider one keeps
// the text at its left edge.
TEST_P(DiffViewRangeTest, ScrollsSidewaysOverTheWidestLine) {
    const auto& param = GetParam();
    const std::string header = "@@ -1,2 +1,2 @@ " + std::string(60, 'h');
    const std::string line = "+" + std::string(80, 'x');
    DiffView::Options options;
    if (param.staging) options.stageHunk = [](std::size_t) {};
    make(header + "\n" + line + "\n", std::move(options), {param.width, 300});
    ASSERT_TRUE(analysed());

    const QFontMetricsF metrics(DiffView::codeFont());
    const double widest =
        std::max(metrics.horizontalAdvance(QString::fromStdString(line)),
                 metrics.horizontalAdvance(QString::fromStdString(header)) +
                     (param.staging ? DiffView::stageButtonWidth + DiffView::stageButtonSpacing
                                    : 0));
    EXPECT_EQ(view->textWidth(), std::ceil(widest));
    const int content = static_cast<int>(std::ceil(widest)) + 28;
    EXPECT_EQ(view->horizontalScrollBar()->maximum(),
              std::max(0, content - view->viewport()->width()));
    EXPECT_EQ(view->textLeft(1), 14);
    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
    EXPECT_EQ(view->textLeft(1), 14 - view->horizontalScrollBar()->maximum());
}

INSTANTIATE_TEST_SUITE_P(Panes, DiffViewRangeTest,
                         testing::Values(RangeCase{"narrowReadOnly", 300, false},
                                         RangeCase{"narrowStaging", 300, true},
                                         RangeCase{"wideReadOnly", 1400, false},
                                         RangeCase{"wideStaging", 1400, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ----- long lines

// A long line is measured and hit piece by piece: its end is where its
// width says, found after scrolling there, whatever its characters.
TEST_F(DiffViewTest, FindsPlacesAcrossALongLine) {
    const std::string tail = "\t\xE4\xB8\xAD\xF0\x9F\x98\x80\xCC\x81z";  // tab, CJK, emoji, mark
    std::string line = "+";
    while (line.size() < 200'000) line += "word " + tail;
    make("@@ -1 +1 @@\n" + line + "\n");
    ASSERT_TRUE(analysed());
    const QStringView shown = view->lines().line(1);
    EXPECT_GT(view->textWidth(), 200'000 / 4 * advance());

    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
    const QRect row = view->rowRect(1);
    const QPoint end(view->viewport()->width() - 1, row.center().y());
    EXPECT_EQ(view->positionAt(end), (DiffView::Position{1, shown.size()}));
    // A little to the left lands inside the line, never inside a surrogate pair.
    const auto inside = view->positionAt(end - QPoint(200, 0));
    EXPECT_LT(inside.column, shown.size());
    EXPECT_GT(inside.column, shown.size() - 200);
    EXPECT_FALSE(shown[inside.column].isLowSurrogate());
    EXPECT_FALSE(view->grab().isNull());

    CharacterAdvances advances(DiffView::codeFont());
    const LinePieces pieces = DiffLayout::pieces(shown, advances);
    EXPECT_GT(pieces.count(), 100u);
    for (std::size_t k = 1; k < pieces.count(); ++k) {
        EXPECT_FALSE(shown[pieces.starts[k]].isLowSurrogate()) << k;
        EXPECT_FALSE(shown[pieces.starts[k]].isMark()) << k;
    }
}

// ----- selection

TEST_F(DiffViewTest, SelectsWithTheMouseAndTheKeyboardAndCopiesLineFeeds) {
    make(twoHunks("\r\n"));
    QWidget* area = view->viewport();
    QTest::mousePress(area, Qt::LeftButton, {}, at(5, 1));
    QTest::mouseMove(area, at(7, 5));
    QTest::mouseRelease(area, Qt::LeftButton, {}, at(7, 5));
    EXPECT_EQ(view->selectedText(), "line 1\n line 2\n-line");

    QTest::keyClick(view.get(), Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(view.get(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(view->selectedText(), "line 1\n line 2\n-line 3\n+line ");
    QTest::keyClick(view.get(), Qt::Key_End, Qt::ShiftModifier);
    QTest::keySequence(view.get(), QKeySequence::Copy);
    EXPECT_EQ(QApplication::clipboard()->text(), "line 1\n line 2\n-line 3\n+line 3 edited");

    // A click without Shift starts again; double-clicking takes a word.
    QTest::mouseClick(area, Qt::LeftButton, {}, at(8, 3));
    EXPECT_FALSE(view->selection().has_value());
    QTest::mouseDClick(area, Qt::LeftButton, {}, at(8, 9));
    EXPECT_EQ(view->selectedText(), "edited");

    QTest::keySequence(view.get(), QKeySequence::SelectAll);
    QTest::keySequence(view.get(), QKeySequence::Copy);
    QString expected = QString::fromStdString(twoHunks());
    EXPECT_EQ(QApplication::clipboard()->text(), expected);
}

}  // namespace
