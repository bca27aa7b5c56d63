#pragma once

#include "common/ScreenTable.h"

// The import screens of the menu: "นำเข้าทะเบียน".
void addImportScreens(ScreenTable& table);
