#pragma once

#include "registry/RegistryStore.h"

// The visitor-card registry's table `card`, keyed by the card number.
class CardStore final : public RegistryStore {
public:
    explicit CardStore(QSqlDatabase& db);
    static RegistryTable definition();
};
