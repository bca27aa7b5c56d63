/*
 * Drives the fee-collection and purchase screens as a clerk would, with key presses and button
 * clicks, and checks the result in the widgets, in the recorded dialogs and in the database rows.
 * A test builds an Estate, opens a screen through the menu table and uses the small helpers to
 * save a header first and its lines afterwards, since lines belong to a saved document. Dialog
 * answers are queued before the click that asks for them, and the recorded dialogs are cleared
 * between steps because the comparisons look at the whole list. The counter, debtor months,
 * vehicle cover and stock are the shared state these saves move.
 */
#include "DemoEstate.h"
#include "EngineTest.h"
#include "Fakes.h"
#include "Fixture.h"
#include "PdfText.h"
#include "TestData.h"
#include "TestMain.h"
#include "common/EntryFields.h"
#include "common/Rights.h"
#include "data/Connection.h"
#include "documents/DocumentHistory.h"
#include "documents/DocumentMessages.h"
#include "documents/DocumentStore.h"
#include "documents/DocumentsScreens.h"
#include "documents/Stock.h"
#include "documents/TInstock.h"
#include "documents/Tmobile.h"
#include "printing/ReceiptLayout.h"
#include "printing/ReceiptPrint.h"
#include "printing/Report.h"
#include "printing/ReportPainter.h"
#include "registry/RegistryPattern.h"
#include "registry/TRef_Cust_Sql.h"
#include "registry/TRef_Supply_Sql.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>

#include <memory>

// The fee-collection and purchase screens driven offscreen on a small sample estate: six demo houses with
// their receipts (RCPT1000001..06), plus the houses, products and suppliers each test names.
class TestFeeScreen final : public QObject {
    Q_OBJECT
private slots:
    void menuHandOff();
    void linePanelMovesNothing();
    void feeDocumentRoad();
    void editKeepsStaffCodeAndLocksHouse();
    void deleteNeedsLinesGoneFirst();
    void historyShowsEveryChange();
    void headerChecks();
    void rightsAtEachAction();
    // Qt Test pairs a slot with the one of the same name ending in _data and runs it once for each
    // row added there, so the two names have to change together.
    void search_data();
    void search();
    void flatDiscountTotals();
    void cappedDiscountIsSaid();
    void cashDocumentIsSettled_data();
    void cashDocumentIsSettled();
    void vatTotals_data();
    void vatTotals();
    void pBillAndDates();
    void printHandOff();
    void pickersHandThePartyOver();
    void vehiclePanelAsks();
    void listsLeaveNoReadLock();
    void purchaseAddsStock();
    void typedProductCode();
    void linesGridMasks();
    void closingAsksForUnsavedTyping_data();
    void closingAsksForUnsavedTyping();
    void lineNumberIsNamedAndKept();
    void dateFromTheCalendar();
    void accountLoweredBetweenTwoSaves();
    void serverRestartUnderOpenScreens();
    void serverAwayIsSaidOnLookup();
};

namespace {

// The starting point of the screen tests, built anew in each of them so that no saved document
// leaks into another. Tests declare it before their screens: C++ then destroys the screens first,
// while the database and context they were created from still exist.
struct Estate {
    TestDataFolder f;
    TestContext t;
    Estate()
    {
        DemoEstate::Sizes sizes;
        sizes.houses = 6;
        sizes.passes = 0;
        sizes.today = QDate(2024, 3, 5);
        QString error;
        if (!DemoEstate::fill(f.db(), sizes, &error))
            QTest::qFail(qPrintable(error), __FILE__, __LINE__);
        // The staff row may already be there from the sample estate. The insert then does nothing,
        // and the update that follows gives the row the expected name in either case.
        f.exec("INSERT INTO sale (sale_no, sale_name, sale_com, salary) VALUES ('001', 'สมหญิง', 0, 0) "
               "ON CONFLICT DO NOTHING");
        f.exec("UPDATE sale SET sale_name = 'สมหญิง' WHERE sale_no = '001'");
        // House 12: 50 square wah at the demo rate of 20 a month, owed for 2567, two vehicles.
        Fixture::house(f.db(), "12", 50, "บุญมี ศรีสุข");
        // The term and address are what the screen must fill in when house 12 is typed. With the
        // clock on 05/03/2567, 30 days of credit give the due date 04/04/2567, as March has 31
        // days.
        f.exec("UPDATE customer SET cust_cre = '30 ว.', cust_add1 = '12 ซอย 1' WHERE house_no = '12'");
        // 50 square wah at 20 make 1,000 a month. Fixture::month reads an unpaid month of this row
        // as (0, -1000) and a paid one as (1, 1000).
        Fixture::payRow(f.db(), "12", "2567", 50, 20);
        // Both covers end in February, so a fee paid for March or later has a date to move.
        Fixture::vehicle(f.db(), "700001", "12", "2024-02-29");
        Fixture::vehicle(f.db(), "700002", "12", "2024-02-29");
        // The five prices are equal, so a line costs 500 whichever price level applies, until a
        // test changes one of them.
        Fixture::product(f.db(), {"07", "ค่าทำความสะอาด", 500, 500, 500, 500, 500, 0, "0", 0, "", "ครั้ง"});
        f.exec("INSERT INTO supply (cust_no, cust_name, cust_add1, cust_cre, cust_disc) "
               "VALUES ('SP001', 'ร้านวัสดุก่อสร้าง', '1 ถนนหลัก', 'สด', 0)");
        f.fillSession(t.session);
        // As the tests below show, a smaller level carries more rights: 1 and 3 may save
        // documents, 4 may not edit or delete, 5 may not add, and 0 stands for nobody logged in.
        t.session.UserLevel = 1;
        t.session.UserStaffNo = "001";
        t.session.UserStaffName = "สมหญิง";
        // The clock stands still, which lets tests expect fixed dates and the time 09:05:07. The
        // year 2024 is shown and stored as 2567, 543 years later.
        t.clock.set(QDateTime(QDate(2024, 3, 5), QTime(9, 5, 7)));
    }
    QSqlDatabase& db() { return f.db(); }
};

// Opens a screen from the menu table, shown and activated.
template <typename Screen> std::unique_ptr<Screen> open(Estate& e, const char* item)
{
    ScreenTable table;
    addDocumentsScreens(table);
    // The cast gives null when the menu entry creates a screen of another type than the test asks
    // for. The null is handed back, so callers check it before use.
    std::unique_ptr<Screen> s(qobject_cast<Screen*>(table.value(item).create(e.t.ctx)));
    if (!s)
        return s;
    s->resize(1280, 660);
    s->show();
    // Visibility, focus and mouse positions can be relied on only once the window is really on
    // screen, so the helper waits for that before any test touches a widget.
    if (!QTest::qWaitForWindowExposed(s.get()))
        QTest::qFail("screen not exposed", __FILE__, __LINE__);
    return s;
}

// Replaces the content of a field and presses Return, which is what makes the screen look up a
// house, supplier or product. Latin text goes through real key events, so validators and edit
// handlers see each character. Text set whole passes by the validator and does not emit
// textEdited.
void type(QLineEdit* e, const QString& text)
{
    e->setFocus();
    e->selectAll();
    // QTest types Latin-1 only; Thai text goes in whole.
    bool latin = true;
    for (const QChar c : text)
        latin = latin && c.unicode() < 0x80;
    if (latin)
        QTest::keyClicks(e, text);
    else
        e->setText(text);
    QTest::keyClick(e, Qt::Key_Return);
}

// Sets the text without choosing an entry, so terms that are not in the list can be entered too;
// Return then hands the term to the screen. Call it after the house is typed, because the house
// lookup fills in a term of its own.
void setTerm(DocumentScreen& s, const QString& term)
{
    s.ComboBox1->setEditText(term);
    QTest::keyClick(s.ComboBox1, Qt::Key_Return);
}

// A click on the row of the product list that holds the code.
bool chooseProduct(DocumentScreen& s, const QString& code)
{
    // QSqlQueryModel may load a long result in portions. All rows are fetched first, or a product
    // further down would be reported as missing.
    auto* model = qobject_cast<QSqlQueryModel*>(s.DBGrid3->model());
    while (model->canFetchMore())
        model->fetchMore();
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, 0).data().toString() == code) {
            const QModelIndex i = model->index(row, 1);
            // Without scrolling, the rectangle of a row further down lies outside the viewport and
            // the click would hit nothing.
            s.DBGrid3->scrollTo(i);
            QTest::mouseClick(s.DBGrid3->viewport(), Qt::LeftButton, {}, s.DBGrid3->visualRect(i).center());
            return true;
        }
    }
    // False means the code is not in the list; callers wrap the call in QVERIFY, so the test stops
    // there and not at a later, less clear mismatch.
    return false;
}

// Makes a line current, counting from 0 in the order of the grid. The edit and delete buttons,
// BitBtn3 and BitBtn2, work on the current line, so call this before clicking them.
void selectLine(DocumentScreen& s, int row)
{
    s.DBGrid2->setCurrentIndex(s.DBGrid2->model()->index(row, 1));
}

// A new document for the house, saved: the header as the screen shows it afterwards.
void newDocument(Estate& e, DocumentScreen& s, const QString& house, const QString& discount = {})
{
    // The steps depend on each other: the button opens add mode, Return in the house field fills
    // name, address and term, and the save then checks them. When the series has no document yet
    // the save also asks for the first number, so the caller has to queue that answer beforehand.
    s.SpeedButton1->click();
    type(s.Edit2, house);
    if (!discount.isEmpty())
        type(s.DBEdit6, discount);
    s.Button88->click();
    Q_UNUSED(e);
}

// Pays the common fee, product "01", for the given months of one year. Months count from 1 and the
// boxes from 0, so March ticks MonthBoxes[2]. A failing QVERIFY in here returns from the helper
// only; the test is marked as failed, but the caller goes on.
void addFeeMonths(DocumentScreen& s, const QList<int>& months, const QString& year = "2567")
{
    s.BitBtn1->click();
    QVERIFY(chooseProduct(s, "01"));
    QVERIFY(s.MonthPanel->isVisible());
    s.edit_year->setText(year);
    for (int m : months)
        s.MonthBoxes[size_t(m - 1)]->setChecked(true);
    s.Button2->click();
}

// Types only the quantity, so the unit price stays the one the panel offers for the product. Tests
// that need another price or a line discount fill in the panel themselves.
void addLine(DocumentScreen& s, const QString& code, const QString& quantity)
{
    s.BitBtn1->click();
    QVERIFY(chooseProduct(s, code));
    type(s.Edit5, quantity);
    s.Button2->click();
}

// First column of the first row as text. Counts come back as text too, which is why tests compare
// them with "0" or "1".
QString text(QSqlDatabase& db, const QString& sql)
{
    return Fixture::value(db, sql).toString();
}

// The columns of the query's first row joined with '|'; amounts in the form the file's SQL gives them
// (7.0, 93.46), so the same expectation holds on either engine.
QString fields(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    // A query that fails and one that finds no row both fail the test here, with the SQL in the
    // message. In the second case the error text may be empty, so the SQL is what tells the reader
    // where to look.
    if (!q.exec(sql) || !q.next()) {
        QTest::qFail(qPrintable(q.lastError().text() + QStringLiteral(" in ") + sql), __FILE__, __LINE__);
        return {};
    }
    QStringList out;
    for (int i = 0; i < q.record().count(); ++i) {
        const QVariant v = q.value(i);
        // Only floating-point columns are reshaped. Text and whole numbers pass as they are, and
        // NULL turns into an empty part between the bars.
        if (v.typeId() != QMetaType::Double) {
            out << v.toString();
            continue;
        }
        // Fifteen significant digits hide binary rounding noise, so 93.46 prints as 93.46. A whole
        // amount such as 7 prints as "7" and gets ".0" added to read "7.0"; a number in exponent
        // form is left alone.
        QString number = QString::number(v.toDouble(), 'g', 15);
        if (!number.contains(u'.') && !number.contains(u'e'))
            number += QStringLiteral(".0");
        out << number;
    }
    return out.join(u'|');
}

} // namespace

// Opening a screen from the menu decides the document kind and leaves it in the session. With
// HAVE_VAT off the fee screen works on kind 1; with it on, the fee screen takes kind 2 and the
// purchase screen kind 4. Titles, captions, the discount or tax field and the number series all
// follow from the kind.
void TestFeeScreen::menuHandOff()
{
    Estate e;
    ScreenTable table;
    addDocumentsScreens(table);
    QVERIFY(table.value("mout_stock").singleInstance);
    QVERIFY(table.value("min_stock").singleInstance);
    {
        // This screen lives in a block of its own, so it is gone before the VAT setting changes
        // and the next one is opened to read it.
        auto s = open<Tmobile>(e, "mout_stock");
        QVERIFY(s);
        QCOMPARE(e.t.session.StartDocumentKind, 1);
        QCOMPARE(s->kind(), 1);
        QCOMPARE(s->windowTitle(), QStringLiteral("ขายสินค้าโดย ใบส่งของ ชั่วคราว  DELIVERY  ORDER"));
        QCOMPARE(s->LabelPartyCode->text(), QStringLiteral("บ้านเลขที่"));
        QCOMPARE(s->LabelPartyName->text(), QStringLiteral("ชื่อเจ้าบ้าน"));
        QCOMPARE(s->SpeedButton10->text(), QStringLiteral("ใบเสร็จ"));
        QVERIFY(s->DBEdit6->isVisible());
        QVERIFY(!s->TaxValue->isVisible());
        // Opens on the series' last document, read-only, in normal mode (yellow).
        QCOMPARE(s->currentNumber(), QStringLiteral("RCPT1000006"));
        QCOMPARE(s->DBEdit2->text(), QStringLiteral("RCPT1000006"));
        QVERIFY(s->Edit2->isReadOnly());
        QCOMPARE(s->Shape1->property("modeColour").toString(), QStringLiteral("yellow"));
        QCOMPARE(s->lineCount(), 1);
        QCOMPARE(s->ComboBox1->count(), 16);
        // Browsing the series.
        s->NavFirst->click();
        QCOMPARE(s->currentNumber(), QStringLiteral("RCPT1000001"));
        // Going back from the first document stays on it and does not wrap round to the last.
        s->NavPrior->click();
        QCOMPARE(s->currentNumber(), QStringLiteral("RCPT1000001"));
        s->NavNext->click();
        QCOMPARE(s->currentNumber(), QStringLiteral("RCPT1000002"));
        s->NavLast->click();
        QCOMPARE(s->currentNumber(), QStringLiteral("RCPT1000006"));
        QVERIFY(s->grab().save("Tmobile.png"));
        // Fits the office's 1366 x 768 screen with the menu, the frame and the task bar.
        QVERIFY2(
            s->minimumSizeHint().width() <= 1340 && s->minimumSizeHint().height() <= 620,
            qPrintable(QStringLiteral("%1 x %2").arg(s->minimumSizeHint().width()).arg(s->minimumSizeHint().height())));
        // The help page and the video.
        QTest::mouseClick(s->Image1, Qt::LeftButton);
        // The pages of the screen by index, as these tests meet them: 0 is the document, 1 the
        // search, 2 the house or supplier list and 3 the help.
        QCOMPARE(s->Pages->currentIndex(), 3);
        s->HelpBack->click();
        QCOMPARE(s->Pages->currentIndex(), 0);
        QTest::mouseClick(s->ImageHelp, Qt::LeftButton);
        QVERIFY(e.t.dialogs.shown.last().contains("vl_rep_pay_center.mp4"));
        // Cleared because the check further down expects that no dialog appeared after this point.
        e.t.dialogs.clear();
    }
    e.f.exec("UPDATE vantosys SET have_vat = '1'");
    auto s = open<Tmobile>(e, "mout_stock");
    QCOMPARE(s->kind(), 2);
    QCOMPARE(s->windowTitle(), QStringLiteral("ขายสินค้าโดย ใบกำกับภาษี  TAX INVOICE "));
    QCOMPARE(s->SpeedButton10->text(), QStringLiteral("ใบเสร็จ/กำกับ"));
    QVERIFY(!s->DBEdit6->isVisible());
    QVERIFY(!s->DiscountValue->isVisible());
    QVERIFY(s->TaxValue->isVisible());
    QCOMPARE(s->currentNumber(), QString()); // kind 2 has no document yet
    // With no document on screen there is nothing to edit, so the edit button is off.
    QVERIFY(!s->SpeedButton4->isEnabled());
    auto p = open<TInstock>(e, "min_stock");
    QCOMPARE(e.t.session.StartDocumentKind, 4);
    QCOMPARE(p->kind(), 4);
    QCOMPARE(p->windowTitle(), QStringLiteral("ซื้อสินค้า/วัตถุดิบ โดยภาษีมูลค่าเพิ่ม"));
    QCOMPARE(p->LabelPartyCode->text(), QStringLiteral("รหัสผู้ขาย"));
    QVERIFY(!p->SpeedButton10->isVisible());
    QVERIFY(e.t.dialogs.shown.isEmpty());
    p->SpeedButton1->click();
    type(p->Edit2, "SP001");
    // The BUYV4 series is empty, so the save asks for its first number. The answer has to be
    // queued before the click, because the question comes up while the click is being handled.
    e.t.dialogs.answerInput("000001");
    p->Button88->click();
    // The p_bill value 067034SP001 reads as 0, year 67, month 03, kind 4 and supplier SP001.
    QCOMPARE(fields(e.db(), "SELECT inv_no, tax_rate, p_bill FROM order0"),
             QStringLiteral("BUYV4000001|7.0|067034SP001"));
}

// Follows one receipt from start to end: header, three fee months, an ordinary line, two refusals
// and an edited line. The amounts build on each other, so a step put in between changes the totals
// expected after it.
void TestFeeScreen::feeDocumentRoad()
{
    Estate e;
    auto s = open<Tmobile>(e, "mout_stock");
    s->SpeedButton1->click();
    QCOMPARE(s->mode(), QStringLiteral("add"));
    QCOMPARE(s->Shape1->property("modeColour").toString(), QStringLiteral("blue"));
    // A new document carries a temporary number while it is typed. The real one is taken from the
    // counter at the save, so giving up a new document uses up no number.
    QVERIFY(s->DBEdit2->text().startsWith("TEMP"));
    QCOMPARE(s->DBEdit1->text(), QStringLiteral("05/03/2567"));
    QVERIFY(!s->SpeedButton1->isEnabled());
    QVERIFY(s->Button88->isEnabled());
    // Lines can be added only once the header is saved; until then their button is hidden.
    QVERIFY(!s->BitBtn1->isVisible());
    QVERIFY(!s->ComboBox3->isEnabled());
    type(s->Edit2, "12");
    QCOMPARE(s->Edit3->text(), QStringLiteral("บุญมี ศรีสุข"));
    QCOMPARE(s->Edit4->text(), QStringLiteral("12 ซอย 1"));
    QCOMPARE(s->Label57->text(), QStringLiteral("50.00"));
    QCOMPARE(s->ComboBox1->currentText(), QStringLiteral("30 ว."));
    // 30 days after 05/03/2567: 26 days to the end of March and 4 more.
    QCOMPARE(s->DBEdit4->text(), QStringLiteral("04/04/2567"));
    s->Button88->click();
    QCOMPARE(e.t.dialogs.shown, QStringList());
    QCOMPARE(s->mode(), QStringLiteral("normal"));
    QCOMPARE(s->currentNumber(), QStringLiteral("RCPT1000007"));
    // The counter holds the number last issued. The sample receipts end at 000006, so this save
    // moves it to 000007, and document and counter must agree.
    QCOMPARE(text(e.db(), "SELECT que_inv_n FROM que"), QStringLiteral("RCPT1000007"));
    // In 067041C12 the month is 04 although the document is dated in March: the value follows the
    // due date 04/04/2567. The parts are 0, year 67, month 04, kind 1 and party C12. The document
    // is on credit, so fg_ok is 0.
    QCOMPARE(fields(e.db(), "SELECT house_no, cust_no, p_bill, inv_type, inv_time, "
                            "sale_no, sale_name, due_date, fg_ok, tax_rate "
                            "FROM invoice WHERE inv_no = 'RCPT1000007'"),
             QStringLiteral("12|C12|067041C12|1|09:05:07|001|สมหญิง|04/04/2567|0|0.0"));
    QVERIFY(s->BitBtn1->isVisible());

    // The common fee for March to May, at the house's land area x the "01" price.
    s->BitBtn1->click();
    QCOMPARE(s->lineMode(), QStringLiteral("add"));
    QVERIFY(!s->SpeedButton1->isEnabled()); // toolbar off while the panel is open
    QVERIFY(chooseProduct(*s, "01"));
    // For the fee product the quantity offered is the land area of the house, not 1: 50 x 20.00
    // comes to 1,000.00 for each month ticked.
    QCOMPARE(s->Edit5->text(), QStringLiteral("50.00"));
    QCOMPARE(s->Edit10->text(), QStringLiteral("20.00"));
    QCOMPARE(s->edit_year->text(), QStringLiteral("2567"));
    QCOMPARE(s->Label25->text(), QStringLiteral("ไม่ปรับ STOCK"));
    QCOMPARE(s->PictureName->text(), QStringLiteral("ไม่พบรูป ..."));
    QVERIFY(s->grab().save("Tmobile_fee_panel.png"));
    for (int m : {3, 4, 5})
        s->MonthBoxes[size_t(m - 1)]->setChecked(true);
    s->Button2->click();
    QCOMPARE(e.t.dialogs.shown, QStringList());
    QCOMPARE(s->lineMode(), QStringLiteral("normal"));
    QVERIFY(!s->LinePanel->isVisible());
    // Each ticked month becomes a line of its own, with the first and last day of that month as
    // its period.
    QCOMPARE(s->lineCount(), 3);
    QCOMPARE(
        Fixture::joined(
            e.db(), "SELECT date_beg || '-' || date_end FROM invoice1 WHERE inv_no = 'RCPT1000007' ORDER BY auto", ","),
        QStringLiteral("01/03/2567-31/03/2567,01/04/2567-30/04/2567,01/05/2567-31/05/2567"));
    // The debtor row of the house is posted together with the lines: the three months turn to paid
    // with 1,000 each, while June, which was not ticked, still stands as owed.
    for (int m : {3, 4, 5})
        QCOMPARE(Fixture::month(e.db(), "12", "2567", m), qMakePair(1, 1000.0));
    QCOMPARE(Fixture::month(e.db(), "12", "2567", 6), qMakePair(0, -1000.0));
    // With CHECK_PUBLIC not switched on by the test, both vehicles follow the payment without a
    // question, up to the end of the last month paid.
    QCOMPARE(Fixture::cover(e.db(), "700001"), QStringLiteral("2024-05-31"));
    QCOMPARE(Fixture::cover(e.db(), "700002"), QStringLiteral("2024-05-31"));

    // An ordinary line; the price level (every threshold 0: the fifth level) gives its price.
    e.f.exec("UPDATE product SET pro_sp5 = 450 WHERE pro_no = '07'");
    addLine(*s, "07", "2");
    QCOMPARE(s->lineCount(), 4);
    QCOMPARE(fields(e.db(), "SELECT pro_qty, unit_price, price FROM invoice1 WHERE pro_no = '07'"),
             QStringLiteral("2.0|450.0|900.0"));
    // Three fee months of 1,000 and two cleanings at 450 make 3,900. The 450 came from pro_sp5
    // alone, which proves that the fifth price was the one used.
    QCOMPARE(s->TotalValue->text(), QStringLiteral("3,900.00"));
    QCOMPARE(s->PayableValue->text(), QStringLiteral("3,900.00"));
    QCOMPARE(fields(e.db(), "SELECT total, discount, tax, sum_total FROM invoice WHERE inv_no = "
                            "'RCPT1000007'"),
             QStringLiteral("3900.0|0.0|0.0|3900.0"));

    // A month already paid is refused and adds nothing.
    addFeeMonths(*s, {4});
    QCOMPARE(e.t.dialogs.shown, QStringList{"info: " + DocumentMessages::monthPaid("12", "04", "2567")});
    QCOMPARE(s->lineCount(), 4);
    e.t.dialogs.clear();

    // No debtor row for 2568: refused, the panel stays open.
    addFeeMonths(*s, {1}, "2568");
    QCOMPARE(e.t.dialogs.shown, QStringList{"info: " + DocumentMessages::noDebtorRow()});
    QVERIFY(s->LinePanel->isVisible());
    // The refused panel keeps the toolbar locked; Button1 gives the line up, and only then can the
    // screen start another document.
    s->Button1->click();
    QVERIFY(!s->LinePanel->isVisible());
    QVERIFY(s->SpeedButton1->isEnabled());
    e.t.dialogs.clear();

    // Editing the May line: its code stays, its month is re-posted with quantity x price.
    selectLine(*s, 2);
    // The lines stand in the order they were added: March 0, April 1, May 2 and the cleaning 3.
    s->BitBtn3->click();
    QCOMPARE(s->lineMode(), QStringLiteral("edit"));
    // The product list is hidden while a line is edited, so its product cannot be exchanged; the
    // month box and the period show what the line was saved with.
    QVERIFY(!s->DBGrid3->isVisible());
    QVERIFY(s->MonthBoxes[4]->isChecked());
    QCOMPARE(s->DateBegin->text(), QStringLiteral("01/05/2567"));
    type(s->Edit10, "22");
    s->Button2->click();
    // May is already marked as paid, by this very line, so the clerk is told so, and the edit is
    // still stored: 50 x 22 puts 1,100 on the month.
    QCOMPARE(e.t.dialogs.shown, QStringList{"info: " + DocumentMessages::monthPaid("12", "05", "2567")});
    QCOMPARE(Fixture::month(e.db(), "12", "2567", 5), qMakePair(1, 1100.0));
    // 1,000 + 1,000 + 1,100 + 900 = 4,000.
    QCOMPARE(s->TotalValue->text(), QStringLiteral("4,000.00"));
    QCOMPARE(s->lineCount(), 4);
}

// Editing a saved document must not rewrite what was true when it was issued: its number, its
// staff name and, as long as it has lines, its house.
void TestFeeScreen::editKeepsStaffCodeAndLocksHouse()
{
    Estate e;
    auto s = open<Tmobile>(e, "mout_stock");
    newDocument(e, *s, "12");
    QCOMPARE(s->currentNumber(), QStringLiteral("RCPT1000007"));
    addLine(*s, "07", "1");
    // The staff register renames the clerk meanwhile: a re-save keeps the stored code and name.
    e.f.exec("UPDATE sale SET sale_name = 'สมหญิง ใหม่' WHERE sale_no = '001'");
    // Opened again so that the staff list is read after the renaming. The new screen is complete
    // before the assignment destroys the old one, so for a moment both exist.
    s = open<Tmobile>(e, "mout_stock");
    // The stored name is no longer an entry of the list, yet the box shows it as text, and the
    // save below writes that text back with code 001.
    QCOMPARE(s->ComboBox3->findText("สมหญิง"), -1);
    QCOMPARE(s->ComboBox3->currentText(), QStringLiteral("สมหญิง"));
    s->SpeedButton4->click();
    QCOMPARE(s->mode(), QStringLiteral("edit"));
    QCOMPARE(s->Shape1->property("modeColour").toString(), QStringLiteral("green"));
    // The house of a document with lines stays.
    type(s->Edit2, "99/1");
    QCOMPARE(e.t.dialogs.shown, QStringList{"info: มีข้อมูลรายละเอียดอยู่ ต้องลบข้อมูลออกก่อน..."});
    // The refused entry is undone in the field, so a later save cannot pick up the other house.
    QCOMPARE(s->Edit2->text(), QStringLiteral("12"));
    // The house picker is the second way to change the house and is refused with the same rule.
    s->Button10->click();
    QCOMPARE(e.t.dialogs.shown.size(), 2);
    e.t.dialogs.clear();
    type(s->DBEdit3, "PO-77");
    type(s->DBEdit1, "06/03/2567");
    s->Button88->click();
    QCOMPARE(e.t.dialogs.shown, QStringList());
    QCOMPARE(s->currentNumber(), QStringLiteral("RCPT1000007"));
    QCOMPARE(fields(e.db(), "SELECT ref_order, inv_date, sale_no, sale_name, inv_time "
                            ", house_no FROM invoice WHERE inv_no = 'RCPT1000007'"),
             QStringLiteral("PO-77|06/03/2567|001|สมหญิง|09:05:07|12"));
    // Saving an edited document takes no new number; the counter stays where the first save left
    // it.
    QCOMPARE(text(e.db(), "SELECT que_inv_n FROM que"), QStringLiteral("RCPT1000007"));
    // Cancel writes nothing and goes back to the last document.
    s->NavFirst->click();
    s->SpeedButton4->click();
    type(s->DBEdit3, "never");
    s->SpeedButton6->click();
    QCOMPARE(s->mode(), QStringLiteral("normal"));
    // Cancelling does not return to the document that was being edited, here the first one, but to
    // the last of the series.
    QCOMPARE(s->currentNumber(), QStringLiteral("RCPT1000007"));
    QCOMPARE(text(e.db(), "SELECT count(*) FROM invoice WHERE ref_order = 'never'"), QStringLiteral("0"));
}

// A document can be deleted only when it has no lines, so that each line first takes back what it
// posted. The order of the dialogs is part of the check: question, then refusal, or question and
// second question.
void TestFeeScreen::deleteNeedsLinesGoneFirst()
{
    Estate e;
    auto s = open<Tmobile>(e, "mout_stock");
    newDocument(e, *s, "12");
    addFeeMonths(*s, {3});
    addLine(*s, "07", "1");
    QCOMPARE(s->lineCount(), 2);
    e.t.dialogs.clear();
    const QString ask = "confirm: การลบ จะลบใบสำคัญออกจากระบบ อาจทำให้เลขใบสำคัญกระโดดไม่ต่อเนื่องได้... ยืนยันการลบหรือไม่ ? ";
    // No at the first question stops.
    e.t.dialogs.answerNo();
    s->SpeedButton3->click();
    QCOMPARE(e.t.dialogs.shown, QStringList{ask});
    e.t.dialogs.clear();
    e.t.dialogs.answerYes();
    s->SpeedButton3->click();
    // The lines are found only after the first yes, and the second question is then not asked.
    QCOMPARE(e.t.dialogs.shown, (QStringList{ask, "info: มีข้อมูลรายละเอียดอยู่ ต้องลบข้อมูลออกก่อน..."}));
    QCOMPARE(s->currentNumber(), QStringLiteral("RCPT1000007"));
    e.t.dialogs.clear();
    // The lines one by one: the fee line opens its month again.
    for (int i = 0; i < 2; ++i) {
        // Row 0 each time, because the list closes up after a deletion: the fee line goes first
        // and the cleaning line then stands in its place.
        selectLine(*s, 0);
        e.t.dialogs.answerYes();
        s->BitBtn2->click();
    }
    QCOMPARE(e.t.dialogs.shown, (QStringList{"confirm: ต้องการลบข้อมูลนี้ ?", "confirm: ต้องการลบข้อมูลนี้ ?"}));
    QCOMPARE(s->lineCount(), 0);
    // Deleting the fee line turned March back from paid to the 1,000 owed before.
    QCOMPARE(Fixture::month(e.db(), "12", "2567", 3), qMakePair(0, -1000.0));
    QCOMPARE(s->TotalValue->text(), QStringLiteral("0.00"));
    e.t.dialogs.clear();
    // With no lines left both buttons only say so. The clerk is not asked to confirm anything, so
    // no answer is queued.
    s->BitBtn2->click();
    s->BitBtn3->click();
    QCOMPARE(e.t.dialogs.shown, (QStringList{"info: ไม่มีรายการให้ลบ...", "info: ไม่มีรายการให้แก้ไข..."}));
    e.t.dialogs.clear();
    // One yes for each of the two questions; they are used up in the order they were queued.
    e.t.dialogs.answerYes();
    e.t.dialogs.answerYes();
    s->SpeedButton3->click();
    QCOMPARE(e.t.dialogs.shown, (QStringList{ask, "confirm: ยืนยันการลบใบสำคัญ .. "}));
    QCOMPARE(text(e.db(), "SELECT count(*) FROM invoice WHERE inv_no = 'RCPT1000007'"), QStringLiteral("0"));
    QCOMPARE(s->currentNumber(), QStringLiteral("RCPT1000006"));
    // The number is not given back.
    newDocument(e, *s, "12");
    // Document 000007 is gone, but the counter still stands at 7, so the next save takes 000008
    // and the gap remains. A number is never issued twice, even for a deleted document.
    QCOMPARE(s->currentNumber(), QStringLiteral("RCPT1000008"));
}

namespace {

// The history window the screen opened, or nullptr.
DocumentHistory* openHistory(DocumentScreen& s)
{
    // The history window is created as a child of the screen, which is how it is found here. Null
    // stands for both cases, no window and a window that did not come up in time, so callers check
    // the pointer.
    s.HistoryButton->click();
    auto* h = s.findChild<DocumentHistory*>();
    if (h && !QTest::qWaitForWindowExposed(h))
        return nullptr;
    return h;
}

// Joins the chosen columns of each row with '|', in the order they are asked for. In this grid
// column 3 tells header from line, 4 is the document number, 5 the action and 6 the values before
// and after.
QStringList historyRows(DocumentHistory& h, const QList<int>& columns)
{
    QStringList rows;
    QAbstractItemModel* m = h.HistoryGrid->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList cells;
        for (int c : columns)
            cells << m->index(r, c).data().toString();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

} // namespace

// "ประวัติการแก้ไข" beside the screen's buttons lists the changes of the document's header and lines,
// a deleted line too, and offers nothing that changes them.
void TestFeeScreen::historyShowsEveryChange()
{
    Estate e;
    auto s = open<Tmobile>(e, "mout_stock");
    newDocument(e, *s, "12");
    QVERIFY(s->HistoryButton->isEnabled());
    addFeeMonths(*s, {3});
    addLine(*s, "07", "1");
    selectLine(*s, 1);
    e.t.dialogs.answerYes();
    s->BitBtn2->click();
    QCOMPARE(s->lineCount(), 1);

    DocumentHistory* h = openHistory(*s);
    QVERIFY(h);
    QCOMPARE(h->windowTitle(), QStringLiteral("ประวัติการแก้ไข RCPT1000007"));
    QCOMPARE(h->HistoryGrid->model()->headerData(6, Qt::Horizontal).toString(), QStringLiteral("ก่อน → หลัง"));
    // The oldest change comes first: the header's insert opens the list. The last entry is the
    // header again, because deleting a line recalculates the totals stored there.
    const QStringList rows = historyRows(*h, {3, 5});
    QCOMPARE(rows.first(), QStringLiteral("ใบจำหน่าย|เพิ่ม"));
    QCOMPARE(rows.count(QStringLiteral("รายการใบจำหน่าย|เพิ่ม")), 2);
    QCOMPARE(rows.count(QStringLiteral("รายการใบจำหน่าย|ลบ")), 1);
    QCOMPARE(rows.constLast(), QStringLiteral("ใบจำหน่าย|แก้ไข"));
    // The totals' change after the cleaning line was taken away: 1,500 back to 1,000.
    const QStringList changes = historyRows(*h, {6});
    QVERIFY2(changes.constLast().contains(QStringLiteral("รวมสุทธิ: 1500 → 1000")), qPrintable(changes.constLast()));
    // Both lists are read from the same grid, so a row's position in one finds its values in the
    // other. The deleted line must show its old product name with nothing after the arrow.
    QVERIFY(changes.at(rows.indexOf(QStringLiteral("รายการใบจำหน่าย|ลบ")))
                .contains(QStringLiteral("รายการสินค้า: ค่าทำความสะอาด →")));
    // Only shown: nothing in the grid can be edited, and the window's one button closes it.
    QCOMPARE(h->HistoryGrid->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(h->findChildren<QPushButton*>(), QList<QPushButton*>{h->HistoryClose});
    h->HistoryClose->click();
    // The window is removed some time after the click, once the event loop runs, so the check is
    // repeated until it is gone.
    QTRY_VERIFY(!s->findChild<DocumentHistory*>());

    // The purchase screen has it too.
    Fixture::product(e.db(), {"P10", "สายยางรดน้ำ", 0, 0, 0, 0, 0, 80, "1", 7, "", "เส้น"});
    auto p = open<TInstock>(e, "min_stock");
    p->SpeedButton1->click();
    type(p->Edit2, "SP001");
    e.t.dialogs.answerInput("000001");
    p->Button88->click();
    QCOMPARE(p->currentNumber(), QStringLiteral("BUYM3000001"));
    h = openHistory(*p);
    QVERIFY(h);
    // A purchase saved without lines has exactly one entry, the insert of its header.
    QCOMPARE(historyRows(*h, {3, 4, 5}), QStringList{QStringLiteral("ใบนำเข้า|BUYM3000001|เพิ่ม")});
}

// Goes through what a header save refuses, one fault at a time. The screen stays in add mode
// throughout, so each attempt starts from what the one before left in the fields.
void TestFeeScreen::headerChecks()
{
    Estate e;
    auto s = open<Tmobile>(e, "mout_stock");
    s->SpeedButton1->click();
    // Day 00 and non-digits are refused before anything is written.
    for (const char* date : {"00/03/2567", "0a/03/2567", "31/04/2567"}) {
        type(s->DBEdit1, date);
        s->Button88->click();
    }
    // One refusal for each date. The last, 31/04, has the right form and is refused because April
    // ends on the 30th.
    QCOMPARE(e.t.dialogs.texts(), QStringList(3, "ข้อมูล วันที่ ไม่ถูกต้อง ..."));
    e.t.dialogs.clear();
    // A valid date again, or the date message would get in the way of the checks that follow.
    type(s->DBEdit1, "05/03/2567");
    // No house with a valid term; a term typed freely adds its own message.
    setTerm(*s, "สด");
    s->Button88->click();
    setTerm(*s, "10 ว.");
    s->Button88->click();
    setTerm(*s, "");
    s->Button88->click();
    // Three saves give four messages: the freely typed term has one of its own besides the missing
    // house, and an empty term is worded differently from a wrong one. The comparison also fixes
    // their order.
    QCOMPARE(e.t.dialogs.texts(), (QStringList{"ขาดรายละเอียดลูกค้า ไม่สามรถบันทึกได้ ", "กำหนดชำระ ไม่ถูกต้อง ไม่สามารถบันทึกได้",
                                               "ขาดรายละเอียดลูกค้า ไม่สามรถบันทึกได้ ", "ข้อมูล กำหนดชำระเงิน ไม่ถูกต้อง ..."}));
    e.t.dialogs.clear();
    // An unknown house number is refused and cleared.
    type(s->Edit2, "999");
    QCOMPARE(e.t.dialogs.texts(), QStringList{"ไม่พบ รายการนี้.."});
    QCOMPARE(s->Edit2->text(), QString());
    QCOMPARE(s->mode(), QStringLiteral("add"));
    // Only the six sample receipts are there: none of the refused saves left a row behind.
    QCOMPARE(text(e.db(), "SELECT count(*) FROM invoice"), QStringLiteral("6"));
    // Enter on an empty house field opens the house list; the chosen row is taken by its key.
    e.t.dialogs.clear();
    type(s->Edit2, "");
    QCOMPARE(s->Pages->currentIndex(), 2);
    s->PartyByName->setChecked(true);
    type(s->PartyText, "บุญมี");
    // Emits the grid's signal directly in place of a double click or Enter; the screen answers by
    // copying the row's full name into the search text.
    s->PartyGrid->activated(s->PartyGrid->currentIndex());
    QCOMPARE(s->PartyText->text(), QStringLiteral("บุญมี ศรีสุข"));
    s->PartyUse->click();
    QCOMPARE(s->Pages->currentIndex(), 0);
    QCOMPARE(s->Edit2->text(), QStringLiteral("12"));
    type(s->Edit2, "");
    type(s->PartyText, "ไม่มีใคร");
    s->PartyUse->click();
    QCOMPARE(e.t.dialogs.texts(), QStringList{"ไม่พบ รหัสลูกค้านี้.."});
}

// Rights are checked at each click and not when the screen is opened: the session's level changes
// here while the same screen stays open, and the next action is already refused.
void TestFeeScreen::rightsAtEachAction()
{
    Estate e;
    auto s = open<Tmobile>(e, "mout_stock");
    newDocument(e, *s, "12");
    addLine(*s, "07", "1");
    e.t.session.UserLevel = 4;
    s->BitBtn3->click();
    s->BitBtn2->click();
    s->SpeedButton4->click();
    QCOMPARE(e.t.dialogs.texts(), QStringList(3, Rights::refusedMessage()));
    e.t.dialogs.clear();
    // After logout the screen left open refuses adding too.
    e.t.session.UserLevel = 0;
    s->SpeedButton1->click();
    s->BitBtn1->click();
    QCOMPARE(e.t.dialogs.texts(), QStringList(2, Rights::refusedMessage()));
    // A refused add must not leave the screen halfway, so both modes have to be normal still.
    QCOMPARE(s->mode(), QStringLiteral("normal"));
    QCOMPARE(s->lineMode(), QStringLiteral("normal"));
    QCOMPARE(text(e.db(), "SELECT count(*) FROM invoice1 WHERE inv_no = 'RCPT1000007'"), QStringLiteral("1"));
}

// The column is the number of the search choice and also the grid column it searches: 0 number, 1
// date, 2 name, 3 house. Expected numbers are listed in ascending order, because the test sorts
// what it finds.
void TestFeeScreen::search_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("numbers");
    QTest::newRow("number") << 0 << "RCPT1000102" << QStringList{"RCPT1000102"};
    QTest::newRow("date") << 1 << "09/09/2566" << QStringList{"RCPT1000101", "RCPT1000103"};
    QTest::newRow("name") << 2 << "วิไล" << QStringList{"RCPT1000102", "RCPT1000104"};
    // The text is matched at the beginning: 12, 120 and 12/5 are found and 312 is not.
    QTest::newRow("house 12") << 3 << "12" << QStringList{"RCPT1000101", "RCPT1000102", "RCPT1000103"};
    // The percent sign counts as an ordinary character. Taken as an SQL pattern, "1%" would find
    // 12, 120 and 12/5.
    QTest::newRow("house with a pattern character") << 3 << "1%" << QStringList{};
}

void TestFeeScreen::search()
{
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(QStringList, numbers);
    Estate e;
    struct Row {
        const char* no;
        const char* date;
        const char* name;
        const char* house;
    };
    // The rows are inserted directly with numbers from 000101 on, clear of the sample receipts
    // 000001 to 000006.
    for (const Row& r :
         {Row{"RCPT1000101", "09/09/2566", "สมศรี มีสุข", "12"}, Row{"RCPT1000102", "10/09/2566", "วิไล ใจงาม", "120"},
          Row{"RCPT1000103", "09/09/2566", "มานะ อดทน", "12/5"}, Row{"RCPT1000104", "11/09/2566", "วิไลพร ดีมาก", "312"}})
        e.f.exec(QStringLiteral("INSERT INTO invoice (inv_no, inv_type, inv_date, cust_name, house_no) VALUES "
                                "('%1', '1', '%2', '%3', '%4')")
                     .arg(r.no, r.date, QString::fromUtf8(r.name), r.house));
    auto s = open<Tmobile>(e, "mout_stock");
    s->SpeedButton5->click();
    QCOMPARE(s->Pages->currentIndex(), 1);
    QVERIFY(s->SearchRadios[3]->isChecked()); // preset: house number
    QCOMPARE(s->SearchGrid->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("บ้านเลขที่"));
    s->SearchRadios[size_t(column)]->setChecked(true);
    type(s->SearchText, text);
    QStringList found;
    for (int row = 0; row < s->SearchGrid->model()->rowCount(); ++row)
        found << s->SearchGrid->model()->index(row, 0).data().toString();
    // Sorted so that the order in which the grid lists its rows does not matter to the comparison.
    found.sort();
    QCOMPARE(found, numbers);
    if (numbers.isEmpty())
        return;
    // The grid stands on its last row; a click copies the column's value; back hands over that row's number.
    const int last = s->SearchGrid->model()->rowCount() - 1;
    QCOMPARE(s->SearchGrid->currentIndex().row(), last);
    // The number is read before the click and the way back, so that it can be compared with the
    // document the screen then shows.
    const QString chosen = s->SearchGrid->model()->index(last, 0).data().toString();
    s->SearchGrid->activated(s->SearchGrid->currentIndex());
    QCOMPARE(s->SearchText->text(), s->SearchGrid->model()->index(last, column).data().toString());
    s->SearchBack->click();
    QCOMPARE(s->Pages->currentIndex(), 0);
    QVERIFY(s->SpeedButton1->isEnabled());
    QCOMPARE(s->currentNumber(), chosen);
}

// The discount is a fixed amount in baht for the whole document, kept as typed in cust_disc; the
// discount column holds what is really taken off.
void TestFeeScreen::flatDiscountTotals()
{
    // Kind 1, a line of 500.00 and a header discount of 50: total 500, discount 50, payable 450, no tax.
    Estate e;
    auto s = open<Tmobile>(e, "mout_stock");
    newDocument(e, *s, "12", "50");
    // Saved before its lines: nothing to pay, never a negative amount; the discount typed stays for them.
    QCOMPARE(fields(e.db(), "SELECT total, discount, tax, sum_total, cust_disc "
                            "FROM invoice WHERE inv_no = 'RCPT1000007'"),
             QStringLiteral("0.0|0.0|0.0|0.0|50.0"));
    QCOMPARE(s->PayableValue->text(), QStringLiteral("0.00"));
    QCOMPARE(s->DBEdit6->text(), QStringLiteral("50.00"));
    addLine(*s, "07", "1");
    QCOMPARE(s->TotalValue->text(), QStringLiteral("500.00"));
    QCOMPARE(s->DiscountValue->text(), QStringLiteral("50.00"));
    QCOMPARE(s->PayableValue->text(), QStringLiteral("450.00"));
    QCOMPARE(fields(e.db(), "SELECT total, discount, tax, sum_total, cust_disc "
                            "FROM invoice WHERE inv_no = 'RCPT1000007'"),
             QStringLiteral("500.0|50.0|0.0|450.0|50.0"));
    // A line with 10 % off 3 x 20.00 is 54.00.
    s->BitBtn1->click();
    QVERIFY(chooseProduct(*s, "07"));
    type(s->Edit5, "3");
    type(s->Edit10, "20");
    type(s->Edit6, "10");
    s->Button2->click();
    QCOMPARE(
        Fixture::value(e.db(), "SELECT price FROM invoice1 WHERE inv_no = 'RCPT1000007' AND discount = 10").toDouble(),
        54.0);
    // The lines now make 500 + 54 = 554, and the header discount of 50 is taken once from the sum:
    // 504. The line's own 10 % is already inside the 54.
    QCOMPARE(s->PayableValue->text(), QStringLiteral("504.00"));
}

// A discount larger than the document is cut to its total, so the amount payable stops at zero,
// and the clerk is told each time a save does this.
void TestFeeScreen::cappedDiscountIsSaid()
{
    Estate e;
    auto s = open<Tmobile>(e, "mout_stock");
    // A discount typed on a document without lines yet waits for them.
    newDocument(e, *s, "12", "5000");
    QCOMPARE(e.t.dialogs.shown, QStringList());
    s->BitBtn1->click();
    QVERIFY(chooseProduct(*s, "07"));
    type(s->Edit5, "1");
    type(s->Edit10, "4728.60");
    s->Button2->click();
    const QString said = "info: ส่วนลดรวม 5,000.00 บาท เกินยอดรวมของใบสำคัญ จึงลดได้เพียง 4,728.60 บาท";
    QCOMPARE(e.t.dialogs.shown, QStringList{said});
    QCOMPARE(s->DiscountValue->text(), QStringLiteral("4,728.60"));
    QCOMPARE(s->PayableValue->text(), QStringLiteral("0.00"));
    // Saving the header again says it as well.
    e.t.dialogs.clear();
    s->SpeedButton4->click();
    s->Button88->click();
    QCOMPARE(e.t.dialogs.shown, QStringList{said});
    // cust_disc keeps the 5,000 typed while discount holds the 4,728.60 taken off. That is why the
    // next save of the header meets the same excess and says it again.
    QCOMPARE(fields(e.db(), "SELECT total, discount, sum_total, cust_disc FROM invoice WHERE inv_no = 'RCPT1000007'"),
             QStringLiteral("4728.6|4728.6|0.0|5000.0"));
    // A discount within the total says nothing.
    e.t.dialogs.clear();
    s->SpeedButton4->click();
    type(s->DBEdit6, "100");
    s->Button88->click();
    QCOMPARE(e.t.dialogs.shown, QStringList());
}

// The line panel has its room from the start: opening and closing it neither changes the screen's size
// nor moves the save and line buttons.
void TestFeeScreen::linePanelMovesNothing()
{
    Estate e;
    auto s = open<Tmobile>(e, "mout_stock");
    s->show();
    s->SpeedButton1->click();
    type(s->Edit2, "12");
    s->Button88->click();
    // Layout changes wait in the event queue; they are worked off before measuring, or the
    // comparison would use sizes that are not final yet.
    QCoreApplication::processEvents();
    const QSize hint = s->sizeHint();
    // Positions are taken relative to the whole screen, so a shift of an enclosing panel is
    // noticed as well as one of the button itself.
    const QPoint save = s->Button88->mapTo(s.get(), QPoint());
    const QPoint add = s->BitBtn1->mapTo(s.get(), QPoint());
    s->BitBtn1->click();
    QCoreApplication::processEvents();
    QVERIFY(s->LinePanel->isVisible());
    QCOMPARE(s->sizeHint(), hint);
    QCOMPARE(s->Button88->mapTo(s.get(), QPoint()), save);
    QCOMPARE(s->BitBtn1->mapTo(s.get(), QPoint()), add);
    s->Button1->click(); // "จบ/ยกเลิก"
    QCoreApplication::processEvents();
    QCOMPARE(s->sizeHint(), hint);
    QCOMPARE(s->BitBtn1->mapTo(s.get(), QPoint()), add);
}

// Cash is settled at once, so fg_ok is "1"; a term in days or months leaves the document open with
// "0".
void TestFeeScreen::cashDocumentIsSettled_data()
{
    QTest::addColumn<QString>("term");
    QTest::addColumn<QString>("fgOk");
    QTest::newRow("cash") << "สด"
                          << "1";
    QTest::newRow("30 days") << "30 ว."
                             << "0";
    QTest::newRow("1 month") << "1 ด."
                             << "0";
}

void TestFeeScreen::cashDocumentIsSettled()
{
    QFETCH(QString, term);
    QFETCH(QString, fgOk);
    Estate e;
    auto s = open<Tmobile>(e, "mout_stock");
    s->SpeedButton1->click();
    type(s->Edit2, "12");
    // Set after the house, whose lookup puts in its own term of 30 days and would overwrite this
    // one.
    setTerm(*s, term);
    s->Button88->click();
    QCOMPARE(e.t.dialogs.shown, QStringList());
    QCOMPARE(fields(e.db(), "SELECT cust_cre, fg_ok FROM invoice WHERE inv_no = 'RCPT1000007'"), term + "|" + fgOk);
    // An edit that turns the document to cash settles it; one that turns it to credit opens it.
    s->SpeedButton4->click();
    // Turns each case to the opposite one, so the edit is tested in both directions: from cash to
    // credit and from credit to cash.
    const QString other = fgOk == QLatin1String("1") ? QStringLiteral("30 ว.") : QStringLiteral("สด");
    setTerm(*s, other);
    s->Button88->click();
    QCOMPARE(fields(e.db(), "SELECT cust_cre, fg_ok FROM invoice WHERE inv_no = 'RCPT1000007'"),
             other + (fgOk == QLatin1String("1") ? "|0" : "|1"));
}

// The line column holds the tax, total and v_status expected on the stored line. Only v_status
// differs between the two cases, as it repeats the TYPE_VAT setting.
void TestFeeScreen::vatTotals_data()
{
    QTest::addColumn<QString>("typeVat");
    QTest::addColumn<double>("price");
    QTest::addColumn<QString>("line");
    // VAT included: 107.00 at 7 % is 100.00 and 7.00 of tax; VAT on top: 100.00 at 7 % adds 7.00.
    QTest::newRow("included") << "1" << 107.0 << "7.0|107.0|1";
    QTest::newRow("on top") << "0" << 100.0 << "7.0|107.0|0";
}

void TestFeeScreen::vatTotals()
{
    QFETCH(QString, typeVat);
    QFETCH(double, price);
    QFETCH(QString, line);
    Estate e;
    e.f.exec("UPDATE vantosys SET have_vat = '1', type_vat = '" + typeVat + "'");
    // The product carries the 7 % itself, and its five equal prices make the result independent of
    // the price level.
    Fixture::product(e.db(), {"09", "ค่าซ่อมบำรุง", price, price, price, price, price, 0, "0", 7, "", "ครั้ง"});
    auto s = open<Tmobile>(e, "mout_stock");
    QCOMPARE(s->kind(), 2);
    // The first document of the series asks for its first number.
    e.t.dialogs.answerInput("000001");
    newDocument(e, *s, "12");
    QCOMPARE(s->currentNumber(), QStringLiteral("RCVT2000001"));
    QCOMPARE(fields(e.db(), "SELECT tax_rate, inv_type FROM invoice WHERE inv_no = 'RCVT2000001'"),
             QStringLiteral("7.0|2"));
    addLine(*s, "09", "1");
    QCOMPARE(fields(e.db(), "SELECT tax, total, v_status FROM invoice1 WHERE inv_no = 'RCVT2000001'"), line);
    // The header comes out the same both ways: 107.00 / 1.07 = 100.00 before tax, or 100.00 x 0.07
    // = 7.00 on top, and 107.00 to pay in either case.
    QCOMPARE(s->TotalValue->text(), QStringLiteral("100.00"));
    QCOMPARE(s->TaxValue->text(), QStringLiteral("7.00"));
    QCOMPARE(s->PayableValue->text(), QStringLiteral("107.00"));
    QCOMPARE(fields(e.db(), "SELECT total, discount, tax, sum_total FROM invoice WHERE "
                            "inv_no = 'RCVT2000001'"),
             QStringLiteral("100.0|0.0|7.0|107.0"));
}

void TestFeeScreen::pBillAndDates()
{
    // The value is put together as 0, the last two digits of the year, the month, the kind and the
    // party code: 0, 67, 06, 1 and 00012.
    QCOMPARE(DocumentStore::pBill("15/06/2567", 1, "00012"), QStringLiteral("06706100012"));
    QCOMPARE(DocumentStore::pBill("31/01/2568", 3, "SP001"), QStringLiteral("068013SP001"));
    // Valid only because the year is converted first: 2567 is 2024, a leap year, while 2567 taken
    // as it stands would have no 29 February.
    QVERIFY(DocumentStore::isDocumentDate("29/02/2567"));
    QVERIFY(!DocumentStore::isDocumentDate("00/02/2567"));
    QVERIFY(!DocumentStore::isDocumentDate("1a/02/2567"));
    QVERIFY(!DocumentStore::isDocumentDate("30/02/2567"));
}

// The print button passes the document to the receipt through the session: number, type, variant
// and the house's shares. The fake desktop keeps the preview, so the test can write it to a PDF
// and read the printed text back.
void TestFeeScreen::printHandOff()
{
    Estate e;
    // These settings choose the receipt layout, so they are in place before the button is clicked.
    e.f.exec("UPDATE vantosys SET line5 = '1', view1 = '0'");
    // Shares bought on earlier documents of the house: 5 and 10.4 (a whole 10).
    e.f.exec("INSERT INTO invoice (inv_no, inv_type, inv_date, house_no, cust_name) VALUES "
             "('OLDX1000001', '1', '05/01/2566', '12', 'x'), ('OLDX1000002', '1', '05/02/2566', '12', 'x')");
    e.f.exec("INSERT INTO invoice1 (inv_no, pro_no, pro_name, pro_qty, unit_price, stk_post) VALUES "
             "('OLDX1000001', '888', 'หุ้น', 5, 100, 1), ('OLDX1000002', '888', 'หุ้น', 10.4, 100, 1)");
    auto s = open<Tmobile>(e, "mout_stock");
    newDocument(e, *s, "12");
    addFeeMonths(*s, {3, 4, 5});
    addLine(*s, "07", "1");
    QVERIFY(s->SpeedButton10->isEnabled());
    s->SpeedButton10->click();
    QVERIFY2(e.t.dialogs.shown.isEmpty(), qPrintable(e.t.dialogs.shown.join('\n')));
    QCOMPARE(e.t.session.PrintDocNo, QStringLiteral("RCPT1000007"));
    QCOMPARE(e.t.session.PrintDocType, 1);
    QCOMPARE(e.t.session.PrintVariant, 2);
    // 5 + 10 = 15: the fraction of the second purchase does not count, otherwise this would be
    // 15.4.
    QCOMPARE(e.t.session.HouseShares, 15.0);
    QCOMPARE(e.t.desktop.previews.size(), 1);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("receipt.pdf");
    QString error;
    QVERIFY2(ReportPdf::write(*e.t.desktop.previews.first(), pdf, &error), qPrintable(error));
    // Also leaves a picture of the page beside the test for looking at.
    QVERIFY(PdfText::toPng(pdf, "Tmobile_receipt.png", 1, 60));
    const QString printed = PdfText::read(pdf);
    const auto has = [&printed](const QString& t) { return printed.contains(PdfText::normalize(t)); };
    QVERIFY(has(ReceiptText::documentNumber("RCPT1000007")));
    QVERIFY(has("บุญมี ศรีสุข"));
    // Three fee months of 1,000 and one cleaning at 500.
    QVERIFY(has("3,500.00"));
    QVERIFY(has(ReceiptText::sharesCaption(15)));

    // A layout setting outside 0..4 is told, not silent.
    e.f.exec("UPDATE vantosys SET line5 = '7'");
    s->SpeedButton10->click();
    QCOMPARE(e.t.dialogs.texts(), QStringList{ReceiptPrint::unknownLayoutMessage()});
    // Still the one preview from before: the refused layout opened none.
    QCOMPARE(e.t.desktop.previews.size(), 1);
    e.t.dialogs.clear();

    // No document shown: the button is off. While adding it is off too.
    s->SpeedButton1->click();
    QVERIFY(!s->SpeedButton10->isEnabled());
    s->SpeedButton6->click();
    e.f.exec("UPDATE vantosys SET have_vat = '1'");
    auto v = open<Tmobile>(e, "mout_stock");
    QVERIFY(v->currentNumber().isEmpty());
    // The VAT series has no document, so this screen has nothing to print.
    QVERIFY(!v->SpeedButton10->isEnabled());
}

// The pickers are windows of their own and not children of the screen, so they are searched among
// the application's top-level widgets. Only a visible one counts, as a closed one may still exist
// for a moment. Null means none is open.
template <typename Picker> Picker* openPicker()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<Picker*>(w); p && p->isVisible())
            return p;
    return nullptr;
}

// The screen opens a picker and takes over the chosen party when the picker closes. The test
// follows that whole way for a house and for a supplier.
void TestFeeScreen::pickersHandThePartyOver()
{
    Estate e;
    auto s = open<Tmobile>(e, "mout_stock");
    QVERIFY(!s->Button10->isEnabled());
    s->SpeedButton1->click();
    s->Button10->click();
    QVERIFY(e.t.session.ResidentPickerFlag);
    auto* picker = openPicker<TRef_Cust_Sql>();
    QVERIFY(picker);
    picker->pattern().showKey("12");
    // The pointer turns null by itself when the picker is destroyed. Waiting for that makes sure
    // that closing is finished before the fields are read, and nothing touches the deleted window.
    QPointer<QWidget> gone(picker);
    picker->close();
    QTRY_VERIFY(gone.isNull());
    QCOMPARE(s->Edit2->text(), QStringLiteral("12"));
    QCOMPARE(s->Edit3->text(), QStringLiteral("บุญมี ศรีสุข"));
    QCOMPARE(s->ComboBox1->currentText(), QStringLiteral("30 ว."));
    // The picked house also brings its term, and the due date follows from it exactly as with a
    // typed number.
    QCOMPARE(s->DBEdit4->text(), QStringLiteral("04/04/2567"));
    s->Button88->click();
    QCOMPARE(text(e.db(), "SELECT house_no FROM invoice WHERE inv_no = 'RCPT1000007'"), QStringLiteral("12"));

    auto p = open<TInstock>(e, "min_stock");
    p->SpeedButton1->click();
    p->Button10->click();
    QVERIFY(e.t.session.SupplierPickerFlag);
    auto* suppliers = openPicker<TRef_Supply_Sql>();
    QVERIFY(suppliers);
    QPointer<QWidget> gone2(suppliers);
    suppliers->close();
    QTRY_VERIFY(gone2.isNull());
    QVERIFY(!p->Edit2->text().isEmpty());
    // No row was chosen here, so whichever supplier the picker stood on is taken; the name is
    // compared with the register's entry for that code and not with a fixed text.
    QCOMPARE(p->Edit3->text(), text(e.db(), "SELECT cust_name FROM supply WHERE cust_no = '" + p->Edit2->text() + "'"));
    QVERIFY(e.t.dialogs.shown.isEmpty());
}

void TestFeeScreen::vehiclePanelAsks()
{
    // CHECK_PUBLIC "1": the cover moves only when the clerk says so, after the line is saved.
    Estate e;
    e.f.exec("UPDATE vantosys SET check_public = '1'");
    auto s = open<Tmobile>(e, "mout_stock");
    newDocument(e, *s, "12");
    addFeeMonths(*s, {3});
    QVERIFY(s->VehiclePanel->isVisible());
    QCOMPARE(s->VehicleCount->text(), QStringLiteral("2"));
    QCOMPARE(Fixture::cover(e.db(), "700001"), QStringLiteral("2024-02-29"));
    // Declining leaves the covers alone; the fee line has already been saved by then.
    s->ButtonNoCover->click();
    QVERIFY(!s->VehiclePanel->isVisible());
    QCOMPARE(Fixture::cover(e.db(), "700001"), QStringLiteral("2024-02-29"));
    // Two months in one go raise one question, and the yes moves both vehicles to the end of the
    // later month, 31 May.
    addFeeMonths(*s, {4, 5});
    QVERIFY(s->VehiclePanel->isVisible());
    QVERIFY(s->grab().save("Tmobile_vehicles.png"));
    s->ButtonCover->click();
    QVERIFY(!s->VehiclePanel->isVisible());
    QCOMPARE(Fixture::cover(e.db(), "700001"), QStringLiteral("2024-05-31"));
    QCOMPARE(Fixture::cover(e.db(), "700002"), QStringLiteral("2024-05-31"));
    // A house without vehicles: no panel.
    Fixture::house(e.db(), "14", 40);
    Fixture::payRow(e.db(), "14", "2567", 40, 20);
    // The new house needs a valid term of payment, or the header save would be refused.
    e.f.exec("UPDATE customer SET cust_cre = 'สด' WHERE house_no = '14'");
    newDocument(e, *s, "14");
    QCOMPARE(s->Edit2->text(), QStringLiteral("14"));
    addFeeMonths(*s, {3});
    QVERIFY(!s->VehiclePanel->isVisible());
    QVERIFY(e.t.dialogs.shown.isEmpty());
}

void TestFeeScreen::listsLeaveNoReadLock()
{
    // Long lists on screen must not keep the file locked for reading: another workstation's save would
    // then wait and fail.
    Estate e;
    // 700 rows are more than the model loads in one portion, so a list left half read would show
    // up here. The number is built by cutting the leading 1 from 1000100 + i: i = 1 gives 000101
    // and so RCPT1000101.
    e.f.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 700) "
             "INSERT INTO invoice (inv_no, inv_type, inv_date, house_no, cust_name) "
             "SELECT 'RCPT1' || substr(CAST(1000000 + 100 + i AS TEXT), 2), '1', '05/03/2567', '12', 'x' FROM n");
    e.f.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 700) "
             "INSERT INTO product (pro_no, pro_name, cut_stock) SELECT 'X' || i, 'สินค้า ' || i, '0' FROM n");
    // A second connection to the same database plays the other workstation.
    Connection other(e.f.databaseFile());
    QSqlQuery q(other.db());
    QVERIFY(noLockWait(other.db()));
    // A write that needs its lock while the screen shows a list. It returns false when the lock is
    // refused, and q keeps the error text for the message.
    const auto otherSaves = [&q] { return q.exec("UPDATE sale SET salary = salary + 1"); };
    auto s = open<Tmobile>(e, "mout_stock");
    s->SpeedButton5->click();
    // More than 700 rows means that the list was read to its end. On SQLite a SELECT that is not
    // finished keeps its read lock, and that would hold up the other side's save.
    QVERIFY(s->SearchGrid->model()->rowCount() > 700);
    QVERIFY2(otherSaves(), qPrintable(q.lastError().text()));
    s->SearchBack->click();
    s->BitBtn1->click();
    QVERIFY(s->DBGrid3->model()->rowCount() > 700);
    QVERIFY2(otherSaves(), qPrintable(q.lastError().text()));
    s->Button1->click();
    s->SpeedButton1->click();
    type(s->Edit2, "");
    QCOMPARE(s->Pages->currentIndex(), 2);
    QVERIFY2(otherSaves(), qPrintable(q.lastError().text()));
}

// Purchases and sales share one stock: the purchase screen stays open while a fee screen sells
// from it, and the later edit of the purchase line must take that sale into account.
void TestFeeScreen::purchaseAddsStock()
{
    Estate e;
    Fixture::product(e.db(), {"P10", "สายยางรดน้ำ", 0, 0, 0, 0, 0, 80, "1", 7, "", "เส้น"});
    auto p = open<TInstock>(e, "min_stock");
    QCOMPARE(p->kind(), 3);
    QCOMPARE(p->windowTitle(), QStringLiteral("ซื้อสินค้า/วัตถุดิบ โดยภาษีเหมาจ่าย  "));
    QCOMPARE(p->LabelReference->text(), QStringLiteral("อ้างถึง"));
    QVERIFY(!p->Label57->isVisible());
    QVERIFY(!p->SpeedButton10->isVisible());
    p->SpeedButton1->click();
    type(p->Edit2, "SP9");
    QCOMPARE(e.t.dialogs.texts(), QStringList{"ไม่พบ รหัสลูกค้านี้.."});
    e.t.dialogs.clear();
    type(p->Edit2, "SP001");
    QCOMPARE(p->Edit3->text(), QStringLiteral("ร้านวัสดุก่อสร้าง"));
    // First document of the BUYM3 series, so the save asks for the number to start from.
    e.t.dialogs.answerInput("000001");
    p->Button88->click();
    QCOMPARE(p->currentNumber(), QStringLiteral("BUYM3000001"));
    e.t.dialogs.clear();
    // The brackets make an empty house_no visible: "[]SP001" shows that the column is an empty
    // string, as NULL would make the whole joined value NULL. A purchase has a supplier and no
    // house.
    QCOMPARE(fields(e.db(), "SELECT '[' || house_no || ']' || cust_no, p_bill, tax_rate FROM order0"),
             QStringLiteral("[]SP001|067033SP001|0.0"));
    // Ten units in: the stock on hand rises by ten, as the fee-collection panel shows it too.
    p->BitBtn1->click();
    QCOMPARE(p->LabelNote->text(), QStringLiteral("หมายเลข / SN : "));
    QVERIFY(!p->MonthPanel->isVisible());
    // Typed in small letters on purpose: the code is found as P10 all the same.
    type(p->MaskEdit1, "p10");
    QCOMPARE(p->Edit8->text(), QStringLiteral("สายยางรดน้ำ"));
    QCOMPARE(p->Edit10->text(), QStringLiteral("80.00"));
    QCOMPARE(p->Label25->text(), QStringLiteral("ปรับ STOCK"));
    QVERIFY(p->grab().save("TInstock_panel.png"));
    type(p->Edit5, "10");
    p->Button2->click();
    QCOMPARE(e.t.dialogs.shown.join("\n"), QString());
    QCOMPARE(Stock::onHand(e.db(), "P10"), std::optional<double>(10));
    // The line keeps the product's own rate of 7 although the document of this kind has a rate of
    // 0, and it has no period, since that belongs to fee lines.
    QCOMPARE(fields(e.db(), "SELECT stk_post, tax_rate, coalesce(date_beg, '-') FROM order1"),
             QStringLiteral("2.0|7.0|-"));
    {
        auto s = open<Tmobile>(e, "mout_stock");
        s->BitBtn1->click();
        QVERIFY(chooseProduct(*s, "P10"));
        QCOMPARE(s->Edit1->text(), QStringLiteral("10.00"));
        QCOMPARE(s->LabelStock->text(), QStringLiteral("คงเหลือ : 10.00"));
        // Eight sold: a sale of three more is refused.
        type(s->Edit5, "8");
        s->Button2->click();
        // 10 bought less 8 sold leaves 2, so the 3 asked for next are more than there are.
        QCOMPARE(Stock::onHand(e.db(), "P10"), std::optional<double>(2));
        s->BitBtn1->click();
        QVERIFY(chooseProduct(*s, "P10"));
        type(s->Edit5, "3");
        s->Button2->click();
        QCOMPARE(e.t.dialogs.texts(), QStringList{"สินค้ามีจำนวนไม่พอ..."});
        // A refused sale closes the panel, unlike the refused purchase line below, where it stays
        // open for another quantity.
        QVERIFY(!s->LinePanel->isVisible());
        e.t.dialogs.clear();
    }
    // The purchase line may not be cut below what has left stock (3 < 10 - 2); the panel stays open.
    selectLine(*p, 0);
    p->BitBtn3->click();
    type(p->Edit5, "3");
    p->Button2->click();
    QCOMPARE(e.t.dialogs.texts(), QStringList{"จำนวนไม่พอ..."});
    QVERIFY(p->LinePanel->isVisible());
    // Of the 10 units bought 8 are sold, so the purchase can go down to 8 at the least. 9 is
    // accepted and leaves 9 - 8 = 1 on hand.
    type(p->Edit5, "9");
    p->Button2->click();
    QVERIFY(!p->LinePanel->isVisible());
    QCOMPARE(Stock::onHand(e.db(), "P10"), std::optional<double>(1));
}

// Typing a product's code or name must take exactly the product found, and nothing when there is
// no match, even though the list always has a row that looks chosen.
void TestFeeScreen::typedProductCode()
{
    Estate e;
    Fixture::product(e.db(), {"P10", "สายยางรดน้ำ", 0, 0, 0, 0, 0, 80, "1", 0, "", "เส้น"});
    Fixture::product(e.db(), {"P11", "สายไฟ", 0, 0, 0, 0, 0, 15, "0", 0, "", "เมตร"});
    auto p = open<TInstock>(e, "min_stock");
    p->SpeedButton1->click();
    type(p->Edit2, "SP001");
    e.t.dialogs.answerInput("000001");
    p->Button88->click();
    e.t.dialogs.clear();
    p->BitBtn1->click();
    // No match: refused, nothing taken (the list's current row is not).
    type(p->MaskEdit1, "zz");
    QCOMPARE(e.t.dialogs.texts().join("\n"), QStringLiteral("ไม่พบ รายการนี้.."));
    QCOMPARE(p->Edit8->text(), QString());
    // Saving with no product taken is refused with a second message, and no line is written.
    p->Button2->click();
    QCOMPARE(e.t.dialogs.texts().size(), 2);
    QCOMPARE(text(e.db(), "SELECT count(*) FROM order1"), QStringLiteral("0"));
    e.t.dialogs.clear();
    // By name: the first product whose name begins with the text, and the focus on to the note.
    p->RadioByName->setChecked(true);
    QCOMPARE(p->LabelCode->text(), QStringLiteral("ชื่อสินค้า "));
    // The text fits the beginning of สายไฟ but not of สายยางรดน้ำ, so P11 is the only match; the
    // field is then completed to the full name.
    type(p->MaskEdit1, "สายไ");
    QCOMPARE(p->MaskEdit1->text(), QStringLiteral("สายไฟ"));
    QCOMPARE(p->Edit10->text(), QStringLiteral("15.00"));
    QCOMPARE(p->DBGrid3->model()->index(p->DBGrid3->currentIndex().row(), 0).data().toString(), QStringLiteral("P11"));
    QVERIFY(p->DBEdit17->hasFocus());
    // Saved with the quantity the panel offered, since none was typed.
    p->Button2->click();
    QCOMPARE(text(e.db(), "SELECT pro_no FROM order1"), QStringLiteral("P11"));
    QVERIFY(e.t.dialogs.shown.isEmpty());
}

// Quantities in the lines grid carry the grid's money mask and sit right, as the amounts do.
void TestFeeScreen::linesGridMasks()
{
    Estate e;
    auto s = open<Tmobile>(e, "mout_stock");
    newDocument(e, *s, "12");
    addLine(*s, "07", "1234");
    QCOMPARE(e.t.dialogs.shown, QStringList());
    const auto* model = qobject_cast<const QSqlQueryModel*>(s->DBGrid2->model());
    QVERIFY(model);
    QCOMPARE(model->rowCount(), 1);
    // Finds the column by its field name, so the test does not depend on the order of the grid's
    // columns. The role chooses between the shown text and the alignment.
    auto cell = [&](const char* field, int role = Qt::DisplayRole) {
        return model->index(0, model->record().indexOf(QLatin1String(field))).data(role);
    };
    QCOMPARE(cell("pro_qty").toString(), QStringLiteral("1,234.00"));
    // 1,234 x 500.00 = 617,000.00.
    QCOMPARE(cell("price").toString(), QStringLiteral("617,000.00"));
    QCOMPARE(cell("discount").toString(), QStringLiteral("0.00"));
    for (const char* field : {"pro_qty", "unit_price", "price"})
        QCOMPARE(cell(field, Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    QVERIFY(s->DBGrid2->grab().save("Tmobile_lines_grid.png"));
}

void TestFeeScreen::closingAsksForUnsavedTyping_data()
{
    QTest::addColumn<bool>("line"); // a line half typed in the panel, else an edit of the header
    QTest::newRow("header edit") << false;
    QTest::newRow("line panel") << true;
}

// The window closed with typing not yet saved asks; No keeps the mode, the panel and the typing, Yes
// closes it with nothing written.
void TestFeeScreen::closingAsksForUnsavedTyping()
{
    QFETCH(bool, line);
    Estate e;
    auto s = open<Tmobile>(e, "mout_stock");
    const QString stored = fields(e.db(), "SELECT inv_no, ref_order, inv_date FROM invoice ORDER BY inv_no");
    const QString lines = fields(e.db(), "SELECT count(*) FROM invoice1");
    // The field that receives the typing: the quantity in the line panel or the reference in the
    // header.
    QLineEdit* typed = line ? s->Edit5 : s->DBEdit3;
    if (line) {
        s->BitBtn1->click();
        // Choosing a product first makes the panel a real half-entered line; any dialogs up to
        // here are cleared, so that only the question on closing is counted.
        s->MaskEdit1->setText("07");
        s->MaskEdit1->setFocus();
        QTest::keyClick(s->MaskEdit1, Qt::Key_Return);
    } else {
        s->SpeedButton4->click();
    }
    e.t.dialogs.clear();
    typed->setText("3");
    e.t.dialogs.answerNo();
    // close() returns false when the window refuses to close, which is how the clerk's No comes
    // back.
    QVERIFY(!s->close());
    QCOMPARE(e.t.dialogs.shown, QStringList{"confirm: " + RegistryPattern::discardQuestion()});
    QVERIFY(s->isVisible());
    QCOMPARE(s->hasUnsavedTyping(), true);
    QCOMPARE(line ? s->lineMode() : s->mode(), line ? QStringLiteral("add") : QStringLiteral("edit"));
    QCOMPARE(s->LinePanel->isVisible(), line);
    QCOMPARE(typed->text(), QStringLiteral("3"));

    e.t.dialogs.clear();
    e.t.dialogs.answerYes();
    QVERIFY(s->close());
    QCOMPARE(e.t.dialogs.shown, QStringList{"confirm: " + RegistryPattern::discardQuestion()});
    QVERIFY(!s->hasUnsavedTyping());
    QCOMPARE(fields(e.db(), "SELECT inv_no, ref_order, inv_date FROM invoice ORDER BY inv_no"), stored);
    QCOMPARE(fields(e.db(), "SELECT count(*) FROM invoice1"), lines);
}

// A quantity that is no number stops the save with a message naming the field, and the clerk can
// correct it without entering the line again.
void TestFeeScreen::lineNumberIsNamedAndKept()
{
    Estate e;
    auto s = open<Tmobile>(e, "mout_stock");
    newDocument(e, *s, "12");
    const QString doc = s->DBEdit2->text();
    s->BitBtn1->click();
    QVERIFY(chooseProduct(*s, "07"));
    QVERIFY(s->Edit10->alignment() & Qt::AlignRight);
    s->Edit5->clear();
    // Sent as single key presses, because the validator works on typing; text set as a whole would
    // pass it.
    QTest::keyClicks(s->Edit5, "two");
    QCOMPARE(s->Edit5->text(), QString()); // letters are refused as they are typed
    e.t.dialogs.clear();
    s->Button2->click();
    // Named, with the cursor there, and the panel still open with what was typed.
    QCOMPARE(e.t.dialogs.shown, QStringList{QStringLiteral("info: จำนวน ต้องเป็นตัวเลข ...")});
    QVERIFY(s->LinePanel->isVisible());
    // Asks the screen which of its fields has the cursor, which holds even when another window is
    // active.
    QCOMPARE(s->focusWidget(), s->Edit5);
    QCOMPARE(s->Edit8->text(), QStringLiteral("ค่าทำความสะอาด"));
    QCOMPARE(Fixture::value(e.db(), "SELECT count(*) FROM invoice1 WHERE inv_no = '" + doc + "'").toInt(), 0);
    type(s->Edit5, "2");
    s->Button2->click();
    // The same panel is saved after the correction, so the product chosen before the refusal was
    // still there.
    QCOMPARE(Fixture::value(e.db(), "SELECT pro_qty FROM invoice1 WHERE inv_no = '" + doc + "'").toDouble(), 2.0);
}

void TestFeeScreen::dateFromTheCalendar()
{
    Estate e;
    auto s = open<Tmobile>(e, "mout_stock");
    s->SpeedButton1->click();
    type(s->Edit2, "12"); // a house on 30 days' credit
    QCOMPARE(s->DBEdit1->text(), QStringLiteral("05/03/2567"));
    EntryFields::DateField* dates = EntryFields::DateField::of(s->DBEdit1);
    QVERIFY(dates);
    QVERIFY(dates->calendarAction()->isVisible());
    EntryFields::ThaiCalendar* c = dates->openCalendar();
    QVERIFY(c);
    // The calendar opens on the date already in the field: 05/03/2567 is 5 March 2024.
    QCOMPARE(c->calendar()->selectedDate(), QDate(2024, 3, 5));
    c->calendar()->setSelectedDate(QDate(2024, 3, 10));
    // Selecting only marks the day; Return in the calendar's inner view is what takes it over. The
    // view is found by the name Qt gives it inside QCalendarWidget.
    QTest::keyClick(c->calendar()->findChild<QWidget*>("qt_calendar_calendarview"), Qt::Key_Return);
    QCOMPARE(s->DBEdit1->text(), QStringLiteral("10/03/2567"));
    // 30 days from 10 March are 9 April, so the date picked has the same effect as one typed in.
    QCOMPARE(s->DBEdit4->text(), QStringLiteral("09/04/2567")); // the due date follows
    // The due date is not typed into: it has no calendar.
    QVERIFY(!EntryFields::DateField::of(s->DBEdit4) || !EntryFields::DateField::of(s->DBEdit4)->openCalendar());
    s->Button88->click();
    QCOMPARE(
        Fixture::value(e.db(), "SELECT inv_date FROM invoice WHERE inv_no = '" + s->DBEdit2->text() + "'").toString(),
        QStringLiteral("10/03/2567"));
}

// A supervisor's account lowered at another workstation between two fee documents: the second is
// refused with the account's message and nothing of it is written.
void TestFeeScreen::accountLoweredBetweenTwoSaves()
{
    Estate e;
    e.f.exec("INSERT INTO market (usrname, passwd, name, ac1, per_no) VALUES ('clerk3', 'x', 'Clerk', 3, '001')");
    e.t.session.UserLevel = 3;
    e.t.session.LoginUserName = "clerk3";
    // The session's level and the account object are set alike, as after a login, so that the
    // later difference comes from the market table alone.
    e.t.session.account->loggedIn("clerk3", 3);
    QSignalSpy lowered(e.t.session.account.get(), &Rights::SessionAccount::loweredElsewhere);
    auto s = open<Tmobile>(e, "mout_stock");
    const int before = Fixture::value(e.db(), "SELECT count(*) FROM invoice").toInt();
    s->SpeedButton1->click();
    type(s->Edit2, "12");
    s->Button88->click();
    QCOMPARE(e.t.dialogs.shown, QStringList());
    QCOMPARE(Fixture::value(e.db(), "SELECT count(*) FROM invoice").toInt(), before + 1);

    // Only the stored account changes; the session still holds level 3. The refusal therefore
    // shows that the save looks at the table again and does not rely on the level from login.
    e.f.exec("UPDATE market SET ac1 = 5 WHERE usrname = 'clerk3'");
    s->SpeedButton1->click();
    type(s->Edit2, "12");
    s->Button88->click();
    QVERIFY(!e.t.dialogs.texts().isEmpty());
    QCOMPARE(e.t.dialogs.texts().last(), Rights::SessionAccount::loweredMessage("clerk3"));
    QCOMPARE(Fixture::value(e.db(), "SELECT count(*) FROM invoice").toInt(), before + 1);
    // At least once, since a refused save may notice the lowered account in more than one place.
    QVERIFY(lowered.count() >= 1);
}

// The server restarts while the fee-collection and purchase screens stand open: the next lookups, saves
// and lines go through on new connections without a word.
void TestFeeScreen::serverRestartUnderOpenScreens()
{
    if (!testOnServer())
        QSKIP("the file has no connection to lose");
    Estate e;
    Fixture::product(e.db(), {"P10", "สายยางรดน้ำ", 0, 0, 0, 0, 0, 80, "1", 7, "", "เส้น"});
    auto s = open<Tmobile>(e, "mout_stock");
    auto p = open<TInstock>(e, "min_stock");

    // The connections are cut again before each kind of step, because a step that succeeds leaves
    // a fresh connection behind and the next one would then prove nothing.
    QVERIFY(e.f.endOtherSessions());
    s->SpeedButton1->click();
    type(s->Edit2, "12");
    QCOMPARE(e.t.dialogs.shown, QStringList());
    QCOMPARE(s->Edit3->text(), QStringLiteral("บุญมี ศรีสุข"));
    QVERIFY(e.f.endOtherSessions());
    s->Button88->click();
    QCOMPARE(e.t.dialogs.shown, QStringList());
    QCOMPARE(s->currentNumber(), QStringLiteral("RCPT1000007"));
    QVERIFY(e.f.endOtherSessions());
    addFeeMonths(*s, {3});
    QCOMPARE(e.t.dialogs.shown, QStringList());
    QCOMPARE(s->lineCount(), 1);
    // The month is paid once with the full 1,000, so the line that ran into the cut connection was
    // neither lost nor left half posted.
    QCOMPARE(Fixture::month(e.db(), "12", "2567", 3), qMakePair(1, 1000.0));

    QVERIFY(e.f.endOtherSessions());
    p->SpeedButton1->click();
    type(p->Edit2, "SP001");
    QCOMPARE(e.t.dialogs.shown, QStringList());
    QCOMPARE(p->Edit3->text(), QStringLiteral("ร้านวัสดุก่อสร้าง"));
    e.t.dialogs.answerInput("000001");
    p->Button88->click();
    QCOMPARE(p->currentNumber(), QStringLiteral("BUYM3000001"));
    e.t.dialogs.clear();
    QVERIFY(e.f.endOtherSessions());
    p->BitBtn1->click();
    type(p->MaskEdit1, "p10");
    QCOMPARE(p->Edit8->text(), QStringLiteral("สายยางรดน้ำ"));
    type(p->Edit5, "10");
    p->Button2->click();
    QCOMPARE(e.t.dialogs.shown, QStringList());
    // Exactly 10: the purchase line was stored once, although its connection had been cut before
    // the lookup.
    QCOMPARE(Stock::onHand(e.db(), "P10"), std::optional<double>(10));
}

// While the server takes no connections, a typed house or supplier that exists is not called unknown: the
// clerk is told the server cannot be reached, and the typing stays. Once it is back the same entry finds it.
void TestFeeScreen::serverAwayIsSaidOnLookup()
{
    if (!testOnServer())
        QSKIP("the file has no connection to lose");
    Estate e;
    auto s = open<Tmobile>(e, "mout_stock");
    auto p = open<TInstock>(e, "min_stock");
    s->SpeedButton1->click();
    p->SpeedButton1->click();
    {
        // New connections are refused before the open ones are ended. The other way round a screen
        // could connect again in between and the lookup would succeed.
        RefusedConnections refused(e.f);
        QVERIFY(refused.isValid());
        QVERIFY(e.f.endOtherSessions());
        type(s->Edit2, "12");
        QCOMPARE(e.t.dialogs.texts(), QStringList{Connection::serverAwayMessage()});
        // An unknown house is cleared from the field, but here nobody can tell whether it exists,
        // so the number stays for another try, without a name beside it.
        QCOMPARE(s->Edit2->text(), QStringLiteral("12"));
        QCOMPARE(s->Edit3->text(), QString());
        e.t.dialogs.clear();
        type(p->Edit2, "SP001");
        QCOMPARE(e.t.dialogs.texts(), QStringList{Connection::serverAwayMessage()});
        QCOMPARE(p->Edit2->text(), QStringLiteral("SP001"));
        e.t.dialogs.clear();
        // Connections are let in again explicitly, so that a failure to do so is reported here and
        // not as a failed lookup below.
        QVERIFY(refused.allow());
    }
    type(s->Edit2, "12");
    QCOMPARE(e.t.dialogs.shown, QStringList());
    QCOMPARE(s->Edit3->text(), QStringLiteral("บุญมี ศรีสุข"));
    type(p->Edit2, "SP001");
    QCOMPARE(e.t.dialogs.shown, QStringList());
    QCOMPARE(p->Edit3->text(), QStringLiteral("ร้านวัสดุก่อสร้าง"));
}

// The moc file included below is needed because the class with Q_OBJECT is defined in this source
// file and not in a header.
KORVANE_TEST_CLASS(TestFeeScreen)
#include "test_fee_screen.moc"
