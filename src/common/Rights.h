#pragma once

#include <QString>

class Dialogs;

// Who may do what, by the logged-in level (0 = nobody logged in, 1 = Admin ... 5 = front counter).
// Every screen and store asks here at each action, so a screen left open after Logout refuses to write.
// Which menu items a level turns on is the menu's own table (app/MenuLevels); the actions below are the
// levels of those menus, and of the finer rules inside the screens.
namespace Rights {

enum class Action {
    RegistryWrite,    // add, edit, delete in the registers (reference-data menu): 1-3
    SettingsEdit,     // office profile and system settings: 1-3
    AccountKeep,      // keep the login accounts: 1
    DataFolderChoose, // store another data folder: 1
    CounterRederive,  // re-derive the document-number counters: 1-3
    DocumentAdd,      // add a document or a line (office menu): 1-4
    DocumentChange,   // edit or delete a fee-collection document or one of its lines: 1-3
    PurchaseChange,   // edit or delete a purchase document or one of its lines: 1-4
    DebtorTableWrite, // generate, edit or delete debtor-table rows: 1
    DebtorView,       // the debtor-table view and its billing notes (office menu): 1-4
    GatePass,         // log a pass in or out at the gate: 1-3 and 5
    GateLogEdit,      // correct the gate log: 1-4
    GateReport,       // the gate report: 1-5
    Reports,          // the reports menu: 1-2
    PaymentQrEdit,    // the office's Thai QR payment target on the settings screen: 1
};

// True when the level may do the action; levels outside 1..5 may do nothing.
bool allows(Action action, int level);

// The one text every screen shows when the logged-in level may not do what was asked.
inline QString refusedMessage()
{
    return QStringLiteral("ไม่ได้รับอนุญาตให้ดำเนินการ...");
}

// allows(), and when refused shows the refusal through dialogs.
bool check(Action action, int level, Dialogs& dialogs);

} // namespace Rights
