#pragma once

#include "common/ScreenTable.h"
#include "registry/PartyReceiver.h"

class QWidget;

// Adds the menu entries of the registry screens: mref_cust, mref_public, mref_sale, mref_supply,
// mprint_card, and N3 (the staff list report, straight to preview). The help videos are looked for
// under workingFolder + "help_korvane/" (the program's working folder when empty).
void addRegistryScreens(ScreenTable& table, const QString& workingFolder = {});

// The resident and supplier registries opened as the picker of a document screen: the session's picker
// flag is set to "1", and the house or supplier shown when the registry closes goes to the target.
// The caller shows the returned window (it deletes itself on close).
QWidget* createResidentPicker(AppContext& ctx, const PickerTarget& target);
QWidget* createSupplierPicker(AppContext& ctx, const PickerTarget& target);
