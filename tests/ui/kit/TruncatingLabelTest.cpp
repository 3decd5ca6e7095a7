/*
 * Checks TruncatingText's elision against widths taken from each expected result, so every case
 * asks for exactly the room its answer needs. widthOf measures runs the way the label does, so the
 * width a case asks for and the width the elider compares against agree. The cases cover the tail,
 * head and middle modes, styled runs, grapheme clusters, and elidedPart, which keeps the text
 * before and after the elided part whole.
 */
#include <gtest/gtest.h>

#include <QFontMetricsF>

#include "support/qt/QtPrinters.h"
#include "ui/kit/TruncatingLabel.h"

// Found by gtest next to the type it prints.
void PrintTo(const TextRun& run, std::ostream* out) {
    *out << '"' << run.text.toStdString() << '"' << (run.weight ? " weighted" : "")
         << (run.caption ? " caption" : "") << (run.secondary ? " secondary" : "");
}

namespace {

// The ellipsis character the expected results contain, compared run by run against what the elider
// inserts.
const QString ellipsis = QStringLiteral("…");

// The width of runs measured piece by piece, as the label measures them.
double widthOf(const QFont& font, const StyledText& runs) {
    // The empty string and the runs pointer ask for the width of the runs, measured piece by
    // piece, which can differ from the width of the joined text.
    return TruncatingText::fullWidth(font, QString(), &runs);
}

TEST(TruncatingText, KeepsWhatFitsAroundTheEllipsisForEachMode) {
    const QFont font;
    const QString text = QStringLiteral("abcdefghij");
    struct Case {
        TruncationMode mode;
        StyledText expected;
    };
    const Case cases[] = {
        {TruncationMode::tail, {{QStringLiteral("abcd")}, {ellipsis}}},
        {TruncationMode::head, {{ellipsis}, {QStringLiteral("ghij")}}},
        {TruncationMode::middle, {{QStringLiteral("abc")}, {ellipsis}, {QStringLiteral("hij")}}},
    };
    // For ten letters, tail keeps the first four and head the last four. Middle keeps three on
    // each side of the ellipsis.
    for (const auto& c : cases) {
        // Exactly the room the expected result takes.
        const double width = widthOf(font, c.expected);
        // The mode is streamed as a number so that a failure names its case.
        EXPECT_EQ(TruncatingText::elided(font, {{text}}, c.mode, width), c.expected)
            << static_cast<int>(c.mode);
    }
    // A width of 1000 holds the whole text, so the result is the single run unchanged, with no
    // ellipsis.
    EXPECT_EQ(TruncatingText::elided(font, {{text}}, TruncationMode::tail, 1000), StyledText{{text}});
}

TEST(TruncatingText, StyledRunsKeepTheirStyleAndTheEllipsisTakesTheStyleBeforeIt) {
    const QFont font;
    // A template run whose only style is the DemiBold weight, which the lambda copies and gives
    // new text.
    const TextRun bold{QString(), QFont::DemiBold};
    auto styled = [&](QString text) {
        TextRun run = bold;
        run.text = std::move(text);
        return run;
    };
    // The unweighted " into " run has both of its boolean flags set, so any style carried over
    // from it would show in the comparison.
    const StyledText title{{QStringLiteral("Merge branch ")},
                           styled(QStringLiteral("feature")),
                           {QStringLiteral(" into "), std::nullopt, true, true},
                           styled(QStringLiteral("main"))};
    // The plain prefix stays whole and "feature" is cut to "feat". The ellipsis takes the bold
    // style of "feat" before it, and " into " and "main" are dropped.
    const StyledText expected{{QStringLiteral("Merge branch ")}, styled(QStringLiteral("feat")), styled(ellipsis)};
    EXPECT_EQ(TruncatingText::elided(font, title, TruncationMode::tail, widthOf(font, expected)), expected);
}

TEST(TruncatingText, NeverCutsInsideAGrapheme) {
    const QFont font;
    const QString thumb = QStringLiteral("👍🏽");  // two code points, one grapheme
    const StyledText kept{{QStringLiteral("ab")}, {ellipsis}};
    // There is room for "ab…" plus half the thumb. Keeping one code point of the two-code-point
    // grapheme would fit the width, so the expected result shows the whole cluster is dropped.
    const double width = widthOf(font, kept) + QFontMetricsF(font).horizontalAdvance(thumb) / 2;
    EXPECT_EQ(TruncatingText::elided(font, {{QStringLiteral("ab") + thumb + QStringLiteral("cd")}},
                                     TruncationMode::tail, width),
              kept);
}

// A date after a branch name stays whole while the name gives way; with no
// room even for that, the line is cut at its end.
TEST(TruncatingText, ElidedPartKeepsWhatStandsAroundItWhole) {
    const QFont font;
    const QFontMetricsF metrics(font);
    const QString before = QStringLiteral("stash@{0} · ");
    const QString branch = QStringLiteral("feature/an-extremely-long-branch-name-that-keeps-going");
    const QString after = QStringLiteral(" · 01-Jan-26 12:00");
    const QString whole = before + branch + after;
    // The width of the text that must stay whole. Every case except the last gives at least this
    // much.
    const double outer = metrics.horizontalAdvance(before + after);
    struct Case {
        const char* what;
        double width;
        QString starts;
        QString ends;
    };
    // From widest to narrowest: the whole line, then the name halved in the middle, then the name
    // reduced to its ellipsis, and finally a width that holds only the date. At that width, the
    // whole line is tail-cut to "st…".
    const Case cases[] = {
        {"room for the whole line", metrics.horizontalAdvance(whole), whole, whole},
        {"room for half the name", outer + metrics.horizontalAdvance(branch) / 2, before + QStringLiteral("feat"),
         QStringLiteral("going") + after},
        {"room for the name's ellipsis only", outer + metrics.horizontalAdvance(ellipsis) + 1, before + ellipsis,
         after},
        {"no room beside the date", metrics.horizontalAdvance(after), QStringLiteral("st"), ellipsis},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString shown =
            TruncatingText::elidedPart(font, before, branch, after, TruncationMode::middle, c.width);
        EXPECT_TRUE(shown.startsWith(c.starts)) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(c.ends)) << shown.toStdString();
        // Exactly one ellipsis unless the whole line fits.
        EXPECT_EQ(shown.count(ellipsis), shown == whole ? 0 : 1) << shown.toStdString();
        // Whatever is cut, the shown text never exceeds the width asked for.
        EXPECT_LE(metrics.horizontalAdvance(shown), c.width) << shown.toStdString();
    }
}

}  // namespace
