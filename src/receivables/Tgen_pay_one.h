#pragma once

#include "common/AppContext.h"
#include "data/Connection.h"
#include "data/PagedQueryModel.h"

#include <QString>
#include <QWidget>

#include <array>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

// "สร้างตารางลูกหนี้เฉพาะบ้านเลขที่": creates one house's debtor row for a year, deletes a row, and edits
// the twelve month amounts of a row.
class Tgen_pay_one final : public QWidget {
    Q_OBJECT
public:
    explicit Tgen_pay_one(AppContext& ctx, QWidget* parent = nullptr);
    ~Tgen_pay_one() override;

    QComboBox* ComboBox1 = nullptr;         // the year (Buddhist era)
    QComboBox* ComboBox2 = nullptr;         // the house number
    QTableView* DBGrid1 = nullptr;          // every pay row by period, then house number
    QPushButton* Button1 = nullptr;         // "ดำเนินการสร้าง"
    QPushButton* Button3 = nullptr;         // "ลบรายการนี้"
    QPushButton* Button5 = nullptr;         // "แก้ไข"
    QPushButton* Button4 = nullptr;         // "ค้นหา", always disabled
    QPushButton* Button2 = nullptr;         // "เลิก"
    QFrame* Panel1 = nullptr;               // the month editor
    QLabel* PanelTitle = nullptr;           // "บ้านเลขที่ ...   พ.ศ. ..."
    std::array<QLineEdit*, 12> MonthEdit{}; // "เดือน 1" .. "เดือน 12" (objectNames Edit1 .. Edit12)
    QPushButton* Button6 = nullptr;         // "บันทึก"
    QPushButton* Button7 = nullptr;         // "ยกเลิก"

    PagedQueryModel* gridModel() const { return m_model; }

protected:
    // Closing with the month editor open asks first; No keeps the window and the amounts as typed.
    void closeEvent(QCloseEvent* event) override;

private:
    void generate();
    void deleteRow();
    void openEditor();
    void editRow(int row);
    void keepInView();
    void saveEditor();
    void reloadGrid(const QString& houseNo = {}, const QString& period = {});
    int currentRow() const;
    void closeScreen();

    AppContext& m_ctx;
    Connection m_conn;
    PagedQueryModel* m_model = nullptr;
    QString m_editHouse; // the row the editor holds
    QString m_editPeriod;
};
