/*
 * Lets the user pick the data folder, test it and store it for the program, together with the
 * choice between a database file in that folder and a PostgreSQL server. A change of the folder
 * text runs followFolder(), which shows the engine that folder already names, and
 * m_serverFromFolder tells such values from the user's own typing. A server test runs on a worker
 * thread while m_testing locks the screen. store() checks first, then writes the folder's
 * connection file if the choice changed, then the path, and finally loads the folder into the
 * session.
 */
#include "app/TRef_Database.h"

#include "app/DatabaseTools.h"
#include "app/MenuLevels.h"
#include "app/MenuState.h"
#include "app/SchemaUpgrade.h"
#include "app/ScreenHelpers.h"
#include "app/ServerChoice.h"
#include "app/StartUp.h"
#include "common/Paths.h"
#include "common/Rights.h"
#include "common/WaitCursor.h"
#include "data/Connection.h"
#include "data/Engine.h"

#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QThread>
#include <QVBoxLayout>

#include <memory>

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
    LabelVersion = new QLabel(this);
    LabelVersion->setObjectName(QStringLiteral("LabelVersion"));
    const auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    ButtonDefault = button("ButtonDefault", QStringLiteral("ใช้ค่า Default"));
    ButtonTest = button("ButtonTest", QStringLiteral("ทดสอบการติดต่อ"));
    ButtonStore = button("ButtonStore", QStringLiteral("บันทึกเข้าระบบ"));
    ButtonClose = button("ButtonClose", QStringLiteral("เลิก"));

    GroupEngine = new QGroupBox(QStringLiteral("ฐานข้อมูลที่ใช้"), this);
    GroupEngine->setObjectName(QStringLiteral("GroupEngine"));
    RadioFile = new QRadioButton(QStringLiteral("แฟ้มฐานข้อมูลในโฟลเดอร์นี้ (%1)").arg(databaseFileName()), GroupEngine);
    RadioFile->setObjectName(QStringLiteral("RadioFile"));
    RadioFile->setChecked(true);
    RadioServer = new QRadioButton(QStringLiteral("เครื่องแม่ข่ายฐานข้อมูล PostgreSQL"), GroupEngine);
    RadioServer->setObjectName(QStringLiteral("RadioServer"));
    EditServer = new QLineEdit(GroupEngine);
    EditServer->setObjectName(QStringLiteral("EditServer"));
    EditServer->setPlaceholderText(QStringLiteral("host=ชื่อเครื่อง dbname=korvane user=ชื่อผู้ใช้  หรือชื่อ service"));
    EditServer->setMinimumWidth(460);
    ButtonTestServer = new QPushButton(QStringLiteral("ทดสอบการเชื่อมต่อ"), GroupEngine);
    ButtonTestServer->setObjectName(QStringLiteral("ButtonTestServer"));
    LabelServer = new QLabel(GroupEngine);
    LabelServer->setObjectName(QStringLiteral("LabelServer"));
    LabelServer->setWordWrap(true);
    auto* hint = new QLabel(QStringLiteral("ไม่ต้องใส่รหัสผ่าน: รหัสผ่านเก็บในแฟ้ม .pgpass หรือแฟ้ม service ของแต่ละเครื่อง\n"
                                           "การเลือกนี้บันทึกไว้ในโฟลเดอร์ข้อมูล จึงมีผลกับทุกเครื่องที่ใช้โฟลเดอร์นี้ร่วมกัน"),
                            GroupEngine);
    auto* engine = new QGridLayout(GroupEngine);
    engine->addWidget(RadioFile, 0, 0, 1, 3);
    engine->addWidget(RadioServer, 1, 0, 1, 3);
    engine->addWidget(new QLabel(QStringLiteral("การเชื่อมต่อ"), GroupEngine), 2, 0);
    engine->addWidget(EditServer, 2, 1);
    engine->addWidget(ButtonTestServer, 2, 2);
    engine->addWidget(hint, 3, 1, 1, 2);
    engine->addWidget(LabelServer, 4, 1, 1, 2);
    engine->setColumnStretch(1, 1);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("โฟลเดอร์ที่เก็บข้อมูล"), this), 0, 0);
    grid->addWidget(EditPath, 0, 1);
    grid->addWidget(LabelStatus, 1, 1);
    grid->addWidget(LabelVersion, 2, 1);
    auto* bar = new QHBoxLayout;
    for (QPushButton* b : {ButtonDefault, ButtonTest, ButtonStore, ButtonClose})
        bar->addWidget(b);
    auto* main = new QVBoxLayout(this);
    main->addLayout(grid);
    main->addWidget(GroupEngine);
    main->addLayout(bar);
    main->addStretch();

    new EnterOrder(this, {EditPath}, ButtonTest);
    connect(ButtonDefault, &QPushButton::clicked, this, &TRef_Database::useDefault);
    connect(ButtonTest, &QPushButton::clicked, this, &TRef_Database::test);
    connect(ButtonTestServer, &QPushButton::clicked, this, &TRef_Database::testServer);
    connect(ButtonStore, &QPushButton::clicked, this, &TRef_Database::store);
    connect(ButtonClose, &QPushButton::clicked, this, [this] { closeScreen(this); });
    connect(EditPath, &QLineEdit::textChanged, this, &TRef_Database::followFolder);
    // What the user chooses or types stays when the folder is edited afterwards.
    for (QRadioButton* r : {RadioFile, RadioServer})
        connect(r, &QRadioButton::clicked, this, [this] {
            // clicked comes from the user and not from setChecked(), so followFolder() can switch
            // the buttons without clearing its own flag.
            m_serverFromFolder = false;
            engineChosen();
        });
    // textEdited, unlike textChanged, is not emitted by setText(), so only typing marks the field
    // as the user's own. The old test result goes too, since it spoke of the previous connection
    // text.
    connect(EditServer, &QLineEdit::textEdited, this, [this] {
        m_serverFromFolder = false;
        LabelServer->clear();
    });

    // followFolder() is already connected, so this also shows the engine of the current folder. An
    // empty AppPath changes no text and emits nothing, which is why engineChosen() is still called
    // below to set the enabled state.
    EditPath->setText(m_ctx.session.AppPath);
    engineChosen();
}

// A folder that names a server replaces whatever is shown. A folder that names none resets the
// choice only if the shown server came from an earlier folder: going from a server folder to a
// plain one returns to the file option and clears the field, whereas a connection the user typed
// stays while the path is edited.
void TRef_Database::followFolder()
{
    const ServerChoice::FolderSetting s = ServerChoice::ofFolder(folder());
    if (s.onServer) {
        RadioServer->setChecked(true);
        EditServer->setText(s.conninfo);
        LabelServer->setText(s.error);
        m_serverFromFolder = true;
    } else if (m_serverFromFolder) {
        RadioFile->setChecked(true);
        EditServer->clear();
        LabelServer->clear();
        m_serverFromFolder = false;
    }
    engineChosen();
}

// m_testing has to be up to date before this call: testServer() clears it first, otherwise the
// server field would stay off after the test.
void TRef_Database::engineChosen()
{
    const bool server = RadioServer->isChecked();
    EditServer->setEnabled(server && !m_testing);
    ButtonTestServer->setEnabled(server && !m_testing);
}

void TRef_Database::closeEvent(QCloseEvent* event)
{
    // testServer() is waiting in a nested event loop on this object, so the screen has to stay
    // until that loop ends.
    if (m_testing) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void TRef_Database::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the first showing reads the stored path; a later one would overwrite a folder that was
    // typed but not yet stored.
    if (m_activated)
        return;
    m_activated = true;
    QString path;
    QString error;
    // On failure the session and the path put in by the constructor stay as they are.
    if (!StartUp::readAppPath(m_workingFolder, &path, &error)) {
        LabelStatus->setText(error);
        return;
    }
    EditPath->setText(path);
    m_ctx.session.AppPath = path;
    // Plain joining: the path has to end with a separator already, which folder() sees to for
    // typed paths.
    m_ctx.session.DatabaseFile = path + databaseFileName();
}

// An empty field stays empty so that callers can refuse it; adding a separator would turn it into
// the root folder. Otherwise "D:/data" gains the platform's separator, while "D:/data/" is left as
// it is.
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
    // Setting the text also runs followFolder(), so the engine shown follows the default folder;
    // the path is not written until store().
    EditPath->setText(defaultDataFolder());
    LabelStatus->clear();
}

// With the server option the test passes to testServer(). For a file, a missing settings row
// counts as no contact but raises no error box; only the Failed case shows the error text.
void TRef_Database::test()
{
    if (RadioServer->isChecked()) {
        testServer();
        return;
    }
    const QString path = folder();
    if (path.isEmpty()) {
        LabelStatus->setText(QStringLiteral("ติดต่อไม่ได้ ..."));
        return;
    }
    QString error;
    // Cleared first, so that a failed probe does not leave the version of an earlier database on
    // show.
    LabelVersion->clear();
    switch (DatabaseTools::probe(path + databaseFileName(), &error)) {
    case DatabaseTools::Probe::Connected:
        LabelStatus->setText(QStringLiteral("ติดต่อได้ ..."));
        LabelVersion->setText(SchemaUpgrade::label(path + databaseFileName(), true));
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

void TRef_Database::testServer()
{
    // The event loop below keeps handling events, so a second call could arrive while the first is
    // still waiting.
    if (m_testing)
        return;
    const Engine::ServerSetting checked = Engine::checkConninfo(EditServer->text());
    if (!checked.error.isEmpty()) {
        LabelServer->setText(checked.error);
        LabelStatus->setText(QStringLiteral("ติดต่อไม่ได้ ..."));
        m_ctx.dialogs.error(checked.error);
        EditServer->setFocus();
        return;
    }
    // A server that does not answer holds the test up to the connect timeout: the test runs on a thread of
    // its own with its own connection, and the window stays live meanwhile (the buttons are off and the
    // screen does not close until it ends).
    m_testing = true;
    for (QWidget* w :
         std::initializer_list<QWidget*>{ButtonTest, ButtonStore, ButtonClose, ButtonDefault, EditPath, GroupEngine})
        w->setEnabled(false);
    LabelServer->setText(QStringLiteral("กำลังทดสอบการเชื่อมต่อ ..."));
    const QString conninfo = checked.conninfo;
    // Shared by the worker and this function, so the result lives as long as either needs it. It
    // is read only after wait(), when the thread no longer writes to it.
    auto result = std::make_shared<ServerChoice::TestResult>();
    std::unique_ptr<QThread> worker(QThread::create([conninfo, result] { *result = ServerChoice::test(conninfo); }));
    QEventLoop loop;
    // Connected before start() so that the end of a quick test is not missed: the signal comes
    // from the worker thread, and its quit() stays queued until exec() runs.
    connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    const QPointer<TRef_Database> self(this);
    worker->start();
    loop.exec();
    // finished is emitted slightly before the thread has really ended, and destroying a QThread
    // that still runs aborts the program.
    worker->wait();
    // An event handled in the loop may have deleted the screen; the members below may be touched
    // only if it still exists.
    if (!self)
        return;
    m_testing = false;
    for (QWidget* w :
         std::initializer_list<QWidget*>{ButtonTest, ButtonStore, ButtonClose, ButtonDefault, EditPath, GroupEngine})
        w->setEnabled(true);
    engineChosen();

    LabelServer->setText(result->message);
    // Three results are possible: no connection gives the failed status and an error box, a server
    // without the program's database gives the failed status with the message in the label alone,
    // and a usable one gives success.
    LabelStatus->setText(result->programDatabase ? QStringLiteral("ติดต่อได้ ...") : QStringLiteral("ติดต่อไม่ได้ ..."));
    if (!result->connected)
        m_ctx.dialogs.error(result->message);
}

// The order matters. Rights, folder and connection text are checked before anything is written,
// and a declined question or a failed write returns with the screen still open. The connection
// file comes before the path, so the program is not pointed at the folder when its engine choice
// could not be saved.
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
    // The folder's connection file is shared by every workstation that uses the folder: it changes only
    // when the choice differs from what the folder holds, and only once the user agrees.
    const bool onServer = RadioServer->isChecked();
    const Engine::ServerSetting typed = onServer ? Engine::checkConninfo(EditServer->text()) : Engine::ServerSetting();
    if (!typed.error.isEmpty()) {
        LabelServer->setText(typed.error);
        m_ctx.dialogs.error(typed.error);
        EditServer->setFocus();
        return;
    }
    const ServerChoice::FolderSetting now = ServerChoice::ofFolder(path);
    QString error;
    // File to file, or a server whose checked text equals the folder's, asks nothing and leaves
    // the connection file alone. File to server, server to file, or a different dbname asks first.
    if (onServer != now.onServer || (onServer && typed.conninfo != now.conninfo)) {
        if (!m_ctx.dialogs.confirm(QStringLiteral("การเปลี่ยนฐานข้อมูลที่ใช้มีผลกับทุกเครื่องที่ใช้โฟลเดอร์ข้อมูลนี้ร่วมกัน "
                                                  "ต้องการบันทึก หรือไม่ ?")))
            return;
        if (!ServerChoice::store(path, onServer, EditServer->text(), &error)) {
            m_ctx.dialogs.error(error);
            return;
        }
    }
    if (!StartUp::writeAppPath(m_workingFolder, path, &error)) {
        m_ctx.dialogs.error(error);
        return;
    }
    // Screens opened from now on use the new folder, with that folder's settings in the session.
    bool readOnly = false;
    WaitCursor wait; // a server that does not answer takes up to the connect timeout
    const bool loaded = StartUp::loadDataFolder(path, m_ctx.session, &error, &readOnly);
    // Ended here so that the dialogs below do not appear under the wait cursor.
    wait.end();
    if (loaded) {
        emit m_ctx.session.events->dataFolderChanged();
        if (readOnly)
            m_ctx.dialogs.info(ServerChoice::readOnlyStartMessageFor(m_ctx.session.DatabaseFile));
    } else {
        // The path is already written, so the session follows it even though the database did not
        // load; dataFolderChanged is not emitted in this case.
        m_ctx.session.AppPath = path;
        m_ctx.session.DatabaseFile = path + databaseFileName();
        m_ctx.dialogs.info(QStringLiteral("บันทึกโฟลเดอร์แล้ว แต่ยังเปิดฐานข้อมูลในโฟลเดอร์นี้ไม่ได้\n%1\n"
                                          "กรุณาตรวจสอบโฟลเดอร์ แล้วเริ่มโปรแกรมใหม่อีกครั้ง ...")
                               .arg(error));
    }
    closeScreen(this);
}
