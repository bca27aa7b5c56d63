/*
 * Checks the QR payment view of the fee screen by grabbing it as a picture and letting the
 * external program zbarimg read it back. Each test builds its own six-house estate, saves a
 * payment target under the session's AppPath where it needs one, and only then opens the screen.
 * The decoded text is compared with a payload computed from the invoice row in the database, so a
 * view showing another document's amount or house fails.
 */
#include "DemoEstate.h"
#include "Fakes.h"
#include "TestData.h"
#include "TestMain.h"
#include "common/ThaiQr.h"
#include "documents/DocumentsScreens.h"
#include "documents/ThaiQrCounter.h"
#include "documents/Tmobile.h"

#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

struct Estate {
    TestDataFolder f;
    TestContext t;
    Estate()
    {
        DemoEstate::Sizes sizes;
        sizes.houses = 6;
        // No gate passes are needed here; only houses and their receipts matter.
        sizes.passes = 0;
        sizes.today = QDate(2024, 3, 5);
        QString error;
        if (!DemoEstate::fill(f.db(), sizes, &error))
            QTest::qFail(qPrintable(error), __FILE__, __LINE__);
        f.fillSession(t.session);
        t.session.UserLevel = 1;
        t.clock.set(QDateTime(QDate(2024, 3, 5), QTime(9, 5, 7)));
    }
};

// Gives back null when the menu entry creates something other than a Tmobile, so callers check the
// pointer before using it.
std::unique_ptr<Tmobile> openFeeScreen(Estate& e)
{
    ScreenTable table;
    addDocumentsScreens(table);
    std::unique_ptr<Tmobile> s(qobject_cast<Tmobile*>(table.value("mout_stock").create(e.t.ctx)));
    if (!s)
        return s;
    s->resize(1280, 660);
    s->show();
    if (!QTest::qWaitForWindowExposed(s.get()))
        QTest::qFail("screen not exposed", __FILE__, __LINE__);
    return s;
}

// What zbarimg reads from a picture of the widget.
QStringList decoded(QWidget* w)
{
    QTemporaryDir dir;
    const QString png = dir.filePath("view.png");
    // The marker cannot equal an expected "QR-Code:..." line, so a failed save appears as a
    // mismatch in the caller's comparison.
    if (!w->grab().save(png))
        return {"<not saved>"};
    QProcess p;
    // With -q zbarimg prints just the symbols it found, one a line with their type in front. If
    // the program cannot run, the list stays empty and the comparison fails.
    p.start("zbarimg", {"-q", png});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

} // namespace

// The fee-collection screen's Thai QR payment for the counter, read back from the screen with zbarimg.
class TestFeeQr final : public QObject {
    Q_OBJECT
private slots:
    void offWithoutSetting();
    void showsTheShownDocument();
    void refusedReferenceIsExplained();
};

void TestFeeQr::offWithoutSetting()
{
    Estate e;
    auto s = openFeeScreen(e);
    QVERIFY(s);
    auto* button = s->findChild<QPushButton*>("ButtonThaiQr");
    QVERIFY(button);
    // A document is on screen, so the button below can only be off because no target was saved.
    QVERIFY(!s->currentNumber().isEmpty());
    QVERIFY(!button->isEnabled());
    QVERIFY(e.t.dialogs.shown.isEmpty());
}

void TestFeeQr::showsTheShownDocument()
{
    Estate e;
    const ThaiQr::Target mobile{ThaiQr::TargetKind::PromptPay, "0812345678", {}};
    QString error;
    QVERIFY(ThaiQr::save(e.t.session.AppPath, mobile, &error));
    auto s = openFeeScreen(e);
    QVERIFY(s);
    auto* button = s->findChild<QPushButton*>("ButtonThaiQr");
    QVERIFY(button && button->isEnabled());
    const auto expectedFor = [&](const QString& invNo) {
        const double total = e.f.scalar("SELECT sum_total FROM invoice WHERE inv_no = '" + invNo + "'").toDouble();
        const QString house = e.f.scalar("SELECT house_no FROM invoice WHERE inv_no = '" + invNo + "'").toString();
        QString err;
        return QStringList{"QR-Code:" + ThaiQr::payload(mobile, total, house, invNo, &err).value_or("<none>")};
    };
    button->click();
    auto* view = s->findChild<ThaiQrView*>("ThaiQrView");
    QVERIFY(view && view->isVisible());
    QVERIFY(view->LabelQrCaption->text() == QStringLiteral("สแกนจ่ายด้วยแอปธนาคาร"));
    const QString last = s->currentNumber();
    QCOMPARE(decoded(view), expectedFor(last));
    QVERIFY(view->LabelQrRefs->text().contains(last));
    // The open view follows the document the clerk moves to.
    s->NavFirst->click();
    QVERIFY(s->currentNumber() != last);
    QVERIFY(view->isVisible());
    QCOMPARE(decoded(view), expectedFor(s->currentNumber()));
    // Turned off meanwhile: the next document shows no QR.
    QVERIFY(ThaiQr::save(e.t.session.AppPath, {}, &error));
    // Moving to another document is enough for the screen to notice the changed setting; it is not
    // opened again.
    s->NavNext->click();
    QVERIFY(!view->isVisible());
    QVERIFY(!button->isEnabled());
    QVERIFY(e.t.dialogs.shown.isEmpty());
}

void TestFeeQr::refusedReferenceIsExplained()
{
    Estate e;
    QString error;
    const ThaiQr::Target biller{ThaiQr::TargetKind::BillPayment, "0105536000313", "01"};
    QVERIFY(ThaiQr::save(e.t.session.AppPath, biller, &error));
    {
        // The sample estate's house numbers hold "/": their references write it as a letter.
        auto s = openFeeScreen(e);
        QVERIFY(s);
        s->findChild<QPushButton*>("ButtonThaiQr")->click();
        QVERIFY(e.t.dialogs.shown.isEmpty());
        const QString house =
            e.f.scalar("SELECT house_no FROM invoice WHERE inv_no = '" + s->currentNumber() + "'").toString();
        // Makes sure the case is really tested: without a "/" in the house number toReference
        // would have nothing to rewrite.
        QVERIFY(house.contains('/'));
        const double total =
            e.f.scalar("SELECT sum_total FROM invoice WHERE inv_no = '" + s->currentNumber() + "'").toDouble();
        const std::optional<QString> payload = ThaiQr::payload(biller, total, house, s->currentNumber(), &error);
        QVERIFY2(payload, qPrintable(error));
        QVERIFY(payload->contains(ThaiQr::toReference(house).value()));
        QCOMPARE(decoded(s->findChild<ThaiQrView*>("ThaiQrView")), QStringList{"QR-Code:" + *payload});
    }
    // A house number too long for a reference of 20 once written that way.
    e.f.exec("UPDATE invoice SET house_no = '123/45 หมู่บ้านสวน'");
    auto s = openFeeScreen(e);
    QVERIFY(s);
    auto* button = s->findChild<QPushButton*>("ButtonThaiQr");
    // The button depends on the saved target and not on the reference, so it is still enabled
    // here; the refusal comes with the click, as one message and a view that stays hidden.
    QVERIFY(button && button->isEnabled());
    button->click();
    QCOMPARE(e.t.dialogs.shown.size(), 1);
    QVERIFY2(e.t.dialogs.shown.first().contains("ใช้เป็นเลขอ้างอิงของ QR ชำระเงินไม่ได้"),
             qPrintable(e.t.dialogs.shown.first()));
    QVERIFY(!s->findChild<ThaiQrView*>("ThaiQrView")->isVisible());
}

KORVANE_TEST_CLASS(TestFeeQr)
#include "test_fee_qr.moc"
