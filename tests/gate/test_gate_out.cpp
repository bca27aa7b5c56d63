#include "GateTestSupport.h"
#include "TestMain.h"
#include "gate/Tgate_out.h"

#include <QDir>
#include <QLabel>

namespace {

struct Out {
    Tgate_out w;
    explicit Out(AppContext& ctx) : w(ctx) {}
    QLineEdit* f(const char* name) { return line(&w, name); }
    QString status() { return child<QLabel>(&w, "StatusLine")->text(); }
    QString ref() { return child<QLabel>(&w, "RefLabel")->text(); }
    QLabel* timeIn() { return child<QLabel>(&w, "TimeIn"); }
    void pass() { QTest::mouseClick(button(&w, "btnPassOut"), Qt::LeftButton); }
    QWidget* focus()
    {
        settle();
        return QApplication::focusWidget();
    }
    QStringList fields()
    {
        QStringList out;
        for (const char* n : {"Edit7", "Edit1", "Edit5", "Edit2", "Edit3", "Edit4"})
            out << f(n)->text();
        return out;
    }
};

// Open rows: 1 and 2 are the visitor card V001 (an old one left open and today's), 3 and 4 the resident
// plate กข 1234 by plate ("000"), 5 another resident by plate, 6 a visitor who left.
struct ExitFixture : GateFixture {
    ExitFixture()
    {
        folder.exec(
            "INSERT INTO in_out (auto_no, gate_id, card_no, card_type, car_no, house_no, time_in, time_out, "
            "cust_name, cust_card, house_for, fg_in_out, status) VALUES "
            "(1, '1', 'V001', '0', 'ฮฮ 1', '99/2', '2024-03-04 17:00:00', NULL, 'นายเก่า', '111', 'ส่งของ', '1', '0'),"
            "(2, '1', 'V001', '0', 'ฮฮ 2', '99/1', '2024-03-05 08:00:00', NULL, 'นายใหม่', '222', 'ซ่อม', '1', '0'),"
            "(3, '1', '000', '1', 'กข 1234', '99/1', '2024-03-05 07:00:00', NULL, 'สมชาย ใจดี', '', 'ลูกบ้าน', '1', '1'),"
            "(4, '1', '000', '1', 'กข 1234', '99/1', '2024-03-05 08:30:00', NULL, 'สมชาย ใจดี', '', 'ลูกบ้าน', '1', '1'),"
            "(5, '1', '000', '1', 'ขค 5678', '99/2', '2024-03-05 06:00:00', NULL, 'สมศรี มีสุข', '', 'ลูกบ้าน', '1', '1'),"
            "(6, '1', 'V002', '0', 'ฮฮ 3', '99/2', '2024-03-05 06:00:00', '2024-03-05 07:00:00', 'นายไป', '', '', '2', "
            "'0')");
        t.clock.set(QDateTime(QDate(2024, 3, 5), QTime(10, 20, 0)));
    }
    // "auto_no:fg_in_out:time_out" of every row.
    QStringList states()
    {
        QStringList out;
        QSqlQuery q(folder.db());
        q.exec("SELECT auto_no, fg_in_out, time_out FROM in_out ORDER BY auto_no");
        while (q.next())
            out << QString("%1:%2:%3").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
        return out;
    }
};

const QStringList kBefore{"1:1:", "2:1:", "3:1:", "4:1:", "5:1:", "6:2:2024-03-05 07:00:00"};

} // namespace

// The gate exit screen driven as the guard drives it.
class TestGateOut final : public QObject {
    Q_OBJECT
private slots:
    void byCard();
    void cardLeftByClickingPass();
    void byPlateWithSeveralOpenRows();
    void lettersMatchInEitherCase();
    void residentPlateWithNothingOpen();
    void markerIsNoCard();
    void notFound();
    void silentGateAndFailures();
    void looksRight();
};

void TestGateOut::byCard()
{
    ExitFixture f;
    Out s(f.ctx());
    QVERIFY(showActive(&s.w));
    QCOMPARE(s.w.windowTitle(), QString(" ผ่านออก"));
    QCOMPARE(s.focus(), s.f("Edit1"));
    QVERIFY(!s.timeIn()->isVisible());
    QCOMPARE(s.ref(), QString("ref."));
    typeInto(s.f("Edit7"), " V001");
    pressEnter(s.f("Edit7"));
    // The first open row of the card; leaving the field fills the rest and shows its entry time.
    QCOMPARE(s.w.reference(), std::optional<qint64>(1));
    QCOMPARE(s.ref(), QString("Ref. = 1"));
    QCOMPARE(s.focus(), button(&s.w, "btnPassOut"));
    QCOMPARE(s.fields(), QStringList({"V001", "ฮฮ 1", "นายเก่า", "111", "99/2", "ส่งของ"}));
    QVERIFY(s.timeIn()->isVisible());
    QCOMPARE(s.timeIn()->text(), QString("17:00:00"));
    const PtyRelay::Capture c = f.relayOut.capture([&] { QTest::keyClick(s.focus(), Qt::Key_Return); });
    QCOMPARE(c.bytes, kOpenBytes);
    QStringList after = kBefore;
    after[0] = "1:2:2024-03-05 10:20:00";
    QCOMPARE(f.states(), after);
    QCOMPARE(f.shown(), QStringList{"info: .... Pass ...."});
    QCOMPARE(f.t.desktop.played, QStringList{f.folder.path() + "gate_out.wav"});
    QCOMPARE(s.fields(), QStringList({"", "", "", "", "", ""}));
    QCOMPARE(s.w.reference(), std::nullopt);
    QCOMPARE(s.ref(), QString());
    QVERIFY(!s.timeIn()->isVisible());
    QCOMPARE(s.focus(), button(&s.w, "btnCloseGate"));
    // Pressed again at once: the card field is empty, nothing is written.
    f.t.dialogs.clear();
    s.pass();
    QCOMPARE(f.shown(), QStringList{"info: ข้อมูลไม่ถูกต้อง"});
    QCOMPARE(f.states(), after);
    // The card's other open row is next.
    typeInto(s.f("Edit7"), "V001");
    pressEnter(s.f("Edit7"));
    QCOMPARE(s.w.reference(), std::optional<qint64>(2));
    s.pass();
    after[1] = "2:2:2024-03-05 10:20:00";
    QCOMPARE(f.states(), after);
}

void TestGateOut::cardLeftByClickingPass()
{
    ExitFixture f;
    f.t.session.OpenGate = "0";
    Out s(f.ctx());
    QVERIFY(showActive(&s.w));
    typeInto(s.f("Edit7"), "V001");
    s.pass(); // the click takes the cursor out of the card field: its lookup runs first
    QStringList after = kBefore;
    after[0] = "1:2:2024-03-05 10:20:00";
    QCOMPARE(f.states(), after);
    QCOMPARE(s.focus(), s.f("Edit7"));
    // A row closed meanwhile at the other exit is not closed twice; the reference goes.
    typeInto(s.f("Edit7"), "V001");
    pressEnter(s.f("Edit7"));
    QCOMPARE(s.w.reference(), std::optional<qint64>(2));
    f.folder.exec("UPDATE in_out SET fg_in_out = '2', time_out = '2024-03-05 10:19:00' WHERE auto_no = 2");
    f.t.dialogs.clear();
    s.pass();
    QCOMPARE(f.shown(), QStringList{"error: รายการนี้ออกไปแล้ว หรือถูกลบไปแล้ว ..."});
    QCOMPARE(f.scalar("SELECT time_out FROM in_out WHERE auto_no = 2").toString(), QString("2024-03-05 10:19:00"));
    QCOMPARE(s.w.reference(), std::nullopt);
}

void TestGateOut::byPlateWithSeveralOpenRows()
{
    ExitFixture f;
    Out s(f.ctx());
    QVERIFY(showActive(&s.w));
    typeInto(s.f("Edit1"), "กข 1234 ");
    pressEnter(s.f("Edit1"));
    QCOMPARE(s.w.reference(), std::optional<qint64>(4)); // the last open row of the plate
    QCOMPARE(s.ref(), QString("Ref. = 4"));
    QCOMPARE(s.fields(), QStringList({"000", "กข 1234", "สมชาย ใจดี", "", "99/1", "ลูกบ้าน"}));
    QCOMPARE(s.focus(), button(&s.w, "btnPassOut"));
    s.pass();
    QStringList after = kBefore;
    after[3] = "4:2:2024-03-05 10:20:00";
    QCOMPARE(f.states(), after); // row 3 stays open
    // An outsider's plate: only the card finds the row.
    f.t.dialogs.clear();
    typeInto(s.f("Edit1"), "ฮฮ 1");
    pressEnter(s.f("Edit1"));
    QCOMPARE(f.shown(), QStringList{"info: บุคคลภายนอก..."});
    QCOMPARE(s.w.reference(), std::nullopt);
    QCOMPARE(s.focus(), s.f("Edit7"));
}

void TestGateOut::lettersMatchInEitherCase()
{
    ExitFixture f;
    f.t.session.OpenGate = "0";
    f.folder.exec("INSERT INTO vehicle (card_no, car_no, house_no, date_end) VALUES "
                  "('R00003', 'AB 1234', '99/2', '2024-03-31')");
    f.folder.exec("INSERT INTO in_out (auto_no, gate_id, card_no, card_type, car_no, house_no, time_in, cust_name, "
                  "fg_in_out, status) VALUES (7, '1', '000', '1', 'AB 1234', '99/2', '2024-03-05 09:00:00', "
                  "'สมศรี มีสุข', '1', '1')");
    Out s(f.ctx());
    QVERIFY(showActive(&s.w));
    typeInto(s.f("Edit7"), "v001");
    pressEnter(s.f("Edit7"));
    QCOMPARE(s.w.reference(), std::optional<qint64>(1));
    QCOMPARE(s.f("Edit7")->text(), QString("V001")); // as the entry wrote it
    typeInto(s.f("Edit1"), "ab 1234");
    pressEnter(s.f("Edit1"));
    QCOMPARE(s.w.reference(), std::optional<qint64>(7));
    s.pass();
    QCOMPARE(f.scalar("SELECT fg_in_out FROM in_out WHERE auto_no = 7").toString(), QString("2"));
}

void TestGateOut::residentPlateWithNothingOpen()
{
    ExitFixture f;
    f.folder.exec("UPDATE in_out SET fg_in_out = '2' WHERE car_no = 'ขค 5678'");
    Out s(f.ctx());
    QVERIFY(showActive(&s.w));
    typeInto(s.f("Edit1"), "ขค 5678");
    pressEnter(s.f("Edit1"));
    QCOMPARE(s.w.reference(), std::nullopt);
    QCOMPARE(s.ref(), QString("Ref. = "));
    QCOMPARE(s.f("Edit7")->text(), QString("000"));
    const QStringList before = f.states();
    s.pass();
    QCOMPARE(f.states(), before);
    QCOMPARE(f.shown(), QStringList{"error: ไม่พบรายการที่ยังอยู่ในพื้นที่ของการผ่านออกนี้ ..."});
    QCOMPARE(f.relayOut.take(50), QByteArray());
    // A plate of no one after it: the resident's marker, name, house and purpose go.
    f.t.dialogs.clear();
    typeInto(s.f("Edit1"), "ฮฮ 9");
    pressEnter(s.f("Edit1"));
    QCOMPARE(s.fields(), QStringList({"", "ฮฮ 9", "", "", "", ""}));
}

void TestGateOut::markerIsNoCard()
{
    ExitFixture f;
    Out s(f.ctx());
    QVERIFY(showActive(&s.w));
    // "000" typed as a card finds no one resident's row, by Enter or by leaving the field.
    typeInto(s.f("Edit7"), "000");
    pressEnter(s.f("Edit7"));
    QCOMPARE(s.w.reference(), std::nullopt);
    QCOMPARE(s.f("Edit5")->text(), QString());
    QCOMPARE(s.status(), QString());
    QCOMPARE(f.shown(), QStringList());
    // After a plate search the marker stays, and leaving the card field keeps the plate's row.
    typeInto(s.f("Edit1"), "ขค 5678");
    pressEnter(s.f("Edit1"));
    QCOMPARE(s.w.reference(), std::optional<qint64>(5));
    s.f("Edit7")->setFocus();
    s.f("Edit1")->setFocus();
    QCOMPARE(s.w.reference(), std::optional<qint64>(5));
    s.pass();
    QStringList after = kBefore;
    after[4] = "5:2:2024-03-05 10:20:00";
    QCOMPARE(f.states(), after);
}

void TestGateOut::notFound()
{
    ExitFixture f;
    Out s(f.ctx());
    QVERIFY(showActive(&s.w));
    typeInto(s.f("Edit7"), "V002"); // it has left
    pressEnter(s.f("Edit7"));
    QCOMPARE(f.shown(), QStringList{"info: ไม่พบข้อมูลนี้..."});
    QCOMPARE(s.focus(), s.f("Edit7"));
    s.f("Edit5")->setText("x");
    s.f("Edit1")->setFocus(); // leaving the card field

    QCOMPARE(s.status(), QString(" ไม่มีรายการนี้อยู่ในพื้นที่..."));
    QCOMPARE(s.fields(), QStringList({"", "", "", "", "", ""}));
    QVERIFY(!s.timeIn()->isVisible());
    QCOMPARE(s.focus(), s.f("Edit7"));
    QCOMPARE(f.states(), kBefore);
}

void TestGateOut::silentGateAndFailures()
{
    ExitFixture f;
    f.t.session.Sound = "0";
    f.t.session.OpenGate = "0";
    Out s(f.ctx());
    QVERIFY(showActive(&s.w));
    typeInto(s.f("Edit7"), "V001");
    pressEnter(s.f("Edit7"));
    s.pass();
    QCOMPARE(f.shown(), QStringList{"info: .... Pass ...."}); // shown with the sound off as well
    QVERIFY(f.t.desktop.played.isEmpty());
    QCOMPARE(f.relayOut.take(50), QByteArray());
    QCOMPARE(s.focus(), s.f("Edit7"));
    // Sound on, file missing, barrier on a port that cannot be opened: the exit is written, each
    // failure told on its own, the screen cleared and the reference gone.
    f.t.session.Sound = "1";
    f.t.session.OpenGate = "1";
    f.t.ports.devices.insert("2", missingDevice());
    QFile::remove(f.folder.path() + "gate_out.wav");
    f.t.dialogs.clear();
    typeInto(s.f("Edit7"), "V001");
    pressEnter(s.f("Edit7"));
    s.pass();
    QCOMPARE(f.scalar("SELECT fg_in_out FROM in_out WHERE auto_no = 2").toString(), QString("2"));
    QCOMPARE(f.shown(),
             QStringList({"info: .... Pass ....",
                          "error: บันทึกการผ่านออกแล้ว แต่เปิดไม้กั้นไม่ได้: ไม่พบพอร์ตไม้กั้น " + missingDevice() + " ...",
                          "error: บันทึกการผ่านออกแล้ว แต่เล่นเสียง " + f.folder.path() + "gate_out.wav ไม่ได้ ..."}));
    QCOMPARE(s.w.reference(), std::nullopt);
    QCOMPARE(s.fields(), QStringList({"", "", "", "", "", ""}));
    QCOMPARE(s.focus(), button(&s.w, "btnCloseGate"));
}

void TestGateOut::looksRight()
{
    ExitFixture f;
    Out s(f.ctx());
    QVERIFY(showActive(&s.w));
    typeInto(s.f("Edit7"), "V001");
    pressEnter(s.f("Edit7"));
    settle();
    const QSize hint = s.w.sizeHint();
    QVERIFY2(hint.width() <= 1300 && hint.height() <= 660,
             qPrintable(QString("%1x%2").arg(hint.width()).arg(hint.height())));
    s.w.resize(hint);
    const QImage shot = s.w.grab().toImage();
    QVERIFY(!shot.isNull());
    const QString shots = qEnvironmentVariable("KORVANE_GATE_SHOTS");
    if (!shots.isEmpty())
        shot.save(QDir(shots).filePath("gate_out.png"));
}

KORVANE_TEST_CLASS(TestGateOut)
#include "test_gate_out.moc"
