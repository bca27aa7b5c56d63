#pragma once

#include "data/Log.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QString>

// Running statements with the engine's error handed back as text, the way every store reports it. A
// failure is also logged in the korvane.db category with the statement's text (never its bound values)
// and its purpose.
namespace Sql {

// Records a failed statement in the log; purpose says what it was for (the screen or store's words).
inline void logFailure(const QSqlQuery& q, const char* purpose)
{
    qCWarning(lcDb).noquote() << (purpose ? purpose : "statement") << "failed:" << q.lastError().text() << "|"
                              << q.lastQuery().simplified();
}

// Runs a prepared statement; false with the engine's text in *error (when given).
inline bool exec(QSqlQuery& q, QString* error, const char* purpose = nullptr)
{
    if (q.exec())
        return true;
    logFailure(q, purpose);
    if (error)
        *error = q.lastError().text();
    return false;
}

// Runs a statement of fixed text (no bound values); false with the engine's text in *error.
inline bool exec(QSqlQuery& q, const QString& sql, QString* error, const char* purpose = nullptr)
{
    if (q.exec(sql))
        return true;
    logFailure(q, purpose);
    if (error)
        *error = q.lastError().text();
    return false;
}

// Runs a prepared UPDATE or DELETE that must find its row; *error = notFound when it changed none
// (the row was removed or re-keyed at another workstation).
inline bool change(QSqlQuery& q, QString* error, const QString& notFound, const char* purpose = nullptr)
{
    if (!exec(q, error, purpose))
        return false;
    if (q.numRowsAffected() >= 1)
        return true;
    if (error)
        *error = notFound;
    return false;
}

} // namespace Sql
