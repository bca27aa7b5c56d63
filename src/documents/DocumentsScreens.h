#pragma once

#include "common/ScreenTable.h"

// Adds the menu entries of the documents screens.
void addDocumentsScreens(ScreenTable& table);
