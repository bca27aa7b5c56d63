#pragma once

#include "common/AppContext.h"

#include <QWidget>

class MenuState;
class QCloseEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// เลือกฐานข้อมูล: chooses the data folder, tests it and stores it in app_path.txt; and chooses where the
// folder's database is: the file in the folder, or a PostgreSQL server named by the folder's connection
// file (written or removed on storing).
class TRef_Database final : public QWidget {
    Q_OBJECT
public:
    TRef_Database(AppContext& context, MenuState& menu, const QString& workingFolder, QWidget* parent = nullptr);

    QLineEdit* EditPath = nullptr;  // the data folder
    QLabel* LabelStatus = nullptr;  // "ติดต่อได้ ..." / "ติดต่อไม่ได้ ..."
    QLabel* LabelVersion = nullptr; // the schema version of the database found
    QPushButton* ButtonDefault = nullptr; // "ใช้ค่า Default"
    QPushButton* ButtonTest = nullptr;    // "ทดสอบการติดต่อ"
    QPushButton* ButtonStore = nullptr;   // "บันทึกเข้าระบบ"
    QPushButton* ButtonClose = nullptr;   // "เลิก"

    QGroupBox* GroupEngine = nullptr;        // where the folder's database is
    QRadioButton* RadioFile = nullptr;       // the database file in the folder
    QRadioButton* RadioServer = nullptr;     // a PostgreSQL server
    QLineEdit* EditServer = nullptr;         // its connection string or service name, never a password
    QPushButton* ButtonTestServer = nullptr; // "ทดสอบการเชื่อมต่อ"
    QLabel* LabelServer = nullptr;           // what the connection test found

protected:
    void showEvent(QShowEvent* event) override;
    // Refused while a connection test runs; the test ends by itself within the connect timeout.
    void closeEvent(QCloseEvent* event) override;

private:
    void useDefault();
    void test();
    void testServer();
    void store();
    // Shows what the typed folder names: its connection file, or the file when it has none.
    void followFolder();
    void engineChosen();
    // The typed folder as a data folder path: without a trailing line break, ending with a separator.
    QString folder() const;

    AppContext& m_ctx;
    MenuState& m_menu;
    QString m_workingFolder;
    bool m_activated = false;
    bool m_testing = false;
    // The server field holds what a folder's connection file says, not something the user typed.
    bool m_serverFromFolder = false;
};
