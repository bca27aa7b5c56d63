#include "gate/Tgate_out.h"

#include "common/Paths.h"
#include "common/Rights.h"
#include "gate/Barrier.h"
#include "gate/GatePost.h"
#include "gate/GateTime.h"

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

Tgate_out::Tgate_out(AppContext& ctx, QWidget* parent) : QWidget(parent), m_ctx(ctx), m_store(ctx.session.DatabaseFile)
{
    setObjectName(QStringLiteral("Tgate_out"));
    setWindowTitle(QStringLiteral(" ผ่านออก"));

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(8);
    m_clock = caption(this, QString(), 22, true);
    m_clock->setObjectName(QStringLiteral("Clock"));
    m_timeIn = caption(this, QString(), 22, true);
    m_timeIn->setObjectName(QStringLiteral("TimeIn"));
    m_timeIn->setStyleSheet(QStringLiteral("QLabel { color: #b35c00; }"));
    m_timeInCaption = caption(this, QStringLiteral("เวลาเข้า"));
    Edit7 = field(this, QStringLiteral("Edit7"), 6);
    Edit1 = field(this, QStringLiteral("Edit1"), 10);
    Edit5 = field(this, QStringLiteral("Edit5"), 100);
    Edit2 = field(this, QStringLiteral("Edit2"), 13);
    Edit3 = field(this, QStringLiteral("Edit3"), 20);
    Edit4 = field(this, QStringLiteral("Edit4"), 50);
    grid->addWidget(caption(this, QStringLiteral("เวลาปัจจุบัน")), 0, 0, Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(m_clock, 0, 1);
    grid->addWidget(m_timeInCaption, 1, 0, Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(m_timeIn, 1, 1);
    const QList<std::pair<QString, QWidget*>> rows{
        {QStringLiteral("เลขที่บัตร"), Edit7}, {QStringLiteral("เลขทะเบียน"), Edit1},
        {QStringLiteral("ชื่อ"), Edit5},      {QStringLiteral("เลขบัตรประชาชน"), Edit2},
        {QStringLiteral("บ้านเลขที่"), Edit3}, {QStringLiteral("วัตถุประสงค์"), Edit4}};
    for (int i = 0; i < rows.size(); ++i) {
        grid->addWidget(caption(this, rows.at(i).first), i + 2, 0, Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(rows.at(i).second, i + 2, 1);
    }

    auto* side = new QVBoxLayout;
    auto* mark = caption(this, QStringLiteral("OUT"), 40, true);
    mark->setObjectName(QStringLiteral("GateMark"));
    mark->setStyleSheet(QStringLiteral("QLabel { color: #b35c00; }"));
    mark->setAlignment(Qt::AlignCenter);
    m_refLabel = caption(this, QStringLiteral("ref."), 16, true);
    m_refLabel->setObjectName(QStringLiteral("RefLabel"));
    m_refLabel->setAlignment(Qt::AlignCenter);
    side->addWidget(mark);
    side->addWidget(m_refLabel);
    side->addStretch();

    m_status = caption(this, QString(), 22, true);
    m_status->setObjectName(QStringLiteral("StatusLine"));
    m_status->setMinimumHeight(44);

    m_pass = button(this, QStringLiteral("btnPassOut"), QStringLiteral("ผ่านออก"));
    m_pass->setMinimumHeight(60);
    m_pass->setStyleSheet(QStringLiteral("QPushButton { background: #d9730d; color: white; }"));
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

    showTimeIn({});

    connect(m_pass, &QPushButton::clicked, this, &Tgate_out::passOut);
    connect(m_open, &QPushButton::clicked, this, &Tgate_out::openBarrier);
    connect(m_close, &QPushButton::clicked, this, &Tgate_out::closeBarrier);
    connect(m_sound, &QPushButton::clicked, this, &Tgate_out::soundTest);

    auto* keys = new EnterKeys(this);
    keys->on(Edit7, [this] { cardSearch(); });
    keys->on(Edit1, [this] { plateSearch(); });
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
    connect(m_timer, &QTimer::timeout, this, &Tgate_out::tick);
    m_timer->start(1000);
    tick();
    Edit1->setFocus();
}

bool Tgate_out::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving the card field with a number in it runs the card lookup.
    if (watched == Edit7 && event->type() == QEvent::FocusOut && !m_leavingCard && !Edit7->text().trimmed().isEmpty()) {
        m_leavingCard = true;
        cardLookup();
        m_leavingCard = false;
    }
    return QWidget::eventFilter(watched, event);
}

void Tgate_out::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The guard's screens open at their own place in the main window, so that entry and exit can be
    // told apart at a glance when both are open.
    if (!m_placed) {
        m_placed = true;
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->move(140, 40);
    }
}

void Tgate_out::tick()
{
    m_clock->setText(m_ctx.clock.now().time().toString(QStringLiteral("HH:mm:ss")));
}

void Tgate_out::moveTo(QWidget* target)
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

void Tgate_out::setReference(std::optional<qint64> ref)
{
    m_ref = ref;
    m_refLabel->setText(ref ? QStringLiteral("Ref. = %1").arg(*ref) : QString());
}

void Tgate_out::fill(QLineEdit* field, const QString& text)
{
    field->setText(text);
    m_filled.insert(field, text);
}

void Tgate_out::forgetResident()
{
    for (auto it = m_filled.cbegin(); it != m_filled.cend(); ++it)
        if (it.key()->text() == it.value())
            it.key()->clear();
    m_filled.clear();
}

void Tgate_out::clearFields()
{
    for (QLineEdit* e : {Edit7, Edit1, Edit5, Edit2, Edit3, Edit4})
        e->clear();
    m_filled.clear();
}

void Tgate_out::showTimeIn(const QVariant& timeIn)
{
    const bool shown = !timeIn.isNull();
    m_timeIn->setText(shown ? GateTime::timeText(timeIn) : QString());
    m_timeIn->setVisible(shown);
    m_timeInCaption->setVisible(shown);
}

void Tgate_out::plateSearch()
{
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
        forgetResident();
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
    if (!ref)
        m_refLabel->setText(QStringLiteral("Ref. = "));
    fill(Edit5, resident->custName);
    fill(Edit3, resident->houseNo);
    fill(Edit7, GateStore::plateMarker());
    fill(Edit4, QStringLiteral("ลูกบ้าน"));
    moveTo(m_pass);
}

void Tgate_out::cardSearch()
{
    const QString card = Edit7->text().trimmed();
    Edit7->setText(card);
    // Every resident recognised by plate shares "000": it finds no one row.
    if (card == GateStore::plateMarker()) {
        moveTo(m_pass);
        return;
    }
    if (card.isEmpty())
        return;
    std::optional<GateStore::OpenEntry> entry;
    QString error;
    if (!m_store.firstOpenByCard(card, &entry, &error)) {
        m_ctx.dialogs.error(error);
        return;
    }
    if (!entry) {
        m_ctx.dialogs.info(QStringLiteral("ไม่พบข้อมูลนี้..."));
        return;
    }
    m_filled.clear();
    setReference(entry->autoNo);
    Edit5->setText(entry->custName);
    Edit2->setText(entry->custCard);
    Edit3->setText(entry->houseNo);
    Edit4->setText(entry->houseFor);
    moveTo(m_pass);
}

void Tgate_out::cardLookup()
{
    const QString card = Edit7->text().trimmed();
    Edit7->setText(card);
    if (card.isEmpty() || card == GateStore::plateMarker())
        return;
    std::optional<GateStore::OpenEntry> entry;
    QString error;
    if (!m_store.firstOpenByCard(card, &entry, &error)) {
        m_ctx.dialogs.error(error);
        return;
    }
    if (!entry) {
        showStatus(m_status, QStringLiteral(" ไม่มีรายการนี้อยู่ในพื้นที่..."), QColor(0xc0, 0x13, 0x0f));
        clearFields();
        setReference(std::nullopt);
        showTimeIn({});
        moveTo(Edit7);
        return;
    }
    m_filled.clear();
    setReference(entry->autoNo);
    showStatus(m_status, QString());
    Edit1->setText(entry->carNo);
    Edit7->setText(entry->cardNo);
    Edit5->setText(entry->custName);
    Edit2->setText(entry->custCard);
    Edit3->setText(entry->houseNo);
    Edit4->setText(entry->houseFor);
    showTimeIn(entry->timeIn);
    moveTo(m_pass);
}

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
    const GateStore::Close closed = m_store.close(*m_ref, m_ctx.clock.now(), &error);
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
    QStringList problems;
    const AppSession& s = m_ctx.session;
    if (s.OpenGate == QLatin1String("1")) {
        QString portError;
        if (!Barrier::send(m_ctx.ports, Barrier::Gate::Out, s.GateOutPort, Barrier::Command::Open, &portError))
            problems << QStringLiteral("บันทึกการผ่านออกแล้ว แต่เปิดไม้กั้นไม่ได้: %1").arg(portError);
    }
    m_ctx.dialogs.info(QStringLiteral(".... Pass ...."));
    if (s.Sound != QLatin1String("0")) {
        const QString wav = dataFile(s.AppPath, QStringLiteral("gate_out.wav"));
        if (!m_ctx.desktop.playSound(wav))
            problems << QStringLiteral("บันทึกการผ่านออกแล้ว แต่เล่นเสียง %1 ไม่ได้ ...").arg(wav);
    }
    clearFields();
    m_refLabel->clear();
    showTimeIn({});
    moveTo(s.OpenGate != QLatin1String("0") ? static_cast<QWidget*>(m_close) : Edit7);
    for (const QString& p : problems)
        m_ctx.dialogs.error(p);
}

void Tgate_out::barrier(bool open)
{
    if (!Rights::check(Rights::Action::GatePass, m_ctx.session.UserLevel, m_ctx.dialogs))
        return;
    if (m_ctx.session.OpenGate == QLatin1String("0")) {
        m_ctx.dialogs.info(Barrier::notInUseMessage());
        return;
    }
    QString error;
    if (!Barrier::send(m_ctx.ports, Barrier::Gate::Out, m_ctx.session.GateOutPort,
                       open ? Barrier::Command::Open : Barrier::Command::Close, &error))
        m_ctx.dialogs.error(error);
}

void Tgate_out::openBarrier()
{
    barrier(true);
}

void Tgate_out::closeBarrier()
{
    barrier(false);
}

void Tgate_out::soundTest()
{
    const QString wav = dataFile(m_ctx.session.AppPath, QStringLiteral("gate_out.wav"));
    if (!m_ctx.desktop.playSound(wav))
        m_ctx.dialogs.error(QStringLiteral("เล่นเสียง %1 ไม่ได้ ...").arg(wav));
}
