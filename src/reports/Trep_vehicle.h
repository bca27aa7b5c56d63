#pragma once

#include "common/AppContext.h"
#include "data/Connection.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStandardItemModel;
class GridFilter;
class QTableView;

// " ค้นหาพาหนะ": the vehicles of the register, all or by whole plate or house number, in a grid and a
// list report.
class Trep_vehicle final : public QWidget {
    Q_OBJECT
public:
    explicit Trep_vehicle(AppContext& ctx, QWidget* parent = nullptr);
    // The size it opens at: the MDI area sizes a new window by its size hint, not by resize().
    QSize sizeHint() const override { return QWidget::sizeHint().expandedTo(QSize(960, 560)); }
    ~Trep_vehicle() override;

    QRadioButton* RadioAll;   // "ทั้งหมด" (preselected)
    QRadioButton* RadioPlate; // "เฉพาะพาหนะ"
    QRadioButton* RadioHouse; // "บ้านเลขที่"
    QLabel* Label1; // "เลขพาหนะที่ต้องการค้นหา" / "บ้านเลขที่ที่ต้องการค้นหา"
    QLineEdit* Edit1;         // the search text
    QRadioButton* SortPlate;  // "เลขพาหนะ" (preselected)
    QRadioButton* SortHouse;  // "บ้านเลขที่"
    QPushButton* BitBtn1;     // "ประมวลผล"
    QPushButton* BitBtn2;     // "รายงาน"
    QPushButton* BitBtn3;     // "เลิก"
    QPushButton* HelpPicture; // opens the help video
    QTableView* DBGrid1;      // the vehicles found
    GridFilter* Filter;       // the filter box above the grid

    QStandardItemModel* gridModel() const { return m_model; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void searchChanged();
    void process();
    void report();

    AppContext& m_ctx;
    Connection m_conn;
    QStandardItemModel* m_model = nullptr;
    QList<QVariantHash> m_rows; // as processed
};
