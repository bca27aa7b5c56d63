#include "app/Tpasswd_full.h"

#include "app/MenuLevels.h"
#include "app/MenuState.h"
#include "app/SchemaUpgrade.h"
#include "app/ScreenHelpers.h"
#include "common/PanelRoom.h"
#include "common/Rights.h"
#include "common/ScreenTable.h"
#include "common/WidgetBuild.h"
#include "data/Log.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kNoStaff = QStringLiteral("ยังไม่ได้กำหนดพนักงาน...");
const QString kNameTaken = QStringLiteral("มี Username นี้อยู่แล้ว กรุณาเปลี่ยนใหม่...");
const QString kPasswordsDiffer = QStringLiteral("รหัสไม่เหมือนกัน ลองอีกครั้ง");
const QString kNoPassword = QStringLiteral("ยังไม่ได้กำหนดรหัสผ่าน กรุณาใส่รหัสผ่าน...");
const QString kSaveFailed = QStringLiteral("ขณะนี้ ไม่สามารถบันทึกข้อมูลได้ ");
const QString kWrongPassword = QStringLiteral("รหัสผ่านไม่ถูกต้อง");
const QString kWait = QStringLiteral("กรุณารอ %1 วินาที แล้วลองใหม่");
const QString kSessionIncomplete = QStringLiteral("ยังอ่านการตั้งค่าของโปรแกรมจากฐานข้อมูลไม่ได้ จึงเข้าระบบไม่ได้\n"
                                                  "กรุณาปิดโปรแกรมแล้วเริ่มใหม่อีกครั้ง ...");

QLineEdit* passwordEdit(const char* name, QWidget* parent)
{
    QLineEdit* e = WidgetBuild::edit(parent, QString::fromLatin1(name), 16);
    e->setEchoMode(QLineEdit::Password);
    e->setStyleSheet(QStringLiteral("lineedit-password-character: 120;")); // shown as "x"
    return e;
}

} // namespace

Tpasswd_full::Tpasswd_full(AppContext& context, MenuState& menu, QWidget* parent)
    : QWidget(parent), m_ctx(context), m_menu(menu), m_store(m_conn.db())
{
    setObjectName(QStringLiteral("Tpasswd_full"));
    setWindowTitle(QStringLiteral(" รหัสผ่าน"));

    // Built in this order, which is also the order Tab follows.
    QGroupBox* loginBox = buildLoginPanel();
    buildAccountPanel();
    buildStaffPanel();

    // The staff search opens beside the account panel, not below it: on a 768-pixel display there is no
    // room for it underneath.
    auto* left = new QVBoxLayout;
    left->addWidget(loginBox);
    left->addWidget(PanelAccount);
    left->addStretch();
    auto* main = new QHBoxLayout(this);
    main->addLayout(left);
    main->addWidget(PanelStaff, 0, Qt::AlignTop);
    main->addStretch();

    new EnterOrder(this, {EditLoginName, EditPassword}, ButtonLogin);
    new EnterOrder(this, {EditDisplayName, EditUserName, EditNewPassword, EditNewPassword2, GroupLevel}, ButtonSave);
    connect(EditSearch, &QLineEdit::returnPressed, this, &Tpasswd_full::searchStaff);

    connect(ButtonLogin, &QPushButton::clicked, this, &Tpasswd_full::login);
    connect(ButtonOnDuty, &QPushButton::clicked, this, &Tpasswd_full::onDuty);
    connect(ButtonLogout, &QPushButton::clicked, this, &Tpasswd_full::logout);
    connect(ButtonAdd, &QPushButton::clicked, this, &Tpasswd_full::addAccount);
    connect(ButtonEdit, &QPushButton::clicked, this, &Tpasswd_full::editAccount);
    connect(ButtonSave, &QPushButton::clicked, this, &Tpasswd_full::saveAccount);
    connect(ButtonCancel, &QPushButton::clicked, this, &Tpasswd_full::cancelAccount);
    connect(ButtonPrior, &QPushButton::clicked, this, [this] { browse(-1); });
    connect(ButtonNext, &QPushButton::clicked, this, [this] { browse(1); });
    connect(ButtonFindStaff, &QPushButton::clicked, this, &Tpasswd_full::openStaffSearch);
    connect(ButtonCloseStaff, &QPushButton::clicked, this, &Tpasswd_full::closeStaffSearch);
    m_waitTimer = new QTimer(this);
    m_waitTimer->setInterval(250);
    connect(m_waitTimer, &QTimer::timeout, this, &Tpasswd_full::updateWait);
    connect(m_ctx.session.account.get(), &Rights::SessionAccount::changed, this, &Tpasswd_full::followSession);

    // Opening: the accounts' connection, empty labels, the account panel and "เข้าที่ทำงาน" hidden.
    m_conn.open(m_ctx.session.DatabaseFile);
    PanelAccount->hide();
    PanelStaff->hide();
    ButtonOnDuty->hide();
    keepRoom(PanelAccount, PanelStaff, ButtonOnDuty);
    ButtonLogin->setEnabled(true);
    ButtonLogout->setEnabled(true);
    setMode(QStringLiteral("normal"));
    setFocusProxy(EditLoginName);
    EditLoginName->setFocus();
}

QGroupBox* Tpasswd_full::buildLoginPanel()
{
    auto* loginBox = new QGroupBox(this);
    loginBox->setObjectName(QStringLiteral("PanelLogin"));
    EditLoginName = WidgetBuild::edit(loginBox, QStringLiteral("EditLoginName"), 16);
    EditPassword = passwordEdit("EditPassword", loginBox);
    ButtonLogin = WidgetBuild::button(loginBox, QStringLiteral("ButtonLogin"), QStringLiteral("Login"));
    ButtonOnDuty = WidgetBuild::button(loginBox, QStringLiteral("ButtonOnDuty"), QStringLiteral("เข้าที่ทำงาน"));
    ButtonOnDuty->setAutoDefault(true); // the cursor lands here after a login: Enter confirms the duty
    ButtonLogout = WidgetBuild::button(loginBox, QStringLiteral("ButtonLogout"), QStringLiteral("Logout"));
    LabelGreeting = new QLabel(loginBox);
    LabelGreeting->setObjectName(QStringLiteral("LabelGreeting"));
    LabelStaff = new QLabel(loginBox);
    LabelStaff->setObjectName(QStringLiteral("LabelStaff"));
    LabelWait = new QLabel(loginBox);
    LabelWait->setObjectName(QStringLiteral("LabelWait"));
    LabelWait->hide();
    auto* lg = new QGridLayout(loginBox);
    lg->addWidget(new QLabel(QStringLiteral("Login Name"), loginBox), 0, 0);
    lg->addWidget(EditLoginName, 0, 1, 1, 3);
    lg->addWidget(new QLabel(QStringLiteral("Password"), loginBox), 1, 0);
    lg->addWidget(EditPassword, 1, 1, 1, 3);
    lg->addWidget(ButtonLogin, 2, 1);
    lg->addWidget(ButtonOnDuty, 2, 2);
    lg->addWidget(ButtonLogout, 2, 3);
    lg->addWidget(LabelGreeting, 3, 0, 1, 4);
    lg->addWidget(LabelStaff, 4, 0, 1, 4);
    lg->addWidget(LabelWait, 5, 0, 1, 4);
    return loginBox;
}

void Tpasswd_full::buildAccountPanel()
{
    PanelAccount = new QGroupBox(this);
    PanelAccount->setObjectName(QStringLiteral("PanelAccount"));
    GroupLevel = new QGroupBox(QStringLiteral("กลุ่ม/ระดับใช้งาน"), PanelAccount);
    GroupLevel->setObjectName(QStringLiteral("GroupLevel"));
    keepReadableWhenDisabled(GroupLevel);
    m_levels = new QButtonGroup(this);
    auto* levelGrid = new QGridLayout(GroupLevel);
    for (int level = 1; level <= 5; ++level) {
        auto* r = new QRadioButton(QString::number(level), GroupLevel);
        r->setObjectName(QStringLiteral("RadioLevel%1").arg(level));
        m_levels->addButton(r, level);
        levelGrid->addWidget(r, level - 1, 0);
        levelGrid->addWidget(new QLabel(MenuLevels::caption(level), GroupLevel), level - 1, 1);
    }
    EditStaffNo = WidgetBuild::edit(PanelAccount, QStringLiteral("EditStaffNo"), 10);
    EditStaffNo->setReadOnly(true);
    ButtonFindStaff = WidgetBuild::button(PanelAccount, QStringLiteral("ButtonFindStaff"), QStringLiteral("ค้น"));
    EditStaffName = WidgetBuild::edit(PanelAccount, QStringLiteral("EditStaffName"), 0);
    EditStaffName->setReadOnly(true);
    EditDisplayName = WidgetBuild::edit(PanelAccount, QStringLiteral("EditDisplayName"), 40);
    EditUserName = WidgetBuild::edit(PanelAccount, QStringLiteral("EditUserName"), 16);
    EditNewPassword = passwordEdit("EditNewPassword", PanelAccount);
    EditNewPassword2 = passwordEdit("EditNewPassword2", PanelAccount);
    ButtonPrior = WidgetBuild::button(PanelAccount, QStringLiteral("ButtonPrior"), QStringLiteral("<"));
    ButtonNext = WidgetBuild::button(PanelAccount, QStringLiteral("ButtonNext"), QStringLiteral(">"));
    ButtonAdd = WidgetBuild::button(PanelAccount, QStringLiteral("ButtonAdd"), QStringLiteral("เพิ่ม"));
    ButtonEdit = WidgetBuild::button(PanelAccount, QStringLiteral("ButtonEdit"), QStringLiteral("แก้ไข"));
    ButtonSave = WidgetBuild::button(PanelAccount, QStringLiteral("ButtonSave"), QStringLiteral("บันทึก"));
    ButtonCancel = WidgetBuild::button(PanelAccount, QStringLiteral("ButtonCancel"), QStringLiteral("ยกเลิก"));
    auto* ag = new QGridLayout(PanelAccount);
    ag->addWidget(GroupLevel, 0, 0, 7, 1);
    ag->addWidget(new QLabel(QStringLiteral("รหัสพนักงาน"), PanelAccount), 0, 1);
    ag->addWidget(EditStaffNo, 0, 2);
    ag->addWidget(ButtonFindStaff, 0, 3);
    ag->addWidget(new QLabel(QStringLiteral("ชื่อพนักงาน"), PanelAccount), 1, 1);
    ag->addWidget(EditStaffName, 1, 2, 1, 2);
    ag->addWidget(new QLabel(QStringLiteral("ชื่อที่แสดง"), PanelAccount), 2, 1);
    ag->addWidget(EditDisplayName, 2, 2, 1, 2);
    ag->addWidget(new QLabel(QStringLiteral("User Name"), PanelAccount), 3, 1);
    ag->addWidget(EditUserName, 3, 2, 1, 2);
    ag->addWidget(new QLabel(QStringLiteral("Password"), PanelAccount), 4, 1);
    ag->addWidget(EditNewPassword, 4, 2, 1, 2);
    ag->addWidget(new QLabel(QStringLiteral("Password (อีกครั้ง)"), PanelAccount), 5, 1);
    ag->addWidget(EditNewPassword2, 5, 2, 1, 2);
    auto* bar = new QHBoxLayout;
    for (QPushButton* b : {ButtonPrior, ButtonNext, ButtonAdd, ButtonEdit, ButtonSave, ButtonCancel})
        bar->addWidget(b);
    ag->addLayout(bar, 7, 0, 1, 4);
}

void Tpasswd_full::buildStaffPanel()
{
    PanelStaff = new QGroupBox(this);
    PanelStaff->setObjectName(QStringLiteral("PanelStaff"));
    GridStaff = new QTableView(PanelStaff);
    GridStaff->setObjectName(QStringLiteral("GridStaff"));
    GridStaff->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridStaff->setSelectionMode(QAbstractItemView::SingleSelection);
    GridStaff->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridStaff->verticalHeader()->hide();
    GridStaff->horizontalHeader()->setStretchLastSection(true);
    GridStaff->setMinimumHeight(GridStaff->verticalHeader()->defaultSectionSize() * 10);
    GridStaff->setMinimumWidth(320);
    m_staffModel = new QSqlQueryModel(this);
    GridStaff->setModel(m_staffModel);
    auto* searchBy = new QGroupBox(QStringLiteral(" ค้นหาโดย "), PanelStaff);
    searchBy->setObjectName(QStringLiteral("GroupSearchBy"));
    RadioByCode = new QRadioButton(QStringLiteral("รหัส"), searchBy);
    RadioByCode->setObjectName(QStringLiteral("RadioByCode"));
    RadioByCode->setChecked(true);
    RadioByName = new QRadioButton(QStringLiteral("ชื่อ"), searchBy);
    RadioByName->setObjectName(QStringLiteral("RadioByName"));
    auto* sb = new QHBoxLayout(searchBy);
    sb->addWidget(RadioByCode);
    sb->addWidget(RadioByName);
    EditSearch = WidgetBuild::edit(PanelStaff, QStringLiteral("EditSearch"), 80);
    ButtonCloseStaff = WidgetBuild::button(PanelStaff, QStringLiteral("ButtonCloseStaff"), QStringLiteral("ปิด"));
    ButtonCloseStaff->setAutoDefault(true);
    auto* sg = new QGridLayout(PanelStaff);
    sg->addWidget(GridStaff, 0, 0, 1, 3);
    sg->addWidget(searchBy, 1, 0);
    sg->addWidget(EditSearch, 1, 1);
    sg->addWidget(ButtonCloseStaff, 1, 2);
}

Tpasswd_full::~Tpasswd_full()
{
    m_staffModel->clear(); // the list's query goes before its connection
}

bool Tpasswd_full::ensureOpen()
{
    if (m_conn.isOpen() || m_conn.open(m_ctx.session.DatabaseFile))
        return true;
    m_ctx.dialogs.error(m_conn.lastError());
    return false;
}

void Tpasswd_full::login()
{
    const QString name = EditLoginName->text();
    const QString password = EditPassword->text();
    EditPassword->clear(); // the typed password lives no longer than the check
    if (!ensureOpen())
        return; // no database: the menu stays as it is, so the data folder can still be chosen

    // A program started while the database could not be read reads its settings now; without them the
    // session would stay half made (menus off, no office name).
    if (!m_menu.completeSession()) {
        m_ctx.dialogs.error(kSessionIncomplete);
        return;
    }
    // A name still waiting after repeated failures is not checked at all: no message, the countdown says
    // it (whether or not such an account exists).
    if (const int wait = m_store.loginWait(name, m_ctx.clock.now()); wait > 0) {
        qCInfo(lcApp) << "login refused: repeated failures for the name typed, next try in" << wait << "s";
        startWait(wait);
        EditLoginName->setFocus();
        return;
    }
    Account account;
    QString error;
    const AccountStore::LoginOutcome outcome = m_store.login(name, password, &account, &error);
    if (outcome == AccountStore::LoginOutcome::Failed) {
        m_loggedIn.reset();
        ButtonOnDuty->hide();
        m_ctx.dialogs.error(QStringLiteral("ขณะนี้ ไม่สามารถตรวจสอบรหัสผ่านได้ (%1)").arg(error));
        return;
    }
    if (outcome != AccountStore::LoginOutcome::Ok)
        noteFailure(name);
    else
        m_store.clearFailedLogins(name);
    if (outcome != AccountStore::LoginOutcome::Ok && m_ctx.session.UserLevel > 0) {
        // Someone is logged in: a mistyped password must not log them out. It is said, and the session,
        // the menu and this screen stay as they were.
        qCInfo(lcApp) << "login refused; the session stays";
        m_ctx.dialogs.info(kWrongPassword);
        EditPassword->setFocus();
        return;
    }
    m_loggedIn.reset();
    ButtonOnDuty->hide();
    int level = 0;
    if (outcome != AccountStore::LoginOutcome::Ok) {
        qCInfo(lcApp) << "login refused";
        // No account or a wrong password: no message, the menu drops to level 0.
        LabelGreeting->clear();
        LabelStaff->clear();
        m_ctx.session.LoginUserName.clear();
        EditLoginName->setFocus();
    } else {
        level = MenuLevels::levelOf(account.ac1);
        m_loggedIn = account;
        m_ctx.session.LoginUserName = account.usrname;
        qCInfo(lcApp).noquote() << "logged in as" << account.usrname << "at level" << level;
        const std::optional<StaffRow> staff = m_store.staffOfAccount(account.perNo);
        if (!staff) {
            LabelGreeting->clear();
            LabelStaff->clear();
            m_ctx.session.LoginStaffNo.clear();
            m_ctx.session.LoginStaffName.clear();
            m_ctx.dialogs.info(kNoStaff);
        } else {
            m_ctx.session.LoginStaffNo = staff->saleNo;
            m_ctx.session.LoginStaffName = staff->saleName;
            LabelStaff->setText(staff->saleNo + QStringLiteral(" : ") + staff->saleName);
            ButtonLogout->setEnabled(true);
            ButtonOnDuty->show();
            LabelGreeting->setText(QStringLiteral("Hello ") + account.name);
            ButtonOnDuty->setFocus();
        }
    }
    MenuLevels::apply(m_menu, level);
    m_level = level;
    m_ctx.session.UserLevel = level;
    // From here every write checks this account's level in the database.
    if (level >= 1)
        m_ctx.session.account->loggedIn(account.usrname, level);
    else
        m_ctx.session.account->loggedOut();
    emit m_ctx.session.events->userChanged();
    setMode(QStringLiteral("normal"));
    PanelStaff->hide();
    PanelAccount->setVisible(level == 1);
    if (level == 1) {
        m_accounts = m_store.accountNames();
        m_current = m_accounts.indexOf(account.usrname);
        if (m_current < 0 && !m_accounts.isEmpty())
            m_current = 0;
        showAccount();
        // An older database is offered its upgrade once a level-1 user is in.
        SchemaUpgrade::offer(m_ctx);
    }
}

void Tpasswd_full::noteFailure(const QString& name)
{
    const AccountStore::Failures f = m_store.noteFailedLogin(name, m_ctx.clock.now());
    // Neither the name typed nor the password is logged: the file notes the time and the workstation.
    qCInfo(lcApp).noquote() << QStringLiteral("login failed: %1 in a row for the name typed").arg(f.inRow);
    if (f.waitSeconds > 0) {
        qCInfo(lcApp) << "the next login try for that name waits" << f.waitSeconds << "s";
        startWait(f.waitSeconds);
    }
}

void Tpasswd_full::startWait(int seconds)
{
    m_waitUntil = m_ctx.clock.now().addSecs(seconds);
    updateWait();
}

void Tpasswd_full::updateWait()
{
    const qint64 ms = m_waitUntil.isValid() ? m_ctx.clock.now().msecsTo(m_waitUntil) : 0;
    if (ms <= 0) {
        m_waitTimer->stop();
        m_waitUntil = QDateTime();
        LabelWait->clear();
        LabelWait->hide();
        ButtonLogin->setEnabled(true);
        return;
    }
    ButtonLogin->setEnabled(false);
    LabelWait->setText(kWait.arg((ms + 999) / 1000));
    LabelWait->show();
    if (!m_waitTimer->isActive())
        m_waitTimer->start();
}

bool Tpasswd_full::panelIsTheSessions() const
{
    return m_loggedIn && m_level == 1 && m_ctx.session.UserLevel == 1 &&
           m_ctx.session.LoginUserName == m_loggedIn->usrname;
}

void Tpasswd_full::followSession()
{
    if (panelIsTheSessions())
        return;
    // The accounts of an earlier level-1 login are no longer shown: no browsing by a lower level. A
    // half-typed account goes too; its right went with that login.
    m_mode = QStringLiteral("normal");
    m_accounts.clear();
    m_current = -1;
    m_shown.reset();
    for (QLineEdit* e : {EditStaffNo, EditStaffName, EditDisplayName, EditUserName, EditNewPassword, EditNewPassword2})
        e->clear();
    chooseLevel(0);
    m_staffModel->clear();
    setMode(m_mode);
    PanelAccount->hide();
}

void Tpasswd_full::onDuty()
{
    // Only while the login made here is still the session's (not after a Logout elsewhere).
    if (!m_loggedIn || m_ctx.session.UserLevel != m_level) {
        m_ctx.dialogs.info(Rights::refusedMessage());
        return;
    }
    EditLoginName->clear();
    EditPassword->clear();
    const std::optional<StaffRow> staff = m_store.staffOfAccount(m_loggedIn->perNo);
    m_ctx.session.UserStaffNo = m_loggedIn->perNo;
    m_ctx.session.LoginStaffNo = m_loggedIn->perNo;
    m_ctx.session.UserStaffName = staff ? staff->saleName : QString();
    m_ctx.session.LoginStaffName = m_ctx.session.UserStaffName;
    emit m_ctx.session.events->userChanged();
    closeScreen(this);
}

void Tpasswd_full::logout()
{
    // The screen closes after the logout: an account typed and not saved is asked about first, and No
    // keeps both the login and the typing.
    if (m_mode != QLatin1String("normal")) {
        if (!UnsavedTyping::mayDiscard(m_ctx.dialogs, this))
            return;
        cancelAccount();
    }
    qCInfo(lcApp) << "logged out";
    m_menu.applyLoggedOut();
    m_ctx.session.UserLevel = 0;
    m_ctx.session.LoginUserName.clear();
    m_loggedIn.reset();
    m_ctx.session.account->loggedOut();
    emit m_ctx.session.events->userChanged();
    closeScreen(this);
}

bool Tpasswd_full::allowedToKeepAccounts()
{
    if (Rights::allows(Rights::Action::AccountKeep, m_ctx.session.UserLevel) && m_level == 1)
        return true;
    m_ctx.dialogs.info(Rights::refusedMessage());
    return false;
}

void Tpasswd_full::setMode(const QString& mode)
{
    m_mode = mode;
    const bool editing = mode != QLatin1String("normal");
    for (QLineEdit* e : {EditDisplayName, EditUserName, EditNewPassword, EditNewPassword2})
        e->setReadOnly(!editing);
    GroupLevel->setEnabled(editing);
    ButtonFindStaff->setEnabled(editing);
    ButtonAdd->setEnabled(!editing);
    ButtonEdit->setEnabled(!editing && m_shown.has_value());
    ButtonPrior->setEnabled(!editing && m_current > 0);
    ButtonNext->setEnabled(!editing && m_current >= 0 && m_current + 1 < m_accounts.size());
    ButtonSave->setEnabled(editing);
    ButtonCancel->setEnabled(editing);
    if (!editing)
        PanelStaff->hide();
}

std::optional<int> Tpasswd_full::chosenLevel() const
{
    const int id = m_levels->checkedId();
    return id >= 1 ? std::optional<int>(id) : std::nullopt;
}

void Tpasswd_full::chooseLevel(int level)
{
    if (QAbstractButton* b = m_levels->button(level)) {
        b->setChecked(true);
        return;
    }
    // A stored level outside 1..5 shows no choice.
    m_levels->setExclusive(false);
    for (QAbstractButton* b : m_levels->buttons())
        b->setChecked(false);
    m_levels->setExclusive(true);
}

void Tpasswd_full::showAccount()
{
    m_shown.reset();
    if (m_current >= 0 && m_current < m_accounts.size())
        m_shown = m_store.account(m_accounts.at(m_current));
    const Account a = m_shown.value_or(Account{});
    EditStaffNo->setText(a.perNo);
    const std::optional<StaffRow> staff = a.perNo.isEmpty() ? std::nullopt : m_store.staffForDisplay(a.perNo);
    EditStaffName->setText(staff ? staff->saleName : QString());
    EditDisplayName->setText(a.name);
    EditUserName->setText(a.usrname);
    EditNewPassword->clear();
    EditNewPassword2->clear();
    chooseLevel(MenuLevels::levelOf(a.ac1));
    setMode(m_mode);
}

void Tpasswd_full::browse(int step)
{
    if (m_mode != QLatin1String("normal") || !panelIsTheSessions())
        return;
    const qsizetype next = m_current + step;
    if (next < 0 || next >= m_accounts.size())
        return;
    m_current = next;
    showAccount();
}

void Tpasswd_full::addAccount()
{
    if (!allowedToKeepAccounts())
        return;
    setMode(QStringLiteral("add"));
    chooseLevel(5);
    for (QLineEdit* e : {EditStaffNo, EditStaffName, EditDisplayName, EditUserName, EditNewPassword, EditNewPassword2})
        e->clear();
    EditStaffNo->setFocus();
}

void Tpasswd_full::editAccount()
{
    if (!m_shown || !allowedToKeepAccounts())
        return;
    setMode(QStringLiteral("edit"));
    EditUserName->setText(m_shown->usrname);
    EditDisplayName->setText(m_shown->name);
    EditNewPassword->clear();
    EditNewPassword2->clear();
    EditDisplayName->setFocus();
}

void Tpasswd_full::saveAccount()
{
    if (m_mode == QLatin1String("normal") || !allowedToKeepAccounts())
        return;
    const QString user = EditUserName->text();
    if (user.trimmed().isEmpty())
        return;
    const bool adding = m_mode == QLatin1String("add");
    const QString oldName = adding || !m_shown ? QString() : m_shown->usrname;
    if (adding || user != oldName) {
        QString error;
        const QStringList existing = m_store.existingNames(&error);
        if (!error.isEmpty()) {
            m_ctx.dialogs.error(Connection::refusal(m_conn.db(), kSaveFailed));
            return;
        }
        if (AccountStore::nameTaken(existing, user, adding, oldName)) {
            m_ctx.dialogs.info(kNameTaken);
            EditUserName->setFocus();
            return;
        }
    }
    if (EditNewPassword->text() != EditNewPassword2->text()) {
        m_ctx.dialogs.info(kPasswordsDiffer);
        EditNewPassword->setFocus();
        return;
    }
    if (adding && EditNewPassword->text().isEmpty()) {
        m_ctx.dialogs.info(kNoPassword);
        EditNewPassword->setFocus();
        return;
    }
    Account a;
    a.usrname = user;
    a.name = EditDisplayName->text();
    a.perNo = EditStaffNo->text();
    if (const std::optional<int> level = chosenLevel())
        a.ac1 = *level;
    else
        a.ac1 = adding || !m_shown ? QVariant(5) : m_shown->ac1;
    const QString password = EditNewPassword->text();
    EditNewPassword->clear();
    EditNewPassword2->clear();
    QString error;
    switch (m_store.save(a, adding, oldName, password, &error)) {
    case AccountStore::SaveOutcome::Saved:
        break;
    case AccountStore::SaveOutcome::NameTaken: // another workstation took the name a moment ago
        m_ctx.dialogs.info(kNameTaken);
        EditUserName->setFocus();
        return;
    case AccountStore::SaveOutcome::Failed:
        m_ctx.dialogs.error(Connection::refusal(m_conn.db(), kSaveFailed));
        return;
    }
    m_accounts = m_store.accountNames();
    m_current = m_accounts.indexOf(user);
    setMode(QStringLiteral("normal"));
    showAccount();
}

void Tpasswd_full::cancelAccount()
{
    setMode(QStringLiteral("normal"));
    showAccount();
}

void Tpasswd_full::openStaffSearch()
{
    if (m_mode == QLatin1String("normal") || !ensureOpen())
        return;
    // The staff of an estate office is a short list: it is read whole at once, so that the open panel
    // leaves no half-read statement (a read lock) that would stop other workstations' saves.
    m_staffModel->setQuery(AccountStore::staffListSql(), m_conn.db());
    while (m_staffModel->canFetchMore())
        m_staffModel->fetchMore();
    m_staffModel->setHeaderData(0, Qt::Horizontal, QStringLiteral("รหัส"));
    m_staffModel->setHeaderData(1, Qt::Horizontal, QStringLiteral("ชื่อ"));
    PanelStaff->show();
    selectStaffRow(m_store.staffRowOf(EditStaffNo->text()));
    EditSearch->setFocus();
}

void Tpasswd_full::searchStaff()
{
    selectStaffRow(m_store.staffRowStartingWith(EditSearch->text(), RadioByName->isChecked()));
    ButtonCloseStaff->setFocus();
}

void Tpasswd_full::selectStaffRow(int row)
{
    if (row < 0)
        return;
    GridStaff->selectRow(row);
    GridStaff->scrollTo(m_staffModel->index(row, 0));
}

void Tpasswd_full::closeStaffSearch()
{
    const QModelIndexList rows = GridStaff->selectionModel()->selectedRows();
    if (!rows.isEmpty() && m_mode != QLatin1String("normal")) {
        const int row = rows.first().row();
        EditStaffNo->setText(m_staffModel->data(m_staffModel->index(row, 0)).toString());
        EditStaffName->setText(m_staffModel->data(m_staffModel->index(row, 1)).toString());
    }
    PanelStaff->hide();
    EditDisplayName->setFocus();
}

void Tpasswd_full::closeEvent(QCloseEvent* event)
{
    if (m_mode != QLatin1String("normal")) {
        if (!UnsavedTyping::mayDiscard(m_ctx.dialogs, this)) {
            event->ignore();
            return;
        }
        cancelAccount();
    }
    QWidget::closeEvent(event);
}
