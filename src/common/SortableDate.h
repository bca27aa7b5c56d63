#pragma once

#include <QString>

// Text dates are stored as dd/mm/yyyy (Buddhist era). Queries that filter or sort by them compare the
// eight-digit yyyymmdd form. One helper writes that SQL expression (the expression indexes are built on
// exactly this text) and one builds the parameter values the same way.
namespace SortableDate {

// substr(col,7,4) || substr(col,4,2) || substr(col,1,2); runs on SQLite and PostgreSQL alike.
inline QString sql(const QString& column)
{
    return QStringLiteral("substr(%1,7,4) || substr(%1,4,2) || substr(%1,1,2)").arg(column);
}

// "05/03/2567" -> "25670305", the value to bind against sql().
inline QString value(const QString& thaiDate)
{
    return thaiDate.mid(6, 4) + thaiDate.mid(3, 2) + thaiDate.mid(0, 2);
}

} // namespace SortableDate
