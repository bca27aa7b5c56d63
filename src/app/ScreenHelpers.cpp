/*
 * Equips screens with shared widget behaviour: moving by Enter, showing pictures and stored texts,
 * field widths, readable disabled boxes, rights checks and button tips. Most helpers act once on
 * the widgets they are given, but two stay on as event filters: EnterOrder catches Enter, and
 * ButtonTips follows button changes and scans again when its screen is shown or laid out. What
 * must be remembered per widget, the entry limit and the mark of a button already handled, is kept
 * in dynamic properties on the widget itself.
 */
#include "app/ScreenHelpers.h"

#include "app/MenuLevels.h"
#include "common/AppContext.h"
#include "common/Rights.h"
#include "common/ScreenTable.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>

EnterOrder::EnterOrder(QObject* parent, const QList<QWidget*>& order, QWidget* last) : QObject(parent), m_last(last)
{
    // The children are filtered too because the key press goes to the inner widget that has the
    // focus. Children added after this constructor has run are not covered.
    for (QWidget* w : order) {
        m_order << w;
        w->installEventFilter(this);
        for (QWidget* child : w->findChildren<QWidget*>())
            child->installEventFilter(this);
        if (auto* b = qobject_cast<QPushButton*>(w))
            b->setAutoDefault(true); // Enter presses a focused button outside dialogs too
    }
    if (auto* b = qobject_cast<QPushButton*>(last))
        b->setAutoDefault(true);
}

// Climbs from the widget that got the key to its nearest listed ancestor, so a radio button inside
// a listed box yields the box's slot. A widget listed twice counts at its first place; -1 means it
// belongs to no slot.
qsizetype EnterOrder::slotOf(QObject* watched) const
{
    for (QObject* o = watched; o; o = o->parent()) {
        for (qsizetype i = 0; i < m_order.size(); ++i)
            if (m_order.at(i) == o)
                return i;
    }
    return -1;
}

bool EnterOrder::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Enter on a push button is let through, so that auto-default can press it.
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || qobject_cast<QPushButton*>(watched))
        return false;
    const qsizetype at = slotOf(watched);
    if (at < 0)
        return false;
    // The next widget that can take the cursor now; hidden or disabled ones are skipped.
    for (qsizetype i = at + 1; i <= m_order.size(); ++i) {
        // The index one past the end stands for m_last: with three entries, Enter in slot 1 tries
        // slot 2, then m_last. A widget deleted meanwhile reads as null and is skipped.
        QWidget* next = i < m_order.size() ? m_order.at(i).data() : m_last.data();
        if (next && next->isVisible() && next->isEnabled()) {
            focusInto(next);
            return true;
        }
    }
    // With nowhere to go the key is still swallowed, so it does not travel on to the field or its
    // window.
    return true;
}

void focusInto(QWidget* target)
{
    if (!target)
        return;
    // A plain box of choices takes no focus itself, so the search for a button inside it starts
    // only for such widgets.
    if (target->focusPolicy() != Qt::NoFocus) {
        target->setFocus(Qt::TabFocusReason);
        return;
    }
    const QList<QAbstractButton*> choices = target->findChildren<QAbstractButton*>();
    for (QAbstractButton* b : choices) {
        if (b->isChecked()) {
            b->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    if (!choices.isEmpty())
        choices.first()->setFocus(Qt::TabFocusReason);
    else
        target->setFocus(Qt::TabFocusReason);
}

void closeScreen(QWidget* screen)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(screen->parentWidget()))
        sub->close();
    else
        screen->close();
}

void showPicture(QLabel* label, const QString& file, const QString& placeholder)
{
    QImageReader reader(file);
    // Must be set before read(), which then applies the rotation stored in the picture.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull()) {
        label->setPixmap(QPixmap());
        label->setText(placeholder);
        return;
    }
    label->setText(QString());
    // A label without a size yet gets a 160 x 160 box. A 400 x 200 picture then becomes 160 x 80,
    // and one of 100 x 50 is enlarged to the same size.
    const QSize box = label->size().isValid() && !label->size().isEmpty() ? label->size() : QSize(160, 160);
    label->setPixmap(QPixmap::fromImage(image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void showStoredText(QLineEdit* field, const QString& text)
{
    // The field's own limit, remembered the first time so that a later shorter text restores it.
    static const char* const kLimit = "entryLimit";
    if (!field->property(kLimit).isValid())
        field->setProperty(kLimit, field->maxLength());
    // The limit has to be raised before setText(), which cuts at the current one. With a limit of
    // 20, a text of 25 raises it to 25, and a later text of 5 brings it back to 20.
    field->setMaxLength(qMax(field->property(kLimit).toInt(), int(text.size())));
    field->setText(text);
}

void keepReadableWhenDisabled(QWidget* box)
{
    QPalette p = box->palette();
    // The active colours are copied as they are now; a later palette change needs another call.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, p.color(QPalette::Active, role));
    box->setPalette(p);
}

bool allowedNow(AppContext& context, const QString& menuItem)
{
    if (MenuLevels::allows(menuItem, context.session.UserLevel))
        return true;
    context.dialogs.info(Rights::refusedMessage());
    return false;
}

void readableWidths(QWidget* screen)
{
    // Setting a maximum width also marks the field as done: a second call, or a width the screen
    // fixed itself, is passed over.
    for (QLineEdit* e : screen->findChildren<QLineEdit*>()) {
        // The line edits inside spin boxes, combo boxes and grids size with their owner.
        if (!qobject_cast<QWidget*>(e->parent()) || e->parent()->inherits("QAbstractSpinBox") ||
            e->parent()->inherits("QComboBox") || e->maximumWidth() < QWIDGETSIZE_MAX)
            continue;
        const int limit = e->maxLength();
        // 32767 is QLineEdit's default, meaning no limit was set, and counts as 40 characters. A
        // limit of 2 is widened to 4, and one of 100 is held to 40.
        const int chars = limit > 0 && limit < 32767 ? std::clamp(limit, 4, 40) : 40;
        const QFontMetrics fm(e->font());
        // A button inside the field (a date field's calendar) takes room of its own.
        const int buttons = int(e->actions().size()) * (fm.height() + 8);
        // For a limit of 5, a digit 8 pixels wide, a font height of 16 and one button: 8 * 5 + 24
        // + 24 = 88 pixels.
        e->setMaximumWidth(fm.horizontalAdvance(QLatin1Char('0')) * chars + 24 + buttons);
    }
}

namespace {

const char* const kTipsOn = "korvaneTipsOn";

// The caption as the button shows it: without its mnemonic marks and the blanks around it.
QString captionOf(const QAbstractButton* b)
{
    QString text = b->text();
    // Doubled ampersands are parked as \x01 while the single ones are removed: "&Save && Close"
    // ends as "Save & Close".
    text.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text.simplified();
}

class ButtonTips final : public QObject {
public:
    // giveToolTips() finds the filter by this name, so both places must agree on it.
    explicit ButtonTips(QWidget* screen) : QObject(screen) { setObjectName(QStringLiteral("buttonTips")); }

    void scan(QWidget* screen)
    {
        for (QAbstractButton* b : screen->findChildren<QAbstractButton*>()) {
            if (b->property(kTipsOn).toBool() || (!qobject_cast<QPushButton*>(b) && !qobject_cast<QToolButton*>(b)))
                continue;
            // An entry field's own buttons carry the tips their field gave them.
            if (qobject_cast<QLineEdit*>(b->parentWidget()))
                continue;
            // Marked before the filter is installed, so that this property change does not come
            // back through eventFilter().
            b->setProperty(kTipsOn, true);
            // A tip the screen gave the button itself is its explanation.
            if (!b->toolTip().isEmpty() && b->property(ScreenTips::tipProperty()).toString().isEmpty())
                ScreenTips::setTip(b, b->toolTip());
            b->installEventFilter(this);
            update(b);
        }
    }

    // Setting a tool tip raises neither of the events that lead here, so an update made from the
    // filter does not loop.
    static void update(QAbstractButton* b) { b->setToolTip(buttonTip(b)); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A change of state or of a dynamic property redoes that one button's tip, which is how a
        // newly set reason appears. Layout and show events count only for the screen itself, where
        // they bring in buttons created since the last scan.
        switch (event->type()) {
        case QEvent::EnabledChange:
        case QEvent::DynamicPropertyChange:
            if (auto* b = qobject_cast<QAbstractButton*>(watched))
                update(b);
            break;
        case QEvent::LayoutRequest:
        case QEvent::Show:
            if (auto* w = qobject_cast<QWidget*>(watched); w && w == parent())
                scan(w);
            break;
        default:
            break;
        }
        return false;
    }
};

} // namespace

QString buttonTip(const QAbstractButton* b)
{
    QString tip = b->property(ScreenTips::tipProperty()).toString();
    if (tip.isEmpty())
        tip = captionOf(b);
    // A button with neither explanation nor caption, such as one with just an icon, falls back to
    // its object name.
    if (tip.isEmpty())
        tip = b->objectName();
    if (b->isEnabled())
        return tip;
    const QString why = b->property(ScreenTips::reasonProperty()).toString();
    // A reason replaces the tip entirely; without one the tip stays, followed by the general word.
    return why.isEmpty() ? QStringLiteral("%1 (ใช้ไม่ได้ในขณะนี้)").arg(tip) : why;
}

void giveToolTips(QWidget* screen)
{
    // One filter per screen: a repeated call reuses it and merely scans again. The search stays
    // with direct children so that the filter of a nested screen is not taken for this one's.
    auto* tips = screen->findChild<ButtonTips*>(QStringLiteral("buttonTips"), Qt::FindDirectChildrenOnly);
    if (!tips) {
        tips = new ButtonTips(screen);
        screen->installEventFilter(tips);
    }
    tips->scan(screen);
}
