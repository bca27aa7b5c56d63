#pragma once

#include <QDate>
#include <QFrame>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class Clock;
class Dialogs;
class QAction;
class QCalendarWidget;
class QComboBox;
class QLineEdit;
class QSpinBox;
class QWidget;

// The entry fields every screen shares: number fields that take only what their mask can hold, and date
// fields with a month calendar in Thai.
namespace EntryFields {

enum class Empty {
    Refused, // an empty field is no number
    IsZero,  // an empty field counts as 0
};

// Makes a line edit a number field (masks: EntryMask in common/NumberFormat.h): typing takes digits, one sign in front
// and as many decimals as the mask has (Thai digits are taken as 0-9); the text is right-aligned like the grids'
// figures; a value the user typed is shown in the mask once the field is left ("20" -> "20.00"). `caption` is the
// field's name in messages; empty takes the text of the label whose buddy the field is.
void makeNumberField(QLineEdit* field, const QString& mask, const QString& caption = {}, Empty empty = Empty::Refused);
bool isNumberField(const QWidget* field);
QString maskOf(const QWidget* field);

// The name of a field in messages: the one given, else its buddy label's text without "&", colons and
// blanks around it.
QString caption(const QWidget* field);
void setCaption(QWidget* field, const QString& caption);

// The message for a field that holds no number: "ราคาขาย ต้องเป็นตัวเลข ...".
QString notANumberMessage(const QString& caption);

// True when the number field's text is a number (or empty where the field allows it).
bool holdsNumber(const QLineEdit* field);

// Checks the fields in order: at the first that holds no number, shows the message naming it, puts the
// cursor there with its text selected and returns false.
bool checkNumbers(const QList<QLineEdit*>& fields, Dialogs& dialogs);

// Puts the cursor in a field with its text selected, also when the field's window is not active.
void focusField(QWidget* field);

// A month calendar for picking a date: Thai month and day names, the year in the Buddhist era, today
// marked. Enter (or a double click) on a day picks it.
class ThaiCalendar final : public QFrame {
    Q_OBJECT
public:
    ThaiCalendar(const QDate& shown, const QDate& today, QWidget* parent = nullptr);

    QCalendarWidget* calendar() const { return m_calendar; }
    QComboBox* monthBox() const { return m_month; }
    QSpinBox* yearBox() const { return m_year; } // Buddhist-era years
    QDate today() const { return m_today; }

signals:
    void picked(const QDate& date);

private:
    void pageChanged(int year, int month);
    void choose(int buddhistYear, int month);

    QCalendarWidget* m_calendar = nullptr;
    QComboBox* m_month = nullptr;
    QSpinBox* m_year = nullptr;
    QDate m_today;
};

// A date entry field (dd/mm/yyyy, Buddhist era) that keeps its typing and gains a calendar button at
// its right end; F4 or Alt+Down opens the calendar too. The button is there while the field can be
// typed into. The date picked goes into the field as FormatThaiDate writes it.
class DateField final : public QObject {
    Q_OBJECT
public:
    // Attaches to the field (and lives as long as it); today is asked of the clock when the calendar
    // opens.
    static DateField* attach(QLineEdit* field, const Clock& clock);
    static DateField* of(const QLineEdit* field);

    QLineEdit* field() const { return m_field; }
    QAction* calendarAction() const { return m_action; }
    // Opens the calendar below the field on the field's date (today when it holds none); nullptr when
    // the field is read-only or disabled.
    ThaiCalendar* openCalendar();
    ThaiCalendar* calendarShown() const { return m_popup; }

signals:
    // A date was picked and written into the field.
    void picked(const QDate& date);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DateField(QLineEdit* field, const Clock& clock);
    void follow();
    void take(const QDate& date);

    QLineEdit* m_field;
    const Clock& m_clock;
    QAction* m_action = nullptr;
    QPointer<ThaiCalendar> m_popup;
};

} // namespace EntryFields
