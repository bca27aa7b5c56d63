#pragma once

#include "common/AppContext.h"
#include "data/Connection.h"
#include "data/PagedQueryModel.h"

#include <QWidget>

class QPushButton;
class QRadioButton;
class GridFilter;
class QTableView;

// " รายงานลูกบ้าน": the resident register in a grid, by house number or by name, and its list report.
class Trep_cust final : public QWidget {
    Q_OBJECT
public:
    explicit Trep_cust(AppContext& ctx, QWidget* parent = nullptr);
    // The size it opens at: the MDI area sizes a new window by its size hint, not by resize().
    QSize sizeHint() const override { return QWidget::sizeHint().expandedTo(QSize(900, 560)); }
    ~Trep_cust() override;

    QRadioButton* RadioHouse; // "เลขที่" (preselected)
    QRadioButton* RadioName;  // "ชื่อเจ้าบ้าน"
    QPushButton* BitBtn1;     // "ประมวลผล"
    QPushButton* BitBtn2;     // "รายงาน"
    QPushButton* BitBtn3;     // "เลิก"
    QPushButton* HelpPicture; // opens the help video
    QTableView* DBGrid1;      // the residents
    GridFilter* Filter;       // the filter box above the grid

    PagedQueryModel* gridModel() const { return m_model; }

private:
    void process();
    void report();

    AppContext& m_ctx;
    Connection m_conn;
    PagedQueryModel* m_model = nullptr;
};
