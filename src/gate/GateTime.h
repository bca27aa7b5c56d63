#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

// Gate times are stored as local date-time text "yyyy-MM-dd HH:mm:ss", so that text order is time order
// and a period is a plain range on the index. Shown as "dd/mm/yyyy HH:mm:ss" with the Buddhist-era year.
// Nothing here converts through a time zone: the texts are cut and joined, so a list of many rows costs
// no local-time arithmetic per row.
namespace GateTime {

// The stored text of a date and time (whole seconds).
QString stored(const QDateTime& t);
// The stored text of midnight at the start of a day: the inclusive bound of a period that starts on it.
QString dayStart(const QDate& d);
// The first instant after a day ("next day 00:00:00"): the exclusive bound of a period that ends on it.
QString dayEnd(const QDate& d);

// The stored value as a date and time; invalid for an empty or unreadable value. Accepts the stored
// text, an ISO text with 'T' and a QDateTime value.
QDateTime parse(const QVariant& value);

// "05/03/2567 14:05:09"; empty for an empty or unreadable value.
QString text(const QVariant& value);
// As text(), but the time is left out when it is exactly midnight (the export's form).
QString exportText(const QVariant& value);
// "14:05:09"; empty for an empty value.
QString timeText(const QVariant& value);

} // namespace GateTime
