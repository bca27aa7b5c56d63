#include "registry/StaffStore.h"

#include "common/NumberFormat.h"

namespace {
using K = RegistryColumn::Kind;
}

RegistryTable StaffStore::definition()
{
    return {QStringLiteral("sale"),
            QStringLiteral("sale_no"),
            QStringLiteral("sale_name"),
            {{QStringLiteral("sale_no"), K::Text},
             {QStringLiteral("sale_name"), K::Text},
             {QStringLiteral("sale_add1"), K::Text},
             {QStringLiteral("sale_add2"), K::Text},
             {QStringLiteral("sale_add4"), K::Text},
             {QStringLiteral("sale_zip"), K::Text},
             {QStringLiteral("sale_tel"), K::Text},
             {QStringLiteral("salary"), K::Number, EntryMask::Money},
             {QStringLiteral("sale_com"), K::Number}}};
}

StaffStore::StaffStore(QSqlDatabase& db) : RegistryStore(db, definition())
{
}
