#include "registry/RegistryStore.h"

#include "common/NumberFormat.h"
#include "data/Connection.h"
#include "data/Prepared.h"
#include "data/Sql.h"

#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

#include <cmath>

QString plainNumber(double value)
{
    if (!std::isfinite(value))
        return {};
    if (value == 0)
        return QStringLiteral("0"); // also for -0
    // A whole number below 10^15 is the same text as %.15g gives, without the float conversion's cost.
    if (std::abs(value) < 1e15 && value == std::trunc(value))
        return QString::number(static_cast<qint64>(value));
    return QString::number(value, 'g', 15);
}

QString fieldText(const QVariant& value)
{
    if (value.isNull())
        return QStringLiteral("");
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return plainNumber(value.toDouble());
    default:
        return value.toString();
    }
}

RegistryStore::RegistryStore(QSqlDatabase& db, RegistryTable table) : m_db(db), m_table(std::move(table))
{
}

RegistryStore::~RegistryStore() = default;

bool RegistryStore::run(QSqlQuery& query)
{
    const bool ok = Sql::exec(query, &m_error, "registry statement");
    m_serverAwayText = ok ? QString() : Sql::readFailure(query, QString());
    return ok;
}

std::optional<QString> RegistryStore::firstString(QSqlQuery& query)
{
    if (!run(query) || !query.next())
        return std::nullopt;
    return query.value(0).toString();
}

QString RegistryStore::orderBy(const QString& column, bool descending, bool nullsFirst) const
{
    // The whole list puts NULL before every value on either engine (the server would put it last), as
    // rowOf() counts; the other look-ups leave NULL out and keep the plain order an index gives.
    const QString dir =
        (descending ? QStringLiteral(" DESC") : QString()) + (nullsFirst ? QStringLiteral(" NULLS FIRST") : QString());
    if (column == m_table.key)
        return QStringLiteral(" ORDER BY ") + column + dir;
    return QStringLiteral(" ORDER BY ") + column + dir + QStringLiteral(", ") + m_table.key + dir;
}

std::optional<QString> RegistryStore::firstKey()
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %1 IS NOT NULL").arg(m_table.key, m_table.table) +
              orderBy(m_table.key) + QStringLiteral(" LIMIT 1"));
    return firstString(q);
}

std::optional<QString> RegistryStore::lastKey()
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %1 IS NOT NULL").arg(m_table.key, m_table.table) +
              orderBy(m_table.key, true) + QStringLiteral(" LIMIT 1"));
    return firstString(q);
}

std::optional<QString> RegistryStore::nextKey(const QString& key)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %1 > :m_%1").arg(m_table.key, m_table.table) +
              orderBy(m_table.key) + QStringLiteral(" LIMIT 1"));
    q.bindValue(QStringLiteral(":m_") + m_table.key, key);
    return firstString(q);
}

std::optional<QString> RegistryStore::previousKey(const QString& key)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %1 < :m_%1").arg(m_table.key, m_table.table) +
              orderBy(m_table.key, true) + QStringLiteral(" LIMIT 1"));
    q.bindValue(QStringLiteral(":m_") + m_table.key, key);
    return firstString(q);
}

std::optional<QString> RegistryStore::nearestKey(const QString& key)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %1 >= :m_%1").arg(m_table.key, m_table.table) +
              orderBy(m_table.key) + QStringLiteral(" LIMIT 1"));
    q.bindValue(QStringLiteral(":m_") + m_table.key, key);
    if (auto found = firstString(q))
        return found;
    return lastKey();
}

QSqlRecord RegistryStore::row(const QString& key)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT * FROM %2 WHERE %1 = :m_%1").arg(m_table.key, m_table.table));
    q.bindValue(QStringLiteral(":m_") + m_table.key, key);
    if (!run(q) || !q.next())
        return {};
    return q.record();
}

std::optional<bool> RegistryStore::exists(const QString& key, const QString& exceptKey)
{
    QSqlQuery q(m_db);
    // upper() folds ASCII letters on the file and on the server alike; Thai letters have no case.
    q.prepare(QString::fromLatin1(m_table.keyIgnoresCase ? "SELECT %1 FROM %2 WHERE upper(%1) = upper(:m_%1)"
                                                         : "SELECT %1 FROM %2 WHERE %1 = :m_%1")
                  .arg(m_table.key, m_table.table) +
              (exceptKey.isEmpty() ? QString() : QStringLiteral(" AND %1 <> :po%1").arg(m_table.key)));
    q.bindValue(QStringLiteral(":m_") + m_table.key, key);
    if (!exceptKey.isEmpty())
        q.bindValue(QStringLiteral(":po") + m_table.key, exceptKey);
    if (!run(q))
        return std::nullopt;
    return q.next();
}

std::optional<QString> RegistryStore::locate(const QString& column, const QString& text, MatchKind match)
{
    QSqlQuery q(m_db);
    if (match == MatchKind::EqualIgnoreCase) {
        q.prepare(
            QStringLiteral("SELECT %1 FROM %2 WHERE upper(%3) = upper(:m_%3)").arg(m_table.key, m_table.table, column) +
            orderBy(m_table.key) + QStringLiteral(" LIMIT 1"));
        q.bindValue(QStringLiteral(":m_") + column, text);
        return firstString(q);
    }
    // The first value at or after the text in the column's order is the first that can begin with it;
    // the range condition lets the column's index find it.
    q.prepare(QStringLiteral("SELECT %1, %3 FROM %2 WHERE %3 >= :m_%3").arg(m_table.key, m_table.table, column) +
              orderBy(column) + QStringLiteral(" LIMIT 1"));
    q.bindValue(QStringLiteral(":m_") + column, text);
    if (!run(q) || !q.next())
        return std::nullopt;
    if (!q.value(1).toString().startsWith(text, Qt::CaseSensitive))
        return std::nullopt;
    return q.value(0).toString();
}

int RegistryStore::count()
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT count(*) FROM %1").arg(m_table.table));
    if (!run(q) || !q.next())
        return 0;
    return q.value(0).toInt();
}

QList<RegistryStore::ListRow> RegistryStore::page(const QString& column, int offset, int limit)
{
    QList<ListRow> rows;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT %1, %3 FROM %2").arg(m_table.key, m_table.table, m_table.name) +
              orderBy(column, false, true) + QStringLiteral(" LIMIT :m_limit OFFSET :m_offset"));
    q.bindValue(QStringLiteral(":m_limit"), limit);
    q.bindValue(QStringLiteral(":m_offset"), offset);
    if (!run(q))
        return rows;
    while (q.next())
        rows.append({q.value(0).toString(), q.value(1).toString()});
    return rows;
}

int RegistryStore::rowOf(const QString& column, const QString& key)
{
    QSqlQuery q(m_db);
    if (column == m_table.key) {
        if (!exists(key).value_or(false))
            return -1;
        q.prepare(QStringLiteral("SELECT (SELECT count(*) FROM %2 WHERE %1 IS NULL) + "
                                 "(SELECT count(*) FROM %2 WHERE %1 < :m_%1)")
                      .arg(m_table.key, m_table.table));
        q.bindValue(QStringLiteral(":m_") + m_table.key, key);
        if (!run(q) || !q.next())
            return -1;
        return q.value(0).toInt();
    }
    q.prepare(QStringLiteral("SELECT %3 FROM %2 WHERE %1 = :m_%1").arg(m_table.key, m_table.table, column));
    q.bindValue(QStringLiteral(":m_") + m_table.key, key);
    if (!run(q) || !q.next())
        return -1;
    const QVariant value = q.value(0);
    // NULL sorts before every value; ties are in key order. Each count is a range of the column's index.
    if (value.isNull()) {
        q.prepare(QStringLiteral("SELECT count(*) FROM %2 WHERE %3 IS NULL AND %1 < :m_%1")
                      .arg(m_table.key, m_table.table, column));
        q.bindValue(QStringLiteral(":m_") + m_table.key, key);
    } else {
        q.prepare(QStringLiteral("SELECT (SELECT count(*) FROM %2 WHERE %3 IS NULL) + "
                                 "(SELECT count(*) FROM %2 WHERE %3 < :m_value) + "
                                 "(SELECT count(*) FROM %2 WHERE %3 = :m_same AND %1 < :m_%1)")
                      .arg(m_table.key, m_table.table, column));
        q.bindValue(QStringLiteral(":m_value"), value);
        q.bindValue(QStringLiteral(":m_same"), value);
        q.bindValue(QStringLiteral(":m_") + m_table.key, key);
    }
    if (!run(q) || !q.next())
        return -1;
    return q.value(0).toInt();
}

std::optional<RegistryStore::Written> RegistryStore::written(const RegistryColumn& column, const FieldValues& values)
{
    const QString text = values.value(column.name, QStringLiteral(""));
    switch (column.kind) {
    case RegistryColumn::Kind::Text:
        return Written{nonNull(text), 0, false};
    case RegistryColumn::Kind::Number:
    case RegistryColumn::Kind::NumberOrZero:
        break;
    }
    if (column.kind == RegistryColumn::Kind::NumberOrZero && text.trimmed().isEmpty())
        return Written{{}, 0.0, true};
    const std::optional<double> n = ParseNumber(text);
    if (!n)
        return std::nullopt;
    return Written{{}, *n, true};
}

bool RegistryStore::bindColumns(QSqlQuery& query, const FieldValues& values) const
{
    for (const RegistryColumn& c : m_table.columns) {
        const std::optional<Written> w = written(c, values);
        if (!w)
            return false;
        const QString param = QStringLiteral(":p") + c.name;
        if (w->isNumber)
            query.bindValue(param, w->number);
        else
            query.bindValue(param, w->text);
    }
    return true;
}

QString RegistryStore::insertStatement(bool byPosition) const
{
    QStringList names;
    QStringList params;
    for (const RegistryColumn& c : m_table.columns) {
        names << c.name;
        params << (byPosition ? QStringLiteral("?") : QStringLiteral(":p") + c.name);
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(m_table.table, names.join(QStringLiteral(", ")), params.join(QStringLiteral(", ")));
}

SaveResult RegistryStore::insert(const FieldValues& values)
{
    qsizetype failedAt = -1;
    return insertAll({values}, &failedAt);
}

SaveResult RegistryStore::insertAll(const QList<FieldValues>& rows, qsizetype* failedAt,
                                    const std::function<bool()>& each)
{
    *failedAt = -1;
    // Inside a write transaction only: its start checked the account and the file, which a single
    // write through Sql::exec checks itself.
    if (Sql::inWrite(m_db) && Connection::handleOf(m_db))
        return insertAllOnFile(rows, failedAt, each);
    QSqlQuery q(m_db);
    Sql::prepare(q, insertStatement(false));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        *failedAt = i;
        if (!bindColumns(q, rows.at(i)))
            return SaveResult::NotANumber;
        if (!run(q))
            return SaveResult::Failed;
        if (each && !each())
            return SaveResult::Failed;
    }
    *failedAt = -1;
    return SaveResult::Saved;
}

// On the file the rows go through the engine's own statement bound by position: QtSql's binding by name
// costs about as much as the inserts themselves. The same values and types as bindColumns binds.
SaveResult RegistryStore::insertAllOnFile(const QList<FieldValues>& rows, qsizetype* failedAt,
                                          const std::function<bool()>& each)
{
    const Sql::FileStatement insert(m_db, insertStatement(true));
    sqlite3_stmt* stmt = insert.get();
    if (!stmt) {
        m_error = Sql::engineFailure(m_db, "registry insert");
        return SaveResult::Failed;
    }
    const qsizetype width = m_table.columns.size();
    QList<QByteArray> texts(width);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        *failedAt = i;
        for (qsizetype k = 0; k < width; ++k) {
            const std::optional<Written> w = written(m_table.columns.at(k), rows.at(i));
            if (!w) {
                sqlite3_reset(stmt);
                return SaveResult::NotANumber;
            }
            if (w->isNumber) {
                sqlite3_bind_double(stmt, int(k) + 1, w->number);
            } else {
                texts[k] = Sql::withoutNul(w->text).toUtf8();
                sqlite3_bind_text(stmt, int(k) + 1, texts.at(k).constData(), int(texts.at(k).size()), SQLITE_STATIC);
            }
        }
        const int done = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        if (done != SQLITE_DONE) {
            m_error = Sql::engineFailure(m_db, "registry insert");
            return SaveResult::Failed;
        }
        if (each && !each())
            return SaveResult::Failed;
    }
    *failedAt = -1;
    return SaveResult::Saved;
}

SaveResult RegistryStore::update(const QString& oldKey, const FieldValues& values)
{
    QStringList sets;
    for (const RegistryColumn& c : m_table.columns)
        sets << c.name + QStringLiteral(" = :p") + c.name;
    QSqlQuery q(m_db);
    Sql::prepare(q, QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :po%3")
                        .arg(m_table.table, sets.join(QStringLiteral(", ")), m_table.key));
    if (!bindColumns(q, values))
        return SaveResult::NotANumber;
    q.bindValue(QStringLiteral(":po") + m_table.key, oldKey);
    // The row may have been deleted at another workstation meanwhile: nothing saved is not a save.
    if (!Sql::change(q, &m_error, QStringLiteral("no row with the old key"), "registry update"))
        return SaveResult::Failed;
    return SaveResult::Saved;
}

bool RegistryStore::remove(const QString& key)
{
    QSqlQuery q(m_db);
    Sql::prepare(q, QStringLiteral("DELETE FROM %1 WHERE %2 = :p%2").arg(m_table.table, m_table.key));
    q.bindValue(QStringLiteral(":p") + m_table.key, key);
    return run(q);
}
