#pragma once

#include "app/AccountStore.h"
#include "common/AppContext.h"
#include "data/Connection.h"

#include <QDateTime>
#include <QWidget>

#include <optional>

class MenuState;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSqlQueryModel;
class QTableView;
class QTimer;

// Login / Logout: logs a user in and sets the menu by level, records the staff on duty, and lets
// level-1 users keep the accounts of table market.
class Tpasswd_full final : public QWidget {
    Q_OBJECT
public:
    Tpasswd_full(AppContext& context, MenuState& menu, QWidget* parent = nullptr);
    ~Tpasswd_full() override;

    QString mode() const { return m_mode; } // of the account panel: "normal", "add", "edit"

    // Login panel
    QLineEdit* EditLoginName = nullptr;  // "Login Name"
    QLineEdit* EditPassword = nullptr;   // "Password", masked
    QPushButton* ButtonLogin = nullptr;  // "Login"
    QPushButton* ButtonOnDuty = nullptr; // "เข้าที่ทำงาน", shown after a login with a staff row
    QPushButton* ButtonLogout = nullptr; // "Logout"
    QLabel* LabelGreeting = nullptr;     // "Hello " + display name
    QLabel* LabelStaff = nullptr;        // staff code " : " name
    QLabel* LabelWait = nullptr;         // the countdown while repeated failures make the next try wait

    // Account panel, level 1 only
    QGroupBox* PanelAccount = nullptr;
    QGroupBox* GroupLevel = nullptr; // "กลุ่ม/ระดับใช้งาน", choices "1" to "5" (RadioLevel1..5)
    QLineEdit* EditStaffNo = nullptr;       // "รหัสพนักงาน", read-only
    QPushButton* ButtonFindStaff = nullptr; // "ค้น"
    QLineEdit* EditStaffName = nullptr;     // "ชื่อพนักงาน", read-only
    QLineEdit* EditDisplayName = nullptr;   // market.name
    QLineEdit* EditUserName = nullptr;      // "User Name"
    QLineEdit* EditNewPassword = nullptr;   // "Password"
    QLineEdit* EditNewPassword2 = nullptr;  // "Password (อีกครั้ง)"
    QPushButton* ButtonPrior = nullptr;
    QPushButton* ButtonNext = nullptr;
    QPushButton* ButtonAdd = nullptr;    // "เพิ่ม"
    QPushButton* ButtonEdit = nullptr;   // "แก้ไข"
    QPushButton* ButtonSave = nullptr;   // "บันทึก"
    QPushButton* ButtonCancel = nullptr; // "ยกเลิก"

    // Staff search panel
    QGroupBox* PanelStaff = nullptr;
    QTableView* GridStaff = nullptr;     // "รหัส" sale_no, "ชื่อ" sale_name
    QRadioButton* RadioByCode = nullptr; // " ค้นหาโดย " "รหัส"
    QRadioButton* RadioByName = nullptr; // "ชื่อ"
    QLineEdit* EditSearch = nullptr;
    QPushButton* ButtonCloseStaff = nullptr; // "ปิด"

    // Shows the time still to wait before the next login try (by the clock), and turns "Login" on again
    // when it is over. A timer calls it while a wait runs.
    void updateWait();

protected:
    // Closing in the middle of an add or edit asks first; No keeps the window and the typing.
    void closeEvent(QCloseEvent* event) override;

private:
    // The panels of the screen, built by the constructor in this order (which Tab follows).
    QGroupBox* buildLoginPanel();
    void buildAccountPanel();
    void buildStaffPanel();

    void login();
    void onDuty();
    void logout();
    void addAccount();
    void editAccount();
    void saveAccount();
    void cancelAccount();
    void browse(int step);
    void openStaffSearch();
    void searchStaff();
    void closeStaffSearch();
    void selectStaffRow(int row); // -1: none

    void setMode(const QString& mode);
    void showAccount();
    std::optional<int> chosenLevel() const;
    void chooseLevel(int level);
    bool allowedToKeepAccounts();
    bool ensureOpen();
    // After a failed login: records it and, after repeated failures, starts the wait before the next.
    void noteFailure(const QString& name);
    void startWait(int seconds);
    // True while the account panel belongs to the session's login: a level-1 login made here.
    bool panelIsTheSessions() const;
    // The session's login changed (a login elsewhere, a logout, the account lowered): the account panel
    // of an earlier level-1 login is hidden and emptied.
    void followSession();

    AppContext& m_ctx;
    MenuState& m_menu;
    Connection m_conn;
    AccountStore m_store;
    QButtonGroup* m_levels = nullptr;
    QSqlQueryModel* m_staffModel = nullptr;
    QTimer* m_waitTimer = nullptr;
    QDateTime m_waitUntil; // no login try before this time

    std::optional<Account> m_loggedIn; // the account of the last successful login on this screen
    int m_level = 0;                   // the level that login set
    QStringList m_accounts;            // browsing order
    qsizetype m_current = -1;
    std::optional<Account> m_shown; // the account in the fields
    QString m_mode = QStringLiteral("normal");
};
