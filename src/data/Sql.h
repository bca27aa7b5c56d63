#pragma once

#include "data/Log.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>

#include <optional>
#include <utility>

// Running statements with the engine's error handed back as text, the way every store reports it. A
// failure is also logged in the korvane.db category with the statement's text (never its bound values)
// and its purpose.
namespace Sql {

// The engine's report of q's failure as the log may hold it: its first line (the server adds lines that
// repeat the statement's values), the driver's words and the error code, with every value bound to q
// masked where it still appears.
QString loggableError(const QSqlQuery& q);

// The connections made by Connection are tracked (defined in Sql.cpp): their last failure tells a save's
// refusal what went wrong, and a read that failed because the server connection was lost runs again.
void track(const QSqlDatabase& db);
void untrack(const QSqlDatabase& db);
// Counts the times db was reopened after its server session was lost: statements prepared on it
// before (kept by a store of its own) are gone from the server.
void noteReopened(const QSqlDatabase& db);
int sessionOf(const QSqlDatabase& db);
// The file a tracked connection was opened on and what identified its database then
// (Connection::identityOf); nullopt for a connection that has none (opened on a server string alone).
void setIdentity(const QSqlDatabase& db, const QString& file, const QByteArray& identity);
std::optional<std::pair<QString, QByteArray>> identityOf(const QSqlDatabase& db);
// Set by Transaction while a write transaction is open on db (its start also forgets the last failure).
void setInWrite(const QSqlDatabase& db, bool inWrite);
bool inWrite(const QSqlDatabase& db);
// False when channel was notified already in db's write transaction now open (the server delivers one
// notification of a channel per transaction anyway); true otherwise, and the channel is then noted.
bool firstNotifyInWrite(const QSqlDatabase& db, const QString& channel);
// The engine's error of the last statement of db that failed (through this namespace).
QSqlError lastFailure(const QSqlDatabase& db);
void noteFailure(const QSqlQuery& q);
// Records a write refused before it ran (the account lowered): lastFailure(db) then carries the refusal's
// text under accountRefusalCode(), which Connection::refusal shows as it is.
void noteRefusal(const QSqlDatabase& db, const QString& message);
QString accountRefusalCode();
// The refusal's text when db's last failure was that refusal, else usual.
QString accountRefusalOr(const QSqlDatabase& db, const QString& usual);
// A single write statement (insert, update, delete) outside a write transaction: refused (the connection
// then reopened) when the database was replaced since it was opened (Connection::stillSameDatabase), and
// while somebody is logged in, whether the account still allows it (Transaction::accountStillAllows).
// sql: the text of a statement of fixed text, else q's own.
bool singleWriteAllowed(QSqlQuery& q, const QString* sql, QString* error);
// When q failed because the server connection was lost, outside a write transaction, and is a read:
// reopens the connection and runs q once more (sql: the text of a statement of fixed text). True when
// that run succeeded.
bool runAgainAfterLoss(QSqlQuery& q, const QString* sql);
// When error (or a closed driver) says db's server session was lost, outside a write transaction:
// reopens the connection; true when that worked (a statement not yet run can then be prepared again).
bool reopenIfLost(const QSqlDatabase& db, const QSqlError& error);
// A tracked server connection left closed (by the driver or a failed reopen) is opened again, outside a
// write; true when it is open afterwards.
bool reopenIfClosed(const QSqlDatabase& db);

// Prepares sql on q; when preparing failed because the server session was lost since the last statement
// (outside a write transaction), reopens the connection and prepares it on a fresh query there once more
// (nothing has run yet, so a write is safe to prepare again too).
bool prepare(QSqlQuery& q, const QString& sql);

// Tells a lookup's failed read from an empty result: made before the lookup, asked after it. serverAway()
// is true when a read of db failed meanwhile because the server connection was lost and could not be
// reopened: the screen then says the server cannot be reached instead of "not found". A server connection
// that the driver or an earlier failed reopen left closed is opened again first, since a statement
// prepared on a closed connection keeps no text and so cannot run again after the loss.
class ReadWatch final {
public:
    explicit ReadWatch(const QSqlDatabase& db);
    bool serverAway() const;

private:
    QSqlDatabase m_db;
    int m_lostBefore = 0;
};

// The message for a read of q that failed: the server's "cannot be reached" when its connection was
// lost and could not be reopened (what was saved is still there), otherwise the caller's own.
QString readFailure(const QSqlQuery& q, const QString& otherwise);

// Records a failed statement in the log; purpose says what it was for (the screen or store's words).
inline void logFailure(const QSqlQuery& q, const char* purpose)
{
    noteFailure(q);
    qCWarning(lcDb).noquote() << (purpose ? purpose : "statement") << "failed:" << loggableError(q) << "|"
                              << q.lastQuery().simplified();
}

// Leaves the NUL characters out of the text values bound to q (defined at the end of this file).
void dropNulCharacters(QSqlQuery& q);

// Runs a prepared statement; false with the engine's text in *error (when given). Text values are
// written without NUL characters on either engine. A read whose server connection was lost runs once
// more on a new one.
inline bool exec(QSqlQuery& q, QString* error, const char* purpose = nullptr)
{
    if (!singleWriteAllowed(q, nullptr, error))
        return false;
    dropNulCharacters(q);
    if (q.exec() || runAgainAfterLoss(q, nullptr))
        return true;
    logFailure(q, purpose);
    if (error)
        *error = q.lastError().text();
    return false;
}

// Runs a statement of fixed text (no bound values); false with the engine's text in *error.
inline bool exec(QSqlQuery& q, const QString& sql, QString* error, const char* purpose = nullptr)
{
    if (!singleWriteAllowed(q, &sql, error))
        return false;
    if (q.exec(sql) || runAgainAfterLoss(q, &sql))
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
