#include "app/TRef_Database.h"

#include "app/DatabaseTools.h"
#include "app/MenuLevels.h"
#include "app/MenuState.h"
#include "app/ScreenHelpers.h"
#include "app/StartUp.h"
#include "common/Paths.h"
#include "common/Rights.h"
#include "data/Connection.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TRef_Database::TRef_Database(AppContext& context, MenuState& menu, const QString& workingFolder, QWidget* parent)
    : QWidget(parent), m_ctx(context), m_menu(menu), m_workingFolder(workingFolder)
{
    setObjectName(QStringLiteral("TRef_Database"));
    setWindowTitle(QStringLiteral("เลือกฐานข้อมูล"));

    EditPath = new QLineEdit(this);
    EditPath->setObjectName(QStringLiteral("EditPath"));
    EditPath->setMinimumWidth(360);
    LabelStatus = new QLabel(this);
    LabelStatus->setObjectName(QStringLiteral("LabelStatus"));
    const auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    ButtonDefault = button("ButtonDefault", QStringLiteral("ใช้ค่า Default"));
    ButtonTest = button("ButtonTest", QStringLiteral("ทดสอบการติดต่อ"));
    ButtonStore = button("ButtonStore", QStringLiteral("บันทึกเข้าระบบ"));
    ButtonClose = button("ButtonClose", QStringLiteral("เลิก"));

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("โฟลเดอร์ที่เก็บข้อมูล"), this), 0, 0);
    grid->addWidget(EditPath, 0, 1);
    grid->addWidget(LabelStatus, 1, 1);
    auto* bar = new QHBoxLayout;
    for (QPushButton* b : {ButtonDefault, ButtonTest, ButtonStore, ButtonClose})
        bar->addWidget(b);
    auto* main = new QVBoxLayout(this);
    main->addLayout(grid);
    main->addLayout(bar);
    main->addStretch();

    new EnterOrder(this, {EditPath}, ButtonTest);
    connect(ButtonDefault, &QPushButton::clicked, this, &TRef_Database::useDefault);
    connect(ButtonTest, &QPushButton::clicked, this, &TRef_Database::test);
    connect(ButtonStore, &QPushButton::clicked, this, &TRef_Database::store);
    connect(ButtonClose, &QPushButton::clicked, this, [this] { closeScreen(this); });

    EditPath->setText(m_ctx.session.AppPath);
}

void TRef_Database::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_activated)
        return;
    m_activated = true;
    QString path;
    QString error;
    if (!StartUp::readAppPath(m_workingFolder, &path, &error)) {
        LabelStatus->setText(error);
        return;
    }
    EditPath->setText(path);
    m_ctx.session.AppPath = path;
    m_ctx.session.DatabaseFile = path + databaseFileName();
}

QString TRef_Database::folder() const
{
    QString path = EditPath->text();
    while (path.endsWith(QLatin1Char('\n')) || path.endsWith(QLatin1Char('\r')))
        path.chop(1);
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('/')) && !path.endsWith(QDir::separator()))
        path += QDir::separator();
    return path;
}

void TRef_Database::useDefault()
{
    EditPath->setText(defaultDataFolder());
    LabelStatus->clear();
}

void TRef_Database::test()
{
    const QString path = folder();
    if (path.isEmpty()) {
        LabelStatus->setText(QStringLiteral("ติดต่อไม่ได้ ..."));
        return;
    }
    QString error;
    switch (DatabaseTools::probe(path + databaseFileName(), &error)) {
    case DatabaseTools::Probe::Connected:
        LabelStatus->setText(QStringLiteral("ติดต่อได้ ..."));
        break;
    case DatabaseTools::Probe::NoSettingsRow:
        LabelStatus->setText(QStringLiteral("ติดต่อไม่ได้ ..."));
        break;
    case DatabaseTools::Probe::Failed:
        LabelStatus->setText(QStringLiteral("ติดต่อไม่ได้ ..."));
        m_ctx.dialogs.error(error);
        break;
    }
}

void TRef_Database::store()
{
    // Level 1, or the state after a failed start-up that offers this item to choose the folder.
    if (!Rights::allows(Rights::Action::DataFolderChoose, m_ctx.session.UserLevel) &&
        !m_menu.isItemEnabled(QStringLiteral("mchoose_database"))) {
        m_ctx.dialogs.info(Rights::refusedMessage());
        return;
    }
    const QString path = folder();
    if (path.isEmpty()) {
        m_ctx.dialogs.info(QStringLiteral("กรุณาระบุโฟลเดอร์ที่เก็บข้อมูล ..."));
        EditPath->setFocus();
        return;
    }
    QString error;
    if (!StartUp::writeAppPath(m_workingFolder, path, &error)) {
        m_ctx.dialogs.error(error);
        return;
    }
    // Screens opened from now on use the new folder, with that folder's settings in the session.
    bool readOnly = false;
    if (StartUp::loadDataFolder(path, m_ctx.session, &error, &readOnly)) {
        emit m_ctx.session.events->dataFolderChanged();
        if (readOnly)
            m_ctx.dialogs.info(Connection::readOnlyStartMessage(m_ctx.session.DatabaseFile));
    } else {
        m_ctx.session.AppPath = path;
        m_ctx.session.DatabaseFile = path + databaseFileName();
        m_ctx.dialogs.info(QStringLiteral("บันทึกโฟลเดอร์แล้ว แต่ยังเปิดฐานข้อมูลในโฟลเดอร์นี้ไม่ได้\n%1\n"
                                          "กรุณาตรวจสอบโฟลเดอร์ แล้วเริ่มโปรแกรมใหม่อีกครั้ง ...")
                               .arg(error));
    }
    closeScreen(this);
}
