#pragma once

#include "registry/Party.h"

#include <QObject>
#include <QPointer>

// What a document screen implements to take the party chosen in a registry opened as its picker. The
// registry calls it once, when it closes with its picker flag still "1".
class PartyReceiver {
public:
    virtual ~PartyReceiver() = default;
    // The house of the resident registry's current row, as stored.
    virtual void takeResident(const Party& party) { Q_UNUSED(party); }
    // The supplier of the supplier registry's current row, as stored.
    virtual void takeSupplier(const Party& party) { Q_UNUSED(party); }
};

// The document screen a registry serves as a picker: its receiver, and the object whose lifetime it
// shares (the document screen itself), so that nothing is handed to a screen closed meanwhile.
struct PickerTarget final {
    PartyReceiver* receiver = nullptr;
    QPointer<QObject> alive;

    PartyReceiver* get() const { return alive ? receiver : nullptr; }
};
