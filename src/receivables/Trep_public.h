#pragma once

#include "common/AppContext.h"
#include "data/Connection.h"
#include "data/PagedQueryModel.h"
#include "receivables/PaymentHistory.h"

#include <QWidget>

#include <optional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class GridFilter;
class QTableView;

// " รายงานการชำระค่าบริการส่วนกลาง": every common-fee line with its document, for all houses or one,
// in a grid and as a report. Only reads.
class Trep_public final : public QWidget {
    Q_OBJECT
public:
    // helpFolder holds help_korvane/ (the program's working folder when empty).
    explicit Trep_public(AppContext& ctx, const QString& helpFolder = {}, QWidget* parent = nullptr);
    ~Trep_public() override;

    QGroupBox* RadioGroup1;    // "  จัดเรียงโดย    "
    QRadioButton* ByDocument;  // "ใบสำคัญ"
    QRadioButton* ByHouse;     // "บ้านเลขที่"
    QGroupBox* RadioGroup2;    // "  ค้นหาจาก  "
    QRadioButton* AllHouses;   // "ทั้งหมด"
    QRadioButton* OneHouse;    // "เฉพาะบ้าน"
    QLabel* Label1;            // "เลขบ้านที่ต้องการค้นหา"
    QLineEdit* Edit1;          // the house number
    QPushButton* Button3;      // "ประมวลผล"
    QPushButton* SpeedButton2; // "รายงาน"
    QPushButton* SpeedButton1; // "เลิก"
    QLabel* Image1;            // AppPath + "pict_help.jpg"; a click opens the help video
    QTableView* DBGrid1;       // the rows of the last query
    GridFilter* Filter;        // the filter box above the grid

    PagedQueryModel* gridModel() const { return m_model; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PaymentHistory::Filter filterFromControls() const;
    void runQuery();
    void previewReport();
    void openHelp();
    void closeScreen();

    AppContext& m_ctx;
    QString m_helpFolder;
    Connection m_conn;
    PagedQueryModel* m_model = nullptr;
    std::optional<PaymentHistory::Filter> m_lastFilter;
    bool m_placed = false;
};
