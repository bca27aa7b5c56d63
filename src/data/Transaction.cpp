#include "data/Transaction.h"

#include "common/Rights.h"
#include "data/Connection.h"
#include "data/Engine.h"
#include "data/Prepared.h"
#include "data/Sql.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {
// BEGIN IMMEDIATE, COMMIT and ROLLBACK on the file, compiled once per connection instead of at every
// write. (The server cannot prepare them, and sends each as it is in one round trip anyway.)
bool runKept(QSqlDatabase& db, const QString& sql, QString* error, const char* purpose)
{
    Sql::Prepared kept(db, sql);
    return Sql::exec(*kept, error, purpose);
}

// A rollback is quiet: after a failed start or a lost connection there may be nothing to roll back.
void rollBack(QSqlDatabase& db)
{
    if (Engine::isServer(db)) {
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        return;
    }
    Sql::Prepared kept(db, QStringLiteral("ROLLBACK"));
    kept->exec();
}
} // namespace

Transaction::Transaction(QSqlDatabase& db) : m_db(db)
{
    begin(Engine::beginWriteStatements(m_db), QString());
}

Transaction::Transaction(QSqlDatabase& db, const QString& key) : m_db(db)
{
    begin(Engine::beginKeyedWriteStatements(m_db), key);
}

void Transaction::begin(const QStringList& statements, const QString& key)
{
    Sql::setInWrite(m_db, true);
    if (WriterQueue::take(m_db, &m_turn) == WriterQueue::Outcome::TimedOut) {
        m_error = QStringLiteral("the writers ahead did not end within %1 ms").arg(WriterQueue::waitMs());
        qCWarning(lcDb).noquote() << "write refused:" << m_error;
        Sql::setInWrite(m_db, false);
        return;
    }
    if (start(statements, key)) {
        if (checkDatabase())
            checkAccount();
        return;
    }
    // A server connection lost before this write (the server restarted while the screen stood open):
    // nothing was written yet, so the write starts once more on a new connection.
    if (Engine::isServer(m_db) && Engine::isConnectionLost(m_lastFailure)) {
        Sql::setInWrite(m_db, false);
        if (Connection::reconnectIfLost(m_db).value_or(false)) {
            Sql::setInWrite(m_db, true);
            if (start(statements, key)) {
                if (checkDatabase())
                    checkAccount();
                return;
            }
        }
    }
    m_turn.release();
    Sql::setInWrite(m_db, false);
}

bool Transaction::start(const QStringList& statements, const QString& key)
{
    QSqlQuery q(m_db);
    for (const QString& sql : statements) {
        bool ok = false;
        if (sql.contains(QLatin1String(":key"))) {
            Sql::Prepared kept(m_db, sql); // kept: it starts every gate pass
            kept->bindValue(QStringLiteral(":key"), key);
            ok = Sql::exec(*kept, &m_error, "starting a write transaction");
        } else if (!Engine::isServer(m_db)) {
            ok = runKept(m_db, sql, &m_error, "starting a write transaction");
        } else {
            ok = Sql::exec(q, sql, &m_error, "starting a write transaction");
        }
        if (!ok) {
            m_lastFailure = Sql::lastFailure(m_db);
            if (m_active)
                rollBack(m_db);
            m_active = false;
            return false;
        }
        m_active = true;
    }
    return true;
}

bool Transaction::checkDatabase()
{
    // Asked with the write lock held: on the file a restore elsewhere replaces the database only while it
    // holds that lock, so a file found the same here stays so until this write ends.
    if (Connection::stillSameDatabase(m_db))
        return true;
    rollback();
    m_error = Connection::replacedMessage(Connection::reopenReplaced(m_db));
    Sql::noteRefusal(m_db, m_error);
    return false;
}

void Transaction::checkAccount()
{
    QString error;
    if (accountStillAllows(m_db, &error))
        return;
    rollback();
    m_error = error;
    // After the rollback, which ends the write: the refusal stays the connection's last failure.
    Sql::noteRefusal(m_db, error);
}

bool Transaction::accountStillAllows(QSqlDatabase& db, QString* error)
{
    const std::optional<Rights::SessionAccount::InForce> account = Rights::SessionAccount::inForce();
    if (!account)
        return true;
    // Kept: it starts every write, the gate passes among them. The key's index finds the one row.
    Sql::Prepared kept(db, QStringLiteral("select ac1 from market where usrname = :usrname"));
    kept->bindValue(QStringLiteral(":usrname"), account->userName);
    if (!Sql::exec(*kept, error, "reading the account's level"))
        return false;
    const bool found = kept->next();
    const int level = found ? Rights::levelOf(kept->value(0)) : 0;
    kept->finish();
    if (found && !Rights::narrows(account->level, level))
        return true;
    qCWarning(lcApp).noquote() << "write refused: the account" << account->userName
                               << (found ? QStringLiteral("was lowered from level %1 to %2 at another workstation")
                                               .arg(account->level)
                                               .arg(level)
                                         : QStringLiteral("was removed at another workstation"));
    if (error)
        *error = Rights::SessionAccount::loweredMessage(account->userName);
    Rights::SessionAccount::noteLowered();
    return false;
}

Transaction::~Transaction()
{
    rollback();
}

bool Transaction::commit()
{
    if (!m_active)
        return false;
    const bool server = Engine::isServer(m_db);
    QSqlQuery q(m_db);
    if (!(server ? Sql::exec(q, QStringLiteral("COMMIT"), &m_error, "committing a write transaction")
                 : runKept(m_db, QStringLiteral("COMMIT"), &m_error, "committing a write transaction"))) {
        // The server may have committed before the connection went: nobody can tell without asking it.
        if (server && Engine::isConnectionLost(q.lastError())) {
            m_outcomeUnknown = true;
            end();
        }
        return false;
    }
    end();
    return true;
}

void Transaction::end()
{
    m_active = false;
    m_turn.release();
    Sql::setInWrite(m_db, false);
}

void Transaction::rollback()
{
    if (!m_active)
        return;
    rollBack(m_db);
    end();
}
