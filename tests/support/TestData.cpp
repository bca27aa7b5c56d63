#include "TestData.h"

#include "SetupFolder.h"
#include "data/Connection.h"
#include "data/Schema.h"
#include "data/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

TestDataFolder::TestDataFolder()
{
    QString error;
    const QString file = databaseFile();
    m_valid = m_dir.isValid() && Connection::createFile(file, &error);
    if (m_valid) {
        m_conn = std::make_unique<Connection>(file);
        m_valid = m_conn->isOpen() && Schema::create(m_conn->db(), &error) &&
                  SetupFolder::writeDataFiles(m_dir.path(), &error);
    }
    if (!m_valid)
        qWarning("test data folder: %s", qPrintable(error));
}

TestDataFolder::~TestDataFolder() = default;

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
