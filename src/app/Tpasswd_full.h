#pragma once

#include "app/AccountStore.h"
#include "common/AppContext.h"
#include "data/Connection.h"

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

// Login / Logout: logs a user in and sets the menu by level, records the staff on duty, and lets
// level-1 users keep the accounts of table market.
class Tpasswd_full final : public QWidget {
    Q_OBJECT
public:
    Tpasswd_full(AppContext& context, MenuState& menu, QWidget* parent = nullptr);
    ~Tpasswd_full() override;

    QString mode() const { return m_mode; } // of the account panel: "normal", "add", "edit"

    // Login panel
    QLineEdit* EditLoginName;  // "Login Name"
    QLineEdit* EditPassword;   // "Password", masked
    QPushButton* ButtonLogin;  // "Login"
    QPushButton* ButtonOnDuty; // "เข้าที่ทำงาน", shown after a login with a staff row
    QPushButton* ButtonLogout; // "Logout"
    QLabel* LabelGreeting;     // "Hello " + display name
    QLabel* LabelStaff;        // staff code " : " name

    // Account panel, level 1 only
    QGroupBox* PanelAccount;
    QGroupBox* GroupLevel;  // "กลุ่ม/ระดับใช้งาน", choices "1" to "5" (RadioLevel1..5)
    QLineEdit* EditStaffNo; // "รหัสพนักงาน", read-only
    QPushButton* ButtonFindStaff; // "ค้น"
    QLineEdit* EditStaffName;     // "ชื่อพนักงาน", read-only
    QLineEdit* EditDisplayName;   // market.name
    QLineEdit* EditUserName;      // "User Name"
    QLineEdit* EditNewPassword;   // "Password"
    QLineEdit* EditNewPassword2;  // "Password (อีกครั้ง)"
    QPushButton* ButtonPrior;
    QPushButton* ButtonNext;
    QPushButton* ButtonAdd;    // "เพิ่ม"
    QPushButton* ButtonEdit;   // "แก้ไข"
    QPushButton* ButtonSave;   // "บันทึก"
    QPushButton* ButtonCancel; // "ยกเลิก"

    // Staff search panel
    QGroupBox* PanelStaff;
    QTableView* GridStaff;     // "รหัส" sale_no, "ชื่อ" sale_name
    QRadioButton* RadioByCode; // " ค้นหาโดย " "รหัส"
    QRadioButton* RadioByName; // "ชื่อ"
    QLineEdit* EditSearch;
    QPushButton* ButtonCloseStaff; // "ปิด"

protected:
    // Closing in the middle of an add or edit asks first; No keeps the window and the typing.
    void closeEvent(QCloseEvent* event) override;

private:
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

    AppContext& m_ctx;
    MenuState& m_menu;
    Connection m_conn;
    AccountStore m_store;
    QButtonGroup* m_levels = nullptr;
    QSqlQueryModel* m_staffModel = nullptr;

    std::optional<Account> m_loggedIn; // the account of the last successful login on this screen
    int m_level = 0;                   // the level that login set
    QStringList m_accounts;            // browsing order
    qsizetype m_current = -1;
    std::optional<Account> m_shown; // the account in the fields
    QString m_mode = QStringLiteral("normal");
};
