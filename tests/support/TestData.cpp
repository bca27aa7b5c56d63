#include "TestData.h"

#include "SetupFolder.h"
#include "data/Connection.h"
#include "data/Engine.h"
#include "data/Schema.h"
#include "data/Settings.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace {
// An administrative connection to the test server's own database, for creating and dropping.
bool onAdmin(const QString& sql, QString* error)
{
    Connection admin;
    if (!admin.openServer(testServerConninfo(QStringLiteral("postgres")))) {
        if (error)
            *error = admin.lastError();
        return false;
    }
    QSqlQuery q(admin.db());
    if (q.exec(sql))
        return true;
    if (error)
        *error = q.lastError().text();
    return false;
}
} // namespace

bool testOnServer()
{
    return !qEnvironmentVariableIsEmpty("KORVANE_TEST_PG");
}

QString testServerConninfo(const QString& database)
{
    return qEnvironmentVariable("KORVANE_TEST_PG") + QStringLiteral(" dbname=") + database;
}

bool createServerDatabase(const QString& database, QString* error)
{
    return onAdmin(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(database), error);
}

bool dropServerDatabase(const QString& database)
{
    QString error;
    if (onAdmin(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(database), &error))
        return true;
    qWarning("dropping test database %s: %s", qPrintable(database), qPrintable(error));
    return false;
}

TestDataFolder::TestDataFolder()
{
    QString error;
    const QString file = databaseFile();
    if (testOnServer() && m_dir.isValid()) {
        // A database of its own on the test server, named in the folder's connection file.
        static QAtomicInt counter;
        m_serverDb =
            QStringLiteral("kt_%1_%2").arg(QCoreApplication::applicationPid()).arg(counter.fetchAndAddRelaxed(1));
        m_valid = createServerDatabase(m_serverDb, &error) &&
                  Engine::writeServerFile(m_dir.path(), testServerConninfo(m_serverDb), &error);
    } else {
        m_valid = m_dir.isValid() && Connection::createFile(file, &error);
    }
    if (m_valid) {
        m_conn = std::make_unique<Connection>(file);
        m_valid = m_conn->isOpen() && Schema::create(m_conn->db(), &error) &&
                  SetupFolder::writeDataFiles(m_dir.path(), &error);
        // KORVANE_TEST_UPGRADED=1 runs a suite on files made as the first version and then upgraded.
        if (m_valid && qEnvironmentVariableIntValue("KORVANE_TEST_UPGRADED") == 1)
            m_valid = makeVersionOne(m_conn->db(), &error) &&
                      Schema::upgrade(m_conn->db(), &error) == Schema::UpgradeResult::Upgraded;
    }
    if (!m_valid)
        qWarning("test data folder: %s", qPrintable(error));
}

TestDataFolder::~TestDataFolder()
{
    m_conn.reset();
    if (!m_serverDb.isEmpty())
        dropServerDatabase(m_serverDb);
}

QString TestDataFolder::path() const
{
    return SetupFolder::asAppPath(m_dir.path());
}

QString TestDataFolder::databaseFile() const
{
    return path() + QStringLiteral("dat_korvane20.abs");
}

QSqlDatabase& TestDataFolder::db()
{
    return m_conn->db();
}

void TestDataFolder::fillSession(AppSession& session)
{
    session.AppPath = path();
    session.DatabaseFile = databaseFile();
    QString error;
    if (!Settings::loadIntoSession(db(), session, &error))
        QTest::qFail(qPrintable(error), __FILE__, __LINE__);
}

void TestDataFolder::exec(const QString& sql)
{
    QSqlQuery q(db());
    if (!q.exec(sql))
        QTest::qFail(qPrintable(q.lastError().text() + QStringLiteral(" in ") + sql), __FILE__, __LINE__);
}

bool TestDataFolder::endOtherSessions()
{
    if (m_serverDb.isEmpty())
        return false;
    const int own = scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt();
    Connection admin;
    if (!admin.openServer(testServerConninfo(QStringLiteral("postgres"))))
        return false;
    QSqlQuery q(admin.db());
    const QString others = QStringLiteral(" FROM pg_stat_activity WHERE datname = '%1' AND pid <> %2 "
                                          "AND backend_type = 'client backend'")
                               .arg(m_serverDb)
                               .arg(own);
    if (!q.exec(QStringLiteral("SELECT pg_terminate_backend(pid)") + others))
        return false;
    for (int i = 0; i < 500; ++i) {
        if (q.exec(QStringLiteral("SELECT count(*)") + others) && q.next() && q.value(0).toInt() == 0)
            return true;
        QTest::qWait(10);
    }
    return false;
}

namespace {

bool allowConnections(Connection& admin, const QString& database, bool on)
{
    return QSqlQuery(admin.db())
        .exec(QStringLiteral("ALTER DATABASE \"%1\" ALLOW_CONNECTIONS %2")
                  .arg(database, on ? QStringLiteral("true") : QStringLiteral("false")));
}

} // namespace

RefusedConnections::RefusedConnections(TestDataFolder& folder)
    : m_admin(std::make_unique<Connection>()), m_database(folder.serverDatabase())
{
    m_refused = !m_database.isEmpty() && m_admin->openServer(testServerConninfo(QStringLiteral("postgres"))) &&
                allowConnections(*m_admin, m_database, false);
}

RefusedConnections::~RefusedConnections()
{
    allow();
}

bool RefusedConnections::allow()
{
    if (m_refused && allowConnections(*m_admin, m_database, true))
        m_refused = false;
    return !m_refused;
}

QVariant TestDataFolder::scalar(const QString& sql)
{
    QSqlQuery q(db());
    if (!q.exec(sql) || !q.next()) {
        QTest::qFail(qPrintable(q.lastError().text() + QStringLiteral(" in ") + sql), __FILE__, __LINE__);
        return {};
    }
    return q.value(0);
}

WriteProtect::WriteProtect(const QString& file) : m_file(file)
{
    QFile f(file);
    m_valid = f.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    if (m_valid && QFileInfo(file).isWritable()) {
        m_immutable = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), file}) == 0;
        m_valid = m_immutable;
    }
}

WriteProtect::~WriteProtect()
{
    if (m_immutable)
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_file});
    QFile(m_file).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                 QFileDevice::ReadOther);
}

QString sourceDir()
{
    return qEnvironmentVariable("KORVANE_SOURCE_DIR");
}

bool makeVersionOne(QSqlDatabase& db, QString* error)
{
    QStringList sql;
    for (const QString& t : Schema::addedTableNames(Schema::latestVersion()))
        sql << QStringLiteral("DROP TABLE IF EXISTS %1").arg(t);
    // The first version's indexes of a house's documents and of a document's lines, before the covering ones.
    for (const QString& h : Schema::headerTables())
        sql << QStringLiteral("DROP INDEX IF EXISTS %1_ix_house_no_inv_no").arg(h)
            << QStringLiteral("CREATE INDEX IF NOT EXISTS %1_ix_house_no ON %1 (house_no)").arg(h);
    for (const QString& l : Schema::lineTables())
        sql << QStringLiteral("DROP INDEX IF EXISTS %1_ix_inv_no_date_beg").arg(l)
            << QStringLiteral("CREATE INDEX IF NOT EXISTS %1_ix_inv_no ON %1 (inv_no)").arg(l);
    QSqlQuery q(db);
    for (const QString& s : sql) {
        if (!q.exec(s)) {
            if (error)
                *error = s + QStringLiteral(": ") + q.lastError().text();
            return false;
        }
    }
    return true;
}
