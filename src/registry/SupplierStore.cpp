#include "registry/SupplierStore.h"

namespace {
using K = RegistryColumn::Kind;
}

RegistryTable SupplierStore::definition()
{
    return {QStringLiteral("supply"),
            QStringLiteral("cust_no"),
            QStringLiteral("cust_name"),
            {{QStringLiteral("cust_no"), K::Text},
             {QStringLiteral("cust_name"), K::Text},
             {QStringLiteral("cust_add1"), K::Text},
             {QStringLiteral("cust_add2"), K::Text},
             {QStringLiteral("cust_add4"), K::Text},
             {QStringLiteral("cust_zip"), K::Text},
             {QStringLiteral("cust_tel"), K::Text},
             {QStringLiteral("cust_fax"), K::Text},
             {QStringLiteral("cust_cre"), K::Text},
             {QStringLiteral("cust_disc"), K::NumberOrZero},
             {QStringLiteral("cust_group"), K::Text}}};
}

SupplierStore::SupplierStore(QSqlDatabase& db) : RegistryStore(db, definition())
{
}

std::optional<SupplierParty> SupplierStore::party(const QString& code)
{
    const QSqlRecord r = row(code);
    if (r.isEmpty())
        return std::nullopt;
    const auto text = [&r](const char* column) { return r.value(QString::fromLatin1(column)).toString(); };
    SupplierParty p;
    p.custNo = text("cust_no");
    p.custName = text("cust_name");
    p.add1 = text("cust_add1");
    p.add2 = text("cust_add2");
    p.add4 = text("cust_add4");
    p.zip = text("cust_zip");
    p.tel = text("cust_tel");
    p.fax = text("cust_fax");
    p.credit = text("cust_cre");
    p.discount = r.value(QStringLiteral("cust_disc")).toDouble();
    p.custCard = text("cust_card");
    p.custBirth = text("cust_birth");
    return p;
}
