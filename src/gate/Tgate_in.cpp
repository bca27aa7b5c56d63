#include "gate/Tgate_in.h"

#include "common/Paths.h"
#include "common/Rights.h"
#include "gate/Barrier.h"
#include "gate/GatePost.h"
#include "printing/TPrnSlipIn.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace GatePost;

namespace {
const QString kResidentPurpose = QStringLiteral("ลูกบ้าน");
}

Tgate_in::Tgate_in(AppContext& ctx, QWidget* parent) : QWidget(parent), m_ctx(ctx), m_store(ctx.session.DatabaseFile)
{
    setObjectName(QStringLiteral("Tgate_in"));
    setWindowTitle(QStringLiteral(" ผ่านเข้า"));

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(8);
    m_clock = caption(this, QString(), 22, true);
    m_clock->setObjectName(QStringLiteral("Clock"));
    Edit7 = field(this, QStringLiteral("Edit7"), 6);
    Edit1 = field(this, QStringLiteral("Edit1"), 10);
    Edit5 = field(this, QStringLiteral("Edit5"), 50);
    Edit2 = field(this, QStringLiteral("Edit2"), 13);
    Edit3 = field(this, QStringLiteral("Edit3"), 20);
    Edit4 = field(this, QStringLiteral("Edit4"), 50);
    const QList<std::pair<QString, QWidget*>> rows{
        {QStringLiteral("เวลาปัจจุบัน"), m_clock},   {QStringLiteral("เลขที่บัตร"), Edit7},
        {QStringLiteral("เลขทะเบียน"), Edit1},     {QStringLiteral("ชื่อ"), Edit5},
        {QStringLiteral("เลขบัตรประชาชน"), Edit2}, {QStringLiteral("บ้านเลขที่"), Edit3},
        {QStringLiteral("วัตถุประสงค์"), Edit4}};
    for (int i = 0; i < rows.size(); ++i) {
        grid->addWidget(caption(this, rows.at(i).first), i, 0, Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(rows.at(i).second, i, 1);
    }

    auto* side = new QVBoxLayout;
    auto* mark = caption(this, QStringLiteral("IN"), 40, true);
    mark->setObjectName(QStringLiteral("GateMark"));
    mark->setStyleSheet(QStringLiteral("QLabel { color: #1d4e89; }"));
    mark->setAlignment(Qt::AlignCenter);
    Shape1 = new QLabel(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setFixedSize(110, 110);
    m_coverText = caption(this, QString(), 16, true);
    m_coverText->setObjectName(QStringLiteral("CoverText"));
    m_coverText->setAlignment(Qt::AlignCenter);
    side->addWidget(mark);
    side->addWidget(Shape1, 0, Qt::AlignHCenter);
    side->addWidget(m_coverText);
    side->addStretch();

    m_status = caption(this, QString(), 22, true);
    m_status->setObjectName(QStringLiteral("StatusLine"));
    m_status->setMinimumHeight(44);

    m_pass = button(this, QStringLiteral("btnPassIn"), QStringLiteral("ผ่านเข้า"));
    m_pass->setMinimumHeight(60);
    m_pass->setStyleSheet(QStringLiteral("QPushButton { background: #1fae3b; color: white; }"));
    m_open = button(this, QStringLiteral("btnOpenGate"), QStringLiteral("เปิดไม้กั้น"));
    m_close = button(this, QStringLiteral("btnCloseGate"), QStringLiteral("ปิดไม้กั้น"));
    m_sound = button(this, QStringLiteral("btnSoundTest"), QStringLiteral("ทดสอบเสียง"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_pass, 2);
    buttons->addWidget(m_open, 1);
    buttons->addWidget(m_close, 1);
    buttons->addWidget(m_sound, 1);

    auto* top = new QHBoxLayout;
    top->addLayout(grid, 3);
    top->addLayout(side, 1);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(top);
    outer->addWidget(m_status);
    outer->addLayout(buttons);

    showCover(Shape1, m_coverText, Cover::None);
    setDetailsEditable(false);

    connect(m_pass, &QPushButton::clicked, this, &Tgate_in::passIn);
    connect(m_open, &QPushButton::clicked, this, &Tgate_in::openBarrier);
    connect(m_close, &QPushButton::clicked, this, &Tgate_in::closeBarrier);
    connect(m_sound, &QPushButton::clicked, this, &Tgate_in::soundTest);

    auto* keys = new EnterKeys(this);
    keys->on(Edit7, [this] { moveTo(Edit1); });
    keys->on(Edit1, [this] { plateLookup(); });
    keys->on(Edit5, [this] { moveTo(Edit2); });
    keys->on(Edit2, [this] { moveTo(Edit3); });
    keys->on(Edit3, [this] { moveTo(Edit4); });
    keys->on(Edit4, [this] { moveTo(m_pass); });
    Edit7->installEventFilter(this);
    setTabOrder(Edit7, Edit1);
    setTabOrder(Edit1, Edit5);
    setTabOrder(Edit5, Edit2);
    setTabOrder(Edit2, Edit3);
    setTabOrder(Edit3, Edit4);
    setTabOrder(Edit4, m_pass);

    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &Tgate_in::tick);
    m_timer->start(1000);
    tick();
    Edit1->setFocus();
}

bool Tgate_in::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving the card field with a number in it runs the card lookup.
    if (watched == Edit7 && event->type() == QEvent::FocusOut && !m_leavingCard && !Edit7->text().trimmed().isEmpty()) {
        m_leavingCard = true;
        cardLookup();
        m_leavingCard = false;
    }
    return QWidget::eventFilter(watched, event);
}

void Tgate_in::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The guard's screens open at their own place in the main window, so that entry and exit can be
    // told apart at a glance when both are open.
    if (!m_placed) {
        m_placed = true;
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->move(130, 30);
    }
}

void Tgate_in::tick()
{
    m_clock->setText(m_ctx.clock.now().time().toString(QStringLiteral("HH:mm:ss")));
}

void Tgate_in::moveTo(QWidget* target)
{
    // Inside the card field's focus-out the cursor is on its way elsewhere: move it once that is done,
    // unless a later step has placed it meanwhile.
    m_pendingFocus = m_leavingCard ? target : nullptr;
    if (!m_leavingCard) {
        target->setFocus();
        return;
    }
    QTimer::singleShot(0, this, [this, target] {
        if (m_pendingFocus == target)
            target->setFocus();
        m_pendingFocus = nullptr;
    });
}

void Tgate_in::fill(QLineEdit* field, const QString& text)
{
    field->setText(text);
    m_filled.insert(field, text);
}

void Tgate_in::setResident(bool on)
{
    if (!on) {
        // An outsider now: what the last resident lookup filled in goes, unless the guard changed it.
        for (auto it = m_filled.cbegin(); it != m_filled.cend(); ++it)
            if (it.key()->text() == it.value())
                it.key()->clear();
    }
    m_filled.clear();
    m_resident = on;
}

void Tgate_in::clearFields()
{
    for (QLineEdit* e : {Edit7, Edit1, Edit5, Edit2, Edit3, Edit4})
        e->clear();
    m_filled.clear();
}

void Tgate_in::setDetailsEditable(bool editable)
{
    for (QLineEdit* e : {Edit5, Edit2, Edit3, Edit4})
        e->setReadOnly(!editable);
}

void Tgate_in::plateLookup()
{
    const QString plate = Edit1->text().trimmed();
    Edit1->setText(plate);
    if (plate.isEmpty()) {
        moveTo(Edit7->text().isEmpty() ? static_cast<QWidget*>(Edit7) : Edit5);
        return;
    }
    moveTo(Edit5);
    std::optional<GateStore::Resident> found;
    QString error;
    if (!m_store.residentByPlate(plate, &found, &error)) {
        m_ctx.dialogs.error(error);
        return;
    }
    showCover(Shape1, m_coverText, Cover::None);
    if (!found) {
        setResident(false);
        setDetailsEditable(true);
        showStatus(m_status, QStringLiteral("บุคคลภายนอก..."));
        moveTo(Edit7->text().isEmpty() ? static_cast<QWidget*>(Edit7) : Edit5);
        return;
    }
    setResident(true);
    fill(Edit5, found->custName);
    fill(Edit3, found->houseNo);
    fill(Edit7, GateStore::plateMarker());
    fill(Edit4, kResidentPurpose);
    setDetailsEditable(true);
    showStatus(m_status, QStringLiteral("ลูกบ้าน..."), QColor(0x13, 0x7a, 0x28));
    moveTo(m_pass);
}

void Tgate_in::cardLookup()
{
    const QString card = Edit7->text().trimmed();
    Edit7->setText(card);
    // "000" marks a resident that the plate lookup recognised; it is no card to look up.
    if (card.isEmpty() || card == GateStore::plateMarker())
        return;
    showStatus(m_status, QStringLiteral(" บุคคลภายนอก"));
    std::optional<GateStore::VehicleCard> vehicle;
    QString error;
    if (!m_store.vehicleByCard(card, &vehicle, &error)) {
        m_ctx.dialogs.error(error);
        return;
    }
    if (!vehicle) {
        showCover(Shape1, m_coverText, Cover::None);
        setResident(false);
    } else {
        setResident(true);
        if (m_ctx.session.CheckPublic == QLatin1String("1")) {
            if (GateStore::covered(vehicle->dateEnd, m_ctx.clock.now())) {
                showCover(Shape1, m_coverText, Cover::Covered);
            } else {
                showCover(Shape1, m_coverText, Cover::Ended);
                m_ctx.dialogs.info(QStringLiteral("สาธารณูปโภค สิ้นสุดแล้ว ... กรุณาชำระด้วย !"));
            }
        } else {
            showCover(Shape1, m_coverText, Cover::None);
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
            clearFields();
            showStatus(m_status, QString());
            moveTo(Edit7);
            return;
        }
    }
    setDetailsEditable(true);
    moveTo(m_resident ? static_cast<QWidget*>(m_pass) : Edit1);
}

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
    entry.timeIn = m_ctx.clock.now();
    entry.custName = Edit5->text();
    entry.custCard = Edit2->text();
    entry.houseFor = Edit4->text();
    QString error;
    switch (m_store.insert(entry, nullptr, &error)) {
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
    QStringList problems;
    const AppSession& s = m_ctx.session;
    if (s.PrintSlipIn == QLatin1String("1") && !m_resident) {
        const GatePass pass{entry.cardNo, entry.carNo, entry.houseNo, entry.timeIn};
        QString slipError;
        if (!TPrnSlipIn::output(m_ctx, pass, &slipError))
            problems << QStringLiteral("บันทึกการผ่านเข้าแล้ว แต่พิมพ์ Slip ไม่ได้: %1").arg(slipError);
    }
    if (s.OpenGate == QLatin1String("1")) {
        QString portError;
        if (!Barrier::send(m_ctx.ports, Barrier::Gate::In, s.GateInPort, Barrier::Command::Open, &portError))
            problems << QStringLiteral("บันทึกการผ่านเข้าแล้ว แต่เปิดไม้กั้นไม่ได้: %1").arg(portError);
    }
    if (s.Sound != QLatin1String("0")) {
        m_ctx.dialogs.info(QStringLiteral(".... Pass ...."));
        const QString wav = dataFile(s.AppPath, QStringLiteral("gate_in.wav"));
        if (!m_ctx.desktop.playSound(wav))
            problems << QStringLiteral("บันทึกการผ่านเข้าแล้ว แต่เล่นเสียง %1 ไม่ได้ ...").arg(wav);
    }
    clearFields();
    setDetailsEditable(false);
    moveTo(s.OpenGate != QLatin1String("0") ? static_cast<QWidget*>(m_close) : Edit1);
    for (const QString& p : problems)
        m_ctx.dialogs.error(p);
}

void Tgate_in::barrier(bool open)
{
    if (!Rights::check(Rights::Action::GatePass, m_ctx.session.UserLevel, m_ctx.dialogs))
        return;
    if (m_ctx.session.OpenGate == QLatin1String("0")) {
        m_ctx.dialogs.info(Barrier::notInUseMessage());
        return;
    }
    QString error;
    if (!Barrier::send(m_ctx.ports, Barrier::Gate::In, m_ctx.session.GateInPort,
                       open ? Barrier::Command::Open : Barrier::Command::Close, &error))
        m_ctx.dialogs.error(error);
}

void Tgate_in::openBarrier()
{
    barrier(true);
}

void Tgate_in::closeBarrier()
{
    barrier(false);
}

void Tgate_in::soundTest()
{
    const QString wav = dataFile(m_ctx.session.AppPath, QStringLiteral("gate_in.wav"));
    if (!m_ctx.desktop.playSound(wav))
        m_ctx.dialogs.error(QStringLiteral("เล่นเสียง %1 ไม่ได้ ...").arg(wav));
}
