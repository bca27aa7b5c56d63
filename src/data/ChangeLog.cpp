#include "data/ChangeLog.h"

#include "common/Rights.h"
#include "data/Log.h"
#include "data/Prepared.h"
#include "data/Schema.h"
#include "data/Sql.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSysInfo>

namespace ChangeLog {

namespace {

QMutex g_mutex;

// Whether db holds the table. Only a yes is remembered (per connection): a file upgraded while the
// program runs gets its entries from then on.
bool hasTable(QSqlDatabase& db)
{
    static QSet<QString> known;
    static bool warned = false;
    {
        const QMutexLocker lock(&g_mutex);
        if (known.contains(db.connectionName()))
            return true;
    }
    const std::optional<bool> has = Schema::hasTable(db, QStringLiteral("change_log"));
    const QMutexLocker lock(&g_mutex);
    if (has.value_or(false)) {
        known.insert(db.connectionName());
        return true;
    }
    if (!warned) {
        warned = true;
        qCWarning(lcDb).noquote() << "the database has no change_log table (not upgraded): changes to money are "
                                     "written without their record";
    }
    return false;
}

QString json(const std::optional<QVariantMap>& columns)
{
    if (!columns)
        return QStringLiteral("");
    return QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(*columns)).toJson(QJsonDocument::Compact));
}

} // namespace

QString keyText(const Key& key)
{
    QStringList values;
    for (const auto& [column, value] : key)
        values << value.toString();
    return values.join(QLatin1Char('|'));
}

std::optional<QVariantMap> row(QSqlDatabase& db, const QString& table, const Key& key, QString* error)
{
    QStringList where;
    for (int i = 0; i < key.size(); ++i)
        where << QStringLiteral("%1 = :k%2").arg(key.at(i).first).arg(i);
    Sql::Prepared kept(db, QStringLiteral("select * from %1 where %2").arg(table, where.join(QStringLiteral(" and "))));
    QSqlQuery& q = *kept;
    for (int i = 0; i < key.size(); ++i)
        q.bindValue(QStringLiteral(":k%1").arg(i), key.at(i).second);
    if (!Sql::exec(q, error, "reading a row for the change record"))
        return std::nullopt;
    if (!q.next()) {
        q.finish();
        return std::nullopt;
    }
    QVariantMap columns;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i)
        columns.insert(r.fieldName(i), r.value(i));
    q.finish();
    return columns;
}

bool record(QSqlDatabase& db, const QString& table, const QString& rowKey, const std::optional<QVariantMap>& before,
            const std::optional<QVariantMap>& after, QString* error)
{
    if ((!before && !after) || (before && after && *before == *after))
        return true;
    if (!hasTable(db))
        return true;
    const std::optional<Rights::SessionAccount::InForce> account = Rights::SessionAccount::inForce();
    Sql::Prepared kept(db, QStringLiteral("insert into change_log (at, usrname, workstation, table_name, row_key, "
                                          "action, before_row, after_row) values (:at, :usr, :ws, :tbl, :key, "
                                          ":action, :before, :after)"));
    QSqlQuery& q = *kept;
    q.bindValue(QStringLiteral(":at"), QDateTime::currentDateTime().toString(Qt::ISODate));
    q.bindValue(QStringLiteral(":usr"), account ? account->userName : QStringLiteral(""));
    q.bindValue(QStringLiteral(":ws"), QSysInfo::machineHostName());
    q.bindValue(QStringLiteral(":tbl"), table);
    q.bindValue(QStringLiteral(":key"), rowKey);
    q.bindValue(QStringLiteral(":action"), !before  ? QStringLiteral("I")
                                           : !after ? QStringLiteral("D")
                                                    : QStringLiteral("U"));
    q.bindValue(QStringLiteral(":before"), json(before));
    q.bindValue(QStringLiteral(":after"), json(after));
    return Sql::exec(q, error, "writing the change record");
}

} // namespace ChangeLog
