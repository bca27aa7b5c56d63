#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include <optional>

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
    ArrearsView,      // the arrears ladder, its exports and certificates of no debt: 1-3
    ArrearsSettings,  // late-charge rates and reminder texts on the settings screen: 1
    ChangeRecord,     // print and export the record of changes to money: 1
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

// The level of a stored market.ac1: 1 to 5, anything else (0, empty, text) is 0.
int levelOf(const QVariant& ac1);
// True when some action allowed at level `from` is refused at level `to` (the account was lowered).
bool narrows(int from, int to);

// The logged-in account as this workstation's writes carry it. The session holds one; a login makes it
// the process's account in force, and every write (data/Transaction, and a single statement through
// Sql::exec) first reads the account's level in the database: once another workstation has lowered or
// removed the account, the write is refused and loweredElsewhere() tells the window to log out.
// Nothing is checked while nobody is logged in (start-up, the exit backup, korvane-setup).
class SessionAccount final : public QObject {
    Q_OBJECT
public:
    ~SessionAccount() override;

    // At a login: the account's name (market.usrname) and the level it logged in with.
    void loggedIn(const QString& userName, int level);
    // At a logout: this account is no longer in force.
    void loggedOut();

    struct InForce {
        QString userName;
        int level = 0;
    };
    // The account every write of the process checks; nullopt while nobody is logged in.
    static std::optional<InForce> inForce();
    // Said by the write that found the account in force lowered or removed.
    static void noteLowered();
    // What that write shows.
    static QString loweredMessage(const QString& userName);

signals:
    // A login or a logout changed the account.
    void changed();
    // A write found this account lowered or removed at another workstation: log the session out.
    void loweredElsewhere();
};

} // namespace Rights
