#include "reports/ReportPeriod.h"

#include "common/SortableDate.h"
#include "common/ThaiDate.h"

namespace ReportPeriod {
namespace {

// A calendar day: the date check lets day 00 through, a period may not.
bool isDay(const QString& text)
{
    bool ok = false;
    ParseThaiDate(text, &ok);
    return ok && IsValidThaiDate(text) && !text.startsWith(QStringLiteral("00"));
}

} // namespace

std::optional<QString> check(const QString& from, const QString& to)
{
    const QString f = from.trimmed();
    const QString t = to.trimmed();
    if (!isDay(f) || !isDay(t))
        return kMsgNotADate;
    if (SortableDate::value(t) < SortableDate::value(f))
        return kMsgEndBeforeStart;
    return std::nullopt;
}

} // namespace ReportPeriod
