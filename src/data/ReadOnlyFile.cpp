/*
 * Opens a database file read-only under a unique connection name for the object's lifetime.
 */
#include "data/ReadOnlyFile.h"

#include <QUuid>

ReadOnlyFile::ReadOnlyFile(const QString& file)
    : m_name(QStringLiteral("korvane-read-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    m_db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
    m_db.setDatabaseName(file);
    m_open = m_db.open();
}

ReadOnlyFile::~ReadOnlyFile()
{
    // A read transaction left open by the caller ends here.
    m_db.rollback();
    m_db.close();
    // removeDatabase() expects no QSqlDatabase still holding the connection, so the member is
    // emptied first.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}
