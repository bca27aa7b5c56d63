#include "gate/GateTime.h"

namespace GateTime {

namespace {

// The stored text's date and time parts, or false when the value is not a gate time. Only the shape is
// checked; the digits are taken as they stand.
bool split(const QVariant& value, QString* date, QString* time)
{
    if (value.isNull())
        return false;
    QString s;
    if (value.typeId() == QMetaType::QDateTime)
        s = stored(value.toDateTime());
    else
        s = value.toString();
    if (s.size() < 10 || s.at(4) != QLatin1Char('-') || s.at(7) != QLatin1Char('-'))
        return false;
    *date = s.left(10);
    *time = s.size() >= 19 ? s.mid(11, 8) : QStringLiteral("00:00:00");
    return true;
}

QString thaiDate(const QString& iso)
{
    bool ok = false;
    const int year = iso.left(4).toInt(&ok);
    if (!ok)
        return {};
    return iso.mid(8, 2) + QLatin1Char('/') + iso.mid(5, 2) + QLatin1Char('/') + QString::number(year + 543);
}

} // namespace

QString stored(const QDateTime& t)
{
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString dayStart(const QDate& d)
{
    return d.toString(Qt::ISODate) + QStringLiteral(" 00:00:00");
}

QString dayEnd(const QDate& d)
{
    return dayStart(d.addDays(1));
}

QDateTime parse(const QVariant& value)
{
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    QString date, time;
    if (!split(value, &date, &time))
        return {};
    return QDateTime(QDate::fromString(date, Qt::ISODate), QTime::fromString(time, QStringLiteral("HH:mm:ss")));
}

QString text(const QVariant& value)
{
    QString date, time;
    if (!split(value, &date, &time))
        return {};
    const QString d = thaiDate(date);
    return d.isEmpty() ? QString() : d + QLatin1Char(' ') + time;
}

QString exportText(const QVariant& value)
{
    QString date, time;
    if (!split(value, &date, &time))
        return {};
    const QString d = thaiDate(date);
    if (d.isEmpty())
        return {};
    return time == QLatin1String("00:00:00") ? d : d + QLatin1Char(' ') + time;
}

QString timeText(const QVariant& value)
{
    QString date, time;
    if (!split(value, &date, &time))
        return {};
    return time;
}

} // namespace GateTime
