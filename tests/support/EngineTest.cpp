/*
 * Runs the same test operation on a SQLite file or a PostgreSQL server by choosing the SQL for the
 * engine behind the connection. The free functions work on the caller's connection and report
 * failure through their result or, for the plan, its text. OpenedBackup does all its work in the
 * constructor: it opens or restores the backup on a connection of its own and leaves the outcome
 * in m_check, which must read "ok" before db() is of use.
 */
#include "EngineTest.h"

#include "TestData.h"
#include "data/Connection.h"
#include "data/Engine.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

bool beginWrite(QSqlDatabase& db, QString* error)
{
    // The transaction belongs to the connection, not to this local query, so it stays open after
    // the return.
    QSqlQuery q(db);
    for (const QString& sql : Engine::beginWriteStatements(db))
        if (!q.exec(sql)) {
            if (error)
                *error = q.lastError().text();
            return false;
        }
    return true;
}

bool setLockWait(QSqlDatabase& db, int ms)
{
    QSqlQuery q(db);
    return q.exec(Engine::lockWaitSql(db, ms));
}

bool failWrites(QSqlDatabase& db, const QString& name, const QString& event, const QString& table,
                const QString& message, const QString& when, const QString& sqlState)
{
    QSqlQuery q(db);
    // RAISE(ABORT) undoes the failing statement but leaves the transaction open. The texts are
    // spliced in unescaped, so a single quote in message must come already doubled; sqlState has
    // no effect on this branch.
    if (!Engine::isServer(db))
        return q.exec(
            QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 %4 BEGIN SELECT RAISE(ABORT, '%5'); END")
                .arg(name, event, table, when.isEmpty() ? QString() : QStringLiteral("WHEN ") + when, message));
    // A PostgreSQL trigger can only call a function, so that is created first, under the trigger's
    // name plus "_fn", which dropFailure relies on. RAISE reads message as a format string, where
    // a literal percent sign has to be written twice.
    return q.exec(QStringLiteral("CREATE OR REPLACE FUNCTION %1_fn() RETURNS trigger LANGUAGE plpgsql AS "
                                 "$$BEGIN RAISE EXCEPTION '%2'%3; END$$")
                      .arg(name, message,
                           sqlState.isEmpty() ? QString() : QStringLiteral(" USING ERRCODE = '%1'").arg(sqlState))) &&
           q.exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW %4 EXECUTE FUNCTION %1_fn()")
                      .arg(name, event, table, when.isEmpty() ? QString() : QStringLiteral("WHEN (%1)").arg(when)));
}

bool dropFailure(QSqlDatabase& db, const QString& name, const QString& table)
{
    QSqlQuery q(db);
    if (!Engine::isServer(db))
        return q.exec(QStringLiteral("DROP TRIGGER %1").arg(name));
    // The trigger depends on its function, so the server would refuse to drop the function first.
    return q.exec(QStringLiteral("DROP TRIGGER %1 ON %2").arg(name, table)) &&
           q.exec(QStringLiteral("DROP FUNCTION %1_fn()").arg(name));
}

QStringList columnsOf(QSqlDatabase& db, const QString& table)
{
    QSqlQuery q(db);
    QStringList out;
    if (Engine::isServer(db)) {
        // The name is compared as a value, so it must be spelled as the catalogue stores it: lower
        // case for a table created without quotes.
        q.prepare(QStringLiteral("SELECT column_name FROM information_schema.columns WHERE table_schema = "
                                 "current_schema() AND table_name = :t ORDER BY ordinal_position"));
        q.bindValue(QStringLiteral(":t"), table);
        q.exec();
        while (q.next())
            out << q.value(0).toString();
    } else {
        q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table));
        while (q.next())
            out << q.value(1).toString();
    }
    return out;
}

QStringList indexesOf(QSqlDatabase& db, const QString& table)
{
    QSqlQuery q(db);
    q.prepare(Engine::isServer(db) ? QStringLiteral("SELECT indexname FROM pg_indexes WHERE schemaname = "
                                                    "current_schema() AND tablename = :t ORDER BY indexname")
                                   : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND "
                                                    "tbl_name = :t ORDER BY name"));
    q.bindValue(QStringLiteral(":t"), table);
    q.exec();
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

bool noLockWait(QSqlDatabase& db)
{
    return setLockWait(db, Engine::isServer(db) ? 1 : 0);
}

QString insertionOrder(const QSqlDatabase& db)
{
    return Engine::isServer(db) ? QStringLiteral("ctid") : QStringLiteral("rowid");
}

QString serverPlan(QSqlDatabase& db, const QString& sql, const QSqlQuery& bound)
{
    // The lookbehind keeps casts whole: in "x::date" the first colon has no letter after it and
    // the second has a colon before it, so neither matches.
    static const QRegularExpression placeholder(QStringLiteral("(?<!:):([A-Za-z_][A-Za-z0-9_]*)"));
    QString text;
    qsizetype at = 0;
    auto it = placeholder.globalMatch(sql);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        text += sql.mid(at, m.capturedStart() - at);
        // The match includes the colon, the form in which the values are bound. Strings are quoted
        // with inner quotes doubled, so O'Neil becomes 'O''Neil'; other types go in bare, as
        // toString() writes them.
        const QVariant v = bound.boundValue(m.captured(0));
        if (!v.isValid())
            text += m.captured(0); // not a placeholder (inside a literal)
        else if (v.isNull())
            text += QStringLiteral("NULL");
        else if (v.typeId() == QMetaType::QString)
            text +=
                QLatin1Char('\'') + v.toString().replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
        else
            text += v.toString();
        at = m.capturedEnd();
    }
    text += sql.mid(at);
    QSqlQuery q(db);
    // A refused statement gives its error text in place of a plan, so a test that prints the
    // result shows the reason.
    if (!q.exec(QStringLiteral("EXPLAIN ") + text))
        return q.lastError().text();
    QString plan;
    while (q.next())
        plan += q.value(0).toString() + QLatin1Char('\n');
    return plan;
}

namespace {
// pg_restore of this machine: on the PATH or in the newest /usr/lib/postgresql/<version>/bin.
QString pgRestore()
{
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("pg_restore"));
    if (!onPath.isEmpty())
        return onPath;
    QStringList found;
    for (const QFileInfo& v :
         QDir(QStringLiteral("/usr/lib/postgresql")).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        if (QFileInfo(v.absoluteFilePath() + QStringLiteral("/bin/pg_restore")).isExecutable())
            found << v.absoluteFilePath() + QStringLiteral("/bin/pg_restore");
    // With nothing found the empty program name makes the process fail to start, which runRestore
    // reports as a failure.
    return found.isEmpty() ? QString() : found.last();
}

// Runs pg_restore; "" when it ended well, else its messages.
QString runRestore(const QStringList& arguments)
{
    QProcess p;
    p.start(pgRestore(), arguments);
    // Waits up to two minutes; a process that never started also ends here. The fixed prefix keeps
    // the result non-empty even when pg_restore wrote nothing, so a failure can't pass for
    // success.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("pg_restore failed: ") + QString::fromLocal8Bit(p.readAllStandardError());
    return QString();
}
} // namespace

OpenedBackup::OpenedBackup(const QString& serverDatabase, const QString& backup)
    : m_conn(std::make_unique<Connection>())
{
    if (!testOnServer()) {
        if (!m_conn->open(backup)) {
            m_check = m_conn->lastError();
            return;
        }
        QSqlQuery q(m_conn->db());
        // quick_check answers with a single row "ok" or with rows of problems, of which the first
        // is kept.
        m_check =
            q.exec(QStringLiteral("PRAGMA quick_check")) && q.next() ? q.value(0).toString() : q.lastError().text();
        return;
    }
    // Checked before any database is created, so a missing dump leaves m_database empty and the
    // destructor has nothing to drop.
    if (!QFileInfo::exists(backup)) {
        m_check = QStringLiteral("no dump ") + backup;
        return;
    }
    m_database = serverDatabase + QStringLiteral("_restored");
    // Clears away a database of this name left by an earlier run, which would make the creation
    // fail.
    dropServerDatabase(m_database);
    QString error;
    if (!createServerDatabase(m_database, &error)) {
        m_check = error;
        // An empty name tells the destructor that there is no database to drop.
        m_database.clear();
        return;
    }
    // Listing reads only the archive's table of contents and needs no database, so an unreadable
    // dump is found before the restore.
    m_check = runRestore({QStringLiteral("--list"), backup});
    // Without owners the objects belong to the connecting role, so the dump's roles need not exist
    // here. The restore stops at the first error instead of carrying on with the rest.
    if (m_check.isEmpty())
        m_check = runRestore({QStringLiteral("--no-owner"), QStringLiteral("--exit-on-error"),
                              QStringLiteral("--dbname=") + testServerConninfo(m_database), backup});
    // m_database stays set here, so a half-restored database is still dropped by the destructor.
    if (!m_check.isEmpty())
        return;
    m_check = m_conn->openServer(testServerConninfo(m_database)) ? QStringLiteral("ok") : m_conn->lastError();
}

OpenedBackup::~OpenedBackup()
{
    // The connection closes first because PostgreSQL does not normally drop a database that still
    // has sessions.
    m_conn->close();
    if (!m_database.isEmpty())
        dropServerDatabase(m_database);
}

QSqlDatabase& OpenedBackup::db()
{
    return m_conn->db();
}
