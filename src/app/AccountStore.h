#pragma once

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// One row of market as the login screen uses it. The password never leaves the store.
struct Account {
    QString usrname;
    QString name;  // display name of the greeting
    QString perNo; // staff code, sale.sale_no
    QVariant ac1;  // level as stored
};

struct StaffRow {
    QString saleNo;
    QString saleName;
};

// The statements of the login screen: accounts of table market and the staff they point at.
class AccountStore final {
public:
    explicit AccountStore(QSqlDatabase& db) : m_db(db) {}

    enum class LoginOutcome { Ok, NoAccount, WrongPassword, Failed };

    // Finds the account whose usrname equals the login name ignoring letter case and checks the
    // password (exact, letter case counts). A stored Argon2id hash is verified; a plain password left
    // by an older file is compared as it is and, when it matches, replaced by its hash at once.
    // An account without any stored password never logs in.
    LoginOutcome login(const QString& loginName, const QString& password, Account* account, QString* error);

    // Failed logins of one login name (letter case ignored), kept in the database's table of failed
    // logins so that another workstation or a restart does not forget them, and in this process as well
    // (an older file without that table, a file that can only be read). After five failures in a row
    // each next try waits: 1, 2, 4, 8, 16, then 30 seconds after the last failure. Names that match no
    // account count the same. Only a hash of the name is stored.
    //
    // The seconds a try of the name must still wait at `now`; 0 when it may try.
    int loginWait(const QString& loginName, const QDateTime& now);
    struct Failures {
        int inRow = 0;       // failures in a row, this one included
        int waitSeconds = 0; // before the next try
    };
    // Records a failed login at `now`.
    Failures noteFailedLogin(const QString& loginName, const QDateTime& now);
    // A successful login: the name's failures are forgotten.
    void clearFailedLogins(const QString& loginName);
    // The wait after that many failures in a row.
    static int waitAfter(int failuresInRow);

    // " select sale_no, sale_name from sale " + " where sale_no =:q_sale_no "
    std::optional<StaffRow> staffOfAccount(const QString& perNo, QString* error = nullptr);
    // The staff name shown beside an account's staff code.
    std::optional<StaffRow> staffForDisplay(const QString& saleNo, QString* error = nullptr);

    // Every account's usrname in browsing order.
    QStringList accountNames(QString* error = nullptr);
    std::optional<Account> account(const QString& usrname, QString* error = nullptr);
    // "select usrname from market " (duplicate check)
    QStringList existingNames(QString* error = nullptr);

    // True when a new or renamed account's name must be refused: on adding, an existing name that
    // begins with it (letter case counts) or equals it ignoring case; on a rename, another account's
    // name equal to it ignoring case. oldName is the account's name before the edit (empty on adding).
    static bool nameTaken(const QStringList& existing, const QString& typed, bool adding, const QString& oldName);

    enum class SaveOutcome { Saved, NameTaken, Failed };
    // Stores a new account (adding) or rewrites the one known as oldName, with the hash of the password;
    // on a rewrite an empty password keeps the stored one. The name rule of nameTaken() is checked again
    // inside the write transaction, so two workstations cannot both take one name.
    SaveOutcome save(const Account& account, bool adding, const QString& oldName, const QString& password,
                     QString* error);

    // The staff list of the search panel, ordered by code.
    static QString staffListSql();
    // The row of the staff list (ordered by code) of the first staff whose code or name begins with
    // the text; -1 when none does.
    int staffRowStartingWith(const QString& text, bool byName, QString* error = nullptr);
    // The row of the staff list that holds the code; -1 when none does.
    int staffRowOf(const QString& saleNo, QString* error = nullptr);

private:
    std::optional<StaffRow> staffBy(const QString& sql, const QString& parameter, const QString& saleNo,
                                    QString* error);
    bool insert(const Account& account, const QString& hash, QString* error);
    bool update(const QString& oldName, const Account& account, const QString& hash, QString* error);
    bool storeHash(const QString& usrname, const QString& oldStored, const QString& password);
    bool hasWaitTable();
    QString processKey(const QString& nameKey) const;

    std::optional<bool> m_waitTable; // whether the database holds the table of failed logins

    QSqlDatabase& m_db;
};
