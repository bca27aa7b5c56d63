#pragma once

#include "common/AppContext.h"

#include <QHash>
#include <QString>

#include <functional>

class QWidget;

// How a menu item opens its screen. Each screen folder adds its entries; the main window looks them up
// by the menu item's control name. create() may return nullptr when the item shows no child window
// (a report sent straight to preview).
struct ScreenEntry final {
    std::function<QWidget*(AppContext&)> create;
    bool singleInstance = false; // choosing the item again restores the open window
};

using ScreenTable = QHash<QString, ScreenEntry>;
