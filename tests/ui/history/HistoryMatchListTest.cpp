#include "ui/history/HistoryMatchList.h"

#include <gmock/gmock.h>

#include "support/qt/QtPrinters.h"

namespace {

TEST(HistoryDate, ShortMonthNameDayYearAndTimeWithoutSeconds) {
    // 2024-09-05 14:30:59 UTC
    const std::chrono::sys_seconds time{std::chrono::seconds{1'725'546'659}};
    const QTimeZone utc = QTimeZone::utc();
    struct Case {
        QLocale locale;
        QString shown;
    };
    const std::vector<Case> cases{
        {QLocale(QLocale::English, QLocale::UnitedStates), QStringLiteral("Sep 5, 2024, 2:30 PM")},
        {QLocale(QLocale::German, QLocale::Germany), QStringLiteral("5. Sept. 2024, 14:30")},
        {QLocale::c(), QStringLiteral("5 Sep 2024, 14:30")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(historyDate(time, c.locale, utc), c.shown) << c.locale.name().toStdString();
}

}  // namespace
