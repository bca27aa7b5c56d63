#pragma once

#include <QDate>
#include <QDateTime>
#include <QVariant>

// A date column as the engine hands it back: a date, a date-time, or a text that begins with the ISO
// date; an invalid date for NULL.
inline QDate storedDate(const QVariant& v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}
