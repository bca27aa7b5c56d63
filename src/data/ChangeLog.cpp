#include "data/ChangeLog.h"

#include "common/Rights.h"
#include "data/Engine.h"
#include "data/Log.h"
#include "data/Prepared.h"
#include "data/Schema.h"
#include "data/Sql.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLocale>
#include <QMutex>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSysInfo>

#include <sqlite3.h>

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
    return columns ? columnsJson(*columns) : QStringLiteral("");
}

// A text that JSON writes as it is between its quotes: no quote, backslash, control character or lone
// half of a surrogate pair.
bool plainText(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < 0x20 || c == u'"' || c == u'\\' || c == 0x7f)
            return false;
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 >= text.size() || !QChar::isLowSurrogate(text.at(i + 1).unicode()))
                return false;
            ++i;
        } else if (QChar::isLowSurrogate(c)) {
            return false;
        }
    }
    return true;
}

// One value as QJsonDocument writes it, for what is not written directly.
QByteArray valueThroughQt(const QVariant& value)
{
    const QByteArray array = QJsonDocument(QJsonArray{QJsonValue::fromVariant(value)}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

void appendText(QByteArray& out, const QString& text)
{
    if (!plainText(text)) {
        out += valueThroughQt(QVariant(text));
        return;
    }
    out += '"';
    out += text.toUtf8();
    out += '"';
}

void appendValue(QByteArray& out, const QVariant& value)
{
    // A NULL of a text column: written as QJsonDocument writes it (asked once).
    static const QByteArray nullText = valueThroughQt(QVariant(QMetaType::fromType<QString>()));
    constexpr qint64 exact = qint64(1) << 53;
    switch (value.metaType().id()) {
    case QMetaType::QString:
        if (value.isNull())
            out += nullText;
        else
            appendText(out, value.toString());
        return;
    case QMetaType::Int:
    case QMetaType::LongLong: {
        const qint64 n = value.toLongLong();
        if (!value.isNull() && n > -exact && n < exact) {
            out += QByteArray::number(n);
            return;
        }
        break;
    }
    case QMetaType::Double: {
        const double d = value.toDouble();
        if (!value.isNull() && qIsFinite(d)) {
            out += QByteArray::number(d, 'g', QLocale::FloatingPointShortest);
            return;
        }
        break;
    }
    default:
        break;
    }
    out += valueThroughQt(value);
}

// The row through the file's engine itself: QtSql would describe every column of the select * again at
// each run, which was most of a change record's cost. nullopt when there is no such row; *failed when
// it could not be read.
std::optional<QVariantMap> rowOnFile(sqlite3_stmt* stmt, const Key& key, bool* failed)
{
    *failed = false;
    for (int i = 0; i < key.size(); ++i)
        if (Sql::bindFile(stmt, i + 1, key.at(i).second) != SQLITE_OK) {
            *failed = true;
            return std::nullopt;
        }
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE)
        return std::nullopt;
    if (rc != SQLITE_ROW) {
        *failed = true;
        return std::nullopt;
    }
    QVariantMap columns;
    const int count = sqlite3_column_count(stmt);
    for (int i = 0; i < count; ++i)
        columns.insert(QString::fromUtf8(sqlite3_column_name(stmt, i)), Sql::fileValue(stmt, i));
    return columns;
}

// Who and where, as every entry holds them.
struct Origin {
    QString at, user, workstation;
};

Origin origin()
{
    const std::optional<Rights::SessionAccount::InForce> account = Rights::SessionAccount::inForce();
    return {QDateTime::currentDateTime().toString(Qt::ISODate), account ? account->userName : QStringLiteral(""),
            QSysInfo::machineHostName()};
}

// The engine's JSON text of a row of alias, the same object ChangeLog::row gives: the server builds it
// from the whole row; the file from its columns, a few dozen to an object as its functions allow,
// merged.
std::optional<QString> rowJsonSql(QSqlDatabase& db, const QString& table, const QString& alias)
{
    if (Engine::isServer(db))
        return QStringLiteral("CAST(row_to_json(%1) AS text)").arg(alias);
    const QSqlRecord columns = db.record(table);
    if (columns.isEmpty())
        return std::nullopt;
    QStringList objects;
    QStringList pairs;
    for (int i = 0; i < columns.count(); ++i) {
        const QString name = columns.fieldName(i);
        pairs << QStringLiteral("'%1', %2.%1").arg(name, alias);
        if (pairs.size() == 50 || i == columns.count() - 1) {
            objects << QStringLiteral("json_object(%1)").arg(pairs.join(QStringLiteral(", ")));
            pairs.clear();
        }
    }
    QString sql = objects.takeFirst();
    for (const QString& more : objects)
        sql = QStringLiteral("json_patch(%1, %2)").arg(sql, more);
    return sql;
}

// An update's columns as the entry keeps them: those that changed, and always the row's key (keep) and
// its document's number, so that the history and the report still find the entry of a line.
std::pair<QVariantMap, QVariantMap> changedOnly(const QVariantMap& before, const QVariantMap& after,
                                                const QStringList& keep)
{
    QVariantMap was;
    QVariantMap now;
    const auto take = [&](const QString& column) {
        const auto b = before.constFind(column);
        const auto a = after.constFind(column);
        const bool kept = keep.contains(column) || column == QLatin1String("inv_no");
        if (!kept && b != before.cend() && a != after.cend() && *b == *a)
            return;
        if (b != before.cend())
            was.insert(column, *b);
        if (a != after.cend())
            now.insert(column, *a);
    };
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        take(it.key());
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (!after.contains(it.key()))
            take(it.key());
    return {was, now};
}

QStringList keyNames(const Key& key)
{
    QStringList columns;
    for (const auto& [column, value] : key)
        columns << column;
    return columns;
}

// A text literal of SQL.
QString literal(const QString& text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

} // namespace

QString columnsJson(const QVariantMap& columns)
{
    // QJsonObject::fromVariantMap and toJson build a whole document first: a save writes two a row.
    QByteArray out;
    out.reserve(64 * columns.size() + 2);
    out += '{';
    bool first = true;
    for (auto it = columns.constBegin(); it != columns.constEnd(); ++it) {
        if (!first)
            out += ',';
        first = false;
        appendText(out, it.key());
        out += ':';
        appendValue(out, it.value());
    }
    out += '}';
    return QString::fromUtf8(out);
}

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
    const QString sql = QStringLiteral("select * from %1 where %2").arg(table, where.join(QStringLiteral(" and ")));
    if (!Engine::isServer(db)) {
        const Sql::FileStatement file(db, sql);
        if (file.get()) {
            bool failed = false;
            std::optional<QVariantMap> columns = rowOnFile(file.get(), key, &failed);
            if (!failed)
                return columns;
            // A failure is reported (and logged) as every other read's: through QtSql, below.
        }
    }
    Sql::Prepared kept(db, sql);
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
            const std::optional<QVariantMap>& after, QString* error, const QStringList& keep)
{
    if ((!before && !after) || (before && after && *before == *after))
        return true;
    if (!hasTable(db))
        return true;
    QString beforeJson = json(before);
    QString afterJson = json(after);
    if (before && after) {
        const auto [was, now] = changedOnly(*before, *after, keep);
        beforeJson = columnsJson(was);
        afterJson = columnsJson(now);
    }
    const Origin from = origin();
    Sql::Prepared kept(db, QStringLiteral("insert into change_log (at, usrname, workstation, table_name, row_key, "
                                          "action, before_row, after_row) values (:at, :usr, :ws, :tbl, :key, "
                                          ":action, :before, :after)"));
    QSqlQuery& q = *kept;
    q.bindValue(QStringLiteral(":at"), from.at);
    q.bindValue(QStringLiteral(":usr"), from.user);
    q.bindValue(QStringLiteral(":ws"), from.workstation);
    q.bindValue(QStringLiteral(":tbl"), table);
    q.bindValue(QStringLiteral(":key"), rowKey);
    q.bindValue(QStringLiteral(":action"), !before  ? QStringLiteral("I")
                                           : !after ? QStringLiteral("D")
                                                    : QStringLiteral("U"));
    q.bindValue(QStringLiteral(":before"), beforeJson);
    q.bindValue(QStringLiteral(":after"), afterJson);
    return Sql::exec(q, error, "writing the change record");
}

bool recordAfter(QSqlDatabase& db, const QString& table, const Key& key, const std::optional<QVariantMap>& before,
                 QString* error)
{
    QString readError;
    if (!Engine::isServer(db) || !hasTable(db)) {
        const std::optional<QVariantMap> after = row(db, table, key, &readError);
        if (!readError.isEmpty()) {
            if (error)
                *error = readError;
            return false;
        }
        return record(db, table, keyText(key), before, after, error, keyNames(key));
    }
    // The server writes the row as it is now from the table itself (the JSON recordRows writes too). A
    // change keeps, compared as JSON values, only the columns that differ and the key, as compact JSON
    // with its keys in order, as the file writes it; a row that did not change gets no entry.
    QStringList where;
    for (int i = 0; i < key.size(); ++i)
        where << QStringLiteral("r.%1 = :k%2").arg(key.at(i).first).arg(i);
    QString sql;
    if (!before) {
        sql = QStringLiteral("insert into change_log (at, usrname, workstation, table_name, row_key, action, "
                             "before_row, after_row) select :c_at, :c_usr, :c_ws, :c_tbl, :c_key, 'I', '', "
                             "CAST(row_to_json(r) AS text) from %1 r where %2")
                  .arg(table, where.join(QStringLiteral(" and ")));
    } else {
        QStringList keep{literal(QStringLiteral("inv_no"))};
        for (const QString& column : keyNames(key))
            keep << literal(column);
        const QString pair = QStringLiteral("string_agg(CAST(to_json(c.k) AS text) || ':' || "
                                            "coalesce(CAST(c.%1 -> c.k AS text), 'null'), ',' order by c.k "
                                            "collate \"C\")");
        sql = QStringLiteral("insert into change_log (at, usrname, workstation, table_name, row_key, action, "
                             "before_row, after_row) select :c_at, :c_usr, :c_ws, :c_tbl, :c_key, 'U', "
                             "'{' || %1 || '}', '{' || %2 || '}' from (select j.k, x.a, x.b from (select "
                             "to_jsonb(r) as a, CAST(:c_before AS jsonb) as b from %3 r where %4) x cross join "
                             "lateral jsonb_object_keys(x.a) as j(k)) c where c.k in (%5) or c.b -> c.k is "
                             "distinct from c.a -> c.k having bool_or(c.b -> c.k is distinct from c.a -> c.k)")
                  .arg(pair.arg(QLatin1Char('b')), pair.arg(QLatin1Char('a')), table,
                       where.join(QStringLiteral(" and ")), keep.join(QStringLiteral(", ")));
    }
    const Origin from = origin();
    Sql::Prepared kept(db, sql);
    QSqlQuery& q = *kept;
    q.bindValue(QStringLiteral(":c_at"), from.at);
    q.bindValue(QStringLiteral(":c_usr"), from.user);
    q.bindValue(QStringLiteral(":c_ws"), from.workstation);
    q.bindValue(QStringLiteral(":c_tbl"), table);
    q.bindValue(QStringLiteral(":c_key"), keyText(key));
    if (before)
        q.bindValue(QStringLiteral(":c_before"), json(before));
    for (int i = 0; i < key.size(); ++i)
        q.bindValue(QStringLiteral(":k%1").arg(i), key.at(i).second);
    if (!Sql::exec(q, error, "writing the change record"))
        return false;
    if (q.numRowsAffected() >= 1 || !before)
        return true;
    // No entry: the row did not change, or it is gone (recorded as deleted, as record() would).
    const std::optional<QVariantMap> after = row(db, table, key, &readError);
    if (!readError.isEmpty()) {
        if (error)
            *error = readError;
        return false;
    }
    return after ? true : record(db, table, keyText(key), before, std::nullopt, error);
}

bool recordRows(QSqlDatabase& db, const QString& table, const QStringList& keyColumns, const QString& where,
                const QVariantMap& binds, Rows rows, QString* error)
{
    if (!hasTable(db))
        return true;
    const std::optional<QString> json = rowJsonSql(db, table, QStringLiteral("r"));
    if (!json) {
        if (error)
            *error = QStringLiteral("the columns of %1 cannot be read").arg(table);
        return false;
    }
    QStringList key;
    for (const QString& column : keyColumns)
        key << QStringLiteral("coalesce(CAST(r.%1 AS text), '')").arg(column);
    const bool inserted = rows == Rows::Inserted;
    const Origin from = origin();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("insert into change_log (at, usrname, workstation, table_name, row_key, action, "
                             "before_row, after_row) select :c_at, :c_usr, :c_ws, :c_tbl, %1, :c_action, %2, %3 "
                             "from (select * from %4 where %5 order by %6) r")
                  .arg(key.join(QStringLiteral(" || '|' || ")), inserted ? QStringLiteral("''") : *json,
                       inserted ? *json : QStringLiteral("''"), table, where, keyColumns.join(QStringLiteral(", "))));
    q.bindValue(QStringLiteral(":c_at"), from.at);
    q.bindValue(QStringLiteral(":c_usr"), from.user);
    q.bindValue(QStringLiteral(":c_ws"), from.workstation);
    q.bindValue(QStringLiteral(":c_tbl"), table);
    q.bindValue(QStringLiteral(":c_action"), inserted ? QStringLiteral("I") : QStringLiteral("D"));
    for (auto it = binds.cbegin(); it != binds.cend(); ++it)
        q.bindValue(it.key(), it.value());
    return Sql::exec(q, error, "writing the change record of rows");
}

} // namespace ChangeLog
