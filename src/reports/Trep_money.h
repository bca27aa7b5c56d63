#pragma once

#include "common/AppContext.h"
#include "data/Connection.h"
#include "data/PagedQueryModel.h"
#include "reports/MoneyReport.h"

#include <QWidget>

#include <optional>

class GridFilter;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

// The income and expense report, the same by staff, and the share report: the lines of a period's
// documents in a grid with their totals, four printouts, a CSV and an Excel export. The side (income or expense)
// comes from ReportMode when the screen is first shown and stays for its life.
class Trep_money final : public QWidget {
    Q_OBJECT
public:
    Trep_money(AppContext& ctx, MoneyReport::Screen screen, QWidget* parent = nullptr);
    // The size it opens at: the MDI area sizes a new window by its size hint, not by resize().
    QSize sizeHint() const override { return QWidget::sizeHint().expandedTo(QSize(1120, 600)); }
    ~Trep_money() override;

    QLineEdit* DateFrom;         // "ตั้งแต่วันที่"
    QLineEdit* DateTo;           // "ถึงวันที่"
    QGroupBox* RadioGroup1;      // by staff "  พนักงาน  ", shares: all or one house; nullptr otherwise
    QRadioButton* RadioAll;      // "ทั้งหมด"
    QRadioButton* RadioOne;      // "เฉพาะราย" / "เฉพาะบ้าน"
    QLineEdit* Edit3;            // the staff name or the house number
    QPushButton* BitBtnProcess;  // "&ประมวลผล"
    QPushButton* BitBtnReport1;  // "รายงาน 1"
    QPushButton* BitBtnSummary1; // "รายงานสรุป 1"
    QPushButton* BitBtnReport2;  // "รายงาน 2"
    QPushButton* BitBtnSummary2; // "รายงานสรุป 2"
    QPushButton* BitBtnExport;   // "Export"
    QPushButton* BitBtnExcel;    // "Export to Excel": the listed lines as csv/Report_....xlsx
    QPushButton* BitBtnYear;     // "ภาพรวมประจำปี" (income report only; nullptr elsewhere)
    QPushButton* BitBtnClose;    // "เ&ลิก"
    QPushButton* HelpPicture;    // opens the help video
    QTableView* DBGrid1;         // the listed lines
    GridFilter* Filter;          // the filter box above the grid
    QLabel* LabelTotal;          // "รวม"
    QLabel* LabelDiscount;       // "ส่วนลดรวม"
    QLabel* LabelAfterDiscount;  // "หลังหักส่วนลดรวม"
    QLabel* LabelNet;            // "รวมสุทธิ"
    QLabel* LabelFines;          // "(ค่าปรับล่าช้า)"
    QLabel* LabelTax;            // "ภาษี" (hidden: only flat-tax kinds are listed)
    QLabel* LabelShares;         // "รวมจำนวนหุ้น" (shares only)

    MoneyReport::Side side() const { return m_side; }
    PagedQueryModel* gridModel() const { return m_model; }
    // The totals of the last processing.
    const MoneyReport::Totals& totals() const { return m_data.totals; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The parts of the screen, built by the constructor in this order (which Tab follows), then laid out.
    void buildDates();
    void buildChoiceBox();
    void buildButtons();
    void buildGrid();
    void buildTotalLabels();
    QHBoxLayout* topRow();
    QHBoxLayout* buttonRow();
    QGridLayout* totalsRow();

    void firstShow();
    void process();
    void printReport(bool summary, bool landscape);
    void exportCsv();
    void exportExcel();
    void yearPicture();
    void rowClicked();
    void choiceChanged();
    void showTotals();
    void setButtons(bool haveLines);
    void setupGrid();
    bool allowed();
    QString title() const;

    AppContext& m_ctx;
    MoneyReport::Screen m_screen;
    MoneyReport::Side m_side = MoneyReport::Side::Income;
    bool m_started = false;
    Connection m_conn;
    PagedQueryModel* m_model = nullptr;
    std::optional<MoneyReport::Filter> m_filter; // of the last processing
    MoneyReport::Result m_data;
};
