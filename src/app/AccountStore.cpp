/*
 * Checks logins against the table market, slows down repeated failures, writes accounts and finds
 * the rows of the staff list in the table sale, all over the connection m_db. The login itself
 * neither looks at the wait nor changes the count: loginWait, noteFailedLogin and
 * clearFailedLogins are separate calls for the caller to place around it. Failures are counted in
 * a database table where there is one and in a mutex-guarded map of the process besides, which
 * takes over when the table cannot be used. Accounts are saved in one transaction that covers both
 * the name check and the write.
 */
#include "app/AccountStore.h"

#include "app/Passwords.h"
#include "data/Schema.h"
#include "data/Sql.h"
#include "data/Transaction.h"

#include <QCryptographicHash>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace {

// Always false, so that a caller can end with "exec or fail". The failure is logged even when the
// caller passes no error string.
bool fail(QString* error, const QSqlQuery& q)
{
    Sql::logFailure(q, "account statement");
    if (error)
        *error = q.lastError().text();
    return false;
}

// Reads by column name: a select used with it has to name usrname, name, per_no and ac1. The
// stored password is left out on purpose of the result; login carries it separately.
Account accountFrom(const QSqlQuery& q)
{
    return Account{q.value(QStringLiteral("usrname")).toString(), q.value(QStringLiteral("name")).toString(),
                   q.value(QStringLiteral("per_no")).toString(), q.value(QStringLiteral("ac1"))};
}

// Compares every character so that a plain password is not guessed by timing its length of match.
bool sameText(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return false;
    // Gathers the differing bits of all pairs; one unequal character leaves a bit set that later
    // equal ones cannot clear.
    char16_t diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<char16_t>(a.at(i).unicode() ^ b.at(i).unicode());
    return diff == 0;
}

// The failures a login name has had in a row and the time of the last.
struct FailedLogins {
    int inRow = 0;
    // Invalid until a failure is noted, which secondsLeft takes as no wait.
    QDateTime last;
};

// The failed logins of this process, by database and name: what counts when the database cannot keep
// them, and what still counts when a write of them fails.
struct ProcessFailures {
    // Guards byKey; hold it for as long as a reference into the map is in use, since another
    // insertion may move the entries.
    QMutex mutex;
    QHash<QString, FailedLogins> byKey;
};

// One instance for the whole process, made at first use, so that every AccountStore object sees
// the same counts.
ProcessFailures& processFailures()
{
    static ProcessFailures p;
    return p;
}

// The name as it is kept: a hash of the name in lower case, so that neither the table nor the log holds
// what was typed (a password typed into the name field among it).
QString nameKey(const QString& loginName)
{
    // Lower case gives "Ann" and "ANN" one count. The prefix is part of the hashed text: with
    // another one, the rows already kept would no longer be found.
    return QString::fromLatin1(
        QCryptographicHash::hash((QStringLiteral("korvane-login\n") + loginName.toLower()).toUtf8(),
                                 QCryptographicHash::Sha256)
            .toHex());
}

// UTC with milliseconds, the format loginWait parses back, so that workstations in different time
// zones compare the same moment.
QString storedTime(const QDateTime& t)
{
    return t.toUTC().toString(Qt::ISODateWithMs);
}

// Seconds still to wait at now; never more than the wait itself (a clock set back, another
// workstation's clock ahead).
int secondsLeft(const FailedLogins& f, const QDateTime& now)
{
    const int wait = AccountStore::waitAfter(f.inRow);
    if (wait == 0 || !f.last.isValid())
        return 0;
    const qint64 ms = now.msecsTo(f.last.addSecs(wait));
    if (ms <= 0)
        return 0;
    // Rounded up, so that a wait not yet over never shows as 0: 1 ms left gives 1, 1001 ms give 2.
    // With a last failure stamped an hour ahead and a wait of 2, the 3602 seconds are cut to 2.
    return static_cast<int>(std::min<qint64>((ms + 999) / 1000, wait));
}

} // namespace

// Seconds to wait after so many failures in a row: none up to 4, then 1, 2, 4, 8 and 16 for 5 to
// 9, and 30 from the tenth on. The limit is tested before the shift, which keeps a large count
// from shifting out of the int's range.
int AccountStore::waitAfter(int failuresInRow)
{
    if (failuresInRow < 5)
        return 0;
    const int doublings = failuresInRow - 5;
    return doublings >= 5 ? 30 : 1 << doublings;
}

// Puts database and host in front of the hashed name, as the map is shared by stores that may be
// open on different databases.
QString AccountStore::processKey(const QString& key) const
{
    return m_db.databaseName() + QLatin1Char('\n') + m_db.hostName() + QLatin1Char('\n') + key;
}

bool AccountStore::hasWaitTable()
{
    // Looked up once and remembered. A lookup without an answer counts as no table, and
    // noteFailedLogin sets the same flag to false when its write fails.
    if (!m_waitTable)
        m_waitTable = Schema::hasTable(m_db, Schema::loginWaitTable()).value_or(false);
    return *m_waitTable;
}

int AccountStore::loginWait(const QString& loginName, const QDateTime& now)
{
    const QString key = nameKey(loginName);
    if (hasWaitTable()) {
        QSqlQuery q(m_db);
        q.prepare(QStringLiteral("select failures, last_failure from %1 where name_key = :name_key")
                      .arg(Schema::loginWaitTable()));
        q.bindValue(QStringLiteral(":name_key"), key);
        // A failed read falls through to the process's own count and leaves the table in use, so
        // the next call tries it again.
        if (q.exec()) {
            // The database's count is the one every workstation shares (a success elsewhere clears it).
            if (!q.next())
                return 0;
            return secondsLeft(
                FailedLogins{q.value(0).toInt(), QDateTime::fromString(q.value(1).toString(), Qt::ISODateWithMs)}, now);
        }
        fail(nullptr, q);
    }
    QMutexLocker lock(&processFailures().mutex);
    // value() rather than the index operator: a name without failures yields a default entry,
    // hence no wait, and is not added to the map.
    return secondsLeft(processFailures().byKey.value(processKey(key)), now);
}

// Counts in the process first and in the database second, so that the failure is kept even if the
// table cannot be written. The count returned is the database's when it can be read back,
// otherwise the process's.
AccountStore::Failures AccountStore::noteFailedLogin(const QString& loginName, const QDateTime& now)
{
    const QString key = nameKey(loginName);
    int inRow = 0;
    {
        // Held for this block only: the database is not waited for under the lock, and the same
        // mutex is locked again further down, which would deadlock if it were still held.
        QMutexLocker lock(&processFailures().mutex);
        FailedLogins& here = processFailures().byKey[processKey(key)];
        here = FailedLogins{here.inRow + 1, now};
        inRow = here.inRow;
    }
    // One statement that adds the failure whether or not the name has a row yet; not through the
    // account's write check: a mistyped password is no write of the logged-in user's.
    if (hasWaitTable()) {
        QSqlQuery q(m_db);
        // The database adds to the count it holds itself, so failures from two workstations do not
        // overwrite each other. A row at 4 becomes 5, which is the first count with a wait.
        q.prepare(QStringLiteral("insert into %1 (name_key, failures, last_failure) values (:name_key, 1, :t) "
                                 "on conflict (name_key) do update set failures = %1.failures + 1, "
                                 "last_failure = excluded.last_failure")
                      .arg(Schema::loginWaitTable()));
        q.bindValue(QStringLiteral(":name_key"), key);
        q.bindValue(QStringLiteral(":t"), storedTime(now));
        if (!q.exec()) {
            // A file that can only be read, a server table without the right to write: from now on
            // this process keeps the count.
            fail(nullptr, q);
            m_waitTable = false;
        } else {
            // Read back because the row may include failures noted elsewhere, which the local
            // count does not know.
            q.prepare(
                QStringLiteral("select failures from %1 where name_key = :name_key").arg(Schema::loginWaitTable()));
            q.bindValue(QStringLiteral(":name_key"), key);
            if (q.exec() && q.next()) {
                inRow = q.value(0).toInt();
                QMutexLocker lock(&processFailures().mutex);
                // Brings the local count level with the shared one, so that a later fallback goes
                // on from there: with 2 here and 7 in the table, the entry becomes 7.
                processFailures().byKey[processKey(key)].inRow = inRow;
            }
        }
    }
    return Failures{inRow, waitAfter(inRow)};
}

// Forgets the name in both places. The local entry goes first and stays gone even if the delete in
// the database fails.
void AccountStore::clearFailedLogins(const QString& loginName)
{
    const QString key = nameKey(loginName);
    {
        QMutexLocker lock(&processFailures().mutex);
        processFailures().byKey.remove(processKey(key));
    }
    if (!hasWaitTable())
        return;
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("delete from %1 where name_key = :name_key").arg(Schema::loginWaitTable()));
    q.bindValue(QStringLiteral(":name_key"), key);
    if (!q.exec())
        fail(nullptr, q);
}

// The account is filled only on Ok, and the error text only when the select fails; a wrong name or
// password is told by the outcome alone.
AccountStore::LoginOutcome AccountStore::login(const QString& loginName, const QString& password, Account* account,
                                               QString* error)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("select usrname, passwd, name, per_no, ac1 from market "
                             "where lower(usrname) = lower(:m_usrname) order by usrname"));
    q.bindValue(QStringLiteral(":m_usrname"), loginName);
    if (!q.exec()) {
        fail(error, q);
        return LoginOutcome::Failed;
    }
    // Names that differ only in letter case may still exist in an older file: the exact one wins.
    std::optional<Account> found;
    QString stored;
    while (q.next()) {
        const QString name = q.value(QStringLiteral("usrname")).toString();
        // The first row is taken provisionally and an exact match replaces it. With "ANN" and
        // "Ann" stored, typing "Ann" ends at the second, while "ann" keeps "ANN", the first in the
        // order of the select.
        if (!found || name == loginName) {
            found = accountFrom(q);
            stored = q.value(QStringLiteral("passwd")).toString();
        }
        if (name == loginName)
            break;
    }
    // Closes the select before the slow password check and before storeHash writes over the same
    // connection.
    q.finish();
    if (!found) {
        // The outcome is NoAccount whatever this call does; it stands where an existing account
        // would have its password verified.
        Passwords::verifyNoAccount(password);
        return LoginOutcome::NoAccount;
    }

    bool match = false;
    // A stored value is either a hash or, in rows not yet converted, the plain password. An empty
    // one matches nothing, not even an empty password.
    if (Passwords::isHash(stored)) {
        match = Passwords::verify(stored, password);
    } else if (!stored.isEmpty() && sameText(stored, password)) {
        match = true;
        // The plain password is replaced by its hash in the same step. Should that write fail (another
        // workstation holds the lock) the user still logs in and the next login tries again.
        storeHash(found->usrname, stored, password);
    }
    if (!match)
        return LoginOutcome::WrongPassword;
    if (account)
        *account = *found;
    return LoginOutcome::Ok;
}

// The old stored value is part of the condition, so a password changed since login read it is not
// overwritten. In that case no row is updated and the result is still true: it tells that the
// statement ran, not that a row changed.
bool AccountStore::storeHash(const QString& usrname, const QString& oldStored, const QString& password)
{
    const QString h = Passwords::hash(password);
    if (h.isEmpty())
        return false;
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("update market set passwd=:ppasswd where usrname=:pousrname and passwd=:popasswd"));
    q.bindValue(QStringLiteral(":ppasswd"), h);
    q.bindValue(QStringLiteral(":pousrname"), usrname);
    q.bindValue(QStringLiteral(":popasswd"), oldStored);
    return q.exec();
}

// Shared by the two staff lookups; the select must yield sale_no and sale_name and have the one
// named parameter. No row and a failed query both return nullopt, and only the error text, which
// is not cleared here, tells them apart.
std::optional<StaffRow> AccountStore::staffBy(const QString& sql, const QString& parameter, const QString& saleNo,
                                              QString* error)
{
    QSqlQuery q(m_db);
    q.prepare(sql);
    q.bindValue(parameter, saleNo);
    if (!q.exec()) {
        fail(error, q);
        return std::nullopt;
    }
    if (!q.next())
        return std::nullopt;
    return StaffRow{q.value(QStringLiteral("sale_no")).toString(), q.value(QStringLiteral("sale_name")).toString()};
}

// The account's per_no is matched against sale_no, which links a login to its staff row.
std::optional<StaffRow> AccountStore::staffOfAccount(const QString& perNo, QString* error)
{
    return staffBy(QStringLiteral(" select sale_no, sale_name from sale ") +
                       QStringLiteral(" where sale_no =:q_sale_no "),
                   QStringLiteral(":q_sale_no"), perNo, error);
}

std::optional<StaffRow> AccountStore::staffForDisplay(const QString& saleNo, QString* error)
{
    return staffBy(QStringLiteral("select sale_no, sale_name from sale where sale_no =:q_t_no order by sale_no "),
                   QStringLiteral(":q_t_no"), saleNo, error);
}

// An empty list can mean no accounts or a failed query; the error text tells which.
QStringList AccountStore::accountNames(QString* error)
{
    QStringList names;
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("select usrname from market order by usrname"))) {
        fail(error, q);
        return names;
    }
    while (q.next())
        names << q.value(0).toString();
    return names;
}

// Compares the name as given, without the lower-casing login does, so pass the name as it is
// stored.
std::optional<Account> AccountStore::account(const QString& usrname, QString* error)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("select usrname, name, per_no, ac1 from market where usrname =:m_usrname"));
    q.bindValue(QStringLiteral(":m_usrname"), usrname);
    if (!q.exec()) {
        fail(error, q);
        return std::nullopt;
    }
    if (!q.next())
        return std::nullopt;
    return accountFrom(q);
}

QStringList AccountStore::existingNames(QString* error)
{
    QStringList names;
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("select usrname from market "))) {
        fail(error, q);
        return names;
    }
    while (q.next())
        names << q.value(0).toString();
    return names;
}

// When adding, a name is also refused if an existing one begins with it in the same letter case:
// with "somchai" stored, "som" and "SOMCHAI" are taken but "Som" is free. When editing, only whole
// names count and the account's own old name is skipped, so "Ann" may become "ANN".
bool AccountStore::nameTaken(const QStringList& existing, const QString& typed, bool adding, const QString& oldName)
{
    for (const QString& name : existing) {
        if (adding) {
            if (name.startsWith(typed, Qt::CaseSensitive) || name.compare(typed, Qt::CaseInsensitive) == 0)
                return true;
        } else if (name != oldName && name.compare(typed, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

// An empty password while editing means that the stored one stays. oldName is the key of the row
// to change and plays no part in the insert.
AccountStore::SaveOutcome AccountStore::save(const Account& a, bool adding, const QString& oldName,
                                             const QString& password, QString* error)
{
    // The hash takes a while: made before the write lock is taken.
    QString h;
    if (adding || !password.isEmpty()) {
        h = Passwords::hash(password);
        // An empty hash has to stop here, because update reads an empty h as "leave the password
        // alone" and would report success without the new password.
        if (h.isEmpty()) {
            if (error)
                *error = QStringLiteral("สร้างรหัสผ่านไม่ได้");
            return SaveOutcome::Failed;
        }
    }
    Transaction tx(m_db);
    if (!tx.isActive()) {
        if (error)
            *error = tx.lastError();
        return SaveOutcome::Failed;
    }
    // Checked after the transaction has begun, so that the check and the write belong together. An
    // edit that keeps its name skips it.
    if (adding || a.usrname != oldName) {
        QString readError;
        const QStringList names = existingNames(&readError);
        // existingNames returns an empty list on failure, which would pass for "no name taken".
        // The local string catches that even when the caller gave no error pointer.
        if (!readError.isEmpty()) {
            if (error)
                *error = readError;
            return SaveOutcome::Failed;
        }
        if (nameTaken(names, a.usrname, adding, oldName))
            return SaveOutcome::NameTaken;
    }
    if (!(adding ? insert(a, h, error) : update(oldName, a, h, error)))
        return SaveOutcome::Failed;
    if (!tx.commit()) {
        if (error)
            *error = tx.lastError();
        return SaveOutcome::Failed;
    }
    return SaveOutcome::Saved;
}

bool AccountStore::insert(const Account& a, const QString& h, QString* error)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("insert into market (usrname, passwd, name, per_no, ac1) "
                             "values (:pusrname, :ppasswd, :pname, :pper_no, :pac1)"));
    q.bindValue(QStringLiteral(":pusrname"), a.usrname);
    q.bindValue(QStringLiteral(":ppasswd"), h);
    q.bindValue(QStringLiteral(":pname"), a.name);
    q.bindValue(QStringLiteral(":pper_no"), a.perNo);
    q.bindValue(QStringLiteral(":pac1"), a.ac1);
    return q.exec() || fail(error, q);
}

bool AccountStore::update(const QString& oldName, const Account& a, const QString& h, QString* error)
{
    QSqlQuery q(m_db);
    // Two statements, because passwd must not appear in the one without a new hash; its
    // placeholder is bound only where it exists.
    if (h.isEmpty()) {
        q.prepare(QStringLiteral("update market set usrname=:pusrname, name=:pname, per_no=:pper_no, ac1=:pac1 "
                                 "where usrname=:pousrname"));
    } else {
        q.prepare(QStringLiteral("update market set usrname=:pusrname, passwd=:ppasswd, name=:pname, "
                                 "per_no=:pper_no, ac1=:pac1 where usrname=:pousrname"));
        q.bindValue(QStringLiteral(":ppasswd"), h);
    }
    q.bindValue(QStringLiteral(":pusrname"), a.usrname);
    q.bindValue(QStringLiteral(":pname"), a.name);
    q.bindValue(QStringLiteral(":pper_no"), a.perNo);
    q.bindValue(QStringLiteral(":pac1"), a.ac1);
    // The row is found by its old name, as usrname itself may be among the changed columns.
    q.bindValue(QStringLiteral(":pousrname"), oldName);
    if (!Sql::change(q, error, QStringLiteral("ไม่พบบัญชีผู้ใช้ %1 ในฐานข้อมูล").arg(oldName), "updating an account"))
        return false;
    return true;
}

// staffRowOf counts positions in this order; change the two together.
QString AccountStore::staffListSql()
{
    return QStringLiteral("select sale_no, sale_name from sale order by sale_no");
}

// Zero-based position of a code in the staff list, or -1 if it is absent or a query fails. Rows
// without a code count as standing before it, as SQLite sorts nulls first: with one such row and
// the codes 01, 03 and 05, code 03 is at 2.
int AccountStore::staffRowOf(const QString& saleNo, QString* error)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("select count(*) from sale where sale_no < :m_sale_no or sale_no is null"));
    q.bindValue(QStringLiteral(":m_sale_no"), saleNo);
    if (!q.exec() || !q.next()) {
        fail(error, q);
        return -1;
    }
    const int before = q.value(0).toInt();
    // The first count gives a position for absent codes too: 04 would get 3 in that list. Only a
    // code that exists may return one.
    q.prepare(QStringLiteral("select count(*) from sale where sale_no = :m_sale_no"));
    q.bindValue(QStringLiteral(":m_sale_no"), saleNo);
    if (!q.exec() || !q.next()) {
        fail(error, q);
        return -1;
    }
    return q.value(0).toInt() > 0 ? before : -1;
}

// Finds the code of the first match and then turns it into a list position through staffRowOf.
int AccountStore::staffRowStartingWith(const QString& text, bool byName, QString* error)
{
    QSqlQuery q(m_db);
    if (byName) {
        // The first in the list's order (by code) whose name begins with the text.
        q.prepare(QStringLiteral("select sale_no from sale where substr(sale_name, 1, :m_len) = :m_sale_name "
                                 "order by sale_no"));
        q.bindValue(QStringLiteral(":m_len"), int(text.size()));
        q.bindValue(QStringLiteral(":m_sale_name"), text);
    } else {
        // Codes that begin with the text sort right at it, so the key index finds the first one.
        q.prepare(QStringLiteral("select sale_no from sale where sale_no >= :m_sale_no order by sale_no"));
        q.bindValue(QStringLiteral(":m_sale_no"), text);
    }
    if (!q.exec()) {
        fail(error, q);
        return -1;
    }
    if (!q.next())
        return -1;
    const QString code = q.value(0).toString();
    // The first code not below the text need not begin with it: among 110, 120 and 131, the text
    // "12" finds 120, but "125" finds 131 and gives -1.
    if (!byName && !code.startsWith(text))
        return -1;
    q.finish();
    return staffRowOf(code, error);
}
