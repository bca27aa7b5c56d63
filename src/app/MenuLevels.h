#pragma once

#include "app/MenuState.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>

// Which main-menu items each user level turns on or off at login.
namespace MenuLevels {

enum class Cell { Off, On, Unchanged };

struct Row {
    QString item;
    std::array<Cell, 6> byLevel; // index = level, 0 (no rights) to 5
};

// The items a login sets, in menu order; items not listed keep their state.
const QList<Row>& table();
// Items that every level leaves on: login, database tools and help.
QStringList alwaysOn();

// Sets the menu for a level (0 to 5; anything else counts as 0).
void apply(MenuState& menu, int level);

// True when the table turns the item on for the level (the always-on items for every level).
bool allows(const QString& item, int level);

// Why an item is off: the levels that turn it on, "ต้องเข้าสู่ระบบระดับ 1 - 3"; empty for an item the
// table does not govern.
QString neededText(const QString& item);

// The level of a stored market.ac1: 1 to 5, anything else (0, empty, text) is 0.
int levelOf(const QVariant& ac1);
// The caption shown beside a level: "Admin", "ผู้จัดการ", ...; empty for 0.
QString caption(int level);

} // namespace MenuLevels
