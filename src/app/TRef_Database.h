#pragma once

#include "common/AppContext.h"

#include <QWidget>

class MenuState;
class QLabel;
class QLineEdit;
class QPushButton;

// เลือกฐานข้อมูล: chooses the data folder, tests it and stores it in app_path.txt.
class TRef_Database final : public QWidget {
    Q_OBJECT
public:
    TRef_Database(AppContext& context, MenuState& menu, const QString& workingFolder, QWidget* parent = nullptr);

    QLineEdit* EditPath = nullptr; // the data folder
    QLabel* LabelStatus = nullptr; // "ติดต่อได้ ..." / "ติดต่อไม่ได้ ..."
    QPushButton* ButtonDefault = nullptr; // "ใช้ค่า Default"
    QPushButton* ButtonTest = nullptr;    // "ทดสอบการติดต่อ"
    QPushButton* ButtonStore = nullptr;   // "บันทึกเข้าระบบ"
    QPushButton* ButtonClose = nullptr;   // "เลิก"

protected:
    void showEvent(QShowEvent* event) override;

private:
    void useDefault();
    void test();
    void store();
    // The typed folder as a data folder path: without a trailing line break, ending with a separator.
    QString folder() const;

    AppContext& m_ctx;
    MenuState& m_menu;
    QString m_workingFolder;
    bool m_activated = false;
};
