#include "ui/history/GraphDate.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace {

std::chrono::sys_seconds at(int year, int month, int day, int hour, int minute) {
    using namespace std::chrono;
    return sys_days(std::chrono::year(year) / month / day) + hours(hour) + minutes(minute);
}

TEST(GraphDate, EnglishMonthsFromAFixedTableWhateverTheLocale) {
    struct Case {
        std::chrono::sys_seconds time;
        QTimeZone zone;
        const char* text;
    };
    const QTimeZone utc = QTimeZone::utc();
    const Case cases[] = {
        {at(2024, 9, 5, 14, 30), utc, "05-Sep-24 14:30"},
        {at(2024, 1, 1, 0, 0), utc, "01-Jan-24 00:00"},
        {at(2023, 6, 15, 9, 7), utc, "15-Jun-23 09:07"},
        {at(2000, 12, 31, 23, 59), utc, "31-Dec-00 23:59"},
        // The zone moves the day, the month and the year with the time.
        {at(2021, 12, 31, 23, 30), QTimeZone(7200), "01-Jan-22 01:30"},
        {at(2022, 3, 1, 0, 30), QTimeZone(-3600), "28-Feb-22 23:30"},
        {at(1999, 5, 4, 12, 0), utc, "04-May-99 12:00"},
    };
    // en_GB's own abbreviation of September is "Sept".
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    for (const auto& c : cases) EXPECT_EQ(graphDate(c.time, c.zone).toStdString(), c.text);
    QLocale::setDefault(previous);
}

}  // namespace
