/*
 * Creates or deletes the debtor rows of a whole year, taking the year from ComboBox1 when a button
 * is pressed. DebtorTable does the database work on the screen's own connection, m_conn; the code
 * here checks the user's right, starts the work and turns its result into a message. generate()
 * runs synchronously and lets events through from its progress callback, so m_running and the
 * disabled buttons keep a second run, a deletion or a close from cutting in. deleteYear() warns
 * and asks before it touches the table.
 */
#include "receivables/Tgen_pay_all.h"

#include "common/Rights.h"
#include "receivables/DebtorTable.h"
#include "receivables/ReceivablesMessages.h"
#include "receivables/YearBox.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

Tgen_pay_all::Tgen_pay_all(AppContext& ctx, QWidget* parent) : QWidget(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("Tgen_pay_all"));
    setWindowTitle(QStringLiteral("สร้างตารางลูกหนี้ทั้งหมด"));
    m_conn.open(ctx.session.DatabaseFile);

    ComboBox1 = makeYearBox(this, ctx.clock.today());
    auto* yearLabel = new QLabel(QStringLiteral("สร้างตารางสำหรับปี พ.ศ."), this);
    yearLabel->setBuddy(ComboBox1);

    Button1 = new QPushButton(QStringLiteral("ดำเนินการสร้างตารางของปีที่กำหนด"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button3 = new QPushButton(QStringLiteral("ลบตารางของปีที่กำหนด"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button2 = new QPushButton(QStringLiteral("เลิก"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // A range of 0 to 0 would make QProgressBar show its moving busy bar, so an idle bar gets 0 to
    // 1.
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);
    ProgressBar1->setFormat(QStringLiteral("%v / %m"));
    ProgressBar1->setTextVisible(false); // the count shows once a run has started

    auto* yearRow = new QHBoxLayout;
    yearRow->addWidget(yearLabel);
    yearRow->addWidget(ComboBox1);
    yearRow->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button1);
    buttons->addWidget(Button3);
    buttons->addStretch();
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(yearRow);
    layout->addWidget(ProgressBar1);
    layout->addLayout(buttons);

    // Enter in the year moves to the generate button.
    connect(ComboBox1->lineEdit(), &QLineEdit::returnPressed, this, [this] { Button1->setFocus(); });
    // Enter in the year lands on Button1: Enter presses it there, as Space does.
    for (QPushButton* b : {Button1, Button3, Button2})
        b->setAutoDefault(true);
    connect(Button1, &QPushButton::clicked, this, &Tgen_pay_all::generate);
    connect(Button3, &QPushButton::clicked, this, &Tgen_pay_all::deleteYear);
    connect(Button2, &QPushButton::clicked, this, &Tgen_pay_all::closeScreen);
}

void Tgen_pay_all::generate()
{
    // The progress callback below processes events while a run is on, so this slot could be
    // entered again; the flag makes such a call do nothing.
    if (m_running)
        return;
    if (!DebtorTable::mayWrite(m_ctx.session.UserLevel)) {
        m_ctx.dialogs.info(Rights::refusedMessage());
        return;
    }
    const QString year = ComboBox1->currentText();
    if (!DebtorTable::isYear(year)) {
        m_ctx.dialogs.info(ReceivablesMessages::badYear());
        return;
    }
    // There is no return between setting this flag and clearing it after the run, so the buttons
    // cannot stay disabled whatever status comes back.
    m_running = true;
    Button1->setEnabled(false);
    Button2->setEnabled(false);
    Button3->setEnabled(false);
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(true);
    // The run holds the write lock; the window keeps painting its progress but takes no input meanwhile.
    const DebtorTable::Result r = DebtorTable::generateYear(m_conn.db(), year, [this](int done, int total) {
        // Keeps the maximum at 1 or more and the value within it: total 0 gives "0 / 1" instead of
        // the busy bar, and done 250 of total 240 shows "240 / 240".
        ProgressBar1->setRange(0, std::max(total, 1));
        ProgressBar1->setValue(std::min(done, std::max(total, 1)));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    m_running = false;
    Button1->setEnabled(true);
    Button2->setEnabled(true);
    Button3->setEnabled(true);
    if (r.status != DebtorTable::Status::Done) {
        // Nothing was written: no count stays on the bar as if a run had been made.
        ProgressBar1->setValue(0);
        ProgressBar1->setTextVisible(false);
    }
    // BadYear gets the same message as the check before the run. A status without its own case
    // lands in default, where the error text follows the general message on a second line.
    switch (r.status) {
    case DebtorTable::Status::Done:
        break;
    case DebtorTable::Status::YearExists:
        m_ctx.dialogs.info(ReceivablesMessages::yearExists());
        break;
    case DebtorTable::Status::BadYear:
        m_ctx.dialogs.info(ReceivablesMessages::badYear());
        break;
    default:
        m_ctx.dialogs.error(ReceivablesMessages::cannotProceed() + QLatin1Char('\n') + r.error);
        break;
    }
}

void Tgen_pay_all::deleteYear()
{
    if (m_running)
        return;
    if (!DebtorTable::mayWrite(m_ctx.session.UserLevel)) {
        m_ctx.dialogs.info(Rights::refusedMessage());
        return;
    }
    m_ctx.dialogs.info(ReceivablesMessages::deleteWarning());
    if (!m_ctx.dialogs.confirm(ReceivablesMessages::confirmDeleteYear()))
        return;
    // Read after the question has been answered, and trimmed once for both the deletion and the
    // message: " 2567 " is deleted and reported as "2567".
    const QString year = ComboBox1->currentText().trimmed();
    QString error;
    if (DebtorTable::deleteYear(m_conn.db(), year, nullptr, &error))
        m_ctx.dialogs.info(ReceivablesMessages::yearDeleted(year));
    else
        m_ctx.dialogs.info(ReceivablesMessages::cannotProceed());
}

void Tgen_pay_all::closeScreen()
{
    if (m_running)
        return;
    // Inside a frame such as an MDI subwindow, closing just this widget would leave the empty
    // frame behind, so the parent is closed instead. A QMdiSubWindow closes its inner widget in
    // turn, so closeEvent() can still refuse.
    if (parentWidget() && !isWindow())
        parentWidget()->close();
    else
        close();
}

void Tgen_pay_all::closeEvent(QCloseEvent* event)
{
    // A run in progress finishes (or rolls back) first.
    if (m_running)
        event->ignore();
    else
        QWidget::closeEvent(event);
}
