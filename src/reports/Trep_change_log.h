#pragma once

#include "common/AppContext.h"
#include "data/ChangeRecord.h"
#include "data/Connection.h"

#include <QWidget>

class ChangeRecordModel;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

// "บันทึกการเปลี่ยนแปลงข้อมูลการเงิน" (level 1): the record of changes to money for a period, narrowed by
// table, user or document number, in a grid, printed through the preview or exported as CSV. The record
// is only read here: no action changes or deletes an entry.
class Trep_change_log final : public QWidget {
    Q_OBJECT
public:
    explicit Trep_change_log(AppContext& ctx, QWidget* parent = nullptr);
    QSize sizeHint() const override { return QWidget::sizeHint().expandedTo(QSize(1120, 600)); }

    QLineEdit* DateFrom;        // "ตั้งแต่วันที่"
    QLineEdit* DateTo;          // "ถึงวันที่"
    QComboBox* ComboTable;      // "ข้อมูล": "ทั้งหมด" or one table
    QLineEdit* EditUser;        // "ผู้ใช้": a login name
    QLineEdit* EditDocument;    // "เลขใบสำคัญ"
    QPushButton* ButtonProcess; // "&ประมวลผล"
    QPushButton* ButtonReport;  // "รายงาน"
    QPushButton* ButtonCsv;     // "Export to CSV": csv/change_log.csv
    QPushButton* ButtonClose;   // "เ&ลิก"
    QTableView* Grid;           // the entries
    QLabel* LabelCount;         // "รวม N รายการ"

    const QList<ChangeRecord::Entry>& entries() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool allowed();
    void process();
    void printReport();
    void exportCsv();
    void setButtons(bool listed);

    AppContext& m_ctx;
    Connection m_conn;
    ChangeRecordModel* m_model = nullptr;
    bool m_shown = false;
    QString m_from; // the period of the entries listed, as typed
    QString m_to;
};
