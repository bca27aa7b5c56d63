#include "data/Engine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

namespace Engine {
namespace {

// The key=value pairs of a libpq connection string (values may be quoted with '...').
QList<QPair<QString, QString>> pairsOf(const QString& conninfo)
{
    QList<QPair<QString, QString>> out;
    static const QRegularExpression re(QStringLiteral(R"(\s*([A-Za-z_]+)\s*=\s*('((?:[^'\\]|\\.)*)'|[^\s']*))"));
    auto it = re.globalMatch(conninfo);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        QString value = m.captured(3).isNull() ? m.captured(2) : m.captured(3);
        value.replace(QStringLiteral("\\'"), QStringLiteral("'")).replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
        out.append({m.captured(1).toLower(), value});
    }
    return out;
}

} // namespace

QString serverFileName()
{
    return QStringLiteral("korvane-server.conf");
}

QString serverFileFor(const QString& databaseFile)
{
    const QString file = QFileInfo(databaseFile).absoluteDir().filePath(serverFileName());
    return QFileInfo(file).isFile() ? file : QString();
}

ServerSetting checkConninfo(const QString& text)
{
    ServerSetting s;
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        s.error = QStringLiteral("ไม่ได้ระบุการเชื่อมต่อเครื่องแม่ข่ายฐานข้อมูล");
        return s;
    }
    // Qt hands the connection options to libpq with ';' turned into blanks, and a URI cannot be joined.
    if (t.contains(QLatin1Char(';')) || t.contains(QStringLiteral("://"))) {
        s.error = QStringLiteral("การเชื่อมต่อเครื่องแม่ข่ายต้องเขียนแบบ host=... dbname=... หรือชื่อ service");
        return s;
    }
    if (!t.contains(QLatin1Char('='))) {
        static const QRegularExpression word(QStringLiteral("^[A-Za-z0-9_.-]+$"));
        if (!word.match(t).hasMatch()) {
            s.error = QStringLiteral("ชื่อ service ของเครื่องแม่ข่ายไม่ถูกต้อง");
            return s;
        }
        s.conninfo = QStringLiteral("service=") + t;
        return s;
    }
    for (const auto& [key, value] : pairsOf(t)) {
        Q_UNUSED(value)
        if (key == QLatin1String("password")) {
            s.error = QStringLiteral("ห้ามเก็บรหัสผ่านไว้ในแฟ้มการเชื่อมต่อ กรุณาใช้แฟ้ม .pgpass หรือแฟ้ม service แทน");
            return s;
        }
    }
    s.conninfo = t;
    return s;
}

ServerSetting readServerFile(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        ServerSetting s;
        s.error = QStringLiteral("อ่านแฟ้มการเชื่อมต่อ %1 ไม่ได้").arg(QDir::toNativeSeparators(file));
        return s;
    }
    // Lines starting with '#' are notes; the rest is joined into one connection string.
    QStringList parts;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QString l = QString::fromUtf8(line).trimmed();
        if (!l.isEmpty() && !l.startsWith(QLatin1Char('#')))
            parts << l;
    }
    return checkConninfo(parts.join(QLatin1Char(' ')));
}

bool writeServerFile(const QString& folder, const QString& conninfo, QString* error)
{
    const ServerSetting s = checkConninfo(conninfo);
    if (!s.error.isEmpty()) {
        if (error)
            *error = s.error;
        return false;
    }
    QSaveFile f(QDir(folder).filePath(serverFileName()));
    if (!f.open(QIODevice::WriteOnly) || f.write(conninfo.trimmed().toUtf8() + '\n') < 0 || !f.commit()) {
        if (error)
            *error = QStringLiteral("บันทึกแฟ้มการเชื่อมต่อ %1 ไม่ได้").arg(QDir::toNativeSeparators(f.fileName()));
        return false;
    }
    return true;
}

Kind kindOf(const QSqlDatabase& db)
{
    return db.driverName() == QLatin1String("QPSQL") ? Kind::Postgres : Kind::Sqlite;
}

QString describe(const QString& conninfo)
{
    QString db, host, service;
    for (const auto& [key, value] : pairsOf(conninfo)) {
        if (key == QLatin1String("dbname"))
            db = value;
        else if (key == QLatin1String("host") || key == QLatin1String("hostaddr"))
            host = value;
        else if (key == QLatin1String("service"))
            service = value;
    }
    if (db.isEmpty() && !service.isEmpty())
        return QStringLiteral("service ") + service;
    if (host.isEmpty())
        host = QStringLiteral("localhost");
    return (db.isEmpty() ? QStringLiteral("postgres") : db) + QStringLiteral(" @ ") + host;
}

QString tableListSql(const QSqlDatabase& db)
{
    return isServer(db) ? QStringLiteral(" select table_name from information_schema.tables "
                                         " where table_schema = current_schema() and table_type = 'BASE TABLE' ")
                        : QStringLiteral(" select name from sqlite_master where type = 'table' ");
}

// Text compares byte by byte on both engines ("C" collation), so sorting and ranges agree whatever
// locale the server's database was created with.
QString textType(const QSqlDatabase& db)
{
    return isServer(db) ? QStringLiteral("TEXT COLLATE \"C\"") : QStringLiteral("TEXT");
}

QString realType(const QSqlDatabase& db)
{
    return isServer(db) ? QStringLiteral("DOUBLE PRECISION") : QStringLiteral("REAL");
}

QString integerType(const QSqlDatabase&)
{
    return QStringLiteral("INTEGER");
}

QString autoIncType(const QSqlDatabase& db)
{
    return isServer(db) ? QStringLiteral("BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY")
                        : QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
}

QString blobType(const QSqlDatabase& db)
{
    return isServer(db) ? QStringLiteral("BYTEA") : QStringLiteral("BLOB");
}

QStringList serverFunctions()
{
    // round(real, digits) rounds half away from zero on the decimal value: numeric reads the double at 15
    // significant digits, as the program's own round on the file does (Connection).
    return {QStringLiteral("CREATE OR REPLACE FUNCTION round(double precision, integer) RETURNS double precision "
                           "LANGUAGE sql IMMUTABLE STRICT AS 'select round($1::numeric, $2)::double precision'")};
}

QStringList beginWriteStatements(const QSqlDatabase& db)
{
    if (!isServer(db))
        return {QStringLiteral("BEGIN IMMEDIATE")};
    // One lock for every writer of the database, held to the end of the transaction: the numbering's
    // read-then-write and the stock checks then see what the writer before them committed.
    return {QStringLiteral("BEGIN"), QStringLiteral("SELECT pg_advisory_xact_lock(7405202)")};
}

QStringList beginKeyedWriteStatements(const QSqlDatabase& db)
{
    if (!isServer(db))
        return {QStringLiteral("BEGIN IMMEDIATE")};
    // Both locks in one statement, one round trip. The server evaluates the select list from left to right,
    // so the writers' lock is taken shared before the key's own, as every keyed writer must take them (a
    // key held while waiting for the writers' lock could deadlock behind a waiting exclusive writer).
    return {
        QStringLiteral("BEGIN"),
        QStringLiteral("SELECT pg_advisory_xact_lock_shared(7405202), pg_advisory_xact_lock(7405203, hashtext(:key))")};
}

QString lockWaitSql(const QSqlDatabase& db, int ms)
{
    return isServer(db) ? QStringLiteral("SET lock_timeout = %1").arg(ms)
                        : QStringLiteral("PRAGMA busy_timeout = %1").arg(ms);
}

QString returning(const QSqlDatabase& db, const QString& keyColumn)
{
    return isServer(db) ? QStringLiteral(" RETURNING ") + keyColumn : QString();
}

qint64 insertedId(QSqlQuery& q, const QSqlDatabase& db)
{
    if (isServer(db))
        return q.next() ? q.value(0).toLongLong() : 0;
    return q.lastInsertId().toLongLong();
}

bool isBusy(const QSqlError& error)
{
    const QString code = error.nativeErrorCode();
    // Server: 55P03 lock_not_available, 40P01 deadlock, 40001 serialization failure.
    if (code == QLatin1String("55P03") || code == QLatin1String("40P01") || code == QLatin1String("40001"))
        return true;
    // SQLite: BUSY (5) and LOCKED (6), with or without their extended codes (never five characters long,
    // as every SQLSTATE is: 42501 is the server's insufficient privilege).
    bool ok = false;
    const int number = code.size() < 5 ? code.toInt(&ok) : 0;
    if (ok && ((number & 0xff) == 5 || (number & 0xff) == 6))
        return true;
    return error.text().contains(QLatin1String("database is locked")) ||
           error.text().contains(QLatin1String("is locked"));
}

bool isConnectionLost(const QSqlError& error)
{
    const QString code = error.nativeErrorCode();
    if (code.startsWith(QLatin1String("08")) || code == QLatin1String("57P01") || code == QLatin1String("57P02") ||
        code == QLatin1String("57P03"))
        return true;
    // libpq reports a dropped connection without a SQLSTATE.
    return error.type() == QSqlError::ConnectionError ||
           error.driverText().contains(QLatin1String("server closed the connection")) ||
           error.databaseText().contains(QLatin1String("server closed the connection")) ||
           error.databaseText().contains(QLatin1String("no connection to the server"));
}

} // namespace Engine
