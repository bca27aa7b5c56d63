#include "registry/ServiceStore.h"

#include "common/NumberFormat.h"

#include <QSqlQuery>

namespace {
using K = RegistryColumn::Kind;
}

RegistryTable ServiceStore::definition()
{
    return {QStringLiteral("product"),
            QStringLiteral("pro_no"),
            QStringLiteral("pro_name"),
            {{QStringLiteral("pro_no"), K::Text},
             {QStringLiteral("pro_name"), K::Text},
             {QStringLiteral("pro_unit"), K::Text},
             {QStringLiteral("pro_group"), K::Text},
             {QStringLiteral("tax_rate"), K::Number, EntryMask::Whole},
             {QStringLiteral("cut_stock"), K::Text},
             {QStringLiteral("pro_bprice"), K::Number, EntryMask::Money},
             {QStringLiteral("pro_sprice"), K::Number, EntryMask::Money},
             {QStringLiteral("pro_sp2"), K::Number, EntryMask::Money},
             {QStringLiteral("pro_sp3"), K::Number, EntryMask::Money},
             {QStringLiteral("pro_sp4"), K::Number, EntryMask::Money},
             {QStringLiteral("pro_sp5"), K::Number, EntryMask::Money},
             {QStringLiteral("pro_rorder"), K::Number},
             {QStringLiteral("warn_term"), K::Text}}};
}

ServiceStore::ServiceStore(QSqlDatabase& db) : RegistryStore(db, definition())
{
}

bool ServiceStore::isValidTaxRate(const QString& text)
{
    return text == QLatin1String("0") || text == QLatin1String("7");
}

std::optional<double> ServiceStore::stockOnHand(const QString& code)
{
    QSqlQuery q(db());
    q.prepare(QStringLiteral("SELECT pro_total FROM product WHERE pro_no = :mpro_no"));
    q.bindValue(QStringLiteral(":mpro_no"), code);
    if (!run(q) || !q.next())
        return std::nullopt;
    double stock = q.value(0).toDouble();
    // An empty sum reads as NULL, which counts as 0.
    q.prepare(QStringLiteral("SELECT sum(pro_qty) FROM order1 WHERE pro_no = :mpro_no AND stk_post = 2.00"));
    q.bindValue(QStringLiteral(":mpro_no"), code);
    if (!run(q) || !q.next())
        return std::nullopt;
    stock += q.value(0).toDouble();
    q.prepare(QStringLiteral("SELECT sum(pro_qty) FROM invoice1 WHERE pro_no = :mpro_no AND stk_post = 1.00"));
    q.bindValue(QStringLiteral(":mpro_no"), code);
    if (!run(q) || !q.next())
        return std::nullopt;
    stock -= q.value(0).toDouble();
    return stock;
}

QList<double> ServiceStore::priceLevelThresholds()
{
    QList<double> out(5, 0.0);
    QSqlQuery q(db());
    q.prepare(QStringLiteral("SELECT scale1, scale2, scale3, scale4, scale5 FROM scale"));
    if (!run(q) || !q.next())
        return out;
    for (int i = 0; i < 5; ++i)
        out[i] = q.value(i).toDouble();
    return out;
}
