/*
 * Checks how history search results are shown. historyDate formats a time for a given locale and
 * time zone. HistoryMatchDelegate::layOut computes a row's geometry from a font, a width and a
 * model index. HistoryMatchModel's display, byline, file-line and accessible-text roles turn raw
 * commit fields into shown text. Each model test fills the model with setRows and then reads roles
 * or layouts through model.index.
 */
#include "ui/history/HistoryMatchList.h"

#include <gmock/gmock.h>

#include "support/qt/QtPrinters.h"

namespace {

TEST(HistoryDate, ShortMonthNameDayYearAndTimeWithoutSeconds) {
    // 2024-09-05 14:30:59 UTC
    const std::chrono::sys_seconds time{std::chrono::seconds{1'725'546'659}};
    // Passing UTC explicitly makes the expected 14:30 and 2:30 PM hold whatever zone the test
    // machine is in.
    const QTimeZone utc = QTimeZone::utc();
    struct Case {
        QLocale locale;
        QString shown;
    };
    // Each case pairs a locale with the exact string expected, so day and month order, month
    // abbreviation and 12- or 24-hour clock are all checked.
    const std::vector<Case> cases{
        {QLocale(QLocale::English, QLocale::UnitedStates), QStringLiteral("Sep 5, 2024, 2:30 PM")},
        {QLocale(QLocale::German, QLocale::Germany), QStringLiteral("5. Sept. 2024, 14:30")},
        {QLocale::c(), QStringLiteral("5 Sep 2024, 14:30")},
    };
    // The locale name goes into the failure message, so a mismatch says which locale broke.
    for (const auto& c : cases)
        EXPECT_EQ(historyDate(time, c.locale, utc), c.shown) << c.locale.name().toStdString();
}

TEST(HistoryMatchDelegate, ALongSubjectWrapsAndTheRowGrowsInsteadOfCuttingIt) {
    // The first argument pairs commit "b" with "main" and the second names the file, so only row
    // "b" can get a branch line and a file line.
    HistoryMatchModel model({{"b", "main"}}, "a.txt");
    const std::string subject(20, 'x');
    std::string longSubject;
    // Twelve 20-character words joined by spaces give the layout places to break, so at 300 pixels
    // the subject must span more than two lines instead of being cut.
    for (int i = 0; i < 12; ++i) longSubject += subject + " ";
    model.setRows({{.id = "a", .author = "Ann", .subject = longSubject},
                      {.id = "b",
                       .author = "Ann",
                       .subject = "",
                       .file = Git::CommitDetails::File{.status = "Renamed", .path = "a.txt", .originalPath = "z.txt"}}});
    const QFont font;
    const auto wide = HistoryMatchDelegate::layOut(font, 4000, model.index(0));
    const auto narrow = HistoryMatchDelegate::layOut(font, 300, model.index(0));
    // Only the subject may grow: the rest of the row keeps the same height at both widths.
    EXPECT_GT(narrow.subject.height(), 2 * wide.subject.height());
    EXPECT_EQ(narrow.height - narrow.subject.height(), wide.height - wide.subject.height());
    // Row "a" has no branch entry and no file, so neither optional line is laid out.
    EXPECT_FALSE(wide.branch || wide.file);

    // A row with a branch and a file line has both, under the byline.
    const auto full = HistoryMatchDelegate::layOut(font, 300, model.index(1));
    ASSERT_TRUE(full.branch && full.file);
    EXPECT_GT(full.branch->top(), full.byline.bottom());
    EXPECT_GT(full.file->top(), full.branch->bottom());
    EXPECT_EQ(model.index(1).data().toString(), QStringLiteral("(No subject)"));
    EXPECT_EQ(model.index(1).data(HistoryMatchModel::FileLineRole).toString(), QStringLiteral("z.txt → a.txt"));
}

}  // namespace

// A result's subject shows as git's messages do, in the row and to
// accessibility: "bidi" U+202E "evil" would read "bidilive".
TEST(HistoryMatchModel, SubjectsAndAuthorsShowTheirControlsAsEscapes) {
    // An empty branch map and no file leave only subject and byline, so the escapes are checked in
    // isolation.
    HistoryMatchModel model({}, std::nullopt);
    model.setRows({{.id = "a", .author = "Ann", .subject = "Merge branch 'bidi\u202Eevil'"},
                   {.id = "b", .author = "Ann", .subject = "nel\u0085line\tC:\\dir"},
                   {.id = "c", .author = "Ann\u202Enna", .subject = "Plain"}});
    // Only the controls become escapes: in row 1, U+0085 is escaped while the tab and the
    // backslash in "C:\dir" stay as typed.
    const std::vector<std::pair<int, QString>> cases{
        {0, QStringLiteral("Merge branch 'bidi\\u202Eevil'")},
        {1, QStringLiteral("nel\\u0085line\tC:\\dir")},
    };
    for (const auto& [row, shown] : cases) {
        EXPECT_EQ(model.index(row).data().toString(), shown);
        // The accessible text starts with the same escaped subject followed by a newline, so a
        // screen reader gets the escapes too.
        EXPECT_TRUE(model.index(row).data(Qt::AccessibleTextRole).toString().startsWith(shown + "\n"));
    }
    // The author is a name: one line, its controls as escapes.
    EXPECT_TRUE(model.index(2).data(HistoryMatchModel::BylineRole).toString().startsWith(
        QStringLiteral("Ann\\u202Enna · ")));
}
