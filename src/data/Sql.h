#pragma once

#include <QSqlError>
#include <QSqlQuery>
#include <QString>

// Running statements with the engine's error handed back as text, the way every store reports it.
namespace Sql {

// Runs a prepared statement; false with the engine's text in *error (when given).
inline bool exec(QSqlQuery& q, QString* error)
{
    if (q.exec())
        return true;
    if (error)
        *error = q.lastError().text();
    return false;
}

// Runs a prepared UPDATE or DELETE that must find its row; *error = notFound when it changed none
// (the row was removed or re-keyed at another workstation).
inline bool change(QSqlQuery& q, QString* error, const QString& notFound)
{
    if (!exec(q, error))
        return false;
    if (q.numRowsAffected() >= 1)
        return true;
    if (error)
        *error = notFound;
    return false;
}

} // namespace Sql
