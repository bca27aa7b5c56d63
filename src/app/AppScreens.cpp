/*
 * Builds the table that maps a menu item's name to a factory for its screen. allScreens() fills in
 * the login, office, system, database, tools, restore and LAN entries itself, then passes the same
 * table through the add functions of the other screen folders and finally addHelpScreens(). No
 * screen is constructed here: an entry holds a lambda that creates its widget when called with an
 * AppContext. What a factory needs beyond that context is captured while the table is built.
 */
#include "app/AppScreens.h"

#include <QDir>

#include "app/THelp.h"
#include "app/TLan.h"
#include "app/TLog.h"
#include "app/TRef_Database.h"
#include "app/TRef_Office_Sql.h"
#include "app/TRef_Sys_Sql.h"
#include "app/TRestore.h"
#include "app/Tdata_tools.h"
#include "app/Tpasswd_full.h"
#include "data/Log.h"
#include "documents/DocumentsScreens.h"
#include "gate/GateScreens.h"
#include "import/ImportScreens.h"
#include "payments/PaymentsScreens.h"
#include "receivables/ReceivablesScreens.h"
#include "registry/RegistryScreens.h"
#include "reports/ReportsScreens.h"

ScreenTable allScreens(MenuState& menu, const QString& workingFolder)
{
    ScreenTable table;
    // The menu state is captured by reference, so it must outlive the returned table and its
    // copies.
    table.insert(QStringLiteral("mlogin"),
                 ScreenEntry{[&menu](AppContext& ctx) { return new Tpasswd_full(ctx, menu); }, false});
    table.insert(QStringLiteral("mref_office"),
                 ScreenEntry{[](AppContext& ctx) { return new TRef_Office_Sql(ctx); }, false});
    table.insert(QStringLiteral("mref_system"),
                 ScreenEntry{[](AppContext& ctx) { return new TRef_Sys_Sql(ctx); }, false});
    // The folder is captured by value because the factory runs after allScreens() has returned,
    // when the caller's string may be gone; the menu state stays a reference.
    table.insert(QStringLiteral("mchoose_database"), ScreenEntry{[&menu, workingFolder](AppContext& ctx) {
                                                                     return new TRef_Database(ctx, menu, workingFolder);
                                                                 },
                                                                 false});
    table.insert(QStringLiteral("mdatatools"),
                 ScreenEntry{[workingFolder](AppContext& ctx) { return new Tdata_tools(ctx, workingFolder); }, false});
    table.insert(QStringLiteral("mrestore"), ScreenEntry{[](AppContext& ctx) { return new TRestore(ctx); }, false});
    table.insert(QStringLiteral("mlan"), ScreenEntry{[](AppContext& ctx) { return new TLan(ctx); }, false});
    addRegistryScreens(table, workingFolder);
    addDocumentsScreens(table, workingFolder);
    addReceivablesScreens(table);
    addPaymentsScreens(table);
    addGateScreens(table);
    addReportsScreens(table);
    addImportScreens(table);
    addHelpScreens(table, workingFolder);
    return table;
}

void addHelpScreens(ScreenTable& table, const QString& workingFolder)
{
    // The program's own log, in its own window: the desktop may have no program to open it with.
    table.insert(QStringLiteral("mlog_file"),
                 ScreenEntry{[](AppContext& ctx) { return new TLog(ctx, Log::filePath()); }, true});
    // The overview video goes to the desktop's player.
    table.insert(QStringLiteral("N4"),
                 ScreenEntry{[workingFolder](AppContext& ctx) -> QWidget* {
                                 ScreenHelp::openWithDesktop(
                                     ctx, QDir(workingFolder).filePath(QStringLiteral("help_korvane/vl_start.mp4")));
                                 // The video plays outside the program, so there is no widget to
                                 // return. The lambda spells out QWidget* because a bare nullptr
                                 // would deduce std::nullptr_t.
                                 return nullptr;
                             },
                             false});
    // The manual and the Thai-font page in the program's help window.
    const QList<QPair<QString, QString>> pages{
        {QStringLiteral("N19"), QStringLiteral("HB_korvane20.html")},
        {QStringLiteral("CannotReadTHAI1"), QStringLiteral("Thai_Langque/index.html")}};
    for (const auto& [item, file] : pages) {
        // Joins without checking that the file exists: folder /srv/app gives
        // /srv/app/Thai_Langque/index.html. Each pass makes its own string, which the lambda
        // copies, so the two items keep different pages after the list is destroyed.
        const QString page = QDir(workingFolder).filePath(file);
        table.insert(item, ScreenEntry{[page](AppContext& ctx) -> QWidget* { return THelp::open(ctx, page); }, true});
    }
}
