#pragma once

#include <QString>

// The one text every screen shows when the logged-in level may not do what was asked (also after
// Logout, when the level is 0).
namespace Rights {

inline QString refusedMessage()
{
    return QStringLiteral("ไม่ได้รับอนุญาตให้ดำเนินการ...");
}

} // namespace Rights
