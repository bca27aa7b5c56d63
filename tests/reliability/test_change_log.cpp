/*
 * Runs writes of receipts, fee lines, debtor rows and billing notes against a test database, then
 * reads change_log back and compares what each write recorded. Most tests take the same path:
 * seed() puts in the base rows, empties the log and logs an account in, the write under test runs,
 * and entries() turns the log into Entry values to compare. The login held in m_account is shared
 * state: it names the user the entries carry, and cleanup() ends it after each test. Other tests
 * compare the row reader and the JSON writer with Qt's own results, or search the source tree for
 * statements on the log.
 */
#include "EngineTest.h"
#include "Fakes.h"
#include "FeeConfirm.h"
#include "Fixture.h"
#include "TestData.h"
#include "TestMain.h"
#include "common/Rights.h"
#include "data/ChangeLog.h"
#include "data/ChangeRecord.h"
#include "documents/CommonFee.h"
#include "documents/DocumentHeader.h"
#include "documents/DocumentStore.h"
#include "documents/LineStore.h"
#include "receivables/DebtorTable.h"
#include "receivables/DebtorView.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSysInfo>
#include <QTest>

// Every change to money leaves its entry in change_log, inside the change's own transaction.
class TestChangeLog final : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void eachChangeLeavesItsEntry();
    void updateKeepsOnlyWhatChangedAndTheKey();
    void eachKindOfWriteLeavesItsEntries_data();
    void eachKindOfWriteLeavesItsEntries();
    void rolledBackChangeLeavesNone();
    void changeWithoutItsEntryIsUndone();
    void onlyAppendsAreWritten();
    void rowReadsAsQtSqlDoes();
    void changeOfOneRowRecordsItAsItIsAfter_data();
    void changeOfOneRowRecordsItAsItIsAfter();
    void writtenAsQJsonDocumentWrites_data();
    void writtenAsQJsonDocumentWrites();

private:
    // One change_log row with its two JSON texts already parsed. A side the change does not have,
    // such as the row before an insert, is an empty object, so tests ask isEmpty() rather than
    // look for NULL.
    struct Entry {
        QString table, key, action, user, workstation;
        QJsonObject before, after;
    };
    static QList<Entry> entries(QSqlDatabase& db);
    static qsizetype bytes(QSqlDatabase& db, const QString& where);
    static const Entry* entryOf(const QList<Entry>& list, const QString& table, const QString& action);
    static bool newReceipt(QSqlDatabase& db, FakeDialogs& dialogs, DocumentHeader& h);
    void seed(QSqlDatabase& db);
    Rights::SessionAccount m_account;
};

// Qt Test runs this after every test function and after every data row, also when a check has
// failed halfway, so the login made by seed() does not reach the next test. It also follows tests
// that never called seed().
void TestChangeLog::cleanup()
{
    m_account.loggedOut();
}

// Rows come in id order, so the first element is the first entry written and tests can compare
// whole sequences. A failed query gives an empty list, which is why callers check the size or the
// found pointer before they use an element.
QList<TestChangeLog::Entry> TestChangeLog::entries(QSqlDatabase& db)
{
    QList<Entry> list;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT table_name, row_key, action, usrname, workstation, before_row, after_row "
                               "FROM change_log ORDER BY id")))
        return list;
    while (q.next()) {
        const auto obj = [&q](int i) { return QJsonDocument::fromJson(q.value(i).toString().toUtf8()).object(); };
        list << Entry{q.value(0).toString(),
                      q.value(1).toString(),
                      q.value(2).toString(),
                      q.value(3).toString(),
                      q.value(4).toString(),
                      obj(5),
                      obj(6)};
    }
    return list;
}

// The bytes of the texts the entries where selects hold.
qsizetype TestChangeLog::bytes(QSqlDatabase& db, const QString& where)
{
    // The condition is pasted into the SQL as it stands, so callers pass fixed text; "1 = 1"
    // selects the whole log. A failed query gives -1, which no real sum can be.
    QSqlQuery q(db);
    qsizetype total = 0;
    if (!q.exec(QStringLiteral("SELECT at, usrname, workstation, table_name, row_key, action, before_row, after_row "
                               "FROM change_log WHERE ") +
                where))
        return -1;
    // The sizes are those of the UTF-8 form, where a Thai letter takes three bytes although it is
    // one QChar. The bound of 8 must follow the number of columns selected above.
    while (q.next())
        for (int i = 0; i < 8; ++i)
            total += q.value(i).toString().toUtf8().size();
    return total;
}

// Gives the first match in log order, or nullptr when there is none. The pointer leads into the
// caller's list and is good only until that list is changed or assigned again.
const TestChangeLog::Entry* TestChangeLog::entryOf(const QList<Entry>& list, const QString& table,
                                                   const QString& action)
{
    for (const Entry& x : list)
        if (x.table == table && x.action == action)
            return &x;
    return nullptr;
}

// A new receipt of house 12/3, saved by the screen's store.
bool TestChangeLog::newReceipt(QSqlDatabase& db, FakeDialogs& dialogs, DocumentHeader& h)
{
    // The house and the month match what seed() prepared: house 12/3 has a debtor row for 2567,
    // and the date falls in March of that year, the month the tests then pay.
    h.inv_type = QStringLiteral("1");
    h.inv_date = QStringLiteral("05/03/2567");
    h.house_no = QStringLiteral("12/3");
    // The number is drawn during the save and comes back in h.inv_no, which callers use afterwards
    // as the key of the header.
    return HeaderStore::insertNew(db, dialogs, 1, QStringLiteral("RCPT"), h) == HeaderStore::SaveResult::Saved;
}

void TestChangeLog::seed(QSqlDatabase& db)
{
    // The counter holds the last number used, so the first receipt a test saves becomes
    // RCPT1000007.
    Fixture::counter(db, QStringLiteral("que_inv_n"), QStringLiteral("RCPT1000006"));
    // A house of 50 at a rate of 20 owes 50 × 20 = 1000 a month. Its debtor row holds that as
    // -1000 for every open month, and the expected amounts in the tests below all follow from
    // these two numbers.
    Fixture::house(db, QStringLiteral("12/3"), 50);
    Fixture::feeRate(db, 20);
    Fixture::payRow(db, QStringLiteral("12/3"), QStringLiteral("2567"), 50, 20);
    // The seeding itself is not one of the program's changes.
    QSqlQuery(db).exec(QStringLiteral(
        "INSERT INTO market (usrname, passwd, name, ac1, per_no) VALUES ('somchai', 'x', 'Somchai', 1, '')"));
    QSqlQuery(db).exec(QStringLiteral("DELETE FROM change_log"));
    // Entries are expected to name this account, so a test that compares the user must keep to the
    // same name as the market row inserted above.
    m_account.loggedIn(QStringLiteral("somchai"), 1);
}

void TestChangeLog::eachChangeLeavesItsEntry()
{
    TestDataFolder f;
    QVERIFY(f.isValid());
    seed(f.db());
    FakeDialogs dialogs;

    // A new header, then its fee line of March: the line, the month and the header's totals.
    DocumentHeader h;
    QVERIFY(newReceipt(f.db(), dialogs, h));
    QCOMPARE(h.inv_no, QStringLiteral("RCPT1000007"));
    // The 3 stands for March, so the posting touches the columns m3_pay and m3_price. The result
    // counts the months saved, here one.
    QCOMPARE(CommonFee::confirm(f.db(), dialogs, feeConfirm(f.db(), {3})).saved, 1);
    // The line just added has the highest number in its table, and that number is both its key in
    // the log and the argument for deleting it later.
    const qint64 line = Fixture::value(f.db(), "SELECT max(auto) FROM invoice1").toLongLong();

    QList<Entry> e = entries(f.db());
    // At least the new header, the new line, the paid month and the header's totals. The check
    // also guards the access to the first element below.
    QVERIFY(e.size() >= 4);
    QCOMPARE(e.at(0).table, QStringLiteral("invoice"));
    QCOMPARE(e.at(0).key, QStringLiteral("RCPT1000007"));
    QCOMPARE(e.at(0).action, QStringLiteral("I"));
    QVERIFY(e.at(0).before.isEmpty());
    QCOMPARE(e.at(0).after.value(QStringLiteral("house_no")).toString(), QStringLiteral("12/3"));
    QCOMPARE(e.at(0).user, QStringLiteral("somchai"));
    QCOMPARE(e.at(0).workstation, QSysInfo::machineHostName());
    // The lambda holds e by reference, so after e is read again it searches the new entries.
    // Pointers it gave before that no longer lead anywhere valid and must not be used.
    const auto find = [&e](const QString& table, const QString& action) { return entryOf(e, table, action); };
    const Entry* lineIn = find(QStringLiteral("invoice1"), QStringLiteral("I"));
    QVERIFY(lineIn);
    QCOMPARE(lineIn->key, QString::number(line));
    QCOMPARE(lineIn->after.value(QStringLiteral("total")).toDouble(), 1000.0);
    const Entry* month = find(QStringLiteral("pay"), QStringLiteral("U"));
    QVERIFY(month);
    // A key of several columns is written as its values joined by a bar, house first and then
    // year.
    QCOMPARE(month->key, QStringLiteral("12/3|2567"));
    // Paying turns the flag from 0 to 1 and the price from the owed -1000 to the paid 1000, so the
    // sign alone already tells an open month from a paid one.
    QCOMPARE(month->before.value(QStringLiteral("m3_pay")).toInt(), 0);
    QCOMPARE(month->after.value(QStringLiteral("m3_pay")).toInt(), 1);
    QCOMPARE(month->after.value(QStringLiteral("m3_price")).toDouble(), 1000.0);
    const Entry* totals = find(QStringLiteral("invoice"), QStringLiteral("U"));
    QVERIFY(totals);
    QCOMPARE(totals->before.value(QStringLiteral("total")).toDouble(), 0.0);
    QCOMPARE(totals->after.value(QStringLiteral("total")).toDouble(), 1000.0);

    // The line deleted: its row as it was, and the month open again.
    QSqlQuery(f.db()).exec(QStringLiteral("DELETE FROM change_log"));
    // The log is emptied before this step because entryOf() gives the first match: otherwise the
    // pay update of the posting would be found in place of the one that opens the month again.
    QCOMPARE(LineStore::remove(f.db(), dialogs, 1, QStringLiteral("0"), 1, line).status, LineStore::Status::Saved);
    e = entries(f.db());
    const Entry* lineOut = find(QStringLiteral("invoice1"), QStringLiteral("D"));
    QVERIFY(lineOut);
    // JSON hands the number back as a double, so it is turned into a whole number before it is
    // compared with the line's key.
    QCOMPARE(qint64(lineOut->before.value(QStringLiteral("auto")).toDouble()), line);
    QVERIFY(lineOut->after.isEmpty());
    const Entry* reopened = find(QStringLiteral("pay"), QStringLiteral("U"));
    QVERIFY(reopened);
    QCOMPARE(reopened->after.value(QStringLiteral("m3_pay")).toInt(), 0);

    // A header changed by the screen's save.
    QSqlQuery(f.db()).exec(QStringLiteral("DELETE FROM change_log"));
    h.cust_name = QStringLiteral("สมหญิง");
    QCOMPARE(HeaderStore::update(f.db(), dialogs, 1, h), HeaderStore::SaveResult::Saved);
    e = entries(f.db());
    // Exactly one entry: saving the header again must not log lines or months that the save did
    // not touch.
    QCOMPARE(e.size(), 1);
    QCOMPARE(e.at(0).action, QStringLiteral("U"));
    QCOMPARE(e.at(0).after.value(QStringLiteral("cust_name")).toString(), QStringLiteral("สมหญิง"));
}

// A fee receipt: its header's totals and the debtor month change, and their entries hold only what
// changed and the key, a fraction of the whole rows; the history shows them as it shows whole rows; the
// new line and a deleted one keep the whole row.
void TestChangeLog::updateKeepsOnlyWhatChangedAndTheKey()
{
    TestDataFolder f;
    QVERIFY(f.isValid());
    seed(f.db());
    FakeDialogs dialogs;
    DocumentHeader h;
    QVERIFY(newReceipt(f.db(), dialogs, h));
    const ChangeLog::Key headerKey{{QStringLiteral("inv_no"), h.inv_no}};
    QString error;
    // The whole header is read before and after the posting. The two copies give the size to
    // measure the short entry against, and later the content of an entry in the whole-row form.
    const std::optional<QVariantMap> wholeBefore = ChangeLog::row(f.db(), QStringLiteral("invoice"), headerKey, &error);
    QVERIFY2(wholeBefore, qPrintable(error));
    QCOMPARE(CommonFee::confirm(f.db(), dialogs, feeConfirm(f.db(), {3})).saved, 1);
    const std::optional<QVariantMap> wholeAfter = ChangeLog::row(f.db(), QStringLiteral("invoice"), headerKey, &error);
    QVERIFY2(wholeAfter, qPrintable(error));
    qInfo().noquote() << "a fee receipt adds" << bytes(f.db(), QStringLiteral("1 = 1")) << "bytes to change_log";

    const QList<Entry> e = entries(f.db());
    const auto find = [&e](const QString& table, const QString& action) { return entryOf(e, table, action); };
    const Entry* totals = find(QStringLiteral("invoice"), QStringLiteral("U"));
    QVERIFY(totals);
    // Both sides must name the same columns, so that each old value has its new value beside it.
    QCOMPARE(totals->after.keys(), totals->before.keys());
    // The number did not change but stays in the entry because it is the key. The house did not
    // change either and is no part of the key, so it must be left out.
    QVERIFY(totals->after.contains(QStringLiteral("inv_no")));
    QCOMPARE(totals->after.value(QStringLiteral("total")).toDouble(), 1000.0);
    QCOMPARE(totals->before.value(QStringLiteral("total")).toDouble(), 0.0);
    QVERIFY(!totals->after.contains(QStringLiteral("house_no")));
    // This counts all eight texts of the entry, the time and the user included, while the whole
    // size below counts the JSON alone. The limit is therefore stricter than one on the row texts
    // only.
    const qsizetype compact = bytes(f.db(), QStringLiteral("table_name = 'invoice' AND action = 'U'"));
    // The row after the change stands in for both sides, as the row before it has the same columns
    // and nearly the same length.
    const qsizetype whole = 2 * ChangeLog::columnsJson(*wholeAfter).toUtf8().size();
    qInfo().noquote() << "totals entry" << compact << "bytes; its rows whole" << whole;
    // The entry has to be under a quarter of the whole rows: with 2000 bytes for the two whole
    // rows, 499 would pass and 500 would fail.
    QVERIFY2(compact * 4 < whole, qPrintable(QStringLiteral("%1 against %2").arg(compact).arg(whole)));

    const Entry* month = find(QStringLiteral("pay"), QStringLiteral("U"));
    QVERIFY(month);
    QCOMPARE(month->after.keys(), month->before.keys());
    // The first two columns are the key of the debtor row and the other two are what paying March
    // changes. January stays as it was, so its price must not appear.
    for (const char* column : {"house_no", "period", "m3_pay", "m3_price"})
        QVERIFY2(month->after.contains(QLatin1String(column)), column);
    QVERIFY(!month->after.contains(QStringLiteral("m1_price")));
    const Entry* lineIn = find(QStringLiteral("invoice1"), QStringLiteral("I"));
    QVERIFY(lineIn);
    // An insert has no earlier row to compare with, so every column of the table is kept.
    QCOMPARE(lineIn->after.size(), columnsOf(f.db(), QStringLiteral("invoice1")).size());

    // The history reads the entry as an older entry of the whole rows of the same change.
    QSqlQuery older(f.db());
    // Written by hand, as the current code would shorten it. It describes the same change as the
    // real totals entry, so the history has to give the same text for both.
    older.prepare(QStringLiteral("INSERT INTO change_log (at, usrname, workstation, table_name, row_key, action, "
                                 "before_row, after_row) VALUES ('2027-01-01T09:00:00', 'somchai', 'old', "
                                 "'invoice', :key, 'U', :before, :after)"));
    older.bindValue(QStringLiteral(":key"), h.inv_no);
    older.bindValue(QStringLiteral(":before"), ChangeLog::columnsJson(*wholeBefore));
    older.bindValue(QStringLiteral(":after"), ChangeLog::columnsJson(*wholeAfter));
    QVERIFY2(older.exec(), qPrintable(older.lastError().text()));
    const std::optional<QList<ChangeRecord::Entry>> history =
        ChangeRecord::ofDocument(f.db(), QStringLiteral("invoice"), QStringLiteral("invoice1"), h.inv_no, &error);
    QVERIFY2(history, qPrintable(error));
    QStringList shown;
    // The history of a document also holds the insert of its header and the entries of its lines;
    // only the header's updates are compared.
    for (const ChangeRecord::Entry& x : *history)
        if (x.table == QLatin1String("invoice") && x.action == QLatin1String("U"))
            shown << ChangeRecord::changeText(x);
    // One text is from the posting and one from the entry added by hand. Which comes first does
    // not matter, since both must read the same.
    QCOMPARE(shown.size(), 2);
    QVERIFY(shown.at(0).contains(ChangeRecord::columnCaption(QStringLiteral("total")) + QStringLiteral(": 0 → 1000")));
    QCOMPARE(shown.at(0), shown.at(1));

    // The line deleted: its whole row stays.
    const qint64 line = Fixture::value(f.db(), "SELECT max(auto) FROM invoice1").toLongLong();
    QSqlQuery(f.db()).exec(QStringLiteral("DELETE FROM change_log"));
    QCOMPARE(LineStore::remove(f.db(), dialogs, 1, QStringLiteral("0"), 1, line).status, LineStore::Status::Saved);
    const QList<Entry> out = entries(f.db());
    const Entry* lineOut = entryOf(out, QStringLiteral("invoice1"), QStringLiteral("D"));
    QVERIFY(lineOut);
    QCOMPARE(lineOut->before.size(), columnsOf(f.db(), QStringLiteral("invoice1")).size());
}

// The writes of whole sets of rows and of single rows outside the document screens: each row they add,
// change or take away has its entry, with the row as it was or became.
enum class Write { YearInsert, HouseInsert, YearDelete, RowDelete, MonthEdit, TaxInvoiceDelete, BillingNote };
// Lets the enum be a column of test data, which Qt Test stores and fetches through the meta-type
// system.
Q_DECLARE_METATYPE(Write)

void TestChangeLog::eachKindOfWriteLeavesItsEntries_data()
{
    QTest::addColumn<Write>("write");
    QTest::addColumn<QString>("expected"); // table:action:key of every entry, in order
    QTest::addColumn<QString>("column");   // a column the last entry holds
    QTest::addColumn<QString>("value");    // its value there (after, or before for a delete)
    // Both houses get a row, 12/3 before 7. The expected text is compared as one string, so the
    // order of the entries counts as well as their content.
    QTest::newRow("year insert") << Write::YearInsert << "pay:I:12/3|2568 pay:I:7|2568"
                                 << "m4_price"
                                 << "-1000";
    // House 12/3 also has no row for 2568 yet, so an entry for it here would show that the write
    // reached beyond the one house.
    QTest::newRow("one house's year") << Write::HouseInsert << "pay:I:7|2568"
                                      << "land"
                                      << "50";
    QTest::newRow("year delete") << Write::YearDelete << "pay:D:12/3|2567 pay:D:7|2567"
                                 << "m2_price"
                                 << "-1000";
    QTest::newRow("row delete") << Write::RowDelete << "pay:D:7|2567"
                                << "m1_price"
                                << "-1000";
    QTest::newRow("month edit") << Write::MonthEdit << "pay:U:7|2567"
                                << "m5_price"
                                << "-750";
    QTest::newRow("tax invoice delete") << Write::TaxInvoiceDelete << "invoice:D:TAX0000009"
                                        << "inv_no"
                                        << "TAX0000009";
    // The run empties the note it replaces: the old note's header and line go, the new ones come.
    QTest::newRow("billing note") << Write::BillingNote
                                  << "bill_note:D:IV25670307 bill_note1:D:1 bill_note:I:IV25670312/3 "
                                     "bill_note1:I:2 bill_note1:I:3"
                                  << "price"
                                  << "1000";
}

void TestChangeLog::eachKindOfWriteLeavesItsEntries()
{
    QFETCH(Write, write);
    QFETCH(QString, expected);
    QFETCH(QString, column);
    QFETCH(QString, value);
    TestDataFolder f;
    QVERIFY(f.isValid());
    seed(f.db());
    // With a second house, the writes of a whole year have two rows to record, and the writes of
    // one row have a neighbour that must stay out of the log.
    Fixture::house(f.db(), QStringLiteral("7"), 50);
    Fixture::payRow(f.db(), QStringLiteral("7"), QStringLiteral("2567"), 50, 20);
    Fixture::document(f.db(), 2, QStringLiteral("TAX0000009"), QStringLiteral("12/3"));
    DebtorView::BillingNote old;
    old.invNo = QStringLiteral("IV25670307");
    old.houseNo = QStringLiteral("7");
    old.lines = {{QStringLiteral("01"), QStringLiteral("ค่าส่วนกลาง"), 50, 20, 1000}};
    QString error;
    // This note is there to be replaced by the billing note case. It is for another house and has
    // another number, so its removal cannot come from a matching key.
    QVERIFY2(DebtorView::writeNote(f.db(), old, &error, {}), qPrintable(error));
    // Whatever the preparation logged goes, so that the list read after the switch belongs to the
    // write under test alone.
    QSqlQuery(f.db()).exec(QStringLiteral("DELETE FROM change_log"));

    switch (write) {
    case Write::YearInsert:
        QCOMPARE(DebtorTable::generateYear(f.db(), QStringLiteral("2568")).status, DebtorTable::Status::Done);
        break;
    case Write::HouseInsert:
        QCOMPARE(DebtorTable::generateHouse(f.db(), QStringLiteral("7"), QStringLiteral("2568")).status,
                 DebtorTable::Status::Done);
        break;
    case Write::YearDelete:
        QVERIFY2(DebtorTable::deleteYear(f.db(), QStringLiteral("2567"), nullptr, &error), qPrintable(error));
        break;
    case Write::RowDelete:
        QVERIFY2(DebtorTable::deleteRow(f.db(), QStringLiteral("7"), QStringLiteral("2567"), &error),
                 qPrintable(error));
        break;
    case Write::MonthEdit: {
        std::array<double, 12> amounts{};
        // The array counts from 0, so index 4 is May, m5_price. The other eleven months keep the
        // seeded -1000, which leaves May as the one real change.
        amounts.fill(-1000);
        amounts[4] = -750;
        QVERIFY2(DebtorTable::updateMonths(f.db(), QStringLiteral("7"), QStringLiteral("2567"), amounts, &error),
                 qPrintable(error));
        break;
    }
    case Write::TaxInvoiceDelete:
        QCOMPARE(DocumentStore::deleteDocument(f.db(), 2, QStringLiteral("TAX0000009"), &error),
                 DocumentStore::DeleteResult::Deleted);
        break;
    case Write::BillingNote: {
        DebtorView::BillingNote note;
        note.invNo = QStringLiteral("IV25670312/3");
        note.houseNo = QStringLiteral("12/3");
        // Two lines of 50 × 20 = 1000 make 2000, given here as a negative amount like the open
        // months of the debtor row.
        note.total = -2000;
        note.lines = {{QStringLiteral("01"), QStringLiteral("ค่าส่วนกลาง เดือน : ม.ค./2567"), 50, 20, 1000},
                      {QStringLiteral("01"), QStringLiteral("ค่าส่วนกลาง เดือน : ก.พ./2567"), 50, 20, 1000}};
        QVERIFY2(DebtorView::writeNote(f.db(), note, &error, {}), qPrintable(error));
        break;
    }
    }
    const QList<Entry> e = entries(f.db());
    QStringList got;
    for (const Entry& x : e) {
        // The same form as the expected column of the data: table, action and key with colons
        // between, and spaces between entries.
        got << x.table + QLatin1Char(':') + x.action + QLatin1Char(':') + x.key;
        QCOMPARE(x.user, QStringLiteral("somchai"));
        QCOMPARE(x.workstation, QSysInfo::machineHostName());
        // An insert holds only the row after, a delete only the row before, a change both.
        QCOMPARE(x.before.isEmpty(), x.action == QLatin1String("I"));
        QCOMPARE(x.after.isEmpty(), x.action == QLatin1String("D"));
    }
    QCOMPARE(got.join(QLatin1Char(' ')), expected);
    // The list has an element here: no expected text is empty, so an empty log has already failed
    // the comparison above and left the function.
    const Entry& last = e.constLast();
    const QJsonObject& row = last.action == QLatin1String("D") ? last.before : last.after;
    // Going through QVariant gives numbers and texts one printed form, so the number -1000 matches
    // the expected "-1000" and one column of data serves both.
    QCOMPARE(row.value(column).toVariant().toString(), value);
    if (last.action == QLatin1String("U"))
        QCOMPARE(last.before.value(column).toDouble(), -1000.0);
}

// A change whose entry cannot be written is not made: a year of rows, the year's delete, a row's delete
// and its months' edit all leave the debtor table as it was.
void TestChangeLog::changeWithoutItsEntryIsUndone()
{
    TestDataFolder f;
    QVERIFY(f.isValid());
    seed(f.db());
    // From here every insert into change_log fails, while the debtor table itself can still be
    // written. A debtor change that stays would therefore have been kept without its entry.
    QVERIFY(failWrites(f.db(), QStringLiteral("no_log"), QStringLiteral("INSERT"), QStringLiteral("change_log"),
                       QStringLiteral("disk full")));
    QCOMPARE(DebtorTable::generateYear(f.db(), QStringLiteral("2568")).status, DebtorTable::Status::Failed);
    QString error;
    QVERIFY(!DebtorTable::deleteYear(f.db(), QStringLiteral("2567"), nullptr, &error));
    QVERIFY(!DebtorTable::deleteRow(f.db(), QStringLiteral("12/3"), QStringLiteral("2567"), &error));
    // Twelve zeros differ from the seeded -1000 in every month, so the edit has something to
    // record and cannot pass as a row that stayed the same.
    std::array<double, 12> amounts{};
    QVERIFY(!DebtorTable::updateMonths(f.db(), QStringLiteral("12/3"), QStringLiteral("2567"), amounts, &error));
    // January is still open and still owes 1000, so neither the edit nor either delete has left a
    // trace.
    QCOMPARE(Fixture::month(f.db(), QStringLiteral("12/3"), QStringLiteral("2567"), 1),
             (QPair<int, double>(0, -1000.0)));
    // The counts cover both directions: no row of the new year was left behind, and the row of the
    // old year outlived both deletes.
    QCOMPARE(Fixture::value(f.db(), "SELECT count(*) FROM pay WHERE period = '2568'").toInt(), 0);
    QCOMPARE(Fixture::value(f.db(), "SELECT count(*) FROM pay WHERE period = '2567'").toInt(), 1);
    QCOMPARE(Fixture::value(f.db(), "SELECT count(*) FROM change_log").toInt(), 0);
}

// The program has no statement that changes or deletes an entry, and only data/ChangeLog appends one.
void TestChangeLog::onlyAppendsAreWritten()
{
    // The root lies two folders above the tests. Only src and tools are searched below, so the
    // statements with which the tests empty the log do not count.
    const QDir root(QStringLiteral(QT_TESTCASE_SOURCEDIR "/../.."));
    // The first group catches the verb, which later tells an allowed append from anything else.
    // The closing word boundary keeps out longer names: "update change_log_x" is no match, as the
    // underscore continues the word.
    const QRegularExpression write(
        QStringLiteral("\\b(insert\\s+into|update|delete\\s+from|replace\\s+into|truncate(\\s+table)?|drop\\s+table|"
                       "alter\\s+table)\\s+(if\\s+exists\\s+)?change_log\\b"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList others;
    int appends = 0;
    int files = 0;
    for (const QString& folder : {QStringLiteral("src"), QStringLiteral("tools")}) {
        QDirIterator it(root.filePath(folder), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            ++files;
            const QString text = QString::fromUtf8(file.readAll());
            // The loop has no step of its own because next() in its body moves the iterator on; it
            // must be called exactly once per round.
            for (auto m = write.globalMatch(text); m.hasNext();) {
                const QString found =
                    root.relativeFilePath(file.fileName()) + QStringLiteral(": ") + m.next().captured(1).toLower();
                // File and verb are compared together, so an update in ChangeLog.cpp is reported
                // just like an insert in some other file.
                if (found == QLatin1String("src/data/ChangeLog.cpp: insert into"))
                    ++appends;
                else
                    others << found;
            }
        }
    }
    // A wrong root would find no files and so no forbidden statements. This count makes such an
    // empty search fail instead of pass.
    QVERIFY(files > 100);
    QVERIFY(appends > 0); // the search finds the appends it allows
    QCOMPARE(others, QStringList());
}

// A fee line whose write fails rolls back: no line, no month, and no entry of either.
void TestChangeLog::rolledBackChangeLeavesNone()
{
    TestDataFolder f;
    QVERIFY(f.isValid());
    seed(f.db());
    // The receipt is put in by the fixture and not by the screen's store, so there is no header
    // entry and the log must be quite empty at the end.
    Fixture::document(f.db(), 1, QStringLiteral("RCPT1000007"), QStringLiteral("12/3"));
    // Only updates of the header table fail. The line and the month can still be written, so they
    // and their entries are gone afterwards only if the whole posting was rolled back.
    QVERIFY(failWrites(f.db(), QStringLiteral("no_totals"), QStringLiteral("UPDATE"), QStringLiteral("invoice"),
                       QStringLiteral("disk full")));
    FakeDialogs dialogs;
    QVERIFY(CommonFee::confirm(f.db(), dialogs, feeConfirm(f.db(), {3})).saved != 1);
    QCOMPARE(Fixture::value(f.db(), "SELECT count(*) FROM invoice1").toInt(), 0);
    QCOMPARE(Fixture::value(f.db(), "SELECT count(*) FROM change_log").toInt(), 0);
}

// The row the record keeps is the row as QtSql reads it, value types included, on both engines: NULLs,
// whole and fractional numbers, Thai text, empty text.
void TestChangeLog::rowReadsAsQtSqlDoes()
{
    TestDataFolder f;
    seed(f.db());
    QSqlQuery w(f.db());
    // The values are chosen to be hard to copy: a quote and a backslash that JSON must escape, a
    // fraction, a NULL, and an empty text that must not turn into NULL.
    QVERIFY(w.exec(QStringLiteral("UPDATE customer SET cust_name = 'สมชาย \"ใจดี\"\\', cust_land = 52.75, "
                                  "cust_tel = NULL, cust_card = '' WHERE house_no = '12/3'")));
    for (const auto& [table, column, value] :
         {std::tuple{QStringLiteral("customer"), QStringLiteral("house_no"), QVariant(QStringLiteral("12/3"))},
          std::tuple{QStringLiteral("pay"), QStringLiteral("house_no"), QVariant(QStringLiteral("12/3"))},
          std::tuple{QStringLiteral("market"), QStringLiteral("usrname"), QVariant(QStringLiteral("somchai"))}}) {
        QString error;
        const std::optional<QVariantMap> row = ChangeLog::row(f.db(), table, {{column, value}}, &error);
        QVERIFY2(row, qPrintable(table + error));
        QSqlQuery q(f.db());
        QVERIFY(q.prepare(QStringLiteral("select * from %1 where %2 = :k").arg(table, column)));
        q.bindValue(QStringLiteral(":k"), value);
        QVERIFY(q.exec() && q.next());
        const QSqlRecord r = q.record();
        // Equal counts, with each field looked up by name below, show that no column is left out
        // or added.
        QCOMPARE(row->size(), r.count());
        for (int i = 0; i < r.count(); ++i) {
            const QVariant mine = row->value(r.fieldName(i));
            // Type and null state are compared on their own because QVariant holds numbers of
            // different types equal, such as a whole 1 and a double 1.0. The comparison after this
            // would miss that.
            QVERIFY2(mine.metaType() == r.value(i).metaType() && mine.isNull() == r.value(i).isNull(),
                     qPrintable(table + "." + r.fieldName(i)));
            QCOMPARE(mine, r.value(i));
        }
        QCOMPARE(ChangeLog::columnsJson(*row),
                 QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(*row)).toJson(QJsonDocument::Compact)));
    }
    QString error;
    // A row that does not exist gives no value and no error text. Callers can tell it from a
    // failed read by the empty error.
    QVERIFY(!ChangeLog::row(f.db(), QStringLiteral("customer"), {{QStringLiteral("house_no"), QStringLiteral("none")}},
                            &error));
    QVERIFY(error.isEmpty());
}

// The entry of a change of one row: written from the row as it is after the change (on the server by the
// engine itself), none when the row stayed the same, a delete when it went.
void TestChangeLog::changeOfOneRowRecordsItAsItIsAfter_data()
{
    QTest::addColumn<QString>("write");
    QTest::addColumn<QString>("action"); // empty: no entry
    QTest::addColumn<QVariant>("m1Price");
    // The statement does touch the row but writes its own values back, so what decides is the
    // content of the row and not the fact that an update ran.
    QTest::newRow("same") << "UPDATE pay SET m1_price = m1_price, m1_pay = m1_pay WHERE house_no = '12/3'"
                          << "" << QVariant();
    QTest::newRow("changed") << "UPDATE pay SET m1_price = 99.5 WHERE house_no = '12/3'"
                             << "U" << QVariant(99.5);
    QTest::newRow("gone") << "DELETE FROM pay WHERE house_no = '12/3'"
                          << "D" << QVariant();
}

void TestChangeLog::changeOfOneRowRecordsItAsItIsAfter()
{
    QFETCH(QString, write);
    QFETCH(QString, action);
    QFETCH(QVariant, m1Price);
    TestDataFolder f;
    QVERIFY(f.isValid());
    seed(f.db());
    const ChangeLog::Key key{{QStringLiteral("house_no"), QStringLiteral("12/3")},
                             {QStringLiteral("period"), QStringLiteral("2567")}};
    QString error;
    // The write runs inside around(), which is how one entry can hold the row from before it and
    // the row from after it.
    QVERIFY2(
        ChangeLog::around(f.db(), QStringLiteral("pay"), key, &error, [&] { return QSqlQuery(f.db()).exec(write); }),
        qPrintable(error));
    const QList<Entry> list = entries(f.db());
    QCOMPARE(list.size(), action.isEmpty() ? 0 : 1);
    // Without an entry there is nothing more to check, and first() below needs a list that is not
    // empty.
    if (action.isEmpty())
        return;
    const Entry& e = list.first();
    QCOMPARE(e.action, action);
    QCOMPARE(e.key, QStringLiteral("12/3|2567"));
    QCOMPARE(e.before.value(QStringLiteral("m1_price")).toDouble(), -1000.0);
    QCOMPARE(e.after.isEmpty(), action == QLatin1String("D"));
    // Only the row with a new price carries a valid value here; for a deleted row there is no row
    // after to look into.
    if (m1Price.isValid()) {
        QCOMPARE(e.after.value(QStringLiteral("m1_price")).toDouble(), m1Price.toDouble());
        QCOMPARE(e.after.keys(), e.before.keys());
    }
}

void TestChangeLog::writtenAsQJsonDocumentWrites_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::newRow("thai") << QVariant(QStringLiteral("ค่าส่วนกลาง 01/2567"));
    QTest::newRow("empty") << QVariant(QStringLiteral(""));
    // A typed null: the variant knows it is a QString but holds none. It differs from the empty
    // text above and from the variant without a type further down.
    QTest::newRow("null text") << QVariant(QMetaType::fromType<QString>());
    QTest::newRow("quote and backslash") << QVariant(QStringLiteral("a\"b\\c/d"));
    QTest::newRow("control characters") << QVariant(QStringLiteral("tab\tline\nbell\x07del\x7f"));
    QTest::newRow("emoji") << QVariant(QStringLiteral("\U0001F600"));
    // Half of a surrogate pair is no character and has no valid UTF-8 form. The writer must do
    // with it exactly what Qt does.
    QTest::newRow("lone surrogate") << QVariant(QString(QChar(0xd800)));
    QTest::newRow("whole") << QVariant(qint64(1234567));
    QTest::newRow("negative") << QVariant(qint64(-42));
    // This is 2^53 + 1, the first whole number a double cannot hold. A writer that went through
    // double would end it in 992 instead of 993.
    QTest::newRow("past 2^53") << QVariant(qint64(9007199254740993));
    QTest::newRow("int") << QVariant(7);
    QTest::newRow("money") << QVariant(144177.435);
    QTest::newRow("whole double") << QVariant(1000.0);
    QTest::newRow("tiny") << QVariant(1e-7);
    QTest::newRow("huge") << QVariant(1e300);
    QTest::newRow("negative zero") << QVariant(-0.0);
    QTest::newRow("null variant") << QVariant();
    QTest::newRow("bytes") << QVariant(QByteArray("\x01\x02"));
}

void TestChangeLog::writtenAsQJsonDocumentWrites()
{
    QFETCH(QVariant, value);
    // The map sorts by key and capitals come before small letters, so the order is B, a_col, z9.
    // The tested value stands in the middle, with a separator on each side of it.
    const QVariantMap columns{
        {QStringLiteral("a_col"), value}, {QStringLiteral("B"), QStringLiteral("x")}, {QStringLiteral("z9"), 1.5}};
    QCOMPARE(ChangeLog::columnsJson(columns),
             QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(columns)).toJson(QJsonDocument::Compact)));
    QCOMPARE(ChangeLog::columnsJson({}), QStringLiteral("{}"));
}

KORVANE_TEST_CLASS(TestChangeLog)
#include "test_change_log.moc"
