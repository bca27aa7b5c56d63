#include "data/Sql.h"

#include "common/Rights.h"
#include "data/Connection.h"
#include "data/Engine.h"
#include "data/Transaction.h"
#include <QRegularExpression>
#include <QStringList>

#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QSqlDriver>

#include <unordered_map>

namespace Sql {
namespace {

// What is known of each connection made by Connection, by its driver (a query knows its driver, not
// its connection): the connection's name, its last failed statement and whether a write is under way.
struct Tracked {
    QString name;
    QSqlError lastFailure;
    bool inWrite = false;
    int session = 0;
    int lostReads = 0;      // statements that failed for a lost server connection and did not run again
    QString file;           // the database file the connection was opened on
    QByteArray identity;    // Connection::identityOf(file) when it was opened
    QSet<QString> notified; // the channels notified in the write transaction now open
};

struct Registry {
    QMutex mutex;
    std::unordered_map<const QSqlDriver*, Tracked> byDriver;
};

Registry& registry()
{
    static Registry r;
    return r;
}

QString connectionOf(const QSqlDriver* driver)
{
    QMutexLocker lock(&registry().mutex);
    const auto it = registry().byDriver.find(driver);
    return it == registry().byDriver.end() ? QString() : it->second.name;
}

bool isRead(const QString& sql)
{
    const QString s = sql.trimmed().left(8).toLower();
    return s.startsWith(QLatin1String("select")) || s.startsWith(QLatin1String("with"));
}

} // namespace

void track(const QSqlDatabase& db)
{
    QMutexLocker lock(&registry().mutex);
    registry().byDriver[db.driver()] =
        Tracked{db.connectionName(), QSqlError(), false, 0, 0, QString(), QByteArray(), {}};
}

void setIdentity(const QSqlDatabase& db, const QString& file, const QByteArray& identity)
{
    QMutexLocker lock(&registry().mutex);
    if (auto it = registry().byDriver.find(db.driver()); it != registry().byDriver.end()) {
        it->second.file = file;
        it->second.identity = identity;
    }
}

std::optional<std::pair<QString, QByteArray>> identityOf(const QSqlDatabase& db)
{
    QMutexLocker lock(&registry().mutex);
    const auto it = registry().byDriver.find(db.driver());
    if (it == registry().byDriver.end() || it->second.identity.isEmpty())
        return std::nullopt;
    return std::make_pair(it->second.file, it->second.identity);
}

void noteReopened(const QSqlDatabase& db)
{
    QMutexLocker lock(&registry().mutex);
    if (auto it = registry().byDriver.find(db.driver()); it != registry().byDriver.end())
        ++it->second.session;
}

int sessionOf(const QSqlDatabase& db)
{
    QMutexLocker lock(&registry().mutex);
    const auto it = registry().byDriver.find(db.driver());
    return it == registry().byDriver.end() ? 0 : it->second.session;
}

void untrack(const QSqlDatabase& db)
{
    QMutexLocker lock(&registry().mutex);
    registry().byDriver.erase(db.driver());
}

void setInWrite(const QSqlDatabase& db, bool inWrite)
{
    QMutexLocker lock(&registry().mutex);
    if (auto it = registry().byDriver.find(db.driver()); it != registry().byDriver.end()) {
        it->second.inWrite = inWrite;
        it->second.notified.clear();
        if (inWrite)
            it->second.lastFailure = QSqlError();
    }
}

bool firstNotifyInWrite(const QSqlDatabase& db, const QString& channel)
{
    QMutexLocker lock(&registry().mutex);
    const auto it = registry().byDriver.find(db.driver());
    if (it == registry().byDriver.end() || !it->second.inWrite)
        return true;
    if (it->second.notified.contains(channel))
        return false;
    it->second.notified.insert(channel);
    return true;
}

bool inWrite(const QSqlDatabase& db)
{
    QMutexLocker lock(&registry().mutex);
    const auto it = registry().byDriver.find(db.driver());
    return it != registry().byDriver.end() && it->second.inWrite;
}

QSqlError lastFailure(const QSqlDatabase& db)
{
    QMutexLocker lock(&registry().mutex);
    const auto it = registry().byDriver.find(db.driver());
    return it == registry().byDriver.end() ? QSqlError() : it->second.lastFailure;
}

void noteFailure(const QSqlQuery& q)
{
    QMutexLocker lock(&registry().mutex);
    if (auto it = registry().byDriver.find(q.driver()); it != registry().byDriver.end())
        it->second.lastFailure = q.lastError();
}

QString accountRefusalCode()
{
    return QStringLiteral("korvane-account");
}

void noteRefusal(const QSqlDatabase& db, const QString& message)
{
    QMutexLocker lock(&registry().mutex);
    if (auto it = registry().byDriver.find(db.driver()); it != registry().byDriver.end())
        it->second.lastFailure = QSqlError(QString(), message, QSqlError::TransactionError, accountRefusalCode());
}

QString accountRefusalOr(const QSqlDatabase& db, const QString& usual)
{
    const QSqlError e = lastFailure(db);
    return e.nativeErrorCode() == accountRefusalCode() ? e.databaseText() : usual;
}

bool singleWriteAllowed(QSqlQuery& q, const QString* sql, QString* error)
{
    const QString s = (sql ? *sql : q.lastQuery()).trimmed().left(8).toLower();
    const bool write = s.startsWith(QLatin1String("insert")) || s.startsWith(QLatin1String("update")) ||
                       s.startsWith(QLatin1String("delete")) || s.startsWith(QLatin1String("replace"));
    if (!write)
        return true;
    QSqlDatabase db = QSqlDatabase::database(connectionOf(q.driver()), false);
    if (!db.isValid() || inWrite(db))
        return true; // a transaction's start has checked it; an untracked connection is not a screen's
    QString refusal;
    // The database put back from a backup at another workstation: this write would go into the old one.
    if (!Connection::stillSameDatabase(db)) {
        refusal = Connection::replacedMessage(Connection::reopenReplaced(db));
    } else {
        if (!Rights::SessionAccount::inForce() || Transaction::accountStillAllows(db, &refusal))
            return true;
    }
    noteRefusal(db, refusal);
    if (error)
        *error = refusal;
    return false;
}

namespace {

// Reopens the tracked server connection of driver when its session was lost, unless a write transaction
// was open on it (that one went with the session: its caller tells the user). True when reopened.
bool reopenOutsideWrite(const QSqlDriver* driver)
{
    if (!driver || driver->dbmsType() != QSqlDriver::PostgreSQL)
        return false;
    QString name;
    {
        QMutexLocker lock(&registry().mutex);
        const auto it = registry().byDriver.find(driver);
        if (it == registry().byDriver.end() || it->second.inWrite)
            return false;
        name = it->second.name;
    }
    return Connection::reconnectIfLost(QSqlDatabase::database(name, false)).value_or(false);
}

// A failure of a statement of driver that a lost server session explains (the driver may also have
// marked itself closed).
bool lostConnection(const QSqlDriver* driver, const QSqlError& error)
{
    return driver && driver->dbmsType() == QSqlDriver::PostgreSQL &&
           (!driver->isOpen() || Engine::isConnectionLost(error));
}

} // namespace

bool reopenIfLost(const QSqlDatabase& db, const QSqlError& error)
{
    return lostConnection(db.driver(), error) && reopenOutsideWrite(db.driver());
}

bool reopenIfClosed(const QSqlDatabase& db)
{
    if (!db.isValid() || db.isOpen())
        return db.isOpen();
    return reopenOutsideWrite(db.driver());
}

namespace {

int lostReadsOf(const QSqlDriver* driver)
{
    QMutexLocker lock(&registry().mutex);
    const auto it = registry().byDriver.find(driver);
    return it == registry().byDriver.end() ? 0 : it->second.lostReads;
}

bool runAgain(QSqlQuery& q, const QString* sql)
{
    const QString text = sql ? *sql : q.lastQuery();
    // Prepared on a connection that an earlier failed reopen left closed: the statement never ran and its
    // text is not kept, so it cannot run again here; the connection is opened for the next one.
    if (text.isEmpty()) {
        reopenOutsideWrite(q.driver());
        return false;
    }
    // A write outside a transaction may have been done before the connection went, so only a read runs
    // again.
    if (!isRead(text) || !reopenOutsideWrite(q.driver()))
        return false;
    if (sql)
        return q.exec(*sql);
    // The server's prepared statement went with the session: prepared again, with the same values.
    const QVariantList values = q.boundValues();
    if (!q.prepare(text))
        return false;
    for (qsizetype i = 0; i < values.size(); ++i)
        q.bindValue(static_cast<int>(i), values.at(i));
    return q.exec();
}

} // namespace

bool runAgainAfterLoss(QSqlQuery& q, const QString* sql)
{
    if (!lostConnection(q.driver(), q.lastError()))
        return false;
    if (runAgain(q, sql))
        return true;
    QMutexLocker lock(&registry().mutex);
    if (auto it = registry().byDriver.find(q.driver()); it != registry().byDriver.end())
        ++it->second.lostReads;
    return false;
}

bool prepare(QSqlQuery& q, const QString& sql)
{
    if (q.prepare(sql))
        return true;
    const QSqlDriver* driver = q.driver();
    if (!lostConnection(driver, q.lastError()) || !reopenOutsideWrite(driver))
        return false;
    QString name;
    {
        QMutexLocker lock(&registry().mutex);
        name = registry().byDriver.at(driver).name;
    }
    const bool forwardOnly = q.isForwardOnly();
    q = QSqlQuery(QSqlDatabase::database(name, false));
    q.setForwardOnly(forwardOnly);
    return q.prepare(sql);
}

QString readFailure(const QSqlQuery& q, const QString& otherwise)
{
    return lostConnection(q.driver(), q.lastError()) ? Connection::serverAwayMessage() : otherwise;
}

ReadWatch::ReadWatch(const QSqlDatabase& db) : m_db(db)
{
    reopenIfClosed(m_db);
    m_lostBefore = lostReadsOf(m_db.driver());
}

bool ReadWatch::serverAway() const
{
    return lostReadsOf(m_db.driver()) != m_lostBefore;
}

} // namespace Sql

QString Sql::loggableError(const QSqlQuery& q)
{
    const QSqlError e = q.lastError();
    QStringList parts;
    const QString engine = e.databaseText().section(QLatin1Char('\n'), 0, 0).trimmed();
    if (!engine.isEmpty())
        parts.append(engine);
    if (!e.driverText().isEmpty())
        parts.append(e.driverText().trimmed());
    if (!e.nativeErrorCode().isEmpty())
        parts.append(QStringLiteral("(%1)").arg(e.nativeErrorCode()));
    QString text = parts.join(QLatin1Char(' '));
    // A value is masked where it stands as a whole word, so that a short one ("1") leaves the numbers of
    // the engine's own words alone.
    const QVariantList values = q.boundValues();
    for (const QVariant& v : values) {
        const QString value = v.toString();
        if (value.isEmpty() || !text.contains(value))
            continue;
        const QRegularExpression whole(QStringLiteral("(?<![\\p{L}\\p{M}\\p{N}_])%1(?![\\p{L}\\p{M}\\p{N}_])")
                                           .arg(QRegularExpression::escape(value)));
        text.replace(whole, QStringLiteral("<value>"));
    }
    return text;
}
