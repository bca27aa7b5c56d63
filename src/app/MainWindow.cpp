#include "app/MainWindow.h"

#include "app/Backup.h"
#include "app/FirstRun.h"
#include "app/MainMenu.h"
#include "app/MenuLevels.h"
#include "app/SchemaUpgrade.h"
#include "app/ScreenHelpers.h"
#include "app/ServerChoice.h"
#include "app/StartUp.h"
#include "app/TFirst_Run.h"
#include "app/THelp.h"
#include "common/ScreenTable.h"
#include "common/StatusReport.h"
#include "common/WaitCursor.h"
#include "data/Connection.h"
#include "data/Engine.h"
#include "data/Log.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSettings>
#include <QStatusBar>
#include <QTimer>

#include <algorithm>

MainWindow::MainWindow(AppContext& context, const QString& workingFolder, QWidget* parent)
    : QMainWindow(parent), m_ctx(context), m_workingFolder(workingFolder)
{
    setObjectName(QStringLiteral("MainWindow"));
    m_ctx.session.workingFolder = workingFolder;
    setWindowTitle(windowCaption());
    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("mdiArea"));
    m_mdi->setBackground(QColor(0x3d, 0x5a, 0x73));
    // A label, not a status message: menu hovering clears messages. It follows the session as screens
    // change it (the office name, the data folder).
    // Each item of the status bar is a widget of its own, so that further items can be added beside it.
    m_result = new QLabel(this);
    m_result->setObjectName(QStringLiteral("resultLabel"));
    statusBar()->addWidget(m_result, 1);
    m_where = new QLabel(this);
    m_where->setObjectName(QStringLiteral("officeLabel"));
    statusBar()->addWidget(m_where);
    m_user = new QLabel(this);
    m_user->setObjectName(QStringLiteral("userLabel"));
    statusBar()->addPermanentWidget(m_user);
    connect(m_mdi, &QMdiArea::subWindowActivated, this, &MainWindow::showWhere);
    setCentralWidget(m_mdi);
    buildMenu();
    buildKeys();
    // A help page a screen opens (a video's page when no player is installed) shows in a help window here.
    ScreenHelp::pageWindow() = [this](AppContext& ctx, const QString& page) {
        THelp* help = THelp::open(ctx, page);
        if (help)
            addChild(help, QStringLiteral("N19"));
        return help != nullptr;
    };
    SessionEvents* events = m_ctx.session.events.get();
    connect(events, &SessionEvents::dataFolderChanged, this, &MainWindow::dataFolderChanged);
    connect(events, &SessionEvents::officeChanged, this, &MainWindow::showWhere);
    // A restore at another workstation: the status bar names the database now in use.
    Connection::whenReopenedReplaced(this, [this] { showWhere(); });
    connect(events, &SessionEvents::userChanged, this, &MainWindow::showUser);
    connect(m_ctx.session.account.get(), &Rights::SessionAccount::loweredElsewhere, this, &MainWindow::accountLowered);
    // After the login has finished: a new folder's first steps.
    connect(m_ctx.session.account.get(), &Rights::SessionAccount::changed, this, &MainWindow::offerFirstRun,
            Qt::QueuedConnection);
    connect(events, &SessionEvents::resultReported, m_result, &QLabel::setText);
    // Asked once the export has finished and its wait cursor has gone.
    connect(events, &SessionEvents::fileExported, this, &MainWindow::offerExported, Qt::QueuedConnection);
    showUser();
}

void MainWindow::offerFirstRun()
{
    if (m_ctx.session.UserLevel != 1)
        return;
    for (QMdiSubWindow* sub : m_mdi->subWindowList())
        if (sub->property("menuName").toString() == QLatin1String("mfirst_run"))
            return;
    Connection c(m_ctx.session.DatabaseFile);
    if (c.isOpen() && FirstRun::due(c.db(), m_ctx.session.AppPath))
        addChild(new TFirst_Run(m_ctx, [this](const QString& menuName) { openScreen(menuName); }),
                 QStringLiteral("mfirst_run"));
}

void MainWindow::accountLowered()
{
    // The write that found it has said so; the workstation is logged out as by Logout.
    if (m_ctx.session.UserLevel < 1)
        return;
    qCInfo(lcApp) << "logged out: the account was changed at another workstation";
    applyLoggedOut();
    m_ctx.session.LoginUserName.clear();
    showUser();
}

void MainWindow::dataFolderChanged()
{
    // After a failed start-up the chosen folder's database is now open for work: the program is in the
    // state a successful start-up leaves it in.
    if (!m_startedUp) {
        m_failureState = false;
        for (QAction* a : std::as_const(m_items))
            a->setEnabled(true);
        applyLoggedOut();
        m_startedUp = true;
    }
    showWhere();
}

MainWindow::~MainWindow()
{
    ScreenHelp::pageWindow() = nullptr;
    // The child windows close after this object's own part is gone: no more status updates from them.
    disconnect(m_mdi, nullptr, this, nullptr);
}

QString MainWindow::applicationTitle()
{
    return QStringLiteral("Zentoro Korvane 20");
}

QString MainWindow::windowCaption()
{
    return QStringLiteral(" Zentoro Korvane 2.5  โปรแกรมบริหารงานคอนโด - หมู่บ้าน");
}

void MainWindow::buildMenu()
{
    for (const MainMenuDef& def : mainMenuDefinition()) {
        QMenu* menu = menuBar()->addMenu(def.caption);
        menu->setObjectName(def.name);
        menu->setToolTipsVisible(true); // an item that is off says why
        menu->menuAction()->setObjectName(def.name);
        m_items.insert(def.name, menu->menuAction());
        for (const MainMenuItem& item : def.items) {
            QAction* a = menu->addAction(item.caption);
            a->setObjectName(item.name);
            m_items.insert(item.name, a);
            const QString name = item.name;
            connect(a, &QAction::triggered, this, [this, name] {
                if (name == QLatin1String("mexit"))
                    close();
                else
                    openScreen(name);
            });
        }
    }
}

void MainWindow::showWhere()
{
    if (m_ctx.session.DatabaseFile.isEmpty())
        return;
    // The file, or the server that the data folder's connection file names.
    QString where = QStringLiteral("%1   —   %2")
                        .arg(m_ctx.session.OfficeName, ServerChoice::databaseLabel(m_ctx.session.DatabaseFile));
    const QString version = SchemaUpgrade::label(m_ctx.session.DatabaseFile);
    if (!version.isEmpty())
        where += QStringLiteral("   —   ") + version;
    m_where->setText(where);
}

void MainWindow::showUser()
{
    const AppSession& s = m_ctx.session;
    if (s.UserLevel <= 0) {
        m_user->setText(QStringLiteral("ยังไม่ได้เข้าสู่ระบบ"));
        return;
    }
    const QString name = !s.LoginStaffName.isEmpty() ? s.LoginStaffName : s.LoginUserName;
    m_user->setText(QStringLiteral("ผู้ใช้ : %1   ระดับ %2 %3")
                        .arg(name, QString::number(s.UserLevel), MenuLevels::caption(s.UserLevel)));
}

void MainWindow::offerExported(const QString& path)
{
    const QString name = StatusReport::fileName(m_ctx.session.AppPath, path);
    m_result->setText(StatusReport::exportedText(m_ctx.session.AppPath, path));
    const int answer =
        m_ctx.dialogs.choose(QStringLiteral("ส่งออกแฟ้ม %1 แล้ว ต้องการเปิดดู หรือไม่ ?").arg(name),
                             {QStringLiteral("เปิดแฟ้ม"), QStringLiteral("เปิดโฟลเดอร์"), QStringLiteral("ไม่เปิด")});
    if (answer == 0) {
        if (!m_ctx.desktop.openFile(path))
            m_ctx.dialogs.info(
                QStringLiteral("ไม่สามารถเปิดแฟ้ม %1 ได้ (ไม่พบโปรแกรมที่เปิดแฟ้มชนิดนี้)").arg(QDir::toNativeSeparators(path)));
    } else if (answer == 1) {
        const QString folder = QFileInfo(path).absolutePath();
        if (!m_ctx.desktop.openFile(folder))
            m_ctx.dialogs.info(QStringLiteral("ไม่สามารถเปิดโฟลเดอร์ %1 ได้").arg(QDir::toNativeSeparators(folder)));
    }
}

void MainWindow::buildKeys()
{
    // The menus keep their captions; Alt with a letter opens each of them (the manual lists the keys).
    const QList<QPair<QString, QKeySequence>> menus{{QStringLiteral("mstart"), QKeySequence(Qt::ALT | Qt::Key_S)},
                                                    {QStringLiteral("mback"), QKeySequence(Qt::ALT | Qt::Key_O)},
                                                    {QStringLiteral("mfront"), QKeySequence(Qt::ALT | Qt::Key_G)},
                                                    {QStringLiteral("mref"), QKeySequence(Qt::ALT | Qt::Key_R)},
                                                    {QStringLiteral("mreport"), QKeySequence(Qt::ALT | Qt::Key_P)},
                                                    {QStringLiteral("mabout"), QKeySequence(Qt::ALT | Qt::Key_H)}};
    for (const auto& [name, keys] : menus) {
        auto* key = new QAction(this);
        key->setObjectName(QStringLiteral("key_") + name);
        key->setShortcut(keys);
        addAction(key);
        const QString menuName = name;
        connect(key, &QAction::triggered, this, [this, menuName] {
            QAction* menu = m_items.value(menuName);
            if (menu && menu->isEnabled())
                menuBar()->setActiveAction(menu);
        });
    }
    auto* help = new QAction(this);
    help->setObjectName(QStringLiteral("key_help"));
    help->setShortcut(QKeySequence(Qt::Key_F1));
    addAction(help);
    connect(help, &QAction::triggered, this, &MainWindow::openHelp);
}

void MainWindow::openHelp()
{
    QMdiSubWindow* sub = m_mdi->activeSubWindow();
    const QString help = sub ? ScreenHelp::of(sub->widget()) : QString();
    if (help.isEmpty()) {
        if (isItemEnabled(QStringLiteral("N19")))
            openScreen(QStringLiteral("N19"));
        return;
    }
    ScreenHelp::openWithDesktop(m_ctx, QDir(m_workingFolder).filePath(help));
}

bool MainWindow::startUp()
{
    QString error;
    bool readOnly = false;
    if (!StartUp::loadSession(m_workingFolder, m_ctx.session, &error, &readOnly)) {
        applyFailureState();
        m_ctx.dialogs.error(error);
        m_startedUp = false;
        return false;
    }
    applyLoggedOut();
    showWhere();
    m_startedUp = true;
    if (readOnly)
        m_ctx.dialogs.info(ServerChoice::readOnlyStartMessageFor(m_ctx.session.DatabaseFile));
    return true;
}

bool MainWindow::completeSession()
{
    if (m_startedUp)
        return true;
    QString error;
    if (!StartUp::loadSession(m_workingFolder, m_ctx.session, &error))
        return false;
    m_failureState = false;
    for (QAction* a : std::as_const(m_items))
        a->setEnabled(true);
    applyLoggedOut();
    m_startedUp = true;
    showWhere();
    return true;
}

void MainWindow::applyFailureState()
{
    m_failureState = true;
    const QStringList on{QStringLiteral("mstart"),           QStringLiteral("mlogin"),    QStringLiteral("mdatatools"),
                         QStringLiteral("mchoose_database"), QStringLiteral("mabout"),    QStringLiteral("N19"),
                         QStringLiteral("CannotReadTHAI1"),  QStringLiteral("mlog_file"), QStringLiteral("mexit")};
    for (auto it = m_items.cbegin(); it != m_items.cend(); ++it) {
        it.value()->setEnabled(on.contains(it.key()));
        explainItem(it.key(), it.value());
    }
}

void MainWindow::applyLoggedOut()
{
    for (const QString& name : loggedOutEnabled())
        setItemEnabled(name, true);
    for (const QString& name : loggedOutDisabled())
        setItemEnabled(name, false);
    m_ctx.session.UserLevel = 0;
    m_ctx.session.account->loggedOut();
    showUser();
}

void MainWindow::setItemEnabled(const QString& name, bool enabled)
{
    if (QAction* a = m_items.value(name)) {
        a->setEnabled(enabled);
        explainItem(name, a);
    }
}

void MainWindow::explainItem(const QString& name, QAction* action)
{
    QString why;
    if (!action->isEnabled()) {
        why = m_failureState ? QStringLiteral("ยังเปิดฐานข้อมูลไม่ได้ ให้เลือกฐานข้อมูลก่อน") : MenuLevels::neededText(name);
        if (why.isEmpty())
            why = QStringLiteral("ยังใช้ไม่ได้ในขณะนี้");
    }
    // An empty tip is the caption again.
    action->setToolTip(why);
    action->setStatusTip(why);
}

bool MainWindow::isItemEnabled(const QString& name) const
{
    const QAction* a = m_items.value(name);
    return a && a->isEnabled();
}

QAction* MainWindow::menuItem(const QString& name) const
{
    return m_items.value(name);
}

QWidget* MainWindow::openScreen(const QString& menuName)
{
    const auto it = m_screens.constFind(menuName);
    if (it == m_screens.cend()) {
        m_ctx.dialogs.info(QStringLiteral("เมนูนี้ยังไม่เปิดใช้งาน"));
        return nullptr;
    }
    if (it->singleInstance) {
        for (QMdiSubWindow* sub : m_mdi->subWindowList()) {
            if (sub->property("menuName").toString() == menuName) {
                sub->showNormal();
                m_mdi->setActiveSubWindow(sub);
                return sub->widget();
            }
        }
    }
    QWidget* screen = it->create(m_ctx);
    if (!screen)
        return nullptr;
    addChild(screen, menuName);
    return screen;
}

void MainWindow::addChild(QWidget* screen, const QString& menuName)
{
    screen->setAttribute(Qt::WA_DeleteOnClose);
    readableWidths(screen);
    giveToolTips(screen);
    QMdiSubWindow* sub = m_mdi->addSubWindow(screen);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setProperty("menuName", menuName);
    // Ctrl+F4 closes the screen in front on every desktop: the child window's own close item carries
    // the platform's close keys, which are not Ctrl+F4 everywhere.
    if (QMenu* system = sub->systemMenu()) {
        const QKeySequence ctrlF4(Qt::CTRL | Qt::Key_F4);
        const QList<QKeySequence> closeKeys = QKeySequence::keyBindings(QKeySequence::Close);
        for (QAction* a : system->actions()) {
            QList<QKeySequence> keys = a->shortcuts();
            if (!closeKeys.isEmpty() && keys == closeKeys && !keys.contains(ctrlF4)) {
                keys << ctrlF4;
                a->setShortcuts(keys);
            }
        }
    }
    screen->installEventFilter(this);
    sub->installEventFilter(this);
    sub->show();
    placeAsRemembered(sub);
}

namespace {

// Where each screen's window last stood on this workstation, by its menu item.
QString placeKey(const QMdiSubWindow* sub)
{
    return QStringLiteral("windows/") + sub->property("menuName").toString();
}

} // namespace

void MainWindow::placeAsRemembered(QMdiSubWindow* sub)
{
    QSettings settings;
    const QRect place = settings.value(placeKey(sub) + QStringLiteral("/place")).toRect();
    const bool maximized = settings.value(placeKey(sub) + QStringLiteral("/maximized")).toBool();
    if (place.isValid()) {
        // Never smaller than the screen needs, and inside the work area of this display, which may be
        // smaller than the one the window was last placed on.
        const QSize area = m_mdi->viewport()->size();
        const QSize size = place.size().expandedTo(sub->sizeHint()).boundedTo(area);
        sub->resize(size);
        sub->move(std::clamp(place.x(), 0, std::max(0, area.width() - size.width())),
                  std::clamp(place.y(), 0, std::max(0, area.height() - size.height())));
        sub->setProperty("baseSize", size);
        sub->setProperty("autoSize", size);
    }
    if (maximized)
        sub->showMaximized();
}

void MainWindow::rememberPlace(QMdiSubWindow* sub)
{
    QSettings settings;
    settings.setValue(placeKey(sub) + QStringLiteral("/maximized"), sub->isMaximized());
    if (sub->isMaximized() || sub->isMinimized())
        return; // the place it had before stays
    // The size without a panel it grew for, as the clerk last sized it.
    QSize size = sub->property("baseSize").toSize();
    if (!size.isValid() || sub->size() != sub->property("autoSize").toSize())
        size = sub->size();
    settings.setValue(placeKey(sub) + QStringLiteral("/place"), QRect(sub->pos(), size));
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Close) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(watched); sub && sub->widget())
            rememberPlace(sub);
    }
    if (event->type() == QEvent::LayoutRequest) {
        auto* screen = qobject_cast<QWidget*>(watched);
        auto* sub = screen ? qobject_cast<QMdiSubWindow*>(screen->parentWidget()) : nullptr;
        if (sub && !sub->isMaximized() && !sub->isMinimized()) {
            // Post-poned until the layout has run.
            QPointer<QMdiSubWindow> guard(sub);
            QMetaObject::invokeMethod(
                this,
                [this, guard] {
                    if (guard && !guard->isMaximized() && !guard->isMinimized())
                        fitToWorkArea(guard);
                },
                Qt::QueuedConnection);
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::fitToWorkArea(QMdiSubWindow* sub)
{
    // The size the window has without its panels: as it opened, or as the user last sized it.
    QSize base = sub->property("baseSize").toSize();
    const QSize autoSize = sub->property("autoSize").toSize();
    if (!base.isValid() || (autoSize.isValid() && sub->size() != autoSize))
        base = sub->size();
    // Screens keep the room of their panels (common/PanelRoom.h), so this is the size they opened with;
    // one whose panel still asks for more (the document screens' line panel) grows for it and goes back
    // to the base once it has gone. Never past the work area.
    const QSize area = m_mdi->viewport()->size();
    const QSize wanted = base.expandedTo(sub->sizeHint()).boundedTo(area);
    if (wanted != sub->size())
        sub->resize(wanted);
    // Moved back inside when it now reaches past the right or bottom edge.
    QPoint pos = sub->pos();
    pos.setX(std::max(0, std::min(pos.x(), area.width() - sub->width())));
    pos.setY(std::max(0, std::min(pos.y(), area.height() - sub->height())));
    if (pos != sub->pos())
        sub->move(pos);
    sub->setProperty("baseSize", base);
    sub->setProperty("autoSize", sub->size());
}

bool MainWindow::confirmExit()
{
    if (!m_ctx.dialogs.confirm(QStringLiteral("ต้องการเลิกการทำงาน ?")))
        return false;
    // No database was opened (a failed start-up): there is nothing to back up, and no folder is made.
    if (!m_startedUp)
        return true;
    m_ctx.dialogs.info(QStringLiteral("วันนี้คุณ.. สำรองข้อมูล หรือยัง...<< ควรสำรองทุกวัน เพื่อความไม่ประมาท >>\n"
                                      "อ่านวิธีสำรองข้อมูลได้ที่ Help"));
    const QString folder = Backup::folder(m_ctx.session.AppPath);
    // On a server the backup is a dump, put back with pg_restore rather than by renaming the file.
    const bool onServer = !Engine::serverFileFor(m_ctx.session.DatabaseFile).isEmpty();
    const QString question =
        onServer ? QStringLiteral("ต้องการสำรองข้อมูลนี้ตอนนี้ หรือไม่ ? ข้อมูลจะเก็บอยู่ที่ %1dat_korvane20xx.dump "
                                  "อักษร xx คือวันที่ ที่ Backup เวลานำกลับมา Restore ให้ใช้ pg_restore "
                                  "ลงฐานข้อมูลว่างบนเครื่องแม่ข่าย ")
                 : QStringLiteral("ต้องการสำรองข้อมูลนี้ตอนนี้ หรือไม่ ? ข้อมูลจะเก็บอยู่ที่ %1dat_korvane20xx.abs "
                                  "อักษร xx คือวันที่ ที่ Backup เวลานำกลับมา Restore จะต้องลบ xx ออกก่อนจึงจะใช้ได้ ");
    if (m_ctx.dialogs.confirm(question.arg(folder))) {
        QString error;
        bool otherWorkstation = false;
        WaitCursor wait; // the backup, and the wait while another workstation takes its own
        const bool taken = Backup::take(m_ctx.session.DatabaseFile, m_ctx.session.AppPath, m_ctx.clock.today().day(),
                                        &error, &otherWorkstation);
        wait.end();
        if (!taken && otherWorkstation)
            m_ctx.dialogs.info(error);
        else if (!taken)
            m_ctx.dialogs.error(QStringLiteral("สำรองข้อมูลไม่สำเร็จ แฟ้มสำรองเดิมยังอยู่ครบ\n%1").arg(error));
    }
    return true;
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (!confirmExit()) {
        event->ignore();
        return;
    }
    m_mdi->closeAllSubWindows();
    // A screen still at work (a repair, a generation run) refuses to close; the program waits for it. A
    // screen whose typing the clerk chose to keep stops the exit as well, without a further word.
    const QList<QMdiSubWindow*> left = m_mdi->subWindowList();
    if (!left.isEmpty()) {
        bool atWork = false;
        for (QMdiSubWindow* sub : left)
            if (!sub->widget() || !UnsavedTyping::takeKept(sub->widget()))
                atWork = true;
        if (atWork)
            m_ctx.dialogs.info(QStringLiteral("ยังมีหน้าจอที่กำลังทำงานอยู่ กรุณารอให้เสร็จ แล้วเลิกการทำงานอีกครั้ง ..."));
        event->ignore();
        return;
    }
    event->accept();
}
