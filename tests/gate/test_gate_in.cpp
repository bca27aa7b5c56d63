/*
 * Drives the gate entry screen through its widgets, by typing, Enter and clicks, and checks what
 * the guard sees and what reaches the database. A test sets up a GateFixture, changes session
 * settings or rows where it needs to, then builds In around a real Tgate_in and shows it active,
 * since the focus checks depend on that. Enter in the plate or card field runs a lookup that fills
 * or clears the other fields and moves the cursor; the pass then writes a row to in_out. Checks
 * compare the fields, the status line, the recorded messages and the rows, and some also the relay
 * bytes, slips and sounds.
 */
#include "EngineTest.h"
#include "GateTestSupport.h"
#include "TestMain.h"
#include "common/Rights.h"
#include "data/Connection.h"
#include "gate/GatePost.h"
#include "gate/Tgate_in.h"
#include "receivables/Arrears.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSqlError>
#include <QSqlQuery>

#include <memory>

namespace {

// Holds the screen by value and reaches its parts by object name, so a renamed widget breaks the
// tests here. It is declared after the fixture in each test, so the screen is destroyed before the
// context it was built on.
struct In {
    Tgate_in w;
    explicit In(AppContext& ctx) : w(ctx) {}
    QLineEdit* f(const char* name) { return line(&w, name); }
    QString status() { return child<QLabel>(&w, "StatusLine")->text(); }
    GatePost::Cover cover() { return GatePost::coverOf(child<QLabel>(&w, "Shape1")); }
    QString coverText() { return child<QLabel>(&w, "CoverText")->text(); }
    QString arrearsText() { return child<QLabel>(&w, "ArrearsText")->text(); }
    void pass() { QTest::mouseClick(button(&w, "btnPassIn"), Qt::LeftButton); }
    // Settles first, as a focus change may still be on its way. The question goes to the
    // application as a whole, so the answer is null when none of its windows has the focus.
    QWidget* focus()
    {
        settle();
        return QApplication::focusWidget();
    }
    // In the order card, plate, name, visitor's own card, house, purpose. The comparisons in the
    // tests rely on this order, which is not the order of the columns in log().
    QStringList fields()
    {
        QStringList out;
        for (const char* n : {"Edit7", "Edit1", "Edit5", "Edit2", "Edit3", "Edit4"})
            out << f(n)->text();
        return out;
    }
};

// The gate log as "card_no|card_type|car_no|house_no|time_in|cust_name|cust_card|house_for|fg_in_out|status";
// a row without gate 1 or with an exit time shows as "?".
QStringList log(GateFixture& f)
{
    QStringList rows;
    QSqlQuery q(f.folder.db());
    q.exec("SELECT card_no, card_type, car_no, house_no, time_in, cust_name, cust_card, house_for, fg_in_out, status, "
           "gate_id, time_out FROM in_out ORDER BY auto_no");
    while (q.next()) {
        QStringList r;
        // toString() turns NULL into an empty string, so the rows compared in the tests do not
        // tell NULL from ''.
        for (int i = 0; i < 10; ++i)
            r << q.value(i).toString();
        rows << (q.value(10).toString() == "1" && q.value(11).isNull() ? r.join('|') : QString("?"));
    }
    return rows;
}

} // namespace

// The gate entry screen driven as the guard drives it.
class TestGateIn final : public QObject {
    Q_OBJECT
private slots:
    void residentByPlate();
    void residentByCardAndCover_data();
    void residentByCardAndCover();
    void monthsOwedBesideTheCover_data();
    void monthsOwedBesideTheCover();
    void widthWhateverTheCover();
    void noEndDateIsNoCover_data();
    void noEndDateIsNoCover();
    void cardInside_data();
    void cardInside();
    void lettersMatchInEitherCase_data();
    void lettersMatchInEitherCase();
    void manyLetters();
    void visitorWithSlip_data();
    void visitorWithSlip();
    void outsiderLookupTakesOutTheResident();
    void failuresAfterTheWriteAreToldApart();
    void dataFolderAwayAndBack();
    void restoredFileIsFoundAtTheNextPass();
    void noReadStaysOpenBetweenSteps();
    void refusals();
    void looksRight();
};

// A resident found by plate alone: the lookup puts the marker 000 into the card field and fills
// name, house and purpose, and one more Enter passes the car. After the pass the screen must be
// empty again, with the name field read-only as at the start.
void TestGateIn::residentByPlate()
{
    GateFixture f;
    In s(f.ctx());
    QVERIFY(showActive(&s.w));
    QCOMPARE(s.w.windowTitle(), QString(" ผ่านเข้า"));
    QCOMPARE(s.focus(), s.f("Edit1"));
    QVERIFY(s.f("Edit5")->isReadOnly() && !s.f("Edit7")->isReadOnly() && !s.f("Edit1")->isReadOnly());
    QCOMPARE(child<QLabel>(&s.w, "Clock")->text(), QString("09:15:30"));
    for (int round = 0; round < 2; ++round) { // the plate marker is never refused as inside
        // The blanks around the plate are typed on purpose: the field and the logged row must both
        // hold it without them.
        typeInto(s.f("Edit1"), "  กข 1234 ");
        pressEnter(s.f("Edit1"));
        QCOMPARE(s.fields(), QStringList({"000", "กข 1234", "สมชาย ใจดี", "", "99/1", "ลูกบ้าน"}));
        QCOMPARE(s.status(), QString("ลูกบ้าน..."));
        QVERIFY(s.w.residentFlag());
        QCOMPARE(s.focus(), button(&s.w, "btnPassIn"));
        QTest::keyClick(s.focus(), Qt::Key_Return);
        QCOMPARE(s.fields(), QStringList({"", "", "", "", "", ""}));
        QVERIFY(s.f("Edit5")->isReadOnly());
    }
    // Both rounds give the same row, time included, because the fixture's clock stands still at
    // 09:15:30. The second column and the last are 1 for a resident; visitorWithSlip expects 0 in
    // both.
    const QString row = "000|1|กข 1234|99/1|2024-03-05 09:15:30|สมชาย ใจดี||ลูกบ้าน|1|1";
    QCOMPARE(log(f), QStringList({row, row}));
    QCOMPARE(f.t.desktop.previews.size() + f.t.desktop.prints.size(), 0); // residents get no slip
    QCOMPARE(f.t.desktop.played, QStringList({f.folder.path() + "gate_in.wav", f.folder.path() + "gate_in.wav"}));
    QCOMPARE(f.shown(), QStringList({"info: .... Pass ....", "info: .... Pass ...."}));
    QCOMPARE(s.focus(), button(&s.w, "btnCloseGate"));
}

void TestGateIn::residentByCardAndCover_data()
{
    QTest::addColumn<QString>("card");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("checkPublic");
    QTest::addColumn<int>("cover");
    QTest::addColumn<QStringList>("messages");
    const QStringList none;
    const QStringList ended{"info: สาธารณูปโภค สิ้นสุดแล้ว ... กรุณาชำระด้วย !"};
    const QDateTime morning(QDate(2024, 3, 5), QTime(9, 15, 30));
    // Cover includes the whole of its last day. R00001 ends on 5 March 2024: at 23:59:59 that day
    // it is still Covered, and one second later, at 00:00 on 6 March, it is Ended.
    QTest::newRow("ends today") << "R00001" << morning << "1" << int(GatePost::Cover::Covered) << none;
    QTest::newRow("ends today, last second")
        << "R00001" << QDateTime(QDate(2024, 3, 5), QTime(23, 59, 59)) << "1" << int(GatePost::Cover::Covered) << none;
    QTest::newRow("ended yesterday") << "R00002" << morning << "1" << int(GatePost::Cover::Ended) << ended;
    QTest::newRow("ended at midnight") << "R00001" << QDateTime(QDate(2024, 3, 6), QTime(0, 0)) << "1"
                                       << int(GatePost::Cover::Ended) << ended;
    // The same card as in "ended yesterday", so only the setting CheckPublic makes the difference:
    // no colour, no text and no message.
    QTest::newRow("no cover check") << "R00002" << morning << "0" << int(GatePost::Cover::None) << none;
}

// A resident found by card. The cover decides the indicator, its text and the warning, but never
// the pass: the row is written in each case, ended cover included.
void TestGateIn::residentByCardAndCover()
{
    QFETCH(QString, card);
    QFETCH(QDateTime, now);
    QFETCH(QString, checkPublic);
    QFETCH(int, cover);
    QFETCH(QStringList, messages);
    GateFixture f;
    f.t.clock.set(now);
    // The settings go in before the screen is built, so the test holds whether the screen reads
    // them when it opens or later.
    f.t.session.CheckPublic = checkPublic;
    f.t.session.Sound = "0";
    In s(f.ctx());
    QVERIFY(showActive(&s.w));
    typeInto(s.f("Edit7"), card);
    pressEnter(s.f("Edit7")); // to the plate: leaving the card runs its lookup
    QCOMPARE(int(s.cover()), cover);
    QCOMPARE(s.coverText().isEmpty(), cover == int(GatePost::Cover::None));
    QCOMPARE(f.shown(), messages);
    QCOMPARE(s.status(), QString(" ลูกบ้าน"));
    const bool first = card == "R00001";
    QCOMPARE(s.f("Edit1")->text(), QString(first ? "กข 1234" : "ขค 5678"));
    QCOMPARE(s.f("Edit3")->text(), QString(first ? "99/1" : "99/2"));
    QCOMPARE(s.focus(), button(&s.w, "btnPassIn"));
    s.pass();
    // Name, visitor's card and purpose stay empty here: the card lookup fills only plate and
    // house, while the plate lookup in residentByPlate also brings the name and the purpose.
    QCOMPARE(log(f), QStringList{QString("%1|1|%2|%3|%4||||1|1")
                                     .arg(card, first ? "กข 1234" : "ขค 5678", first ? "99/1" : "99/2",
                                          now.toString("yyyy-MM-dd HH:mm:ss"))});
    QCOMPARE(int(s.cover()), cover); // kept until the next card lookup
}

void TestGateIn::monthsOwedBesideTheCover_data()
{
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("owed2566"); // the months of 2566 whose amount is below zero
    QTest::addColumn<QString>("owed2567");
    QTest::addColumn<int>("suspendAfter"); // arrears.ini; 0: the housing estate's 3 months
    QTest::addColumn<QString>("checkPublic");
    QTest::addColumn<QString>("words");
    // On 05/03/2567 a year generated whole owes its months from April on too: not owed yet.
    const QString whole = "1 2 3 4 5 6 7 8 9 10 11 12";
    // Counted over both years up to the current month: 11 and 12 of 2566 and 1, 2 and 3 of 2567
    // make 5. April to December of 2567 are owed in the table but left out, or the text would say
    // 14.
    QTest::newRow("across the year end, cover ended")
        << "R00002"
        << "11 12" << whole << 0 << "1" << QStringLiteral("ค้างชำระ 5 เดือน");
    // Months 1 to 3 make exactly 3, and the text shows: the limit itself counts as reached. The
    // cover of this card is still on, so the two signs do not depend on each other.
    QTest::newRow("at the setting, cover still on") << "R00001"
                                                    << "" << whole << 0 << "1" << QStringLiteral("ค้างชำระ 3 เดือน");
    // Two months against the limit of 3 show nothing.
    QTest::newRow("below the setting") << "R00002"
                                       << ""
                                       << "2 3" << 0 << "1" << QString();
    // The same 5 months as in the first row: hidden under a limit of 6 here, shown under a limit
    // of 4 in the next row.
    QTest::newRow("below the office's own setting") << "R00002"
                                                    << "11 12" << whole << 6 << "1" << QString();
    QTest::newRow("past the office's own setting") << "R00002"
                                                   << "11 12" << whole << 4 << "1" << QStringLiteral("ค้างชำระ 5 เดือน");
    QTest::newRow("owes nothing") << "R00002"
                                  << ""
                                  << "" << 0 << "1" << QString();
    // Turning the cover check off hides the arrears too, though 5 months are owed.
    QTest::newRow("no cover check") << "R00002"
                                    << "11 12" << whole << 0 << "0" << QString();
}

// Writes two years of payments for the card's house, looks the card up and compares the arrears
// text. It then passes the car and looks up a card of another house, to show that arrears neither
// stop the pass nor stay on the screen.
void TestGateIn::monthsOwedBesideTheCover()
{
    QFETCH(QString, card);
    QFETCH(QString, owed2566);
    QFETCH(QString, owed2567);
    QFETCH(int, suspendAfter);
    QFETCH(QString, checkPublic);
    QFETCH(QString, words);
    GateFixture f;
    f.t.session.CheckPublic = checkPublic;
    f.t.session.Sound = "0";
    const QString house = card == "R00001" ? "99/1" : "99/2";
    for (const auto& [year, owed] : {std::pair{QStringLiteral("2566"), owed2566}, {QStringLiteral("2567"), owed2567}}) {
        QStringList columns{"house_no", "period"};
        QStringList values{"'" + house + "'", "'" + year + "'"};
        for (int k = 1; k <= 12; ++k) {
            // Compared as whole words after the split: a search in the plain text would find month
            // 1 inside "11 12".
            const bool owes = owed.split(' ', Qt::SkipEmptyParts).contains(QString::number(k));
            columns << QString("m%1_pay").arg(k) << QString("m%1_price").arg(k);
            // An owed month gets the flag 0 and a price below zero, any other month the flag 1 and
            // a price above zero. One row holds the twelve months of a year.
            values << (owes ? "0" : "1") << (owes ? "-1000" : "1000");
        }
        f.folder.exec("INSERT INTO pay (" + columns.join(',') + ") VALUES (" + values.join(',') + ")");
    }
    // Another house's arrears are not this one's.
    f.folder.exec("INSERT INTO pay (house_no, period, m1_price, m2_price, m3_price, m4_price) VALUES "
                  "('99/10', '2567', -1, -1, -1, -1)");
    // With 0 nothing is saved, so those rows test the limit that holds when the office has set
    // none. The file is written before the screen is built.
    if (suspendAfter > 0) {
        Arrears::Settings s;
        s.suspendAfter = suspendAfter;
        QString error;
        QVERIFY2(Arrears::save(f.t.session.AppPath, s, &error), qPrintable(error));
    }
    In s(f.ctx());
    QVERIFY(showActive(&s.w));
    settle();
    // Taken while the arrears text is still empty, to be compared with the width once it is
    // filled.
    const QSize hint = s.w.sizeHint();
    typeInto(s.f("Edit7"), card);
    pressEnter(s.f("Edit7"));
    QCOMPARE(s.arrearsText(), words);
    settle();
    QCOMPARE(s.w.sizeHint().width(), hint.width()); // the window keeps its width
    QCOMPARE(s.status(), QString(" ลูกบ้าน"));
    // The pass goes on as ever; the next card shows its own house.
    s.pass();
    QCOMPARE(f.scalar("SELECT count(*) FROM in_out").toInt(), 1);
    // House 99/3 has no rows in pay, so any text left after this lookup would be the previous
    // house's.
    f.folder.exec("INSERT INTO vehicle (card_no, car_no, house_no, date_end) VALUES ('R00003', 'คง 1', '99/3', "
                  "'2024-03-31')");
    typeInto(s.f("Edit7"), "R00003");
    pressEnter(s.f("Edit7"));
    QVERIFY(s.arrearsText().isEmpty());
}

// The screen asks for one width whatever the cover text says, so that its window never changes size
// between one vehicle and the next.
void TestGateIn::widthWhateverTheCover()
{
    GateFixture f;
    In s(f.ctx());
    QVERIFY(showActive(&s.w));
    settle();
    const QSize hint = s.w.sizeHint();
    // Calls showCover directly on the screen's own two labels, with no lookup and no database. The
    // whole size is compared, so a text that wraps onto a second line would fail as well.
    for (GatePost::Cover cover : {GatePost::Cover::Covered, GatePost::Cover::Ended, GatePost::Cover::None}) {
        GatePost::showCover(child<QLabel>(&s.w, "Shape1"), child<QLabel>(&s.w, "CoverText"), cover);
        settle();
        QVERIFY(s.coverText().isEmpty() == (cover == GatePost::Cover::None));
        QCOMPARE(s.w.sizeHint(), hint);
    }
}

void TestGateIn::noEndDateIsNoCover_data()
{
    // The values are pieces of SQL pasted into the UPDATE as they are. That is why the quotes are
    // part of them and NULL can stand beside ''.
    QTest::addColumn<QString>("dateEnd");
    QTest::newRow("null") << "NULL";
    QTest::newRow("empty") << "''";
    QTest::newRow("blanks") << "'   '";
}

void TestGateIn::noEndDateIsNoCover()
{
    // A vehicle without a recorded end of cover has no cover: red, with the warning; it still passes.
    QFETCH(QString, dateEnd);
    GateFixture f;
    f.t.session.Sound = "0";
    f.folder.exec("UPDATE vehicle SET date_end = " + dateEnd + " WHERE card_no = 'R00001'");
    In s(f.ctx());
    QVERIFY(showActive(&s.w));
    typeInto(s.f("Edit7"), "R00001");
    pressEnter(s.f("Edit7"));
    QCOMPARE(int(s.cover()), int(GatePost::Cover::Ended));
    QCOMPARE(f.shown(), QStringList{"info: สาธารณูปโภค สิ้นสุดแล้ว ... กรุณาชำระด้วย !"});
    s.pass();
    QCOMPARE(f.scalar("SELECT count(*) FROM in_out WHERE card_no = 'R00001'").toInt(), 1);
}

void TestGateIn::cardInside_data()
{
    QTest::addColumn<QString>("checkDub");
    QTest::newRow("refused on leaving the card") << "1";
    QTest::newRow("refused at pass in") << "0";
}

// V001 is inside and R00001 has only a row marked 2, as one that has left. The first must be
// refused, at the card field or at the pass depending on CheckDub, and the second must be let in.
void TestGateIn::cardInside()
{
    QFETCH(QString, checkDub);
    GateFixture f;
    f.t.session.CheckDub = checkDub;
    f.t.session.OpenGate = "0";
    f.folder.exec("INSERT INTO in_out (card_no, car_no, fg_in_out, time_in) VALUES ('V001', 'กก 1', '1', "
                  "'2024-03-05 08:00:00'), ('R00001', 'กข 1234', '2', '2024-03-04 08:00:00')");
    In s(f.ctx());
    QVERIFY(showActive(&s.w));
    // The plate comes first: it is unknown, so the screen treats the car as an outsider's and
    // sends the cursor to the card.
    typeInto(s.f("Edit1"), "กก 1");
    pressEnter(s.f("Edit1"));
    QCOMPARE(s.focus(), s.f("Edit7"));
    typeInto(s.f("Edit7"), "V001");
    pressEnter(s.f("Edit7"));
    if (checkDub == "1") {
        QCOMPARE(f.shown(), QStringList{"info: เลขทะเบียนนี้ เข้าอยู่ในหมู่บ้านอยู่แล้ว..."});
        QCOMPARE(s.fields(), QStringList({"", "", "", "", "", ""}));
        QCOMPARE(s.status(), QString());
        QCOMPARE(s.focus(), s.f("Edit7"));
    } else {
        // Without the check on leaving the card, pass in refuses it, with the status line alone.
        QCOMPARE(f.shown(), QStringList());
        // The cursor moving on to the plate shows that leaving the card accepted it; the refusal
        // is left to the pass.
        QCOMPARE(s.focus(), s.f("Edit1"));
        s.pass();
        QCOMPARE(f.shown(), QStringList());
        QCOMPARE(s.status(), QString(" มีรายการนี้อยู่ในพื้นที่แล้ว ... "));
        QCOMPARE(s.fields(), QStringList({"", "", "", "", "", ""}));
    }
    // Still the two rows inserted above: neither way of refusing writes one.
    QCOMPARE(f.scalar("SELECT count(*) FROM in_out").toInt(), 2);
    f.t.dialogs.clear();
    // A card that has left comes in again.
    typeInto(s.f("Edit7"), "R00001");
    s.pass();
    QCOMPARE(f.scalar("SELECT count(*) FROM in_out WHERE card_no = 'R00001' AND fg_in_out = '1'").toInt(), 1);
}

void TestGateIn::lettersMatchInEitherCase_data()
{
    QTest::addColumn<QString>("checkDub");
    QTest::newRow("refused on leaving the card") << "1";
    QTest::newRow("refused at pass in") << "0";
}

// Letters are compared without regard to case when finding a vehicle and when looking for a card
// already inside. The log keeps the card as the guard typed it, so a later check has to match
// across cases too.
void TestGateIn::lettersMatchInEitherCase()
{
    QFETCH(QString, checkDub);
    GateFixture f;
    f.t.session.CheckDub = checkDub;
    f.t.session.OpenGate = "0";
    f.t.session.Sound = "0";
    f.t.session.PrintSlipIn = "0";
    f.folder.exec("INSERT INTO vehicle (card_no, car_no, house_no, date_end) VALUES "
                  "('R00003', 'AB 1234', '99/2', '2024-03-31')");
    f.folder.exec("INSERT INTO in_out (card_no, car_no, fg_in_out, time_in) VALUES ('V303', 'ฮฮ 3', '1', "
                  "'2024-03-05 08:00:00')");
    In s(f.ctx());
    QVERIFY(showActive(&s.w));
    // A plate and a resident card typed in small letters find the vehicle.
    typeInto(s.f("Edit1"), "ab 1234");
    pressEnter(s.f("Edit1"));
    QVERIFY(s.w.residentFlag());
    // The plate field keeps what was typed. After the card lookup below it shows the vehicle's own
    // spelling, AB 1234, and that is what goes into the row.
    QCOMPARE(s.fields(), QStringList({"000", "ab 1234", "สมศรี มีสุข", "", "99/2", "ลูกบ้าน"}));
    typeInto(s.f("Edit7"), "r00003");
    pressEnter(s.f("Edit7"));
    QCOMPARE(int(s.cover()), int(GatePost::Cover::Covered));
    QCOMPARE(s.f("Edit1")->text(), QString("AB 1234"));
    s.pass();
    QCOMPARE(f.scalar("SELECT card_no FROM in_out WHERE car_no = 'AB 1234'").toString(), QString("r00003")); // as typed
    // The visitor card V303 is inside: typed as v303 it is refused all the same.
    typeInto(s.f("Edit1"), "ฮฮ 3");
    pressEnter(s.f("Edit1"));
    typeInto(s.f("Edit7"), "v303");
    pressEnter(s.f("Edit7"));
    if (checkDub == "1") {
        QCOMPARE(f.shown(), QStringList{"info: เลขทะเบียนนี้ เข้าอยู่ในหมู่บ้านอยู่แล้ว..."});
    } else {
        s.pass();
        QCOMPARE(s.status(), QString(" มีรายการนี้อยู่ในพื้นที่แล้ว ... "));
        QCOMPARE(f.shown(), QStringList());
    }
    QCOMPARE(s.fields(), QStringList({"", "", "", "", "", ""}));
    // The one row is the one inserted at the start; upper() makes the count catch a second row in
    // either spelling.
    QCOMPARE(f.scalar("SELECT count(*) FROM in_out WHERE upper(card_no) = 'V303'").toInt(), 1);
    // So is the resident card that has just come in, in the other case.
    typeInto(s.f("Edit7"), "R00003");
    s.pass();
    QCOMPARE(f.scalar("SELECT count(*) FROM in_out WHERE upper(card_no) = 'R00003'").toInt(), 1);
}

// Covers the longest card number and a longer plate. Six letters have 2 x 2 x 2 x 2 x 2 x 2 = 64
// spellings; three of them are tried against a row stored in mixed case.
void TestGateIn::manyLetters()
{
    // Six letters, the most a card number holds: every mix of cases matches.
    GateFixture f;
    f.t.session.CheckDub = "0";
    f.t.session.OpenGate = "0";
    f.t.session.Sound = "0";
    f.folder.exec("INSERT INTO in_out (card_no, car_no, fg_in_out, time_in) VALUES ('AbCdEf', 'ฮฮ 4', '1', "
                  "'2024-03-05 08:00:00')");
    In s(f.ctx());
    QVERIFY(showActive(&s.w));
    // The first spelling differs from AbCdEf in the case of every letter, the other two in half of
    // them.
    for (const char* typed : {"aBcDeF", "ABCDEF", "abcdef"}) {
        typeInto(s.f("Edit7"), typed);
        s.pass();
        QCOMPARE(s.status(), QString(" มีรายการนี้อยู่ในพื้นที่แล้ว ... "));
    }
    // One letter off at the end, so this card is not inside and passes: the stored row and this
    // one make 2.
    typeInto(s.f("Edit7"), "abcdeg");
    s.pass();
    QCOMPARE(f.scalar("SELECT count(*) FROM in_out").toInt(), 2);
    // A plate of more letters than the spellings are named for is still found.
    f.folder.exec("INSERT INTO vehicle (card_no, car_no, house_no, date_end) VALUES "
                  "('R00004', 'ABCDEFGHJ', '99/1', '2024-03-31')");
    // Nine letters have 512 spellings, so a way of matching that lists them all would behave
    // differently here than for a card.
    typeInto(s.f("Edit1"), "abcdefGHJ");
    pressEnter(s.f("Edit1"));
    QVERIFY(s.w.residentFlag());
    QCOMPARE(s.f("Edit3")->text(), QString("99/1"));
}

void TestGateIn::visitorWithSlip_data()
{
    QTest::addColumn<QString>("printSlip");
    QTest::addColumn<QString>("view1");
    QTest::addColumn<QString>("card");
    QTest::addColumn<int>("previews");
    QTest::addColumn<int>("prints");
    // With slips on, view1 chooses: 0 opens a preview, 1 prints at once, 2 gives neither. With
    // slips off there is neither.
    QTest::newRow("preview") << "1"
                             << "0"
                             << "V007" << 1 << 0;
    QTest::newRow("print at once") << "1"
                                   << "1"
                                   << "V007" << 0 << 1;
    QTest::newRow("view1 2: no slip") << "1"
                                      << "2"
                                      << "V007" << 0 << 0;
    QTest::newRow("no slips") << "0"
                              << "0"
                              << "V007" << 0 << 0;
    // Code 128 has no Thai characters, so a slip is still made for this card but carries no
    // barcode.
    QTest::newRow("card without a barcode") << "1"
                                            << "0"
                                            << "บัตร๗" << 1 << 0;
}

// A visitor's whole way through the screen, field by field with Enter, to the row, the relay and
// the slip. The checks on the cursor fix the order: plate, card, plate again, name, visitor's
// card, house, purpose, pass.
void TestGateIn::visitorWithSlip()
{
    QFETCH(QString, printSlip);
    QFETCH(QString, view1);
    QFETCH(QString, card);
    QFETCH(int, previews);
    QFETCH(int, prints);
    GateFixture f;
    f.t.session.PrintSlipIn = printSlip;
    f.t.session.View1 = view1;
    In s(f.ctx());
    QVERIFY(showActive(&s.w));
    // Plate, Enter: an outsider, the cursor goes to the card.
    typeInto(s.f("Edit1"), "ฮฮ 99");
    pressEnter(s.f("Edit1"));
    QCOMPARE(s.status(), QString("บุคคลภายนอก..."));
    QVERIFY(!s.w.residentFlag());
    QCOMPARE(s.focus(), s.f("Edit7"));
    typeInto(s.f("Edit7"), card);
    pressEnter(s.f("Edit7"));
    QCOMPARE(s.status(), QString(" บุคคลภายนอก"));
    QCOMPARE(s.focus(), s.f("Edit1"));
    QCOMPARE(int(s.cover()), int(GatePost::Cover::None));
    // The second Enter on the same unknown plate goes on to the name instead of back to the card,
    // which is now filled in.
    pressEnter(s.f("Edit1"));
    QCOMPARE(s.focus(), s.f("Edit5"));
    // The name field is read-only when the screen opens, so typing a visitor's name depends on the
    // lookup having unlocked it.
    QVERIFY(!s.f("Edit5")->isReadOnly());
    typeInto(s.f("Edit5"), "นายมา เยี่ยม");
    pressEnter(s.f("Edit5"));
    // Fourteen digits typed; the row below holds the first 13, without the final 9.
    typeInto(s.f("Edit2"), "31012000456789"); // cut at 13
    pressEnter(s.f("Edit2"));
    typeInto(s.f("Edit3"), "99/2");
    pressEnter(s.f("Edit3"));
    typeInto(s.f("Edit4"), "ส่งของ");
    pressEnter(s.f("Edit4"));
    QCOMPARE(s.focus(), button(&s.w, "btnPassIn"));
    // The key press runs inside the capture so that the bytes it sends to the gate relay are
    // collected and compared.
    const PtyRelay::Capture c = f.relayIn.capture([&] { QTest::keyClick(s.focus(), Qt::Key_Return); });
    QCOMPARE(c.bytes, kOpenBytes);
    QCOMPARE(log(f), QStringList{card + "|0|ฮฮ 99|99/2|2024-03-05 09:15:30|นายมา เยี่ยม|3101200045678|ส่งของ|1|0"});
    QCOMPARE(f.t.desktop.previews.size(), previews);
    QCOMPARE(f.t.desktop.prints.size(), prints);
    QCOMPARE(f.shown(), QStringList{"info: .... Pass ...."});
    if (previews) {
        QTemporaryDir dir;
        const QString pdf = previewPdf(f.t.desktop, dir, "slip");
        QVERIFY(PdfText::contains(pdf, "ฮฮ 99"));
        QVERIFY(PdfText::contains(pdf, "09:15:30"));
        // The barcode is read back from the preview's PDF and must hold the card number exactly.
        QCOMPARE(PdfText::barcodes(pdf), card == "V007" ? QStringList{"CODE-128:V007"} : QStringList());
    }
}

// What a lookup brought in must not stay for the next car, or a visitor would be logged under a
// resident's name or house. What the guard typed by hand is kept.
void TestGateIn::outsiderLookupTakesOutTheResident()
{
    GateFixture f;
    In s(f.ctx());
    QVERIFY(showActive(&s.w));
    typeInto(s.f("Edit1"), "กข 1234");
    pressEnter(s.f("Edit1"));
    QVERIFY(s.w.residentFlag());
    // The guard typed the wrong plate: the resident's marker, name, house and purpose go with it.
    typeInto(s.f("Edit1"), "ฮฮ 99");
    pressEnter(s.f("Edit1"));
    QVERIFY(!s.w.residentFlag());
    QCOMPARE(s.fields(), QStringList({"", "ฮฮ 99", "", "", "", ""}));
    QCOMPARE(s.focus(), s.f("Edit7"));
    // By card as well: a resident card, then a visitor card.
    typeInto(s.f("Edit7"), "R00002");
    pressEnter(s.f("Edit7"));
    // By card the resident's plate and house appear but no name, which leaves the name field empty
    // for the text typed next.
    QCOMPARE(s.fields(), QStringList({"R00002", "ขค 5678", "", "", "99/2", ""}));
    typeInto(s.f("Edit5"), "แขก");
    typeInto(s.f("Edit7"), "V003");
    pressEnter(s.f("Edit7"));
    QVERIFY(!s.w.residentFlag());
    // The plate and house brought in by R00002 are gone, while the name typed by hand stays.
    QCOMPARE(s.fields(), QStringList({"V003", "", "แขก", "", "", ""}));
    // An empty plate runs no lookup: the card and what was typed stay.
    typeInto(s.f("Edit1"), "   ");
    pressEnter(s.f("Edit1"));
    QCOMPARE(s.fields(), QStringList({"V003", "", "แขก", "", "", ""}));
    QCOMPARE(s.status(), QString(" บุคคลภายนอก"));
    QCOMPARE(s.focus(), s.f("Edit5"));
}

// Once the row is written, a failing slip or sound must not look like a failed pass, or the guard
// would pass the car a second time. Each gets a message of its own that says the pass is recorded.
void TestGateIn::failuresAfterTheWriteAreToldApart()
{
    GateFixture f;
    // View1 at 1 prints without a preview, so the missing printer is met during the pass itself.
    f.t.session.View1 = "1";
    f.t.desktop.printerMissing = true;
    QFile::remove(f.folder.path() + "gate_in.wav");
    In s(f.ctx());
    QVERIFY(showActive(&s.w));
    typeInto(s.f("Edit7"), "V010");
    pressEnter(s.f("Edit7"));
    typeInto(s.f("Edit1"), "ฮฮ 1");
    f.relayIn.capture([&] { s.pass(); });
    QCOMPARE(f.scalar("SELECT count(*) FROM in_out WHERE card_no = 'V010'").toInt(), 1);
    // The order is part of the check: the pass is announced first, then the slip's error, then the
    // sound's.
    QCOMPARE(f.shown(), QStringList({"info: .... Pass ....", "error: บันทึกการผ่านเข้าแล้ว แต่พิมพ์ Slip ไม่ได้: ไม่พบเครื่องพิมพ์",
                                     "error: บันทึกการผ่านเข้าแล้ว แต่เล่นเสียง " + f.folder.path() + "gate_in.wav ไม่ได้ ..."}));
    QVERIFY(!f.shown().join('\n').contains("ไม่สามารถบันทึก"));
    // The fields are cleared as after any good pass, so a second click finds no car to write
    // again.
    QCOMPARE(s.fields(), QStringList({"", "", "", "", "", ""}));
    QCOMPARE(s.focus(), button(&s.w, "btnCloseGate"));
    // The sound test says the file is missing.
    f.t.dialogs.clear();
    QTest::mouseClick(button(&s.w, "btnSoundTest"), Qt::LeftButton);
    QCOMPARE(f.shown(), QStringList{"error: เล่นเสียง " + f.folder.path() + "gate_in.wav ไม่ได้ ..."});
}

// The database goes away twice: at a lookup, and between a lookup and its pass. Each time the
// screen must say so, keep what is on it and work again once the folder is back, without being
// reopened.
void TestGateIn::dataFolderAwayAndBack()
{
    GateFixture f;
    f.t.session.OpenGate = "0";
    f.t.session.Sound = "0";
    In s(f.ctx());
    QVERIFY(showActive(&s.w));
    const QString folder = QDir::cleanPath(f.folder.path());
    QVERIFY(QDir().rename(folder, folder + "-away"));
    typeInto(s.f("Edit1"), "กข 1234");
    pressEnter(s.f("Edit1"));
    QCOMPARE(f.shown(), QStringList{"error: ไม่พบแฟ้มฐานข้อมูล " + f.folder.databaseFile()});
    QVERIFY(!s.w.residentFlag());
    QVERIFY(QDir().rename(folder + "-away", folder));
    f.t.dialogs.clear();
    // Enter alone is enough: the plate is still in the field after the failed lookup.
    pressEnter(s.f("Edit1"));
    QVERIFY(s.w.residentFlag());
    s.pass();
    QCOMPARE(f.shown(), QStringList());
    QCOMPARE(f.scalar("SELECT count(*) FROM in_out").toInt(), 1);
    // Gone at the moment of the pass: nothing is lost on screen, the message says so.
    typeInto(s.f("Edit1"), "กข 1234");
    pressEnter(s.f("Edit1"));
    QVERIFY(QDir().rename(folder, folder + "-away"));
    s.pass();
    QCOMPARE(f.shown(), QStringList{"error: ไม่พบแฟ้มฐานข้อมูล " + f.folder.databaseFile()});
    QCOMPARE(s.f("Edit7")->text(), QString("000"));
    QCOMPARE(s.focus(), s.f("Edit1"));
    QVERIFY(QDir().rename(folder + "-away", folder));
    f.t.dialogs.clear();
    // Nothing is typed again. The marker 000 and the plate kept on the screen are enough for this
    // pass to write the second row.
    s.pass();
    QCOMPARE(f.shown(), QStringList());
    QCOMPARE(f.scalar("SELECT count(*) FROM in_out").toInt(), 2);
}

namespace {
// Rows of in_out as a newly opened connection sees the file now at the path.
int passesInFile(const QString& file)
{
    Connection c(file);
    QSqlQuery q(c.db());
    // Gives -1 when the query fails, so a file that cannot be read is not taken for one with no
    // passes.
    return q.exec(QStringLiteral("SELECT count(*) FROM in_out")) && q.next() ? q.value(0).toInt() : -1;
}
} // namespace

// The file is replaced under an open screen. A connection still tied to the removed file could
// take the pass without an error while the file at the path gained no row, so the rows are counted
// through a new connection each time.
void TestGateIn::restoredFileIsFoundAtTheNextPass()
{
    SKIP_ON_SERVER("the database file copied and put back");
    GateFixture f;
    f.t.session.OpenGate = "0";
    f.t.session.Sound = "0";
    In s(f.ctx());
    QVERIFY(showActive(&s.w));
    const QString file = f.folder.databaseFile();
    typeInto(s.f("Edit1"), "กข 1234");
    pressEnter(s.f("Edit1"));
    s.pass();
    QCOMPARE(passesInFile(file), 1);
    // A copy of the file as it is now, put back over it later as a restore would.
    const QString copy = file + ".restore";
    QVERIFY(QFile::copy(file, copy));
    typeInto(s.f("Edit1"), "กข 1234");
    pressEnter(s.f("Edit1"));
    s.pass();
    QCOMPARE(passesInFile(file), 2);
    // Removed first because QFile::rename does not write over an existing file.
    QVERIFY(QFile::remove(file));
    QVERIFY(QFile::rename(copy, file));
    QCOMPARE(passesInFile(file), 1);
    // The screen kept its connection between passes; the next pass writes into the file now there.
    typeInto(s.f("Edit1"), "กข 1234");
    pressEnter(s.f("Edit1"));
    s.pass();
    QCOMPARE(f.shown(), QStringList());
    // One row from the copy and one from this pass. A count of 1 would mean that the pass went
    // elsewhere.
    QCOMPARE(passesInFile(file), 2);
}

void TestGateIn::noReadStaysOpenBetweenSteps()
{
    GateFixture f;
    f.t.session.OpenGate = "0";
    f.t.session.Sound = "0";
    In s(f.ctx());
    QVERIFY(showActive(&s.w));
    // Both lookups run and no pass follows, which is the state in which the screen may stand for a
    // long time.
    typeInto(s.f("Edit7"), "R00001");
    pressEnter(s.f("Edit7"));
    typeInto(s.f("Edit1"), "กข 1234");
    pressEnter(s.f("Edit1"));
    // Another workstation commits at once while the screen waits for the guard: no lock is held.
    Connection other(f.folder.databaseFile());
    QSqlQuery q(other.db());
    QVERIFY(noLockWait(other.db()));
    QString error;
    QVERIFY2(beginWrite(other.db(), &error), qPrintable(error));
    // Sets a column to its own value: a real write that needs the lock but leaves the data as it
    // was.
    QVERIFY(q.exec(QStringLiteral("UPDATE card SET pro_name = pro_name")));
    QVERIFY2(q.exec(QStringLiteral("COMMIT")), qPrintable(q.lastError().text()));
}

// Passes that must not happen: without a card number, and after a logout. Neither may leave a row
// or reach the relay.
void TestGateIn::refusals()
{
    GateFixture f;
    In s(f.ctx());
    QVERIFY(showActive(&s.w));
    s.pass();
    QCOMPARE(f.shown(), QStringList{"info: ขาดข้อมูลเลขที่บัตร..."});
    QCOMPARE(s.focus(), s.f("Edit7"));
    // Eight characters typed, six kept: the card field cuts V0012345 to V00123.
    typeInto(s.f("Edit7"), "V0012345");
    QCOMPARE(s.f("Edit7")->text(), QString("V00123"));
    // Logged out with the screen open: the pass is refused at the moment of the action.
    f.t.session.UserLevel = 0;
    f.t.dialogs.clear();
    s.pass();
    QTest::mouseClick(button(&s.w, "btnOpenGate"), Qt::LeftButton);
    QCOMPARE(f.shown(), QStringList({"info: " + Rights::refusedMessage(), "info: " + Rights::refusedMessage()}));
    QCOMPARE(f.scalar("SELECT count(*) FROM in_out").toInt(), 0);
    // The relay received nothing, from the pass or from the button that opens the gate by hand.
    QCOMPARE(f.relayIn.take(50), QByteArray());
}

// Checks the drawn screen and not only its values: its size, the red of the indicator, and its
// place inside the main window's area. R00002 is used because its cover has ended, which brings
// out the red and the longest state of the screen tested here.
void TestGateIn::looksRight()
{
    GateFixture f;
    In s(f.ctx());
    QVERIFY(showActive(&s.w));
    typeInto(s.f("Edit7"), "R00002");
    pressEnter(s.f("Edit7"));
    settle();
    const QSize hint = s.w.sizeHint();
    // Smaller than the 1366 x 690 area below, which leaves room for the subwindow's frame and
    // title bar.
    QVERIFY2(hint.width() <= 1300 && hint.height() <= 660,
             qPrintable(QString("%1x%2").arg(hint.width()).arg(hint.height())));
    s.w.resize(hint);
    const QImage shot = s.w.grab().toImage();
    QVERIFY(!shot.isNull());
    // The ended cover shows red on the indicator.
    auto* indicator = child<QLabel>(&s.w, "Shape1");
    // The label's centre is turned into the screen's coordinates, as the picture is of the whole
    // screen. Limits on red and green are used instead of one exact colour, so a slightly
    // different shade still passes.
    const QColor centre = shot.pixelColor(indicator->mapTo(&s.w, indicator->rect().center()));
    QVERIFY2(centre.red() > 200 && centre.green() < 80, qPrintable(centre.name()));
    // Pictures are saved only when this variable names a folder; the checks are the same either
    // way.
    const QString shots = qEnvironmentVariable("KORVANE_GATE_SHOTS");
    if (!shots.isEmpty())
        shot.save(QDir(shots).filePath("gate_in.png"));

    // In the main window's area on a 1366 x 768 display (less the menu and the task bar), at its place.
    QMdiArea area;
    area.resize(1366, 690);
    // The subwindow takes over the new screen and the area deletes both. The area is declared
    // last, so they go before the fixture whose context they use.
    QMdiSubWindow* sub = area.addSubWindow(new Tgate_in(f.ctx()));
    area.show();
    sub->show();
    sub->resize(sub->sizeHint());
    settle();
    // The test sets only the size, so this position comes from the screen itself.
    QCOMPARE(sub->pos(), QPoint(130, 30));
    QVERIFY2(QRect(QPoint(0, 0), area.size()).contains(sub->geometry()),
             qPrintable(QString("%1x%2").arg(sub->width()).arg(sub->height())));
    if (!shots.isEmpty())
        area.grab().save(QDir(shots).filePath("gate_in_area.png"));
}

// The class is defined in a .cpp file and has Q_OBJECT, so moc's output has to be included here at
// the end, after the definition.
KORVANE_TEST_CLASS(TestGateIn)
#include "test_gate_in.moc"
