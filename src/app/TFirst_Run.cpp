/*
 * Builds a checklist page with one button for each entry of steps() and remembers which were
 * pressed. openStep ticks the button, lets showNext refresh the hint and ButtonDone, then hands
 * the menu name to the callback given at construction. ButtonSteps and m_opened run parallel to
 * steps(), so one index serves all three. Both closing buttons end in finish.
 */
#include "app/TFirst_Run.h"

#include "app/FirstRun.h"
#include "app/ScreenHelpers.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFirst_Run::TFirst_Run(AppContext& context, std::function<void(const QString& menuName)> open, QWidget* parent)
    : QWidget(parent), m_ctx(context), m_open(std::move(open))
{
    setObjectName(QStringLiteral("TFirst_Run"));
    setWindowTitle(QStringLiteral("เริ่มต้นใช้งาน"));
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(QStringLiteral("ฐานข้อมูลนี้ยังไม่มีข้อมูลบ้านและใบเสร็จ ทำตามขั้นตอนต่อไปนี้เพื่อเริ่มใช้งาน "
                                            "(แต่ละปุ่มเปิดหน้าจอของขั้นนั้น)"),
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto* grid = new QGridLayout;
    for (int i = 0; i < steps().size(); ++i) {
        auto* number = new QLabel(QStringLiteral("%1.").arg(i + 1), this);
        auto* button = new QPushButton(steps().at(i).caption, this);
        button->setObjectName(QStringLiteral("ButtonStep%1").arg(i + 1));
        // i is captured by value, so each button keeps its own index after the loop has moved on.
        connect(button, &QPushButton::clicked, this, [this, i] { openStep(i); });
        grid->addWidget(number, i, 0);
        grid->addWidget(button, i, 1);
        ButtonSteps << button;
        m_opened << false;
    }
    layout->addLayout(grid);
    LabelNext = new QLabel(this);
    LabelNext->setObjectName(QStringLiteral("LabelNext"));
    layout->addWidget(LabelNext);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    ButtonDone = new QPushButton(QStringLiteral("เสร็จสิ้น"), this);
    ButtonDone->setObjectName(QStringLiteral("ButtonDone"));
    ButtonSkip = new QPushButton(QStringLiteral("ข้ามไป"), this);
    ButtonSkip->setObjectName(QStringLiteral("ButtonSkip"));
    buttons->addWidget(ButtonDone);
    buttons->addWidget(ButtonSkip);
    layout->addLayout(buttons);
    connect(ButtonSkip, &QPushButton::clicked, this, &TFirst_Run::finish);
    connect(ButtonDone, &QPushButton::clicked, this, &TFirst_Run::finish);
    // Comes last because it needs the flags filled and both LabelNext and ButtonDone created. It
    // starts the page with step 1 named and ButtonDone disabled.
    showNext();
}

const QList<TFirst_Run::Step>& TFirst_Run::steps()
{
    static const QList<Step> list{
        {QStringLiteral("mref_office"), QStringLiteral("ข้อมูลสำนักงานหมู่บ้านและโลโก้")},
        {QStringLiteral("mref_public"), QStringLiteral("อัตราค่าบริการส่วนกลาง (รหัส 01)")},
        {QStringLiteral("mimport_register"), QStringLiteral("นำเข้าทะเบียนลูกบ้าน")},
        {QStringLiteral("mmgen_pay_all"), QStringLiteral("สร้างตารางลูกหนี้ของปีแรก")},
    };
    return list;
}

// index counts from 0 and must lie within steps(). A step counts as done once its button is
// pressed, whatever happens in the screen it opens.
void TFirst_Run::openStep(int index)
{
    m_opened[index] = true;
    ButtonSteps.at(index)->setText(QStringLiteral("✓ ") + steps().at(index).caption);
    showNext();
    m_open(steps().at(index).menuName);
}

void TFirst_Run::showNext()
{
    // With steps 1 and 3 opened, the first false is at index 1, so step 2 is named; -1 means none
    // is left.
    const qsizetype next = m_opened.indexOf(false);
    if (next < 0)
        LabelNext->setText(QStringLiteral("ทำครบทุกขั้นแล้ว"));
    else
        LabelNext->setText(QStringLiteral("ขั้นต่อไป: %1").arg(steps().at(next).caption));
    ButtonDone->setEnabled(next < 0);
}

void TFirst_Run::finish()
{
    QString error;
    // If the mark cannot be stored, the page stays open after the message, so the user can try
    // again.
    if (!FirstRun::markDone(m_ctx.session.AppPath, &error)) {
        m_ctx.dialogs.error(error);
        return;
    }
    closeScreen(this);
}
