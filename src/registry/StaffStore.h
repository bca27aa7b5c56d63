#pragma once

#include "registry/RegistryStore.h"

// The staff registry's table `sale`, keyed by the staff code.
class StaffStore final : public RegistryStore {
public:
    explicit StaffStore(QSqlDatabase& db);
    static RegistryTable definition();
};
