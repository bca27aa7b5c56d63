#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>

// Another workstation saving: a second connection on the same file commits a real write (a table made
// and dropped) within its busy timeout. False with the engine's text in *error when the commit could not
// get the file, i.e. some statement elsewhere still holds a read lock.
inline bool commitFromSecondConnection(const QString& databaseFile, QString* error = nullptr, int busyMs = 1000)
{
    static int serial = 0;
    const QString name = QStringLiteral("second-writer-%1").arg(++serial);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(databaseFile);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyMs));
        if (db.open()) {
            QSqlQuery q(db);
            ok = q.exec(QStringLiteral("BEGIN IMMEDIATE")) &&
                 q.exec(QStringLiteral("CREATE TABLE second_writer_probe (x INTEGER)")) &&
                 q.exec(QStringLiteral("DROP TABLE second_writer_probe")) && q.exec(QStringLiteral("COMMIT"));
            if (!ok) {
                if (error)
                    *error = q.lastError().text();
                QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            }
            q.finish();
        } else if (error) {
            *error = db.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}
