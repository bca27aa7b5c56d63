#pragma once

#include "common/AppContext.h"
#include "data/Connection.h"
#include "import/ImportFields.h"
#include "import/RegisterImport.h"
#include "import/SheetReader.h"

#include <QWidget>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

// "นำเข้าทะเบียน": reads a register spreadsheet, shows its columns beside the program's fields and the
// first rows as they will be stored, checks every row and lists the refused ones, and imports what
// passed when the clerk accepts.
class TImport_Register final : public QWidget {
    Q_OBJECT
public:
    explicit TImport_Register(AppContext& context, QWidget* parent = nullptr);

    QLineEdit* EditFile = nullptr;       // the file
    QPushButton* ButtonBrowse = nullptr; // "เลือกแฟ้ม..."
    QComboBox* ComboKind = nullptr;      // what the file holds
    QComboBox* ComboSheet = nullptr;     // the worksheet of a workbook
    QComboBox* ComboEncoding = nullptr;  // the text encoding of a CSV file
    QRadioButton* RadioKeep = nullptr;   // "ข้ามรายการที่มีอยู่แล้ว"
    QRadioButton* RadioUpdate = nullptr; // "ปรับปรุงข้อมูลเดิม"
    QTableWidget* GridMapping = nullptr; // program field | file column (a combo per field)
    QTableWidget* GridPreview = nullptr; // the first rows as they will be stored
    QTableWidget* GridRefused = nullptr; // line | column | heading | value | reason
    QLabel* LabelSummary = nullptr;
    QPushButton* ButtonRead = nullptr;   // "อ่านแฟ้ม"
    QPushButton* ButtonCheck = nullptr;  // "ตรวจสอบ"
    QPushButton* ButtonExport = nullptr; // "ส่งออกรายการที่ไม่ผ่าน (CSV)"
    QPushButton* ButtonImport = nullptr; // "นำเข้า"
    QPushButton* ButtonClose = nullptr;  // "เลิก"

    // The column chosen for a field (-1 for none).
    int mappedColumn(const QString& fieldId) const;
    void setMappedColumn(const QString& fieldId, int column);

    void readFile();
    void checkFile();
    void exportRefused();
    void importFile();

private:
    ImportKind kind() const;
    ImportFields::Mapping mapping() const;
    void fillMapping();
    void fillPreview();
    void invalidatePlan();

    AppContext& m_ctx;
    Connection m_conn;
    std::optional<Sheet> m_sheet;
    ImportFields::Header m_header;
    std::optional<ImportPlan> m_plan;
    bool m_filling = false;
};
