#pragma once

#include "data/Log.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QString>

// Running statements with the engine's error handed back as text, the way every store reports it. A
// failure is also logged in the korvane.db category with the statement's text (never its bound values)
// and its purpose.
namespace Sql {

// The engine's report of q's failure as the log may hold it: its first line (the server adds lines that
// repeat the statement's values), the driver's words and the error code, with every value bound to q
// masked where it still appears.
QString loggableError(const QSqlQuery& q);

// Records a failed statement in the log; purpose says what it was for (the screen or store's words).
inline void logFailure(const QSqlQuery& q, const char* purpose)
{
    qCWarning(lcDb).noquote() << (purpose ? purpose : "statement") << "failed:" << loggableError(q) << "|"
                              << q.lastQuery().simplified();
}

// Leaves the NUL characters out of the text values bound to q (defined at the end of this file).
void dropNulCharacters(QSqlQuery& q);

// Runs a prepared statement; false with the engine's text in *error (when given). Text values are
// written without NUL characters on either engine.
inline bool exec(QSqlQuery& q, QString* error, const char* purpose = nullptr)
{
    dropNulCharacters(q);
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

// Server text cannot hold a NUL character (and the server's driver cuts the statement at one), so no
// engine stores it: a NUL typed or pasted into a field is dropped before writing, the same on both.
inline QString withoutNul(QString text)
{
    text.remove(QChar(0));
    return text;
}

inline void dropNulCharacters(QSqlQuery& q)
{
    const QVariantList values = q.boundValues();
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QVariant& v = values.at(i);
        if (v.metaType().id() == QMetaType::QString && v.toString().contains(QChar(0)))
            q.bindValue(static_cast<int>(i), withoutNul(v.toString()));
    }
}

} // namespace Sql
