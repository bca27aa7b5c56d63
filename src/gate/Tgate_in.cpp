/*
 * Records a vehicle coming in. The guard's card or plate first goes through a lookup that decides
 * between resident and outsider, fills known details and moves the focus; passIn then writes the
 * entry from whatever the fields hold. The lookups and passIn share m_resident, which goes into
 * the entry and decides whether a slip is printed. Only the database write decides whether the
 * pass counts: slip, barrier and sound come after it, and their failures are collected and
 * reported last.
 */
#include "gate/Tgate_in.h"

#include "common/Rights.h"
#include "printing/TPrnSlipIn.h"
#include "receivables/Arrears.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace GatePost;

// Hands the entry gate's texts, colours and sound to GateScreen, then adds the cover indicator and
// the arrears line at the side. The screen starts without a cover and with the detail fields
// locked until a lookup has run.
Tgate_in::Tgate_in(AppContext& ctx, QWidget* parent)
    : GateScreen(ctx,
                 {.gate = Barrier::Gate::In,
                  .objectName = QStringLiteral("Tgate_in"),
                  .title = QStringLiteral(" ผ่านเข้า"),
                  .mark = QStringLiteral("IN"),
                  .markColour = QStringLiteral("#1d4e89"),
                  .passName = QStringLiteral("btnPassIn"),
                  .passCaption = QStringLiteral("ผ่านเข้า"),
                  .passColour = QStringLiteral("#1fae3b"),
                  .nameLength = 50,
                  .sound = QStringLiteral("gate_in.wav"),
                  .place = QPoint(130, 30)},
                 parent)
{
    Shape1 = new QLabel(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setFixedSize(110, 110);
    m_coverText = caption(this, QString(), 16, true);
    m_coverText->setObjectName(QStringLiteral("CoverText"));
    m_coverText->setAlignment(Qt::AlignCenter);
    keepCoverWidth(m_coverText);
    side()->addWidget(Shape1, 0, Qt::AlignHCenter);
    side()->addWidget(m_coverText);
    m_arrearsText = caption(this, QString(), 16, true);
    m_arrearsText->setObjectName(QStringLiteral("ArrearsText"));
    m_arrearsText->setAlignment(Qt::AlignCenter);
    m_arrearsText->setStyleSheet(QStringLiteral("QLabel { color: #c0130f; }"));
    // As wide and high as its longest words, so that the window keeps its size whatever it says.
    const QFontMetrics metrics(m_arrearsText->font());
    // The sample of 120 reserves room for three digits. If its text measures 200 pixels and the
    // margin is 0, the label is at least 208 wide.
    m_arrearsText->setMinimumSize(metrics.horizontalAdvance(arrearsWords(120)) + 2 * m_arrearsText->margin() + 8,
                                  metrics.height() + 2 * m_arrearsText->margin());
    side()->addWidget(m_arrearsText);

    // From the card field this key only moves on to the plate; cardLookup is an override of
    // GateScreen and is not bound here.
    keys()->on(Edit7, [this] { moveTo(Edit1); });
    keys()->on(Edit1, [this] { plateLookup(); });
    finish();

    setCover(Cover::None);
    setDetailsEditable(false);
    connect(m_pass, &QPushButton::clicked, this, &Tgate_in::passIn);
}

QString Tgate_in::arrearsWords(int months)
{
    return QStringLiteral("ค้างชำระ %1 เดือน").arg(months);
}

// Sets the cover and the arrears line together. The months default to 0, so a call that names only
// the cover also wipes the arrears of the vehicle before.
void Tgate_in::setCover(Cover cover, int monthsOwed)
{
    showCover(Shape1, m_coverText, cover);
    m_arrearsText->setText(monthsOwed > 0 ? arrearsWords(monthsOwed) : QString());
}

// Returns the debt only when it reaches the setting: with a setting of 3, a house owing 4 months
// gives 4 and one owing 2 gives 0. The result only feeds the warning on screen and does not hold
// up the pass.
int Tgate_in::suspendedMonths(const QString& houseNo)
{
    int months = 0;
    QString error;
    if (!m_store.monthsOwed(houseNo, m_ctx.clock.now().date(), &months, &error)) {
        m_ctx.dialogs.error(error);
        return 0;
    }
    // The setting is read only for a house that owes: the office may change it while the gate is open.
    if (months == 0 || months < Arrears::suspendAfterMonths(Arrears::load(m_ctx.session.AppPath)))
        return 0;
    return months;
}

void Tgate_in::setResident(bool on)
{
    // An outsider now: what the last resident lookup filled in goes, unless the guard changed it.
    // A resident: what the fields show stays as it is.
    if (on)
        keepFilled();
    else
        takeOutFilled();
    // passIn stores this flag with the entry and prints a slip only when it is false.
    m_resident = on;
}

// The card and plate fields are not in this list, so both lookups can be started while the details
// are locked.
void Tgate_in::setDetailsEditable(bool editable)
{
    for (QLineEdit* e : {Edit5, Edit2, Edit3, Edit4})
        e->setReadOnly(!editable);
}

// Looks the plate up among the residents. An unknown plate is an ordinary outsider, not an error,
// and the details open for typing either way. A resident needs no more input, so the focus goes
// straight to the pass button.
void Tgate_in::plateLookup()
{
    const QString plate = Edit1->text().trimmed();
    Edit1->setText(plate);
    if (plate.isEmpty()) {
        // With no plate to look up, the guard is sent to whatever is still open: the card if it is
        // empty, else the visitor's name.
        moveTo(Edit7->text().isEmpty() ? static_cast<QWidget*>(Edit7) : Edit5);
        return;
    }
    // The focus moves before the query, so it rests here if the query fails; the outcomes below
    // move it again.
    moveTo(Edit5);
    std::optional<GateStore::Resident> found;
    QString error;
    if (!m_store.residentByPlate(plate, &found, &error)) {
        m_ctx.dialogs.error(error);
        return;
    }
    // Clears what a card lookup may have shown earlier. This lookup judges no cover, so a resident
    // found by plate gets none either.
    setCover(Cover::None);
    if (!found) {
        setResident(false);
        setDetailsEditable(true);
        showStatus(m_status, QStringLiteral("บุคคลภายนอก..."));
        moveTo(Edit7->text().isEmpty() ? static_cast<QWidget*>(Edit7) : Edit5);
        return;
    }
    setResident(true);
    fillResident(*found);
    setDetailsEditable(true);
    showStatus(m_status, QStringLiteral("ลูกบ้าน..."), QColor(0x13, 0x7a, 0x28));
    moveTo(m_pass);
}

// Looks the card up among the vehicle cards, judges the cover and, when so configured, refuses a
// card that is already inside. A database error returns at once, before the details are unlocked.
void Tgate_in::cardLookup()
{
    const QString card = Edit7->text().trimmed();
    Edit7->setText(card);
    // "000" marks a resident that the plate lookup recognised; it is no card to look up.
    if (card.isEmpty() || card == GateStore::plateMarker())
        return;
    // Outsider is the starting assumption; the status is replaced below once the card proves to be
    // a resident's.
    showStatus(m_status, QStringLiteral(" บุคคลภายนอก"));
    std::optional<GateStore::VehicleCard> vehicle;
    QString error;
    if (!m_store.vehicleByCard(card, &vehicle, &error)) {
        m_ctx.dialogs.error(error);
        return;
    }
    if (!vehicle) {
        setCover(Cover::None);
        setResident(false);
    } else {
        setResident(true);
        if (m_ctx.session.CheckPublic == QLatin1String("1")) {
            // Worked out before the cover is judged, because arrears are shown in both cases: a
            // house may be covered and still owe months.
            const int owed = suspendedMonths(vehicle->houseNo);
            if (GateStore::covered(vehicle->dateEnd, m_ctx.clock.now())) {
                setCover(Cover::Covered, owed);
            } else {
                setCover(Cover::Ended, owed);
                // This is a reminder only. The lookup carries on and the resident can still be
                // passed in.
                m_ctx.dialogs.info(QStringLiteral("สาธารณูปโภค สิ้นสุดแล้ว ... กรุณาชำระด้วย !"));
            }
        } else {
            setCover(Cover::None);
        }
        showStatus(m_status, QStringLiteral(" ลูกบ้าน"), QColor(0x13, 0x7a, 0x28));
        fill(Edit1, vehicle->carNo);
        fill(Edit3, vehicle->houseNo);
    }
    if (m_ctx.session.CheckDub == QLatin1String("1")) {
        bool inside = false;
        if (!m_store.isInside(card, &inside, &error)) {
            m_ctx.dialogs.error(error);
            return;
        }
        if (inside) {
            showStatus(m_status, QStringLiteral(" ข้อมูลซ้ำ..."), QColor(0xc0, 0x13, 0x0f));
            m_ctx.dialogs.info(QStringLiteral("เลขทะเบียนนี้ เข้าอยู่ในหมู่บ้านอยู่แล้ว..."));
            // The fields filled a moment ago are cleared again, so that the refused card cannot be
            // passed by pressing the button next.
            clearFields();
            showStatus(m_status, QString());
            moveTo(Edit7);
            return;
        }
    }
    setDetailsEditable(true);
    moveTo(m_resident ? static_cast<QWidget*>(m_pass) : Edit1);
}

// Checks the right and the card number, writes the entry, and then runs the slip, the barrier and
// the sound as the settings ask. The plate may be empty; the card may not.
void Tgate_in::passIn()
{
    if (!Rights::check(Rights::Action::GatePass, m_ctx.session.UserLevel, m_ctx.dialogs))
        return;
    const QString card = Edit7->text().trimmed();
    if (card.isEmpty()) {
        m_ctx.dialogs.info(QStringLiteral("ขาดข้อมูลเลขที่บัตร..."));
        moveTo(Edit7);
        return;
    }
    GateStore::Entry entry;
    entry.cardNo = card;
    entry.resident = m_resident;
    entry.carNo = Edit1->text().trimmed();
    entry.houseNo = Edit3->text();
    // The clock is read once, so the stored entry, the confirmation and the slip carry the same
    // time.
    entry.timeIn = m_ctx.clock.now();
    entry.custName = Edit5->text();
    entry.custCard = Edit2->text();
    entry.houseFor = Edit4->text();
    QString error;
    switch (m_store.insert(entry, nullptr, &error)) {
    // A card already inside has its fields cleared for the next vehicle, while a failed write
    // keeps them, so the guard can press again without retyping.
    case GateStore::Insert::AlreadyInside:
        clearFields();
        showStatus(m_status, QStringLiteral(" มีรายการนี้อยู่ในพื้นที่แล้ว ... "), QColor(0xc0, 0x13, 0x0f));
        moveTo(Edit7);
        return;
    case GateStore::Insert::Failed:
        m_ctx.dialogs.error(error.isEmpty() ? GateStore::saveFailedMessage() : error);
        moveTo(Edit1);
        return;
    case GateStore::Insert::Written:
        break;
    }

    // The entry is written. What follows may fail on its own; each failure is told after the screen has
    // been made ready for the next vehicle.
    showStatus(m_status, QString());
    confirmPass(true, entry.carNo, entry.cardNo, entry.timeIn);
    QStringList problems;
    const AppSession& s = m_ctx.session;
    // Slips are for outsiders only, and the copy in entry supplies the values rather than the
    // fields.
    if (s.PrintSlipIn == QLatin1String("1") && !m_resident) {
        const GatePass pass{entry.cardNo, entry.carNo, entry.houseNo, entry.timeIn};
        QString slipError;
        if (!TPrnSlipIn::output(m_ctx, pass, &slipError))
            problems << QStringLiteral("บันทึกการผ่านเข้าแล้ว แต่พิมพ์ Slip ไม่ได้: %1").arg(slipError);
    }
    if (s.OpenGate == QLatin1String("1")) {
        QString portError;
        if (!sendBarrier(Barrier::Command::Open, &portError))
            problems << QStringLiteral("บันทึกการผ่านเข้าแล้ว แต่เปิดไม้กั้นไม่ได้: %1").arg(portError);
    }
    if (s.Sound != QLatin1String("0")) {
        m_ctx.dialogs.info(QStringLiteral(".... Pass ...."));
        const QString wav = soundFile();
        if (!m_ctx.desktop.playSound(wav))
            problems << QStringLiteral("บันทึกการผ่านเข้าแล้ว แต่เล่นเสียง %1 ไม่ได้ ...").arg(wav);
    }
    // Clearing and locking return the screen to its starting state, so the next vehicle has to go
    // through a lookup before its details can be typed.
    clearFields();
    setDetailsEditable(false);
    moveTo(s.OpenGate != QLatin1String("0") ? static_cast<QWidget*>(m_close) : Edit1);
    for (const QString& p : problems)
        m_ctx.dialogs.error(p);
}
