/*
 * Formats an instant, in the given zone, as the graph's fixed date text, using an English month
 * table indexed by month minus one.
 */
#include "ui/history/GraphDate.h"

#include <QDateTime>
#include <array>

namespace {

constexpr std::array<const char*, 12> months{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

}  // namespace

QString graphDate(std::chrono::sys_seconds time, const QTimeZone& zone) {
    const QDateTime local =
        QDateTime::fromSecsSinceEpoch(time.time_since_epoch().count(), zone);
    const QDate date = local.date();
    const QTime clock = local.time();
    return QString::asprintf("%02d-%s-%02d %02d:%02d", date.day(),
                             months[static_cast<std::size_t>(date.month() - 1)],
                             (date.year() % 100 + 100) % 100, clock.hour(), clock.minute());
}
