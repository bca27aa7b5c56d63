#pragma once

#include "common/AppContext.h"

#include <QDir>
#include <QFileInfo>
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

// The tool tips of a screen's buttons. The main window gives every button of a screen it opens a tip:
// the explanation set here, else the caption; a disabled button shows why it cannot be used now, as
// the screen sets it here (a general word when it set none).
namespace ScreenTips {

inline const char* tipProperty()
{
    return "korvaneTip";
}

inline const char* reasonProperty()
{
    return "korvaneDisabledWhy";
}

// What the button does, where its caption alone does not say it ("|<", "?").
inline void setTip(QObject* button, const QString& tip)
{
    button->setProperty(tipProperty(), tip);
}

// Why the button is disabled now; empty when nothing particular is known.
inline void setDisabledReason(QObject* button, const QString& why)
{
    button->setProperty(reasonProperty(), why);
}

} // namespace ScreenTips

// A screen's own help: a file under the program's working folder, a video under help_korvane/ or a page.
// F1 in the main window opens the help of the screen in front.
namespace ScreenHelp {

inline const char* property()
{
    return "korvaneHelp";
}

inline void set(QObject* screen, const QString& relativeFile)
{
    screen->setProperty(property(), relativeFile);
}

inline QString of(const QObject* screen)
{
    return screen ? screen->property(property()).toString() : QString();
}

// Opens a help page inside the program (the main window sets it to its help window); unset, pages go
// to the desktop like any other file. True when the page was shown.
inline std::function<bool(AppContext&, const QString&)>& pageWindow()
{
    static std::function<bool(AppContext&, const QString&)> open;
    return open;
}

// Hands a help file to the desktop's program; a missing file, or one the desktop cannot open, is named
// in a Thai message. A help video the desktop has no player for shows its page (the same name, .html)
// in the program's help window instead, when the page is there. True when something was opened.
inline bool openWithDesktop(AppContext& ctx, const QString& path)
{
    const QString shown = QDir::toNativeSeparators(path);
    if (!QFileInfo::exists(path)) {
        ctx.dialogs.info(QStringLiteral("ไม่พบแฟ้ม %1").arg(shown));
        return false;
    }
    if (ctx.desktop.openFile(path))
        return true;
    const QFileInfo file(path);
    const QString page = file.dir().filePath(file.completeBaseName() + QStringLiteral(".html"));
    if (file.suffix().compare(QLatin1String("mp4"), Qt::CaseInsensitive) == 0 && QFileInfo::exists(page) &&
        pageWindow() && pageWindow()(ctx, page))
        return true;
    ctx.dialogs.info(QStringLiteral("ไม่สามารถเปิดแฟ้ม %1 ได้").arg(shown));
    return false;
}

} // namespace ScreenHelp
