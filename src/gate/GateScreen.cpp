#include "gate/GateScreen.h"

#include "common/Paths.h"
#include "common/Rights.h"
#include "common/StatusReport.h"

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

GateScreen::GateScreen(AppContext& ctx, Post post, QWidget* parent)
    : QWidget(parent), m_ctx(ctx), m_store(ctx.session.DatabaseFile), m_post(std::move(post))
{
    setObjectName(m_post.objectName);
    setWindowTitle(m_post.title);

    m_grid = new QGridLayout;
    m_grid->setHorizontalSpacing(12);
    m_grid->setVerticalSpacing(8);
    m_clock = caption(this, QString(), 22, true);
    m_clock->setObjectName(QStringLiteral("Clock"));
    Edit7 = field(this, QStringLiteral("Edit7"), 6);
    Edit1 = field(this, QStringLiteral("Edit1"), 10);
    Edit5 = field(this, QStringLiteral("Edit5"), m_post.nameLength);
    Edit2 = field(this, QStringLiteral("Edit2"), 13);
    Edit3 = field(this, QStringLiteral("Edit3"), 20);
    Edit4 = field(this, QStringLiteral("Edit4"), 50);
    addRow(caption(this, QStringLiteral("เวลาปัจจุบัน")), m_clock);

    m_side = new QVBoxLayout;
    auto* mark = caption(this, m_post.mark, 40, true);
    mark->setObjectName(QStringLiteral("GateMark"));
    mark->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(m_post.markColour));
    mark->setAlignment(Qt::AlignCenter);
    m_side->addWidget(mark);

    m_status = caption(this, QString(), 22, true);
    m_status->setObjectName(QStringLiteral("StatusLine"));
    m_status->setMinimumHeight(44);
    m_passed = caption(this, QString(), 14, true);
    m_passed->setObjectName(QStringLiteral("PassConfirm"));
    m_passed->setStyleSheet(QStringLiteral("QLabel { color: #137a28; }"));

    m_pass = button(this, m_post.passName, m_post.passCaption);
    m_pass->setMinimumHeight(60);
    m_pass->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; }").arg(m_post.passColour));
    m_open = button(this, QStringLiteral("btnOpenGate"), QStringLiteral("เปิดไม้กั้น"));
    m_close = button(this, QStringLiteral("btnCloseGate"), QStringLiteral("ปิดไม้กั้น"));
    m_sound = button(this, QStringLiteral("btnSoundTest"), QStringLiteral("ทดสอบเสียง"));

    m_keys = new EnterKeys(this);
}

void GateScreen::addRow(QLabel* caption, QWidget* widget)
{
    m_grid->addWidget(caption, m_rows, 0, Qt::AlignRight | Qt::AlignVCenter);
    m_grid->addWidget(widget, m_rows, 1);
    ++m_rows;
}

void GateScreen::finish()
{
    const QList<std::pair<QString, QWidget*>> rows{
        {QStringLiteral("เลขที่บัตร"), Edit7}, {QStringLiteral("เลขทะเบียน"), Edit1},
        {QStringLiteral("ชื่อ"), Edit5},      {QStringLiteral("เลขบัตรประชาชน"), Edit2},
        {QStringLiteral("บ้านเลขที่"), Edit3}, {QStringLiteral("วัตถุประสงค์"), Edit4}};
    for (const auto& [text, widget] : rows)
        addRow(caption(this, text), widget);
    m_side->addStretch();

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_pass, 2);
    buttons->addWidget(m_open, 1);
    buttons->addWidget(m_close, 1);
    buttons->addWidget(m_sound, 1);
    auto* top = new QHBoxLayout;
    top->addLayout(m_grid, 3);
    top->addLayout(m_side, 1);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(top);
    outer->addWidget(m_status);
    outer->addWidget(m_passed);
    outer->addLayout(buttons);

    connect(m_open, &QPushButton::clicked, this, &GateScreen::openBarrier);
    connect(m_close, &QPushButton::clicked, this, &GateScreen::closeBarrier);
    connect(m_sound, &QPushButton::clicked, this, &GateScreen::soundTest);

    m_keys->on(Edit5, [this] { moveTo(Edit2); });
    m_keys->on(Edit2, [this] { moveTo(Edit3); });
    m_keys->on(Edit3, [this] { moveTo(Edit4); });
    m_keys->on(Edit4, [this] { moveTo(m_pass); });
    Edit7->installEventFilter(this);
    setTabOrder(Edit7, Edit1);
    setTabOrder(Edit1, Edit5);
    setTabOrder(Edit5, Edit2);
    setTabOrder(Edit2, Edit3);
    setTabOrder(Edit3, Edit4);
    setTabOrder(Edit4, m_pass);

    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &GateScreen::tick);
    m_timer->start(1000);
    tick();
    Edit1->setFocus();
}

bool GateScreen::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving the card field with a number in it runs the card lookup.
    if (watched == Edit7 && event->type() == QEvent::FocusOut && !m_leavingCard && !Edit7->text().trimmed().isEmpty()) {
        m_leavingCard = true;
        cardLookup();
        m_leavingCard = false;
    }
    return QWidget::eventFilter(watched, event);
}

void GateScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The guard's screens open at their own place in the main window, so that entry and exit can be
    // told apart at a glance when both are open.
    if (!m_placed) {
        m_placed = true;
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->move(m_post.place);
    }
}

void GateScreen::tick()
{
    m_clock->setText(m_ctx.clock.now().time().toString(QStringLiteral("HH:mm:ss")));
}

void GateScreen::moveTo(QWidget* target)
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

void GateScreen::fill(QLineEdit* field, const QString& text)
{
    field->setText(text);
    m_filled.insert(field, text);
}

void GateScreen::fillResident(const GateStore::Resident& resident)
{
    fill(Edit5, resident.custName);
    fill(Edit3, resident.houseNo);
    fill(Edit7, GateStore::plateMarker());
    fill(Edit4, QStringLiteral("ลูกบ้าน"));
}

void GateScreen::takeOutFilled()
{
    for (auto it = m_filled.cbegin(); it != m_filled.cend(); ++it)
        if (it.key()->text() == it.value())
            it.key()->clear();
    m_filled.clear();
}

void GateScreen::clearFields()
{
    for (QLineEdit* e : {Edit7, Edit1, Edit5, Edit2, Edit3, Edit4})
        e->clear();
    m_filled.clear();
}

void GateScreen::confirmPass(bool in, const QString& plate, const QString& card, const QDateTime& time)
{
    const QString vehicle = plate.trimmed().isEmpty() ? QStringLiteral("บัตร %1").arg(card.trimmed()) : plate.trimmed();
    const QString text = QStringLiteral("บันทึกรถ%1 %2 เวลา %3 แล้ว")
                             .arg(in ? QStringLiteral("เข้า") : QStringLiteral("ออก"), vehicle,
                                  time.time().toString(QStringLiteral("HH:mm")));
    m_passed->setText(text);
    StatusReport::report(m_ctx.session, text);
}

bool GateScreen::sendBarrier(Barrier::Command command, QString* error)
{
    const AppSession& s = m_ctx.session;
    return Barrier::send(m_ctx.ports, m_post.gate, m_post.gate == Barrier::Gate::In ? s.GateInPort : s.GateOutPort,
                         command, error);
}

QString GateScreen::soundFile() const
{
    return dataFile(m_ctx.session.AppPath, m_post.sound);
}

void GateScreen::barrier(bool open)
{
    if (!Rights::check(Rights::Action::GatePass, m_ctx.session.UserLevel, m_ctx.dialogs))
        return;
    if (m_ctx.session.OpenGate == QLatin1String("0")) {
        m_ctx.dialogs.info(Barrier::notInUseMessage());
        return;
    }
    QString error;
    if (!sendBarrier(open ? Barrier::Command::Open : Barrier::Command::Close, &error))
        m_ctx.dialogs.error(error);
}

void GateScreen::openBarrier()
{
    barrier(true);
}

void GateScreen::closeBarrier()
{
    barrier(false);
}

void GateScreen::soundTest()
{
    const QString wav = soundFile();
    if (!m_ctx.desktop.playSound(wav))
        m_ctx.dialogs.error(QStringLiteral("เล่นเสียง %1 ไม่ได้ ...").arg(wav));
}
