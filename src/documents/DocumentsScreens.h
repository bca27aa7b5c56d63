#pragma once

#include "common/ScreenTable.h"

// Adds the menu entries of the documents screens: mCheck_Head, mout_stock (fee collection) and min_stock
// (purchases). The help videos are looked for under workingFolder + "help_korvane/".
void addDocumentsScreens(ScreenTable& table, const QString& workingFolder = {});
