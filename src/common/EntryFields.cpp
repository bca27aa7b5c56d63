/*
 * Turns plain QLineEdit widgets into number or date entry fields without subclassing them: the
 * settings live in dynamic properties on the widget, the behaviour in validators and event filters
 * that are its children. A number field filters each keystroke, is put in its mask when left, and
 * is tested by checkNumbers, which sends the user back to the first field that fails. A date field
 * gets a button and keys that open a ThaiCalendar popup; the picked day returns through a signal
 * and is written as a Thai text date. The popup shows Buddhist years, while the calendar inside it
 * works in Christian ones.
 */
#include "common/EntryFields.h"

#include "common/NumberFormat.h"
#include "common/Seams.h"
#include "common/ThaiDate.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QSpinBox>
#include <QTextCharFormat>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValidator>

#include <algorithm>

namespace EntryFields {

namespace {

// Names of the dynamic properties. They are the only link between a widget and its settings, so
// setter and reader must use the same constant.
const char* const kMask = "numberMask";
const char* const kCaption = "fieldCaption";
const char* const kEmptyIsZero = "numberEmptyIsZero";
const char* const kDateField = "dateField";

// Buddhist era: the Christian year + 543.
constexpr int kEra = 543;

// Counts the characters after the first point: "#,##0.00" gives 8 - 5 - 1 = 2, a mask without a
// point 0.
int decimalsOf(const QString& mask)
{
    const qsizetype point = mask.indexOf(QLatin1Char('.'));
    return point < 0 ? 0 : int(mask.size() - point - 1);
}

// Takes a sign, digits and at most `decimals` decimals; every state on the way is acceptable, so that
// Enter still moves on and the save names what is missing. Thai digits become 0-9.
class NumberValidator final : public QValidator {
public:
    NumberValidator(int decimals, QObject* parent) : QValidator(parent), m_decimals(decimals) {}

    // Changes `input` in place, which QLineEdit takes over. Each Thai digit becomes one ASCII
    // digit (U+0E53 becomes "3"), so the length and the cursor position stay right. Empty text or
    // a lone "-" passes here; whether it is a number is left to holdsNumber.
    State validate(QString& input, int& pos) const override
    {
        Q_UNUSED(pos);
        for (QChar& c : input)
            if (c >= QChar(0x0E50) && c <= QChar(0x0E59))
                c = QChar(u'0' + (c.unicode() - 0x0E50));
        qsizetype i = 0;
        if (i < input.size() && (input[i] == u'-' || input[i] == u'+'))
            ++i;
        bool point = false;
        int decimals = 0;
        for (; i < input.size(); ++i) {
            const QChar c = input[i];
            if (c >= u'0' && c <= u'9') {
                // Counts only digits after the point: with two decimals "1.23" passes and the 4 of
                // "1.234" is refused.
                if (point && ++decimals > m_decimals)
                    return Invalid;
            } else if (c == u'.' && !point && m_decimals > 0) {
                point = true;
            } else {
                return Invalid;
            }
        }
        return Acceptable;
    }

private:
    // With 0 the point itself is refused, not only the digits after it.
    int m_decimals;
};

// Shows what the user typed in the field's mask when the field is left.
class NumberFormatter final : public QObject {
public:
    using QObject::QObject;

protected:
    // Acts only on text the user edited, because setText from the program clears the modified
    // flag. Returns false so that the field still handles its own focus event.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut) {
            auto* e = qobject_cast<QLineEdit*>(watched);
            if (e && !e->isReadOnly() && e->isModified())
                showMasked(e);
        }
        return false;
    }

private:
    static void showMasked(QLineEdit* e)
    {
        // Text that is no number stays as typed, for checkNumbers to report.
        const std::optional<double> n = ParseNumber(e->text());
        if (!n)
            return;
        bool ok = false;
        const QString masked = FormatMask(e->text().trimmed(), maskOf(e), &ok);
        // Only a form of the same value: a mask never rounds away what was typed or stored.
        if (!ok || ParseNumber(masked) != n || masked == e->text())
            return;
        e->setText(masked);
        // setText has just cleared the flag; without this the user's entry would look unedited.
        e->setModified(true);
    }
};

// Makes a label's text fit for a message: "&Price :" loses its mnemonic mark, then the colon, then
// the blank before it, and gives "Price".
QString cleanCaption(QString text)
{
    text.remove(QLatin1Char('&'));
    text = text.trimmed();
    while (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text.trimmed();
}

// The calendar button's picture: a small page of a calendar, drawn so that no icon theme is needed.
QIcon calendarIcon()
{
    QPixmap pix(16, 16);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setPen(QColor(60, 60, 60));
    p.setBrush(Qt::white);
    p.drawRect(1, 2, 13, 12);
    p.fillRect(2, 3, 12, 3, QColor(200, 40, 40));
    p.setPen(QColor(90, 90, 90));
    // Three rows of four dots stand for the days.
    for (int y = 8; y <= 12; y += 2)
        for (int x = 3; x <= 12; x += 3)
            p.drawPoint(x, y);
    p.end();
    return QIcon(pix);
}

} // namespace

// May be called again for the same field to change its mask; an empty caption then leaves the
// earlier one in place.
void makeNumberField(QLineEdit* field, const QString& mask, const QString& caption, Empty empty)
{
    field->setProperty(kMask, mask);
    field->setProperty(kEmptyIsZero, empty == Empty::IsZero);
    if (!caption.isEmpty())
        setCaption(field, caption);
    // setValidator takes no ownership, so the field is made the parent and frees the validator
    // with itself.
    field->setValidator(new NumberValidator(decimalsOf(mask), field));
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    field->setPlaceholderText(FormatMask(0.0, mask));
    field->setToolTip(mask);
    static const char* const kFormatter = "numberFormatter";
    // The filter goes in once per field. It reads the mask from the property each time, so it
    // follows a mask set by a later call.
    if (!field->property(kFormatter).toBool()) {
        field->setProperty(kFormatter, true);
        field->installEventFilter(new NumberFormatter(field));
    }
}

bool isNumberField(const QWidget* field)
{
    // A property never set reads as an invalid QVariant, so a field given an empty mask still
    // counts as a number field.
    return field && field->property(kMask).isValid();
}

QString maskOf(const QWidget* field)
{
    return field ? field->property(kMask).toString() : QString();
}

void setCaption(QWidget* field, const QString& caption)
{
    field->setProperty(kCaption, caption);
}

// The caption set by setCaption wins; otherwise the text of a label whose buddy is this field is
// used, and without either the result is empty.
QString caption(const QWidget* field)
{
    if (!field)
        return {};
    const QString own = field->property(kCaption).toString();
    if (!own.isEmpty())
        return own;
    // Searches the whole window, since the label may sit in another container than the field.
    const QWidget* top = field->window();
    for (const QLabel* label : top->findChildren<QLabel*>())
        if (label->buddy() == field)
            return cleanCaption(label->text());
    return {};
}

QString notANumberMessage(const QString& caption)
{
    if (caption.isEmpty())
        return kMsgNumberInvalid;
    return caption + QStringLiteral(" ต้องเป็นตัวเลข ...");
}

// Blank text passes at once in a field made with Empty::IsZero; in others ParseNumber decides.
bool holdsNumber(const QLineEdit* field)
{
    if (field->text().trimmed().isEmpty() && field->property(kEmptyIsZero).toBool())
        return true;
    return ParseNumber(field->text()).has_value();
}

void focusField(QWidget* field)
{
    if (!field)
        return;
    field->setFocus(Qt::OtherFocusReason);
    // With the text selected, the next key typed replaces it.
    if (auto* e = qobject_cast<QLineEdit*>(field))
        e->selectAll();
}

// Goes through the list in order and stops at the first failure, so the user sees one message at a
// time and the list's order decides which. Null entries are skipped.
bool checkNumbers(const QList<QLineEdit*>& fields, Dialogs& dialogs)
{
    for (QLineEdit* e : fields) {
        if (!e || holdsNumber(e))
            continue;
        dialogs.info(notANumberMessage(caption(e)));
        focusField(e);
        return false;
    }
    return true;
}

// Builds the head (month, Buddhist year, arrows) over a QCalendarWidget whose own bar is hidden.
// The signals are connected last, so that filling the widgets sets nothing off.
ThaiCalendar::ThaiCalendar(const QDate& shown, const QDate& today, QWidget* parent)
    : QFrame(parent, Qt::Popup), m_today(today)
{
    setObjectName(QStringLiteral("ThaiCalendar"));
    // Closing the popup, also by a click outside it, deletes it.
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::StyledPanel);
    const QLocale thai(QLocale::Thai, QLocale::Thailand);
    setLocale(thai);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* head = new QHBoxLayout;
    auto* prior = new QToolButton(this);
    prior->setObjectName(QStringLiteral("priorMonth"));
    prior->setText(QStringLiteral("<"));
    prior->setAutoRaise(true);
    auto* next = new QToolButton(this);
    next->setObjectName(QStringLiteral("nextMonth"));
    next->setText(QStringLiteral(">"));
    next->setAutoRaise(true);
    m_month = new QComboBox(this);
    m_month->setObjectName(QStringLiteral("calendarMonth"));
    for (int m = 1; m <= 12; ++m)
        m_month->addItem(thai.standaloneMonthName(m, QLocale::LongFormat));
    m_year = new QSpinBox(this);
    m_year->setObjectName(QStringLiteral("calendarYear"));
    // 2443 to 3042, the same years as the calendar's date range below; the two must change
    // together.
    m_year->setRange(1900 + kEra, 2499 + kEra);
    head->addWidget(prior);
    head->addWidget(m_month, 1);
    head->addWidget(m_year);
    head->addWidget(next);
    layout->addLayout(head);

    m_calendar = new QCalendarWidget(this);
    m_calendar->setObjectName(QStringLiteral("calendar"));
    m_calendar->setLocale(thai);
    m_calendar->setFirstDayOfWeek(Qt::Sunday);
    m_calendar->setNavigationBarVisible(false); // the Christian year there; the head shows the Buddhist one
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    m_calendar->setGridVisible(true);
    m_calendar->setDateRange(QDate(1900, 1, 1), QDate(2499, 12, 31));
    QTextCharFormat todayFormat;
    todayFormat.setFontWeight(QFont::Bold);
    todayFormat.setForeground(QColor(180, 0, 0));
    todayFormat.setBackground(QColor(255, 236, 179));
    todayFormat.setToolTip(QStringLiteral("วันนี้"));
    if (today.isValid())
        m_calendar->setDateTextFormat(today, todayFormat);
    // A missing date, or one outside the range, opens the calendar on today.
    const QDate start =
        shown.isValid() && shown >= m_calendar->minimumDate() && shown <= m_calendar->maximumDate() ? shown : today;
    m_calendar->setSelectedDate(start);
    layout->addWidget(m_calendar);
    auto* todayLabel = new QLabel(QStringLiteral("วันนี้ ") + FormatThaiDate(today), this);
    todayLabel->setObjectName(QStringLiteral("calendarToday"));
    layout->addWidget(todayLabel);
    // The page was set before the signal is connected, so the head is filled by hand this once.
    pageChanged(m_calendar->yearShown(), m_calendar->monthShown());

    connect(m_calendar, &QCalendarWidget::currentPageChanged, this, &ThaiCalendar::pageChanged);
    // The day is sent before close(), which sets off the popup's deletion.
    connect(m_calendar, &QCalendarWidget::activated, this, [this](const QDate& d) {
        emit picked(d);
        close();
    });
    // The list counts months from 0, choose() from 1.
    connect(m_month, &QComboBox::activated, this, [this](int i) { choose(m_year->value(), i + 1); });
    connect(m_year, &QSpinBox::valueChanged, this, [this](int y) { choose(y, m_month->currentIndex() + 1); });
    // The arrows only turn the page and leave the selected day; the head follows through
    // pageChanged.
    connect(prior, &QToolButton::clicked, m_calendar, &QCalendarWidget::showPreviousMonth);
    connect(next, &QToolButton::clicked, m_calendar, &QCalendarWidget::showNextMonth);
    m_calendar->setFocus(Qt::PopupFocusReason);
}

// Brings the head in line with the page shown: January 2025 sets index 0 and year 2568. The
// blockers matter because a changed year would otherwise call choose(), which moves the selected
// day.
void ThaiCalendar::pageChanged(int year, int month)
{
    const QSignalBlocker a(m_month);
    const QSignalBlocker b(m_year);
    m_month->setCurrentIndex(month - 1);
    m_year->setValue(year + kEra);
}

void ThaiCalendar::choose(int buddhistYear, int month)
{
    const int year = buddhistYear - kEra;
    m_calendar->setCurrentPage(year, month);
    // The chosen day follows to the new month, so that Enter picks a day of the month shown.
    const QDate was = m_calendar->selectedDate();
    // The day is cut to the month's length: from 31 January 2567, choosing February gives 29, as
    // 2024 is a leap year.
    const QDate first(year, month, 1);
    if (first.isValid())
        m_calendar->setSelectedDate(QDate(year, month, std::min(was.day(), first.daysInMonth())));
}

// The field is the parent, so this object lives exactly as long as the field does or less.
DateField::DateField(QLineEdit* field, const Clock& clock) : QObject(field), m_field(field), m_clock(clock)
{
    setObjectName(QStringLiteral("dateField"));
    // The tip is set before the action joins the field, so that the field's button takes it too.
    m_action = new QAction(calendarIcon(), QString(), field);
    m_action->setObjectName(QStringLiteral("calendarAction"));
    m_action->setToolTip(QStringLiteral("ปฏิทิน (F4)"));
    field->addAction(m_action, QLineEdit::TrailingPosition);
    // QLineEdit makes the button itself; it is recognised by its default action, so other buttons
    // keep their tips.
    for (QToolButton* b : field->findChildren<QToolButton*>())
        if (b->defaultAction() == m_action)
            b->setToolTip(m_action->toolTip());
    connect(m_action, &QAction::triggered, this, [this] { openCalendar(); });
    field->installEventFilter(this);
    // Stored as QObject*, the type of() asks for when it reads the property back.
    field->setProperty(kDateField, QVariant::fromValue(static_cast<QObject*>(this)));
    follow();
}

// One DateField per field: a second call returns the first object and ignores its `clock`. The
// field must not be null.
DateField* DateField::attach(QLineEdit* field, const Clock& clock)
{
    if (DateField* already = of(field))
        return already;
    return new DateField(field, clock);
}

DateField* DateField::of(const QLineEdit* field)
{
    return field ? qobject_cast<DateField*>(field->property(kDateField).value<QObject*>()) : nullptr;
}

// A read-only field hides the button, a disabled one shows it greyed. Called at the start and
// again on each change seen by eventFilter.
void DateField::follow()
{
    m_action->setVisible(!m_field->isReadOnly());
    m_action->setEnabled(m_field->isEnabled() && !m_field->isReadOnly());
}

// Returns null, and opens nothing, when the field cannot be edited.
ThaiCalendar* DateField::openCalendar()
{
    if (m_field->isReadOnly() || !m_field->isEnabled())
        return nullptr;
    if (m_popup)
        m_popup->close();
    bool ok = false;
    const QDate typed = ParseThaiDate(m_field->text(), &ok);
    // Text that is no date is passed as an invalid QDate, which makes the calendar start on today.
    m_popup = new ThaiCalendar(ok ? typed : QDate(), m_clock.today(), m_field);
    connect(m_popup, &ThaiCalendar::picked, this, &DateField::take);
    // The size is needed before the popup is shown, to place it.
    m_popup->adjustSize();
    QPoint at = m_field->mapToGlobal(QPoint(0, m_field->height()));
    if (const QScreen* screen = m_field->screen()) {
        const QRect room = screen->availableGeometry();
        // No room below the field: the popup goes above it.
        if (at.y() + m_popup->height() > room.bottom())
            at.setY(m_field->mapToGlobal(QPoint(0, 0)).y() - m_popup->height());
        // On a screen from 0 to 1919 a popup 250 wide starts at 1669 at most. The inner max keeps
        // the upper bound from falling below the lower, which std::clamp requires, when the popup
        // is wider than the screen.
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - m_popup->width())));
    }
    m_popup->move(at);
    m_popup->show();
    m_popup->calendar()->setFocus(Qt::PopupFocusReason);
    return m_popup;
}

void DateField::take(const QDate& date)
{
    m_field->setText(FormatThaiDate(date));
    // setText clears the flag, yet a picked day is the user's change. The signal comes last, so
    // its receivers already find the new text.
    m_field->setModified(true);
    m_field->setFocus(Qt::OtherFocusReason);
    emit picked(date);
}

bool DateField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_field)
        return false;
    switch (event->type()) {
    case QEvent::ReadOnlyChange:
    case QEvent::EnabledChange:
        follow();
        break;
    case QEvent::KeyPress: {
        const auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_F4 || (k->key() == Qt::Key_Down && (k->modifiers() & Qt::AltModifier))) {
            // The key is consumed only when a calendar opened; otherwise the field gets it as
            // usual.
            if (openCalendar())
                return true;
        }
        break;
    }
    default:
        break;
    }
    return false;
}

} // namespace EntryFields
