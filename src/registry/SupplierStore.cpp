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

std::optional<Party> SupplierStore::party(const QString& code)
{
    const QSqlRecord r = row(code);
    if (r.isEmpty())
        return std::nullopt;
    return Party::fromRecord(r, false);
}
