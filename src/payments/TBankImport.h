#pragma once

#include "common/AppContext.h"
#include "data/Connection.h"
#include "payments/BankLayout.h"
#include "payments/ImportReport.h"
#include "payments/PaymentImport.h"

#include <QWidget>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// "นำเข้าการชำระเงินจากธนาคาร": a bank's bill-payment report checked, shown row by row and posted; the
// review list, whose payments are assigned to a house and months.
class TBankImport final : public QWidget {
    Q_OBJECT
public:
    explicit TBankImport(AppContext& context, QWidget* parent = nullptr);

    QComboBox* ComboLayout = nullptr;     // the layouts, then "ใบแจ้งยอดบัญชี (CSV)"
    QComboBox* ComboAccount = nullptr;    // a statement's account: its columns are remembered
    QPushButton* ButtonColumns = nullptr; // "กำหนดคอลัมน์ ..."
    QLineEdit* EditFile = nullptr;
    QPushButton* ButtonBrowse = nullptr; // "เลือกแฟ้ม ..."
    QPushButton* ButtonCheck = nullptr;  // "ตรวจแฟ้ม"
    QLabel* LabelResult = nullptr;
    QTableWidget* GridRows = nullptr;
    QPushButton* ButtonPost = nullptr; // "บันทึก"
    QTableWidget* GridReview = nullptr;
    QLineEdit* EditHouse = nullptr;
    QLineEdit* EditYear = nullptr;
    QLineEdit* EditMonths = nullptr;     // "1,2,3"
    QPushButton* ButtonAssign = nullptr; // "ออกใบเสร็จให้บ้านนี้"
    QPushButton* ButtonClose = nullptr;  // "เลิก"
    // The last import (the one just posted, or the last recorded when the screen opened).
    QPushButton* ButtonReport = nullptr; // "พิมพ์รายงานการนำเข้า": previewed
    QPushButton* ButtonCsv = nullptr;    // "Export to CSV": csv/bank_import.csv
    QPushButton* ButtonReceipts = nullptr; // "พิมพ์ใบเสร็จชุดนี้": every receipt it made, one preview

    bool isStatement() const;
    // The columns of the account's statement, chosen in a dialog from the file's title line.
    void chooseColumns();

private:
    bool allowed();
    void browse();
    void checkFile();
    void post();
    void assign();
    void showReview();
    void showSuggestion();
    void formatChanged();
    std::optional<ImportReport::Record> lastRecord();
    void printReport();
    void exportCsv();
    void printReceipts();
    void showLastImport();

    AppContext& m_ctx;
    Connection m_conn;
    QList<BankLayout> m_layouts;
    std::optional<PaymentImport::Checked> m_checked;
    QList<PaymentImport::ReviewRow> m_review;
    bool m_ready = false;
    qint64 m_lastImport = 0;
};
