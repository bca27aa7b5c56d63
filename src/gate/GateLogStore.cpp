#include "gate/GateLogStore.h"

#include "data/Sql.h"

#include <QSqlQuery>

namespace {
QString nonNull(const QString& s)
{
    return s.isNull() ? QStringLiteral("") : s;
}
} // namespace

GateLogStore::GateLogStore(QSqlDatabase& db) : m_db(db)
{
}

std::optional<qint64> GateLogStore::edge(bool last)
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(last ? QStringLiteral(" select auto_no from in_out order by card_no desc, fg_in_out desc, auto_no desc "
                                    " limit 1 ")
                   : QStringLiteral(" select auto_no from in_out order by card_no, fg_in_out, auto_no limit 1 "));
    if (!Sql::exec(q, nullptr, "gate log edge") || !q.next())
        return std::nullopt;
    return q.value(0).toLongLong();
}

std::optional<qint64> GateLogStore::first()
{
    return edge(false);
}

std::optional<qint64> GateLogStore::last()
{
    return edge(true);
}

std::optional<qint64> GateLogStore::step(qint64 autoNo, bool forward)
{
    QSqlQuery k(m_db);
    k.setForwardOnly(true);
    k.prepare(QStringLiteral(" select card_no, fg_in_out from in_out where auto_no = :mauto_no "));
    k.bindValue(QStringLiteral(":mauto_no"), autoNo);
    if (!Sql::exec(k, nullptr, "gate log key") || !k.next())
        return std::nullopt;
    // One seek on the (card_no, fg_in_out) index, whose entries end in the row's reference.
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(forward ? QStringLiteral(" select auto_no from in_out "
                                       " where (card_no, fg_in_out, auto_no) > (:mcard_no, :mfg_in_out, :mauto_no) "
                                       " order by card_no, fg_in_out, auto_no limit 1 ")
                      : QStringLiteral(" select auto_no from in_out "
                                       " where (card_no, fg_in_out, auto_no) < (:mcard_no, :mfg_in_out, :mauto_no) "
                                       " order by card_no desc, fg_in_out desc, auto_no desc limit 1 "));
    q.bindValue(QStringLiteral(":mcard_no"), nonNull(k.value(0).toString()));
    q.bindValue(QStringLiteral(":mfg_in_out"), nonNull(k.value(1).toString()));
    q.bindValue(QStringLiteral(":mauto_no"), autoNo);
    if (!Sql::exec(q, nullptr, "gate log step") || !q.next())
        return std::nullopt;
    return q.value(0).toLongLong();
}

std::optional<qint64> GateLogStore::next(qint64 autoNo)
{
    return step(autoNo, true);
}

std::optional<qint64> GateLogStore::previous(qint64 autoNo)
{
    return step(autoNo, false);
}

QSqlRecord GateLogStore::row(qint64 autoNo)
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral(" select * from in_out where auto_no = :mauto_no "));
    q.bindValue(QStringLiteral(":mauto_no"), autoNo);
    if (!Sql::exec(q, nullptr, "gate log row") || !q.next())
        return {};
    return q.record();
}

bool GateLogStore::update(qint64 autoNo, const Values& v)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral(" update in_out set card_no = :pcard_no, car_no = :pcar_no, cust_name = :pcust_name, "
                             " cust_card = :pcust_card, house_no = :phouse_no, house_for = :phouse_for, "
                             " fg_in_out = :pfg_in_out where auto_no = :poauto_no "));
    q.bindValue(QStringLiteral(":pcard_no"), nonNull(v.cardNo.trimmed()));
    q.bindValue(QStringLiteral(":pcar_no"), nonNull(v.carNo.trimmed()));
    q.bindValue(QStringLiteral(":pcust_name"), nonNull(v.custName));
    q.bindValue(QStringLiteral(":pcust_card"), nonNull(v.custCard));
    q.bindValue(QStringLiteral(":phouse_no"), nonNull(v.houseNo));
    q.bindValue(QStringLiteral(":phouse_for"), nonNull(v.houseFor));
    q.bindValue(QStringLiteral(":pfg_in_out"), nonNull(v.fgInOut));
    q.bindValue(QStringLiteral(":poauto_no"), autoNo);
    return Sql::change(q, nullptr, {}, "gate log update");
}

bool GateLogStore::remove(qint64 autoNo)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral(" delete from in_out where auto_no = :mauto_no "));
    q.bindValue(QStringLiteral(":mauto_no"), autoNo);
    return Sql::exec(q, nullptr, "gate log delete");
}

bool GateLogStore::validSearchColumn(const QString& column)
{
    return column == QLatin1String("card_no") || column == QLatin1String("cust_name") ||
           column == QLatin1String("car_no");
}

void GateLogStore::fillSearch(PagedQueryModel& model, const QString& column)
{
    // The order is the one locate() counts positions in.
    const QString c = validSearchColumn(column) ? column : QStringLiteral("car_no");
    model.setQuery(m_db, QStringLiteral(" select auto_no, card_no, cust_name, car_no from in_out "),
                   QStringLiteral("coalesce(%1, ''), coalesce(time_in, ''), auto_no").arg(c), {},
                   {QStringLiteral("auto_no")});
}

std::optional<GateLogStore::Found> GateLogStore::locate(const QString& column, const QString& text)
{
    if (!validSearchColumn(column))
        return std::nullopt;
    // The first key at or after the text begins with it when any key does (binary order).
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral(" select auto_no, coalesce(%1, '') as k, coalesce(time_in, '') as t from in_out "
                             " where coalesce(%1, '') >= :mtext order by coalesce(%1, ''), coalesce(time_in, ''), "
                             " auto_no limit 1 ")
                  .arg(column));
    q.bindValue(QStringLiteral(":mtext"), text);
    if (!Sql::exec(q, nullptr, "gate log search") || !q.next())
        return std::nullopt;
    const QString key = q.value(QStringLiteral("k")).toString();
    if (!key.startsWith(text))
        return std::nullopt;
    Found f;
    f.autoNo = q.value(QStringLiteral("auto_no")).toLongLong();
    const QString t = q.value(QStringLiteral("t")).toString();
    QSqlQuery c(m_db);
    c.setForwardOnly(true);
    c.prepare(
        QStringLiteral(" select count(*) from in_out where coalesce(%1, '') < :mkey "
                       " or (coalesce(%1, '') = :mkey and coalesce(time_in, '') < :mtime) "
                       " or (coalesce(%1, '') = :mkey and coalesce(time_in, '') = :mtime and auto_no < :mauto_no) ")
            .arg(column));
    c.bindValue(QStringLiteral(":mkey"), key);
    c.bindValue(QStringLiteral(":mtime"), t);
    c.bindValue(QStringLiteral(":mauto_no"), f.autoNo);
    if (!Sql::exec(c, nullptr, "gate log search position") || !c.next())
        return std::nullopt;
    f.position = c.value(0).toInt();
    return f;
}
