/*
 * Records a vehicle leaving by closing its open entry. A search by card or plate finds that entry
 * and keeps its reference in m_ref; passOut closes exactly that reference and refuses to act
 * without one. The text in the fields is there for the guard to compare and does not choose the
 * row. As on the way in, the database change comes first, and barrier or sound failures are
 * reported at the end.
 */
#include "gate/Tgate_out.h"

#include "common/PanelRoom.h"
#include "common/Rights.h"
#include "gate/GateTime.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace GatePost;

// Adds the entry time and the reference label to the common gate screen. Both Edit7 and Edit1
// start a search from their key here, and the time row stays hidden until an entry is shown.
Tgate_out::Tgate_out(AppContext& ctx, QWidget* parent)
    : GateScreen(ctx,
                 {.gate = Barrier::Gate::Out,
                  .objectName = QStringLiteral("Tgate_out"),
                  .title = QStringLiteral(" ผ่านออก"),
                  .mark = QStringLiteral("OUT"),
                  .markColour = QStringLiteral("#b35c00"),
                  .passName = QStringLiteral("btnPassOut"),
                  .passCaption = QStringLiteral("ผ่านออก"),
                  .passColour = QStringLiteral("#d9730d"),
                  .nameLength = 100,
                  .sound = QStringLiteral("gate_out.wav"),
                  .place = QPoint(140, 40)},
                 parent)
{
    m_timeIn = caption(this, QString(), 22, true);
    m_timeIn->setObjectName(QStringLiteral("TimeIn"));
    m_timeIn->setStyleSheet(QStringLiteral("QLabel { color: #b35c00; }"));
    m_timeInCaption = caption(this, QStringLiteral("เวลาเข้า"));
    keepRoom(m_timeInCaption, m_timeIn);
    addRow(m_timeInCaption, m_timeIn);
    m_refLabel = caption(this, QStringLiteral("ref."), 16, true);
    m_refLabel->setObjectName(QStringLiteral("RefLabel"));
    m_refLabel->setAlignment(Qt::AlignCenter);
    side()->addWidget(m_refLabel);

    keys()->on(Edit7, [this] { cardSearch(); });
    keys()->on(Edit1, [this] { plateSearch(); });
    finish();

    showTimeIn({});
    connect(m_pass, &QPushButton::clicked, this, &Tgate_out::passOut);
}

// Changes the reference and its label together, so the guard sees which row the pass button will
// close: 57 shows as "Ref. = 57", none as an empty label.
void Tgate_out::setReference(std::optional<qint64> ref)
{
    m_ref = ref;
    m_refLabel->setText(ref ? QStringLiteral("Ref. = %1").arg(*ref) : QString());
}

// True means only that the query worked. The entry is still empty when the card has no open row,
// so callers test both.
bool Tgate_out::openEntry(const QString& card, std::optional<GateStore::OpenEntry>* entry)
{
    QString error;
    if (m_store.firstOpenByCard(card, entry, &error))
        return true;
    m_ctx.dialogs.error(error);
    return false;
}

// Fills the reference and the visitor's details. Plate, card and entry time are left to the
// caller: cardLookup sets them, cardSearch does not.
void Tgate_out::showEntry(const GateStore::OpenEntry& entry)
{
    keepFilled();
    setReference(entry.autoNo);
    Edit5->setText(entry.custName);
    Edit2->setText(entry.custCard);
    Edit3->setText(entry.houseNo);
    Edit4->setText(entry.houseFor);
}

// A null value hides the time together with its caption, which is how the other methods clear it.
void Tgate_out::showTimeIn(const QVariant& timeIn)
{
    const bool shown = !timeIn.isNull();
    m_timeIn->setText(shown ? GateTime::timeText(timeIn) : QString());
    m_timeIn->setVisible(shown);
    m_timeInCaption->setVisible(shown);
}

// Finds the resident by plate and then the open entry for that plate. Outsiders cannot be found
// this way and are sent to the card field.
void Tgate_out::plateSearch()
{
    // Dropped before anything can fail or return, so that the pass button cannot close the entry
    // of the vehicle searched before.
    setReference(std::nullopt);
    const QString plate = Edit1->text().trimmed();
    Edit1->setText(plate);
    if (plate.isEmpty()) {
        moveTo(Edit7);
        return;
    }
    moveTo(Edit5);
    std::optional<GateStore::Resident> resident;
    QString error;
    if (!m_store.residentByPlate(plate, &resident, &error)) {
        m_ctx.dialogs.error(error);
        return;
    }
    if (!resident) {
        takeOutFilled();
        m_ctx.dialogs.info(QStringLiteral("บุคคลภายนอก..."));
        moveTo(Edit7);
        return;
    }
    std::optional<qint64> ref;
    if (!m_store.lastOpenByPlate(plate, &ref, &error)) {
        m_ctx.dialogs.error(error);
        return;
    }
    setReference(ref);
    // The bare label tells the guard that the resident is known but has no open entry; passOut
    // will then refuse.
    if (!ref)
        m_refLabel->setText(QStringLiteral("Ref. = "));
    fillResident(*resident);
    moveTo(m_pass);
}

void Tgate_out::cardSearch()
{
    const QString card = Edit7->text().trimmed();
    Edit7->setText(card);
    // Every resident recognised by plate shares "000": it finds no one row.
    if (card == GateStore::plateMarker()) {
        // The reference found by the plate search is left alone, and the pass button can use it.
        moveTo(m_pass);
        return;
    }
    if (card.isEmpty())
        return;
    std::optional<GateStore::OpenEntry> entry;
    if (!openEntry(card, &entry))
        return;
    if (!entry) {
        m_ctx.dialogs.info(QStringLiteral("ไม่พบข้อมูลนี้..."));
        return;
    }
    showEntry(*entry);
    moveTo(m_pass);
}

// Does a fuller job than cardSearch: it also shows the plate and the entry time, and a card with
// no open entry empties the whole screen, reference included, instead of only giving a message.
void Tgate_out::cardLookup()
{
    const QString card = Edit7->text().trimmed();
    Edit7->setText(card);
    if (card.isEmpty() || card == GateStore::plateMarker())
        return;
    std::optional<GateStore::OpenEntry> entry;
    if (!openEntry(card, &entry))
        return;
    if (!entry) {
        showStatus(m_status, QStringLiteral(" ไม่มีรายการนี้อยู่ในพื้นที่..."), QColor(0xc0, 0x13, 0x0f));
        clearFields();
        setReference(std::nullopt);
        showTimeIn({});
        moveTo(Edit7);
        return;
    }
    showEntry(*entry);
    showStatus(m_status, QString());
    Edit1->setText(entry->carNo);
    Edit7->setText(entry->cardNo);
    showTimeIn(entry->timeIn);
    moveTo(m_pass);
}

// Needs the right to pass, a card number and a reference, in that order. The card is only tested
// for being present; the row to close comes from m_ref.
void Tgate_out::passOut()
{
    if (!Rights::check(Rights::Action::GatePass, m_ctx.session.UserLevel, m_ctx.dialogs))
        return;
    if (Edit7->text().trimmed().isEmpty()) {
        m_ctx.dialogs.info(QStringLiteral("ข้อมูลไม่ถูกต้อง"));
        moveTo(Edit7);
        return;
    }
    if (!m_ref) {
        m_ctx.dialogs.error(QStringLiteral("ไม่พบรายการที่ยังอยู่ในพื้นที่ของการผ่านออกนี้ ..."));
        moveTo(Edit7);
        return;
    }
    QString error;
    // One reading of the clock serves both the stored leaving time and the confirmation.
    const QDateTime leftAt = m_ctx.clock.now();
    const GateStore::Close closed = m_store.close(*m_ref, leftAt, &error);
    if (closed != GateStore::Close::Closed) {
        // A row that has left already cannot be closed again: the reference goes with it.
        if (closed == GateStore::Close::Gone)
            setReference(std::nullopt);
        m_ctx.dialogs.error(error);
        moveTo(Edit7);
        return;
    }
    // Closed: a second press cannot close it again.
    setReference(std::nullopt);
    showStatus(m_status, QString());
    // Reads the plate and card from the fields, so it has to come before clearFields.
    confirmPass(false, Edit1->text(), Edit7->text(), leftAt);
    QStringList problems;
    const AppSession& s = m_ctx.session;
    if (s.OpenGate == QLatin1String("1")) {
        QString portError;
        if (!sendBarrier(Barrier::Command::Open, &portError))
            problems << QStringLiteral("บันทึกการผ่านออกแล้ว แต่เปิดไม้กั้นไม่ได้: %1").arg(portError);
    }
    m_ctx.dialogs.info(QStringLiteral(".... Pass ...."));
    if (s.Sound != QLatin1String("0")) {
        const QString wav = soundFile();
        if (!m_ctx.desktop.playSound(wav))
            problems << QStringLiteral("บันทึกการผ่านออกแล้ว แต่เล่นเสียง %1 ไม่ได้ ...").arg(wav);
    }
    clearFields();
    m_refLabel->clear();
    showTimeIn({});
    moveTo(s.OpenGate != QLatin1String("0") ? static_cast<QWidget*>(m_close) : Edit7);
    // Reported last, when the screen is already empty for the next vehicle and the exit is stored.
    for (const QString& p : problems)
        m_ctx.dialogs.error(p);
}
