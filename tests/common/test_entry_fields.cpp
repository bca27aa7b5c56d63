/*
 * Drives number and date entry fields with simulated keys and checks the text that ends up in
 * them. Number fields are exercised in a small form: refused characters never arrive, the mask is
 * applied when focus leaves, and a failed check reports to a FakeDialogs. Date fields get a
 * FakeClock, and the popup calendar is worked through its own month box, year box and day view.
 * Steps that depend on focus or on the popup need the window shown first.
 */
#include "Fakes.h"
#include "TestMain.h"
#include "common/EntryFields.h"
#include "common/NumberFormat.h"
#include "common/ThaiDate.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QTextCharFormat>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A window with a captioned number field and a second field to move to, shown as the active window so
// that focus moves as it does for a user.
struct Form {
    // Declared first because the two fields below take it as parent while they are being
    // initialised. As their parent it also deletes them, so the raw pointers live as long as the
    // Form.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QLineEdit* number = new QLineEdit(window.get());
    QLineEdit* other = new QLineEdit(window.get());

    explicit Form(const QString& mask)
    {
        auto* grid = new QGridLayout(window.get());
        auto* label = new QLabel(u"ราคา&ขาย :"_s, window.get());
        // No name is passed to makeNumberField here, so the buddy label is where a later message
        // finds the field's name. The text holds an accelerator mark and a colon on purpose, as
        // both must be stripped.
        label->setBuddy(number);
        grid->addWidget(label, 0, 0);
        grid->addWidget(number, 0, 1);
        grid->addWidget(other, 1, 1);
        EntryFields::makeNumberField(number, mask);
    }
    // Returns false when the window does not become active in time. Callers wrap it in QVERIFY,
    // since the focus checks after it mean nothing in an inactive window.
    bool show()
    {
        window->show();
        QApplication::setActiveWindow(window.get());
        return QTest::qWaitForWindowActive(window.get());
    }
};

} // namespace

class TestEntryFields final : public QObject {
    Q_OBJECT
private slots:
    // QTest runs a slot ending in _data first and then calls its namesake once for each row added
    // there.
    void typingTakesOnlyNumbers_data();
    void typingTakesOnlyNumbers();
    void leavingShowsTheMask_data();
    void leavingShowsTheMask();
    void badValueNamesTheField();
    void calendarPicksWithEnter();
    void calendarFollowsTheYearInBuddhistEra();
    void calendarOnlyWhileTypable();
};

void TestEntryFields::typingTakesOnlyNumbers_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letters") << EntryMask::Money << "2a0b"
                             << "20";
    // A refused character drops out alone and typing carries on behind it, so the 5 after the
    // blank still lands: 12505.
    QTest::newRow("comma and blank") << EntryMask::Money << "1,250 5"
                                     << "12505";
    QTest::newRow("second point") << EntryMask::Money << "1.2.5"
                                  << "1.25";
    QTest::newRow("third decimal") << EntryMask::Money << "3.456"
                                   << "3.45";
    QTest::newRow("sign in front only") << EntryMask::Quantity << "-4-"
                                        << "-4";
    // Only the point is refused, not what follows it: 7, then 0, gives 70 rather than 7.
    QTest::newRow("whole: no point") << EntryMask::Whole << "7.0"
                                     << "70";
    QTest::newRow("exponent") << EntryMask::Quantity << "1e5"
                              << "15";
}

void TestEntryFields::typingTakesOnlyNumbers()
{
    QFETCH(QString, mask);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    Form f(mask);
    // The window is not shown in this test: keyClicks sends its events straight to the given
    // widget, so no focus is needed.
    QTest::keyClicks(f.number, typed);
    QCOMPARE(f.number->text(), shown);
    QVERIFY(f.number->alignment() & Qt::AlignRight);
    // Thai digits count as digits.
    f.number->clear();
    // insert() puts both characters in at once, as a paste does, so the conversion cannot depend
    // on single key presses.
    f.number->insert(u"๑๒"_s);
    QCOMPARE(f.number->text(), u"12"_s);
}

void TestEntryFields::leavingShowsTheMask_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("left");
    QTest::newRow("price") << EntryMask::Money << "20"
                           << "20.00";
    QTest::newRow("price with point") << EntryMask::Money << "1250.5"
                                      << "1250.50";
    QTest::newRow("quantity") << EntryMask::Quantity << "2.50"
                              << "2.5";
    QTest::newRow("whole") << EntryMask::Whole << "007"
                           << "7";
    // A lone sign may be typed but is no number; leaving the field keeps it instead of inventing a
    // 0.00.
    QTest::newRow("no number yet") << EntryMask::Money << "-"
                                   << "-";
}

void TestEntryFields::leavingShowsTheMask()
{
    QFETCH(QString, mask);
    QFETCH(QString, typed);
    QFETCH(QString, left);
    Form f(mask);
    QVERIFY(f.show());
    f.number->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(f.number, typed);
    // The mask must not interfere while the user is still typing; the text changes only after the
    // Tab below.
    QCOMPARE(f.number->text(), typed);
    QTest::keyClick(f.number, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), f.other);
    QCOMPARE(f.number->text(), left);
    // A value shown by the program, not typed, stays as it stands.
    f.number->setText(u"12.345"_s);
    f.number->setFocus(Qt::TabFocusReason);
    QTest::keyClick(f.number, Qt::Key_Tab);
    // Three decimals are more than the Money mask shows, so a reformat on leaving would be visible
    // here.
    QCOMPARE(f.number->text(), u"12.345"_s);
}

void TestEntryFields::badValueNamesTheField()
{
    Form f(EntryMask::Money);
    auto* quantity = new QLineEdit(f.window.get());
    EntryFields::makeNumberField(quantity, EntryMask::Quantity, u"จำนวน"_s);
    auto* discount = new QLineEdit(f.window.get());
    // With Empty::IsZero an empty field passes the check; the quantity above lacks it, so for that
    // one empty is an error.
    EntryFields::makeNumberField(discount, EntryMask::Money, u"ส่วนลด"_s, EntryFields::Empty::IsZero);
    QVERIFY(f.show());
    FakeDialogs dialogs;
    quantity->setText(u"2"_s);
    // A single point is text but not a number. The two fields listed before this one are
    // acceptable, so the check has to get past them to find it.
    f.number->setText(u"."_s);
    QVERIFY(!EntryFields::checkNumbers({quantity, discount, f.number}, dialogs));
    // Named by its buddy label, without the accelerator and the colon; the cursor is put there.
    QCOMPARE(dialogs.shown, QStringList{u"info: ราคาขาย ต้องเป็นตัวเลข ..."_s});
    QCOMPARE(QApplication::focusWidget(), f.number);
    // The bad text is selected as well as focused, so the next key typed replaces it.
    QCOMPARE(f.number->selectedText(), u"."_s);
    dialogs.clear();
    f.number->setText(u"20.00"_s);
    quantity->clear();
    QVERIFY(!EntryFields::checkNumbers({quantity, discount, f.number}, dialogs));
    QCOMPARE(dialogs.shown, QStringList{u"info: จำนวน ต้องเป็นตัวเลข ..."_s});
    QCOMPARE(QApplication::focusWidget(), quantity);
    dialogs.clear();
    quantity->setText(u"1"_s);
    QVERIFY(EntryFields::checkNumbers({quantity, discount, f.number}, dialogs)); // an empty discount is 0
    QVERIFY(dialogs.shown.isEmpty());
}

void TestEntryFields::calendarPicksWithEnter()
{
    FakeClock clock;
    // 2024 + 543 = 2567, the year expected in the year box. The field holds the empty date text,
    // so the calendar has only the clock to open on.
    clock.set(QDate(2024, 3, 5));
    QWidget window;
    auto* field = new QLineEdit(&window);
    field->setText(kEmptyDateText);
    auto* dates = EntryFields::DateField::attach(field, clock);
    QDate picked;
    connect(dates, &EntryFields::DateField::picked, this, [&](const QDate& d) { picked = d; });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The button in the field opens the month of today: Thai names, the Buddhist year, today marked.
    QVERIFY(dates->calendarAction()->isVisible());
    dates->calendarAction()->trigger();
    EntryFields::ThaiCalendar* c = dates->calendarShown();
    QVERIFY(c);
    QVERIFY(c->isVisible());
    QCOMPARE(c->yearBox()->value(), 2567);
    QCOMPARE(c->monthBox()->currentText(), u"มีนาคม"_s);
    QCOMPARE(c->calendar()->selectedDate(), QDate(2024, 3, 5));
    QCOMPARE(c->calendar()->locale().language(), QLocale::Thai);
    QCOMPARE(c->calendar()->dateTextFormat(QDate(2024, 3, 5)).fontWeight(), int(QFont::Bold));
    // The next day must carry the default weight, which shows that bold belongs to today and not
    // to the whole month.
    QCOMPARE(c->calendar()->dateTextFormat(QDate(2024, 3, 6)).fontWeight(), QTextCharFormat().fontWeight());

    // Arrows move the day, Enter picks it into the field as the program writes dates.
    QWidget* days = c->calendar()->findChild<QWidget*>(u"qt_calendar_calendarview"_s);
    QVERIFY(days);
    // From 5 March, Right goes to the 6th and Down one week on to the 13th, hence 13/03/2567.
    QTest::keyClick(days, Qt::Key_Right);
    QTest::keyClick(days, Qt::Key_Down);
    QTest::keyClick(days, Qt::Key_Return);
    QCOMPARE(field->text(), u"13/03/2567"_s);
    QCOMPARE(picked, QDate(2024, 3, 13));
    // Polled, because the calendar need not be gone the moment the key press returns. Later steps
    // ask calendarShown() again instead of reusing c.
    QTRY_VERIFY(!dates->calendarShown());

    // Typing still works, and the calendar opens on the typed date (F4 from the field).
    field->setFocus();
    field->setText(u"29/02/2567"_s);
    QTest::keyClick(field, Qt::Key_F4);
    QVERIFY(dates->calendarShown());
    QCOMPARE(dates->calendarShown()->calendar()->selectedDate(), QDate(2024, 2, 29));
    dates->calendarShown()->close();
}

void TestEntryFields::calendarFollowsTheYearInBuddhistEra()
{
    FakeClock clock;
    QWidget window;
    auto* field = new QLineEdit(u"15/01/2566"_s, &window);
    auto* dates = EntryFields::DateField::attach(field, clock);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    EntryFields::ThaiCalendar* c = dates->openCalendar();
    QVERIFY(c);
    QCOMPARE(c->yearBox()->value(), 2566);
    QCOMPARE(c->calendar()->yearShown(), 2023);
    // The year box counts in the Buddhist era and the calendar in the Gregorian one: 2568 - 543 =
    // 2025.
    c->yearBox()->setValue(2568);
    QCOMPARE(c->calendar()->yearShown(), 2025);
    c->monthBox()->setCurrentIndex(1);
    // QComboBox emits activated only for a choice by the user, not for setCurrentIndex, so the
    // signal is sent by hand. Index 1 is February, which the calendar calls month 2.
    emit c->monthBox()->activated(1);
    QCOMPARE(c->calendar()->monthShown(), 2);
    // Paging the calendar moves the year box with it.
    c->calendar()->showNextMonth();
    c->calendar()->setCurrentPage(2025, 12);
    // Going on from December 2025 crosses the year end: January 2026 is index 0 in the month box
    // and 2026 + 543 = 2569 in the year box.
    c->calendar()->showNextMonth();
    QCOMPARE(c->yearBox()->value(), 2569);
    QCOMPARE(c->monthBox()->currentIndex(), 0);
    QWidget* days = c->calendar()->findChild<QWidget*>(u"qt_calendar_calendarview"_s);
    // Paging a QCalendarWidget leaves the selected date alone, so the day is set before Enter
    // picks it.
    c->calendar()->setSelectedDate(QDate(2026, 1, 15));
    QTest::keyClick(days, Qt::Key_Enter);
    QCOMPARE(field->text(), u"15/01/2569"_s);
}

void TestEntryFields::calendarOnlyWhileTypable()
{
    FakeClock clock;
    QWidget window;
    auto* field = new QLineEdit(&window);
    auto* dates = EntryFields::DateField::attach(field, clock);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    field->setReadOnly(true);
    // Read straight after setReadOnly, with no event loop run in between, so the button must
    // follow the change at once. Opening by call and by F4 must both be refused too.
    QVERIFY(!dates->calendarAction()->isVisible());
    QVERIFY(!dates->openCalendar());
    QTest::keyClick(field, Qt::Key_F4);
    QVERIFY(!dates->calendarShown());
    field->setReadOnly(false);
    QVERIFY(dates->calendarAction()->isVisible());
}

KORVANE_TEST_CLASS(TestEntryFields)
#include "test_entry_fields.moc"
