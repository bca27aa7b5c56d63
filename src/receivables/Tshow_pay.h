#pragma once

#include "common/AppContext.h"
#include "data/Connection.h"
#include "data/PagedQueryModel.h"
#include "receivables/DebtorView.h"

#include <QString>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSqlQueryModel;
class QTableView;
class GridFilter;
class LiveUpdates;

// "แสดงตารางลูกหนี้": the debtor table by year, house and payment state, the owed months of one house,
// its billing note, the list report and the CSV and Excel exports.
class Tshow_pay final : public QWidget {
    Q_OBJECT
public:
    explicit Tshow_pay(AppContext& ctx, QWidget* parent = nullptr);
    // The size it opens at: the MDI area sizes a new window by its size hint, not by resize().
    QSize sizeHint() const override { return QWidget::sizeHint().expandedTo(QSize(1240, 600)); }
    ~Tshow_pay() override;

    QGroupBox* RadioGroup1;     // " กำหนดปี พ.ศ. ": all years / one year
    QRadioButton* YearAll;      // "ทั้งหมด"
    QRadioButton* YearOne;      // "เฉพาะปี"
    QComboBox* ComboBox1;       // the year, "2555" .. "2580"
    QGroupBox* RadioGroup2;     // " กำหนดบ้านเลขที่": all houses / one house
    QRadioButton* HouseAll;     // "ทั้งหมด"
    QRadioButton* HouseOne;     // "เฉพาะบ้านเลขที่"
    QComboBox* ComboBox2;       // the house, each house of pay once
    QGroupBox* RadioGroup3;     // " จัดเรียงโดย "
    QRadioButton* OrderHouse;   // "บ้านเลขที่"
    QRadioButton* OrderYear;    // "ปี พ.ศ."
    QGroupBox* RadioGroup4;     // " การชำระ   "
    QRadioButton* PayOwesAll;   // "ค้างทั้งหมด"
    QRadioButton* PayOwesSome;  // "ค้างบางเดือน"
    QRadioButton* PayPaidAll;   // "ชำระแล้วทุกเดือน"
    QRadioButton* PayAll;       // "ทั้งหมด"
    QPushButton* Button1;       // "ประมวลผล"
    QPushButton* Button3;       // "Export to CSV"
    QPushButton* ButtonExcel;   // "Export to Excel": the same rows as csv/pay.xlsx
    QPushButton* Button4;       // "รายงาน"
    QPushButton* Button2;       // "เลิก"
    QProgressBar* ProgressBar1; // rows written by the export
    QLabel* SignCaption;        // "<<<  เครื่องหมาย - = ค้างชำระ   >>>"
    GridFilter* Filter;         // the filter box over DBGrid1: every action works on the rows it leaves
    QTableView* DBGrid1;        // the rows of the last query
    QFrame* Panel2;             // the detail panel
    QPlainTextEdit* Memo1;      // the detail text
    QComboBox* ComboBox3;       // "ถึงเดือน": 1 .. 12
    QCheckBox* CheckBox1;       // "พิมพ์ 999 ค่าชำระล่าช้า"
    QLineEdit* Edit1;           // the fine in baht
    QPushButton* Button5;       // "พิมพ์ใบแจ้งหนี้"
    QPushButton* Button6;       // "Close"
    QTableView* DBGrid2;        // the note header just written
    QTableView* DBGrid3;        // its lines

    PagedQueryModel* gridModel() const { return m_model; }
    // The filter of the last query: the report and the export run on it.
    const DebtorView::Filter& lastFilter() const { return m_lastFilter; }
    // The row the detail panel shows (empty when none).
    QString panelHouse() const { return m_panelHouse; }
    QString panelPeriod() const { return m_panelPeriod; }
    double detailTotal() const { return m_detailTotal; }
    // Runs after a billing note is committed and before it is printed: the moment another workstation
    // may write its own note (tests put one there).
    std::function<void()> afterNoteWritten;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The group boxes and parts of the screen, built by the constructor in this order (which Tab follows).
    void buildYearBox();
    void buildHouseBox();
    void buildOrderBox();
    void buildPayBox();
    void buildButtons();
    void buildGrid();
    void buildDetailPanel();

    DebtorView::Filter filterFromControls() const;
    void runQuery();
    // Fills the grid with the rows of f; false when the statement failed (the grid is then empty).
    bool showRows(const DebtorView::Filter& f);
    // A payment or a debtor row changed at another workstation: the rows shown are read again, the
    // current row kept where it still is in the list.
    void liveRefresh();
    void showDetail(int row);
    // The filter box left the panel's row out of the grid: the panel goes, so that no action works on
    // a row the clerk no longer sees.
    void filterApplied();
    void billingNote();
    void listReport();
    // The rows of the last query to csv/pay.csv, or to csv/pay.xlsx when excel.
    void exportRows(bool excel);
    void closeScreen();

    AppContext& m_ctx;
    Connection m_conn;
    PagedQueryModel* m_model = nullptr;
    QSqlQueryModel* m_headerModel = nullptr;
    QSqlQueryModel* m_linesModel = nullptr;
    DebtorView::Filter m_lastFilter;
    QString m_panelHouse; // the row last clicked, by key
    QString m_panelPeriod;
    QVariantList m_panelKey; // the same row as the grid's model names it
    double m_detailTotal = 0;
    bool m_placed = false;
    bool m_queried = false;   // the grid shows the rows of m_lastFilter
    bool m_exporting = false; // a live refresh waits until the export has finished
    bool m_refreshWaits = false;
    LiveUpdates* m_live = nullptr;
};
