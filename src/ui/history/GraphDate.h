#pragma once

#include <QString>
#include <QTimeZone>
#include <chrono>

// The graph's dates, "05-Sep-24 14:30": two-digit day, English month
// abbreviation, two-digit year, 24-hour time. The months come from a fixed
// table: a locale's own abbreviations vary ("Sept" in some) and would make
// the Date column's width and reading change with the system's settings.
QString graphDate(std::chrono::sys_seconds time,
                  const QTimeZone& zone = QTimeZone::systemTimeZone());
