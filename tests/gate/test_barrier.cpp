/*
 * Drives the entry and exit windows, and Barrier::send directly, against two pseudo-terminals and
 * checks what reaches each. A click whose line settings matter runs inside PtyRelay::capture,
 * since they can be seen only while the port is open; elsewhere take() reads the bytes afterwards.
 * Every test builds its own GateFixture and changes its session settings to set up a case. The
 * messages shown are compared as a whole list, so an unexpected extra one fails too.
 */
#include "GateTestSupport.h"
#include "TestMain.h"
#include "gate/Barrier.h"
#include "gate/Tgate_in.h"
#include "gate/Tgate_out.h"

#include <QSerialPort>

#include <memory>

// The barrier relay on a pseudo-terminal: the bytes and line settings of every command, the port closed
// after each one, and the ports that cannot be used.
class TestBarrier final : public QObject {
    Q_OBJECT
private slots:
    void buttonsSendTheirCommand_data();
    void buttonsSendTheirCommand();
    void passesOpenTheBarrier();
    void noAutomaticBarrier();
    void badPortSettingSendsNothing_data();
    void badPortSettingSendsNothing();
    void missingAndBusyPorts();
};

// The entry flag picks both the window and the relay that must receive the bytes; the button is
// given by its object name. Both byte strings end in a carriage return, which capture() looks for
// to know the command is complete.
void TestBarrier::buttonsSendTheirCommand_data()
{
    QTest::addColumn<bool>("entry");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("entry open") << true << "btnOpenGate" << kOpenBytes;
    QTest::newRow("entry close") << true << "btnCloseGate" << kCloseBytes;
    QTest::newRow("exit open") << false << "btnOpenGate" << kOpenBytes;
    QTest::newRow("exit close") << false << "btnCloseGate" << kCloseBytes;
}

void TestBarrier::buttonsSendTheirCommand()
{
    QFETCH(bool, entry);
    QFETCH(QString, button);
    QFETCH(QByteArray, bytes);
    GateFixture f;
    QVERIFY(f.relayIn.isValid() && f.relayOut.isValid());
    // The window has no parent, so the pointer owns it. It is declared after the fixture and
    // therefore destroyed first, while the context it was built from still exists.
    std::unique_ptr<QWidget> w(entry ? static_cast<QWidget*>(new Tgate_in(f.ctx()))
                                     : static_cast<QWidget*>(new Tgate_out(f.ctx())));
    QVERIFY(showActive(w.get()));
    PtyRelay& mine = entry ? f.relayIn : f.relayOut;
    PtyRelay& other = entry ? f.relayOut : f.relayIn;
    // The starting settings must differ from those the program sets: capture() records settings
    // only once they have moved away from the initial ones.
    QCOMPARE(mine.settings(), QString("1200 8N2"));
    for (int i = 0; i < 2; ++i) { // the same command again is simply sent again
        // The leading :: is needed because the local string named button hides the helper function
        // of that name.
        const PtyRelay::Capture c = mine.capture([&] { QTest::mouseClick(::button(w.get(), button), Qt::LeftButton); });
        QCOMPARE(c.bytes, bytes);
        QCOMPARE(c.settings, QString("9600 8N1 xon/xoff"));
        QCOMPARE(mine.openedByProgram(), 0);
        QCOMPARE(mine.settings(), QString("1200 8N2")); // closed: the device is as it was
    }
    // Nothing may arrive at the other gate, which would mean the two port settings were mixed up.
    QCOMPARE(other.take(50), QByteArray());
    QCOMPARE(f.shown(), QStringList());
}

// The vehicle first enters and then leaves on the same data folder, so each pass is checked
// against its own relay, with the other one silent.
void TestBarrier::passesOpenTheBarrier()
{
    GateFixture f;
    f.t.session.Sound = "0";
    Tgate_in in(f.ctx());
    QVERIFY(showActive(&in));
    typeInto(line(&in, "Edit1"), "กข 1234");
    pressEnter(line(&in, "Edit1"));
    const PtyRelay::Capture c = f.relayIn.capture([&] { QTest::mouseClick(button(&in, "btnPassIn"), Qt::LeftButton); });
    QCOMPARE(c.bytes, kOpenBytes);
    QCOMPARE(c.settings, QString("9600 8N1 xon/xoff"));
    QCOMPARE(f.relayIn.openedByProgram(), 0);
    QCOMPARE(f.relayOut.take(50), QByteArray());
    settle();
    // After a pass the cursor waits on the close button: Enter lowers the arm.
    QCOMPARE(QApplication::focusWidget(), button(&in, "btnCloseGate"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // A plain take() is enough here, as the settings of this command are covered by the button
    // test.
    QCOMPARE(f.relayIn.take(), kCloseBytes);
    in.close();

    Tgate_out out(f.ctx());
    QVERIFY(showActive(&out));
    typeInto(line(&out, "Edit1"), "กข 1234");
    pressEnter(line(&out, "Edit1"));
    const PtyRelay::Capture o =
        f.relayOut.capture([&] { QTest::mouseClick(button(&out, "btnPassOut"), Qt::LeftButton); });
    QCOMPARE(o.bytes, kOpenBytes);
    QCOMPARE(o.settings, QString("9600 8N1 xon/xoff"));
    QCOMPARE(f.relayOut.openedByProgram(), 0);
    QCOMPARE(f.relayIn.take(50), QByteArray());
    settle();
    QCOMPARE(QApplication::focusWidget(), button(&out, "btnCloseGate"));
    // Space is used here and Return at the entry, so both keys are seen to work the close button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(f.relayOut.take(), kCloseBytes);
    // One message for the two passes: the exit reports its pass, the entry shows nothing.
    QCOMPARE(f.shown(), QStringList{"info: .... Pass ...."});
}

// Covers OpenGate at "0", where buttons and passes send nothing, and then empty, where only the
// buttons send.
void TestBarrier::noAutomaticBarrier()
{
    GateFixture f;
    f.t.session.OpenGate = "0";
    f.t.session.Sound = "0";
    Tgate_in in(f.ctx());
    QVERIFY(showActive(&in));
    QTest::mouseClick(button(&in, "btnOpenGate"), Qt::LeftButton);
    QTest::mouseClick(button(&in, "btnCloseGate"), Qt::LeftButton);
    QCOMPARE(f.shown(), QStringList({"info: ไม่ใช้ไม้กั้นอัตโนมัติ", "info: ไม่ใช้ไม้กั้นอัตโนมัติ"}));
    // Forgets the two button messages, so that the next check proves the pass itself shows none.
    f.t.dialogs.clear();
    typeInto(line(&in, "Edit1"), "กข 1234");
    pressEnter(line(&in, "Edit1"));
    QTest::mouseClick(button(&in, "btnPassIn"), Qt::LeftButton);
    // The pass is still recorded although no command goes out.
    QCOMPARE(f.scalar("SELECT count(*) FROM in_out").toInt(), 1);
    QCOMPARE(f.relayIn.take(100), QByteArray());
    QCOMPARE(f.shown(), QStringList());
    settle();
    // With no arm to lower, the cursor goes back to the input field and not to the close button.
    QCOMPARE(QApplication::focusWidget(), line(&in, "Edit1"));

    // Neither "0" nor "1": the buttons send, a pass does not.
    f.t.session.OpenGate = "";
    // The setting was changed with the window already open, so this also requires it to be looked
    // up at the click and not kept from construction.
    QTest::mouseClick(button(&in, "btnOpenGate"), Qt::LeftButton);
    QCOMPARE(f.relayIn.take(), kOpenBytes);
    typeInto(line(&in, "Edit1"), "ขค 5678");
    pressEnter(line(&in, "Edit1"));
    QTest::mouseClick(button(&in, "btnPassIn"), Qt::LeftButton);
    QCOMPARE(f.scalar("SELECT count(*) FROM in_out").toInt(), 2);
    QCOMPARE(f.relayIn.take(100), QByteArray());
    QCOMPARE(f.shown(), QStringList());
}

// Ports 1 to 8 are allowed: "0" and "9" lie just outside either end, and the other two are not
// digits at all.
void TestBarrier::badPortSettingSendsNothing_data()
{
    QTest::addColumn<QString>("setting");
    QTest::newRow("empty") << "";
    QTest::newRow("zero") << "0";
    QTest::newRow("nine") << "9";
    QTest::newRow("letter") << "A";
}

// The setting is tried twice: directly through Barrier::send for the entry, then through a pass at
// the exit window, where the message must name the exit's setting instead.
void TestBarrier::badPortSettingSendsNothing()
{
    QFETCH(QString, setting);
    GateFixture f;
    f.t.ports.devices.insert(setting, f.relayIn.path()); // even a device for it is not used
    QString error;
    QVERIFY(!Barrier::send(f.t.ports, Barrier::Gate::In, setting, Barrier::Command::Open, &error));
    QCOMPARE(error, QString("ค่าตั้ง \"ไม้เปิด เข้า (1 -  8)\" ไม่ถูกต้อง (\"%1\") กรุณาตั้งเป็น 1 ถึง 8 ...").arg(setting));
    QCOMPARE(f.relayIn.take(100), QByteArray());
    QCOMPARE(f.relayIn.settings(), QString("1200 8N2"));

    // A pass still goes through; the setting is named on its own, after the pass.
    f.t.session.GateOutPort = setting;
    f.t.session.Sound = "0";
    // A visitor who is already inside, flag '1'. It is the only row in the table, so the later
    // query without a condition reads this one, and the pass must turn it to '2'.
    f.folder.exec(
        "INSERT INTO in_out (card_no, car_no, fg_in_out, time_in) VALUES ('V001', 'กก 1', '1', '2024-03-05 08:00:00')");
    Tgate_out out(f.ctx());
    QVERIFY(showActive(&out));
    typeInto(line(&out, "Edit7"), "V001");
    pressEnter(line(&out, "Edit7"));
    settle();
    QTest::mouseClick(button(&out, "btnPassOut"), Qt::LeftButton);
    QCOMPARE(f.scalar("SELECT fg_in_out FROM in_out").toString(), QString("2"));
    // The order matters: the pass is confirmed first, then the barrier error says that the pass
    // was saved all the same.
    QCOMPARE(f.shown(),
             QStringList({"info: .... Pass ....", "error: บันทึกการผ่านออกแล้ว แต่เปิดไม้กั้นไม่ได้: ค่าตั้ง \"ไม้เปิด ออก (1 -  8)\" "
                                                  "ไม่ถูกต้อง (\"" +
                                                      setting + "\") กรุณาตั้งเป็น 1 ถึง 8 ..."}));
    QCOMPARE(line(&out, "Edit7")->text(), QString());
    // The exit relay is still listed under "2", so silence here shows that a bad setting does not
    // fall back to a usable port.
    QCOMPARE(f.relayOut.take(50), QByteArray());
}

// Takes a port through three states: no such device, held by someone else, and free again. The two
// failures must give different messages.
void TestBarrier::missingAndBusyPorts()
{
    GateFixture f;
    QString error;
    f.t.ports.devices.insert("3", missingDevice());
    QVERIFY(!Barrier::send(f.t.ports, Barrier::Gate::In, "3", Barrier::Command::Open, &error));
    QCOMPARE(error, QString("ไม่พบพอร์ตไม้กั้น %1 ...").arg(missingDevice()));

    // Another program holds the port.
    QSerialPort holder;
    // QSerialPort opens a port for exclusive use, so this second object blocks the program even
    // though both live in one process.
    holder.setPortName(f.relayIn.path());
    QVERIFY(holder.open(QIODevice::ReadWrite));
    error.clear();
    QVERIFY(!Barrier::send(f.t.ports, Barrier::Gate::In, "1", Barrier::Command::Close, &error));
    QCOMPARE(error, QString("พอร์ตไม้กั้น %1 ถูกใช้งานอยู่ หรือไม่มีสิทธิ์ใช้งาน ...").arg(f.relayIn.path()));
    QCOMPARE(f.relayIn.take(100), QByteArray());

    // At a pass: the entry is written and the screen cleared; the port is told apart from the save.
    f.t.session.Sound = "0";
    f.t.session.PrintSlipIn = "0";
    Tgate_in in(f.ctx());
    QVERIFY(showActive(&in));
    typeInto(line(&in, "Edit1"), "กข 1234");
    pressEnter(line(&in, "Edit1"));
    QTest::mouseClick(button(&in, "btnPassIn"), Qt::LeftButton);
    // The row must exist although the barrier failed: a busy port may not undo or prevent the
    // entry.
    QCOMPARE(f.scalar("SELECT count(*) FROM in_out WHERE card_no = '000' AND fg_in_out = '1'").toInt(), 1);
    QCOMPARE(f.shown(), QStringList{"error: บันทึกการผ่านเข้าแล้ว แต่เปิดไม้กั้นไม่ได้: พอร์ตไม้กั้น " + f.relayIn.path() +
                                    " ถูกใช้งานอยู่ หรือไม่มีสิทธิ์ใช้งาน ..."});
    QCOMPARE(line(&in, "Edit1")->text(), QString());
    // Must come before the next click, which needs the port free.
    holder.close();

    // Free again: the next command goes through.
    f.t.dialogs.clear();
    // The same window is used on purpose: an earlier failure must not stop it from opening the
    // port again.
    QTest::mouseClick(button(&in, "btnOpenGate"), Qt::LeftButton);
    QCOMPARE(f.relayIn.take(), kOpenBytes);
    QCOMPARE(f.shown(), QStringList());
}

KORVANE_TEST_CLASS(TestBarrier)
#include "test_barrier.moc"
