#include "app/DatabaseTools.h"

#include "data/Connection.h"
#include "data/Engine.h"
#include "data/Maintenance.h"
#include "data/Sql.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <optional>

namespace DatabaseTools {
namespace {

bool openFor(Connection& c, const QString& file, int busyTimeoutMs, Outcome* out)
{
    if (!c.open(file)) {
        out->error = c.lastError();
        out->busy = c.lastError().contains(QLatin1String("locked"));
        return false;
    }
    QSqlQuery q(c.db());
    q.exec(Engine::lockWaitSql(c.db(), busyTimeoutMs));
    return true;
}

} // namespace

QString busyMessage()
{
    return Maintenance::busyMessage();
}

QString officeName(QSqlDatabase& db, QString* error)
{
    QSqlQuery q(db);
    if (!Sql::exec(q, QStringLiteral("Select of_name from vantosys"), error, "office name of the tools screen")) {
        return {};
    }
    return q.next() ? q.value(0).toString() : QString();
}

Probe probe(const QString& databaseFile, QString* error)
{
    Connection c;
    if (!c.open(databaseFile)) {
        if (error)
            *error = c.lastError();
        return Probe::Failed;
    }
    QSqlQuery q(c.db());
    QString why;
    if (!Sql::exec(q, QStringLiteral("select of_name from vantosys "), &why, "testing a data folder")) {
        if (error)
            *error = QStringLiteral("แฟ้ม %1 ไม่มีตารางการตั้งค่าระบบ (%2)").arg(databaseFile, why);
        return Probe::NoSettingsRow;
    }
    return q.next() ? Probe::Connected : Probe::NoSettingsRow;
}

Outcome repair(const QString& databaseFile, int busyTimeoutMs)
{
    Outcome out;
    Connection c;
    if (!openFor(c, databaseFile, busyTimeoutMs, &out)) {
        if (!out.busy)
            out.findings = QStringLiteral("เปิดแฟ้มฐานข้อมูลเพื่อตรวจสอบไม่ได้\n") + out.error;
        return out;
    }
    return Maintenance::repair(c.db());
}

Outcome compact(const QString& databaseFile, int busyTimeoutMs)
{
    Outcome out;
    Connection c;
    if (!openFor(c, databaseFile, busyTimeoutMs, &out))
        return out;
    return Maintenance::compact(c.db());
}

} // namespace DatabaseTools
