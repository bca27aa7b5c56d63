#include "registry/CardStore.h"

RegistryTable CardStore::definition()
{
    return {QStringLiteral("card"),
            QStringLiteral("pro_no"),
            QStringLiteral("pro_name"),
            {{QStringLiteral("pro_no"), RegistryColumn::Kind::Text},
             {QStringLiteral("pro_name"), RegistryColumn::Kind::Text}},
            true}; // card numbers match at the gate whatever the case of their letters
}

CardStore::CardStore(QSqlDatabase& db) : RegistryStore(db, definition())
{
}
