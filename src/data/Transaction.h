#pragma once

#include "data/WriterQueue.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

// A write transaction that takes the write lock up front: BEGIN IMMEDIATE on the file (a deferred BEGIN
// can fail mid-way when another workstation writes), the writers' lock on the server. Rolls back unless
// commit() succeeded. A start that fails because the server connection was lost (the server restarted
// since the last use) reconnects and starts once more. While somebody is logged in, the start also reads
// the account's level (accountStillAllows): a write of an account lowered or removed at another
// workstation does not start. On the file the writer first waits for its turn among the file's writers
// (WriterQueue) and keeps it until COMMIT or ROLLBACK. A write on a database that was replaced since the
// connection opened it (a backup put back at another workstation) does not start: the connection opens
// the new one, and Connection::refusal(db, ...) says so.
class Transaction final {
public:
    explicit Transaction(QSqlDatabase& db);
    // A write of the rows of one key only (Engine::beginKeyedWriteStatements): on the server such writes
    // of different keys do not wait for each other.
    Transaction(QSqlDatabase& db, const QString& key);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool isActive() const { return m_active; }
    bool commit();
    void rollback();
    const QString& lastError() const { return m_error; }
    // After a failed commit(): the server connection was lost during the COMMIT, so the write may or may
    // not have been committed (Connection::unknownCommitMessage tells the user after asking the server).
    bool outcomeUnknown() const { return m_outcomeUnknown; }

    // Whether the logged-in account (Rights::SessionAccount::inForce) still has every right it logged in
    // with: one read of its market row by the key. True when nobody is logged in. False with *error set
    // when the read failed, or when the account was lowered or removed: then the refusal is logged, the
    // session is told (Rights::SessionAccount::loweredElsewhere) and Connection::refusal(db, ...) gives its
    // message.
    static bool accountStillAllows(QSqlDatabase& db, QString* error);

private:
    void begin(const QStringList& statements, const QString& key);
    bool start(const QStringList& statements, const QString& key);
    // False (the write rolled back, the connection opened again and the refusal noted) when the database
    // was replaced since the connection opened it.
    bool checkDatabase();
    void checkAccount();
    // The write has ended: its turn and the connection's in-write mark go.
    void end();

    QSqlDatabase& m_db;
    bool m_active = false;
    bool m_outcomeUnknown = false;
    QString m_error;
    QSqlError m_lastFailure;
    WriterQueue::Place m_turn;
};
