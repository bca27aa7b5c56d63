/*
 * Declares the function that adds payment screens to a table.
 */
#pragma once

#include "common/ScreenTable.h"

void addPaymentsScreens(ScreenTable& table);
