#pragma once

#include "common/AppContext.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>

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

// Closing a screen that holds typing not yet saved (an add or an edit, a half-typed line or panel): every
// such screen asks this one question first, and No keeps it open with everything as typed.
namespace UnsavedTyping {

inline QString question()
{
    return QStringLiteral("ข้อมูลที่ป้อนไว้ยังไม่ได้บันทึก ต้องการยกเลิกและปิดหน้าจอนี้ หรือไม่ ?");
}

// Asked when a screen in the middle of an edit is told to read its data again (Refresh).
inline QString rereadQuestion()
{
    return QStringLiteral("ข้อมูลที่ป้อนไว้ยังไม่ได้บันทึก ต้องการยกเลิกและอ่านข้อมูลใหม่ หรือไม่ ?");
}

inline const char* keptProperty()
{
    return "korvaneKeptTyping";
}

// Asks; true when the typing may go. A No marks the screen, so that the main window, whose exit it stops,
// knows the clerk chose to keep it (and does not call it a screen still at work).
inline bool mayDiscard(Dialogs& dialogs, QObject* screen)
{
    const bool discard = dialogs.confirm(question());
    screen->setProperty(keptProperty(), !discard);
    return discard;
}

// Whether the screen's last close was refused by the clerk's No; the mark is cleared.
inline bool takeKept(QObject* screen)
{
    const bool kept = screen->property(keptProperty()).toBool();
    screen->setProperty(keptProperty(), QVariant());
    return kept;
}

} // namespace UnsavedTyping
