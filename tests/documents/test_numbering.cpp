/*
 * Exercises document numbering from the arithmetic up to a full save. Data-driven tests feed rows
 * into the function that computes the next number and into the one that proposes a number, which
 * may open a prompt. The save tests build a temporary database, run HeaderStore::insertNew() and
 * then compare three things: the result, the messages logged by the dialogs fake, and the stored
 * counter in table que beside the invoice table. Answers to the prompt are queued before the call
 * that opens it. Later tests cover two connections competing for one series and the rebuilding of
 * counters from stored documents.
 */
#include "Fakes.h"
#include "Fixture.h"
#include "TestData.h"
#include "TestMain.h"
#include "data/Connection.h"
#include "data/Transaction.h"
#include "documents/DocumentHeader.h"
#include "documents/DocumentMessages.h"
#include "documents/DocumentNumber.h"
#include "documents/NumberAllocation.h"

#include <QTest>

using namespace DocumentMessages;

namespace {
// Marks a cancelled prompt in the answers column. propose() turns it into cancelInput(), which
// keeps cancelling apart from confirming an empty text; the two have different outcomes.
const QString kCancel = QStringLiteral("<cancel>");

// Rebuilds the log entry the dialogs fake keeps for the first-number box. The preset is part of
// the string, so a changed preset fails these tests as well as a changed title or prompt.
QString promptShown()
{
    return QStringLiteral("input: ") + firstNumberTitle() + QStringLiteral(" | ") + firstNumberPrompt() +
           QStringLiteral(" | ") + firstNumberPreset();
}
QString info(const QString& text)
{
    return QStringLiteral("info: ") + text;
}

// Leaves inv_no unset, because insertNew() assigns the number and writes it back into the header.
// The date uses the Buddhist year, 2567 being 2024.
DocumentHeader header(const QString& house)
{
    DocumentHeader h;
    h.house_no = house;
    h.inv_type = QStringLiteral("1");
    h.inv_date = QStringLiteral("05/03/2567");
    h.cust_name = QStringLiteral("สมชาย ใจดี");
    return h;
}
} // namespace

// Qt Test runs each private slot as a test; a slot ending in _data supplies the rows for the slot
// of the same name without that ending.
class TestNumbering final : public QObject {
    Q_OBJECT
private slots:
    void following_data();
    void following();
    void temporaryNumber();
    void propose_data();
    void propose();
    void saveWritesCounterAndHeaderTogether();
    void counterRowMarkedOrNot();
    void noMessageWhileLockHeld();
    void fullSeriesRefusesSave();
    void editingLeavesCounter();
    void kindsSharingPrefixKeepSeparateSeries();
    void takenFirstNumberShowsLockAndKeepsCounter();
    void counterMovedByAnotherWorkstation();
    void rederiveCounters();
};

// An empty "next" means that the counter has no successor; following() maps a missing result to
// the empty string before comparing.
void TestNumbering::following_data()
{
    QTest::addColumn<QString>("counter");
    QTest::addColumn<QString>("next");
    QTest::newRow("worked example") << "ABCD1000041"
                                    << "ABCD1000042";
    // 000999 plus 1 is 001000: the carry stays inside the six digits and the zero padding is kept.
    QTest::newRow("carry") << "ABCD1000999"
                           << "ABCD1001000";
    QTest::newRow("zero") << "ABCD1000000"
                          << "ABCD1000001";
    QTest::newRow("last") << "ABCD1999998"
                          << "ABCD1999999";
    // 999999 is the end of a series. There is no successor, neither a wrap to 000000 nor a seventh
    // digit.
    QTest::newRow("full") << "ABCD1999999"
                          << "";
    QTest::newRow("letters") << "ABCD10000X1"
                             << "";
    // Ten characters leave only the five digits 00041 after ABCD1, so the running part is
    // incomplete and gives no number.
    QTest::newRow("short") << "ABCD100041"
                           << "";
    // The running part is characters 6 to 11 read as a whole number: a sign or a twelfth character does
    // not stop it, and what follows is always six plain digits.
    QTest::newRow("sign") << "ABCD1+00041"
                          << "ABCD1000042";
    // Only 000041 is read and the trailing 2 is dropped, so the result has eleven characters
    // again.
    QTest::newRow("twelve characters") << "ABCD10000412"
                                       << "ABCD1000042";
    // The running part reads as -41. It parses as a number, but a negative one is rejected, unlike
    // the plus sign above.
    QTest::newRow("below zero") << "ABCD1-00041"
                                << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestNumbering::following()
{
    QFETCH(QString, counter);
    QFETCH(QString, next);
    // value_or() makes a missing result and an empty string look the same here, which lets one
    // string column hold both kinds of expectation.
    QCOMPARE(DocumentNumber::following(counter).value_or(QString()), next);
}

// Repeats the checks 200 times so that the format and range are tested on many results instead of
// one. A temporary number is TEMP plus an unpadded value, so it has at most ten characters, while
// a real number has eleven.
void TestNumbering::temporaryNumber()
{
    for (int i = 0; i < 200; ++i) {
        const QString t = DocumentNumber::temporary();
        QVERIFY(t.startsWith(QLatin1String("TEMP")));
        bool ok = false;
        const int n = t.mid(4).toInt(&ok);
        QVERIFY(ok);
        QVERIFY(n >= 0 && n <= 999998);
        // Converting the value back to text must give the same characters, so a padded form such
        // as 000007 or a signed form such as +7 would fail.
        QCOMPARE(t.mid(4), QString::number(n)); // no leading zeros
        QVERIFY(DocumentNumber::isTemporary(t));
    }
    // An office whose prefix is "TEMP" saves real numbers that are never taken for temporary ones.
    QVERIFY(!DocumentNumber::isTemporary(QStringLiteral("TEMP1000001")));
    // The prefix alone, without digits, does not count as a temporary number.
    QVERIFY(!DocumentNumber::isTemporary(QStringLiteral("TEMP")));
    QVERIFY(!DocumentNumber::isTemporary(QStringLiteral("RCPT1000001")));
}

// Each row gives the stored counter, the office prefix, the queued answers, the expected number
// and the exact message log in order. A counter that continues the prefix is used without a
// prompt; an empty counter or one with another prefix opens the first-number box.
void TestNumbering::propose_data()
{
    QTest::addColumn<QString>("counter");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QString>("number"); // empty: invalid
    QTest::addColumn<QStringList>("shown");

    const QString p = promptShown();
    QTest::newRow("worked example") << "ABCD1000041"
                                    << "ABCD" << QStringList() << "ABCD1000042" << QStringList();
    // The stored counter belongs to ABCD, so it cannot continue EFGH. The typed 000100 is joined
    // to the prefix and the kind digit: EFGH + 1 + 000100.
    QTest::newRow("prefix changed") << "ABCD1000041"
                                    << "EFGH" << QStringList{"000100"} << "EFGH1000100" << QStringList{p};
    // Cancelling does not abandon the proposal: the series starts at 000001.
    QTest::newRow("first, cancelled") << ""
                                      << "EFGH" << QStringList{kCancel} << "EFGH1000001" << QStringList{p};
    QTest::newRow("first, preset") << ""
                                   << "EFGH" << QStringList{"000001"} << "EFGH1000001" << QStringList{p};
    // Three letters fail both the digit check and the length check, and both messages appear
    // before the general failure message. With six letters, in the next row, the length message
    // drops out.
    QTest::newRow("letters, short") << ""
                                    << "EFGH" << QStringList{"abc"} << ""
                                    << QStringList{p, info(firstNumberNotNumeric()), info(firstNumberNotSix()),
                                                   info(allocationFailed())};
    QTest::newRow("letters, six") << ""
                                  << "EFGH" << QStringList{"abcdef"} << ""
                                  << QStringList{p, info(firstNumberNotNumeric()), info(allocationFailed())};
    // Digits of the wrong length bring the length message alone, without the general failure
    // message that follows letters.
    QTest::newRow("five digits") << ""
                                 << "EFGH" << QStringList{"12345"} << "" << QStringList{p, info(firstNumberNotSix())};
    QTest::newRow("seven digits") << ""
                                  << "EFGH" << QStringList{"1234567"} << ""
                                  << QStringList{p, info(firstNumberNotSix())};
    // "-00001" has six characters and reads as a number, so neither input message appears. The
    // proposal is still invalid.
    QTest::newRow("negative") << ""
                              << "EFGH" << QStringList{"-00001"} << "" << QStringList{p};
    // An empty answer is judged like any typed text and fails both checks, whereas a cancelled box
    // yields 000001.
    QTest::newRow("empty answer") << ""
                                  << "EFGH" << QStringList{""} << ""
                                  << QStringList{p, info(firstNumberNotNumeric()), info(firstNumberNotSix()),
                                                 info(allocationFailed())};
    // The prefix matches, so no prompt opens; a full series ends in the failure message and not in
    // a fresh first number.
    QTest::newRow("999999") << "ABCD1999999"
                            << "ABCD" << QStringList() << "" << QStringList{info(allocationFailed())};
    QTest::newRow("damaged counter") << "ABCD10000X1"
                                     << "ABCD" << QStringList() << "" << QStringList{info(allocationFailed())};
    // A counter one digit short gives an invalid proposal with no message at all, unlike the
    // damaged counter above.
    QTest::newRow("shortened counter") << "ABCD100041"
                                       << "ABCD" << QStringList() << "" << QStringList();
    QTest::newRow("three-letter prefix") << "ABC1000041"
                                         << "ABC" << QStringList() << "" << QStringList{info(allocationFailed())};
}

void TestNumbering::propose()
{
    QFETCH(QString, counter);
    QFETCH(QString, prefix);
    QFETCH(QStringList, answers);
    QFETCH(QString, number);
    QFETCH(QStringList, shown);

    TestDataFolder f;
    QVERIFY(f.isValid());
    TestContext t;
    // que_inv_n holds the counter for kind 1, the kind passed to propose() below.
    Fixture::counter(f.db(), QStringLiteral("que_inv_n"), counter);
    for (const QString& a : answers) {
        if (a == kCancel)
            t.dialogs.cancelInput();
        else
            t.dialogs.answerInput(a);
    }
    const NumberAllocation::Proposal p = NumberAllocation::propose(f.db(), t.dialogs, 1, prefix);
    // Compares the whole log, so an extra, missing or reordered message fails the row.
    QCOMPARE(t.dialogs.shown, shown);
    QCOMPARE(p.valid, !number.isEmpty());
    if (p.valid)
        QCOMPARE(p.number, number);
    // An answer left in the queue would mean that the box opened less often than the row expects.
    QVERIFY(!t.dialogs.pendingAnswers());
    // Proposing writes nothing.
    QCOMPARE(Fixture::value(f.db(), "SELECT que_inv_n FROM que").toString(), counter);
}

// Checks that one save leaves the counter and the stored header on the same number, and that the
// next save continues from there: 41 is stored, so the documents get 42 and 43.
void TestNumbering::saveWritesCounterAndHeaderTogether()
{
    TestDataFolder f;
    TestContext t;
    Fixture::counter(f.db(), "que_inv_n", "RCPT1000041");
    DocumentHeader h = header("12/3");
    QCOMPARE(HeaderStore::insertNew(f.db(), t.dialogs, 1, "RCPT", h), HeaderStore::SaveResult::Saved);
    QCOMPARE(h.inv_no, QStringLiteral("RCPT1000042"));
    QCOMPARE(Fixture::value(f.db(), "SELECT que_inv_n FROM que").toString(), QStringLiteral("RCPT1000042"));
    // Reads the header back from the database, since the fields of h alone would not prove that
    // anything was stored.
    const std::optional<DocumentHeader> stored = HeaderStore::load(f.db(), 1, "RCPT1000042");
    QVERIFY(stored);
    QCOMPARE(stored->house_no, QStringLiteral("12/3"));
    QCOMPARE(stored->cust_name, QStringLiteral("สมชาย ใจดี"));
    DocumentHeader second = header("12/4");
    QCOMPARE(HeaderStore::insertNew(f.db(), t.dialogs, 1, "RCPT", second), HeaderStore::SaveResult::Saved);
    QCOMPARE(second.inv_no, QStringLiteral("RCPT1000043"));
    QVERIFY(t.dialogs.shown.isEmpty());
}

// Covers how the counter row is found: by que_srv_n = "0" when it is marked, otherwise the single
// row that exists.
void TestNumbering::counterRowMarkedOrNot()
{
    TestDataFolder f;
    TestContext t;
    f.exec("UPDATE que SET que_inv_n = 'RCPT1000041'");
    // A second row that is not the counter row (que_srv_n is not "0"): the counter update leaves it.
    f.exec("INSERT INTO que (que_srv_n, que_inv_n) VALUES ('9', 'RCPT1000007')");
    DocumentHeader h = header("12/3");
    QCOMPARE(HeaderStore::insertNew(f.db(), t.dialogs, 1, "RCPT", h), HeaderStore::SaveResult::Saved);
    QCOMPARE(h.inv_no, QStringLiteral("RCPT1000042"));
    QCOMPARE(Fixture::joined(f.db(), "SELECT que_srv_n || '=' || que_inv_n FROM que ORDER BY que_srv_n", " "),
             QStringLiteral("0=RCPT1000042 9=RCPT1000007"));
    // A file whose one row was never marked "0" still keeps its counter.
    f.exec("DELETE FROM que WHERE que_srv_n = '9'");
    // Clears the mark on the one remaining row. The save must still find it and move 42 to 43.
    f.exec("UPDATE que SET que_srv_n = '', que_srv_v = ''");
    DocumentHeader next = header("12/4");
    QCOMPARE(HeaderStore::insertNew(f.db(), t.dialogs, 1, "RCPT", next), HeaderStore::SaveResult::Saved);
    QCOMPARE(next.inv_no, QStringLiteral("RCPT1000043"));
    QCOMPARE(Fixture::value(f.db(), "SELECT que_inv_n FROM que").toString(), QStringLiteral("RCPT1000043"));
    QVERIFY(t.dialogs.shown.isEmpty());
}

// Uses a LockProbe in place of the usual dialogs. It logs each message in shown and, if the
// database is locked at that moment, in whileLocked too. A message box open under a lock would
// block other workstations until someone closes it.
void TestNumbering::noMessageWhileLockHeld()
{
    TestDataFolder f;
    LockProbe probe(f.databaseFile());
    {
        // The probe sees a lock that is held.
        Transaction held(f.db());
        // Proves first that the probe can detect a lock; without this, the empty whileLocked list
        // at the end would mean nothing. The transaction ends with the block.
        probe.info(QStringLiteral("held"));
        QCOMPARE(probe.whileLocked, QStringList{"info: held"});
    }
    // Both lists are emptied so that the final comparisons hold only what the two saves below
    // produce.
    probe.shown.clear();
    probe.whileLocked.clear();
    Fixture::document(f.db(), 1, "RCPT1000001", "12/3");
    // A first number that is taken: the insert fails on the key, the lock message follows.
    probe.inputs << "000001";
    DocumentHeader h = header("12/4");
    QCOMPARE(HeaderStore::insertNew(f.db(), probe, 1, "RCPT", h), HeaderStore::SaveResult::Failed);
    // While the first-number box is open, another workstation takes the series up to 999999.
    f.exec("UPDATE que SET que_inv_n = ''");
    probe.inputs << "000500";
    // The callback runs while the box is open, after the proposal has read an empty counter. By
    // the time the number is stored the counter stands at 999999, so the save is refused instead
    // of using 000500.
    probe.onInput = [&f] { f.exec("UPDATE que SET que_inv_n = 'RCPT1999999'"); };
    DocumentHeader late = header("12/5");
    QCOMPARE(HeaderStore::insertNew(f.db(), probe, 1, "RCPT", late), HeaderStore::SaveResult::Refused);
    // The probe logs only the title of an input box, so promptShown(), which includes prompt and
    // preset, does not fit here.
    QCOMPARE(probe.shown,
             (QStringList{"input: " + firstNumberTitle(), "info: " + lock(), "input: " + firstNumberTitle(),
                          "info: " + allocationFailed(), "info: " + saveRefused()}));
    QCOMPARE(probe.whileLocked, QStringList());
    // Only the document inserted by the fixture remains; neither save left a header behind.
    QCOMPARE(Fixture::value(f.db(), "SELECT count(*) FROM invoice").toInt(), 1);
}

// A full series is Refused, not Failed: no number could be allocated, so neither a header nor a
// counter change is stored.
void TestNumbering::fullSeriesRefusesSave()
{
    TestDataFolder f;
    TestContext t;
    Fixture::counter(f.db(), "que_inv_n", "RCPT1999999");
    DocumentHeader h = header("12/3");
    QCOMPARE(HeaderStore::insertNew(f.db(), t.dialogs, 1, "RCPT", h), HeaderStore::SaveResult::Refused);
    QCOMPARE(t.dialogs.shown, (QStringList{info(allocationFailed()), info(saveRefused())}));
    QCOMPARE(Fixture::value(f.db(), "SELECT count(*) FROM invoice").toInt(), 0);
    QCOMPARE(Fixture::value(f.db(), "SELECT que_inv_n FROM que").toString(), QStringLiteral("RCPT1999999"));
}

// Saving an existing document again must not pull the counter back to that document's number. The
// older document has 42 while the counter stands at 43.
void TestNumbering::editingLeavesCounter()
{
    TestDataFolder f;
    TestContext t;
    Fixture::counter(f.db(), "que_inv_n", "RCPT1000041");
    DocumentHeader h = header("12/3");
    QCOMPARE(HeaderStore::insertNew(f.db(), t.dialogs, 1, "RCPT", h), HeaderStore::SaveResult::Saved);
    DocumentHeader later = header("12/4");
    QCOMPARE(HeaderStore::insertNew(f.db(), t.dialogs, 1, "RCPT", later), HeaderStore::SaveResult::Saved);
    // Re-save the older one with another reference.
    h.ref_order = QStringLiteral("PO-77");
    QCOMPARE(HeaderStore::update(f.db(), t.dialogs, 1, h), HeaderStore::SaveResult::Saved);
    QCOMPARE(HeaderStore::load(f.db(), 1, h.inv_no)->ref_order, QStringLiteral("PO-77"));
    QCOMPARE(Fixture::value(f.db(), "SELECT que_inv_n FROM que").toString(), QStringLiteral("RCPT1000043"));
    // The next new document gets 44, which shows that the update neither lowered the counter nor
    // used up a number.
    DocumentHeader next = header("12/5");
    QCOMPARE(HeaderStore::insertNew(f.db(), t.dialogs, 1, "RCPT", next), HeaderStore::SaveResult::Saved);
    QCOMPARE(next.inv_no, QStringLiteral("RCPT1000044"));
}

// The fifth character is the kind, so SAME1 and SAME2 are separate series although the prefix is
// shared. Two cancels are queued, one for the first document of each kind; the third save
// continues kind 1 and needs no prompt.
void TestNumbering::kindsSharingPrefixKeepSeparateSeries()
{
    TestDataFolder f;
    TestContext t;
    t.dialogs.cancelInput();
    t.dialogs.cancelInput();
    DocumentHeader a = header("1"), b = header("2"), c = header("3");
    QCOMPARE(HeaderStore::insertNew(f.db(), t.dialogs, 1, "SAME", a), HeaderStore::SaveResult::Saved);
    QCOMPARE(HeaderStore::insertNew(f.db(), t.dialogs, 2, "SAME", b), HeaderStore::SaveResult::Saved);
    QCOMPARE(HeaderStore::insertNew(f.db(), t.dialogs, 1, "SAME", c), HeaderStore::SaveResult::Saved);
    QCOMPARE(a.inv_no, QStringLiteral("SAME1000001"));
    QCOMPARE(b.inv_no, QStringLiteral("SAME2000001"));
    QCOMPARE(c.inv_no, QStringLiteral("SAME1000002"));
    // Kind 1 counts in que_inv_n and kind 2 in que_inv_v.
    QCOMPARE(Fixture::value(f.db(), "SELECT que_inv_n || ' ' || que_inv_v FROM que").toString(),
             QStringLiteral("SAME1000002 SAME2000001"));
}

// When the chosen number already exists, the counter write must be undone together with the failed
// header insert.
void TestNumbering::takenFirstNumberShowsLockAndKeepsCounter()
{
    TestDataFolder f;
    TestContext t;
    Fixture::document(f.db(), 1, "RCPT1000001", "12/3");
    // The counter was emptied by hand; the office types a number that is already used.
    t.dialogs.answerInput("000001");
    DocumentHeader h = header("12/4");
    QCOMPARE(HeaderStore::insertNew(f.db(), t.dialogs, 1, "RCPT", h), HeaderStore::SaveResult::Failed);
    QCOMPARE(t.dialogs.shown, (QStringList{promptShown(), info(lock())}));
    // An empty counter means the next save asks for a first number again, instead of continuing
    // from the number that clashed.
    QCOMPARE(Fixture::value(f.db(), "SELECT que_inv_n FROM que").toString(), QString());
    QCOMPARE(Fixture::value(f.db(), "SELECT count(*) FROM invoice").toInt(), 1);
}

void TestNumbering::counterMovedByAnotherWorkstation()
{
    TestDataFolder f;
    TestContext t;
    Fixture::counter(f.db(), "que_inv_n", "RCPT1000041");
    // Two connections to one database file stand in for two workstations.
    Connection mine(f.databaseFile());
    Connection other(f.databaseFile());
    // This proposal is made before the other connection saves and is stale by the time it is
    // stored.
    const NumberAllocation::Proposal p = NumberAllocation::propose(mine.db(), t.dialogs, 1, "RCPT");
    QCOMPARE(p.number, QStringLiteral("RCPT1000042"));
    // Another workstation saves its document first.
    DocumentHeader theirs = header("9");
    QCOMPARE(HeaderStore::insertNew(other.db(), t.dialogs, 1, "RCPT", theirs), HeaderStore::SaveResult::Saved);
    QCOMPARE(theirs.inv_no, QStringLiteral("RCPT1000042"));
    // store() runs inside this transaction, and its result becomes visible to other connections
    // only after the commit below.
    Transaction tx(mine.db());
    QVERIFY(tx.isActive());
    QString number;
    QString error;
    // store() must not trust the proposed 42. It goes by the counter as it stands now, finds 42
    // used and reports 43 through number.
    QCOMPARE(NumberAllocation::store(mine.db(), p, &number, &error), NumberAllocation::StoreResult::Stored);
    QCOMPARE(number, QStringLiteral("RCPT1000043"));
    QVERIFY(tx.commit());
    QCOMPARE(Fixture::value(f.db(), "SELECT que_inv_n FROM que").toString(), QStringLiteral("RCPT1000043"));
}

// Rebuilds every counter from the stored documents. Only documents whose number begins with the
// key of the kind count: RCPT1 has 5 and 12, so its counter becomes 12, and XXXX1000099 is
// ignored.
void TestNumbering::rederiveCounters()
{
    TestDataFolder f;
    Fixture::document(f.db(), 1, "RCPT1000005", "1");
    Fixture::document(f.db(), 1, "RCPT1000012", "2");
    Fixture::document(f.db(), 1, "XXXX1000099", "3"); // another series in the same table
    Fixture::document(f.db(), 2, "RCVT2000003", "4");
    Fixture::document(f.db(), 3, "BUYM3000007", "");
    // Fills these columns with a value no document supports. They must be overwritten even where a
    // kind has no documents, and the counter row must get its "0" mark back.
    for (const char* c : {"que_quo_n", "que_quo_v", "que_quo2_n", "que_quo2_v", "que_ord_v", "que_srv_n"})
        Fixture::counter(f.db(), c, "JUNK1000001");
    NumberAllocation::PerKind keys;
    // The empty first entry fills index 0, so that a kind from 1 to 8 can index the list directly.
    const QStringList prefixes{"", "RCPT", "RCVT", "BUYM", "BUYV", "TORD", "TORD", "TQUO", "TQUO"};
    for (int k = 1; k <= 8; ++k)
        keys[size_t(k)] = prefixes.at(k) + QString::number(k);
    QString error;
    QVERIFY2(NumberAllocation::rederive(f.db(), keys, &error), qPrintable(error));
    // Joining with || gives NULL as soon as one column is NULL, so this also requires counters
    // without documents to be empty strings. The five trailing separators stand for five such
    // counters.
    QCOMPARE(Fixture::value(f.db(), "SELECT que_srv_n || '|' || que_srv_v || '|' || que_inv_n || '|' || que_inv_v || "
                                    "'|' || que_ord_n || '|' || que_ord_v || '|' || que_quo2_n || '|' || que_quo2_v || "
                                    "'|' || que_quo_n || '|' || que_quo_v FROM que")
                 .toString(),
             QStringLiteral("0|0|RCPT1000012|RCVT2000003|BUYM3000007|||||"));
}

// The Q_OBJECT class is defined in a .cpp file, so its moc output has to be included after the
// class.
KORVANE_TEST_CLASS(TestNumbering)
#include "test_numbering.moc"
