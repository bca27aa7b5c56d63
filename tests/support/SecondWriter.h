#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>

#include "EngineTest.h"
#include "data/Connection.h"

// Another workstation saving: a second connection on the same database commits a real write (a table made
// and dropped) within its busy timeout. False with the engine's text in *error when the commit could not
// get the file, i.e. some statement elsewhere still holds a read lock.
inline bool commitFromSecondConnection(const QString& databaseFile, QString* error = nullptr, int busyMs = 1000)
{
    Connection c(databaseFile);
    if (!c.isOpen()) {
        if (error)
            *error = c.lastError();
        return false;
    }
    setLockWait(c.db(), busyMs);
    QSqlQuery q(c.db());
    const bool ok = beginWrite(c.db(), error) &&
                    q.exec(QStringLiteral("CREATE TABLE second_writer_probe (x INTEGER)")) &&
                    q.exec(QStringLiteral("DROP TABLE second_writer_probe")) && q.exec(QStringLiteral("COMMIT"));
    if (!ok) {
        if (error && !q.lastError().text().isEmpty())
            *error = q.lastError().text();
        QSqlQuery(c.db()).exec(QStringLiteral("ROLLBACK"));
    }
    return ok;
}
