#pragma once

#include "registry/PartyReceiver.h"
#include "registry/RegistryStore.h"

#include <optional>

// The supplier registry's table `supply`, keyed by the supplier code.
class SupplierStore final : public RegistryStore {
public:
    explicit SupplierStore(QSqlDatabase& db);
    static RegistryTable definition();

    // The stored supplier with this code, as the purchase screen takes it.
    std::optional<Party> party(const QString& code);
};
