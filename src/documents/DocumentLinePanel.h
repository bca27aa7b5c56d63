#pragma once

#include "documents/DocumentLine.h"

#include <QString>

#include <optional>

class DocumentScreen;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSqlQueryModel;
class QTableView;
class QWidget;

// The lines of the document shown and the panel that adds or edits one: the product list, the figures
// typed, the stock kept and the product's picture. A part of DocumentScreen, which derives from it so
// that the named controls stay the screen's own.
class DocumentLinePanel {
public:
    // Lines.
    QTableView* DBGrid2 = nullptr;
    QPushButton* BitBtn1 = nullptr; // "เพิ่ม" add a line
    QPushButton* BitBtn3 = nullptr; // "แก้ไข" edit the current line
    QPushButton* BitBtn2 = nullptr; // "ลบ" delete the current line

    // Line panel.
    QWidget* LinePanel = nullptr;
    QGroupBox* RadioGroup1 = nullptr;    // "ค้นหาโดย": by code or by name
    QRadioButton* RadioByCode = nullptr; // "รหัสสินค้า"
    QRadioButton* RadioByName = nullptr; // "ชื่อสินค้า"
    QTableView* DBGrid3 = nullptr;       // product list
    QLabel* LabelCode = nullptr;         // "รหัสสินค้า " / "ชื่อสินค้า "
    QLineEdit* MaskEdit1 = nullptr;      // code (or name) of the chosen product
    QLabel* LabelStockCaption = nullptr; // "  ปรับ Stock" / " ปรับ Stock สินค้า"
    QLabel* Label25 = nullptr;           // "ปรับ STOCK" / "ไม่ปรับ STOCK"
    QLineEdit* Edit8 = nullptr;          // product name
    QLineEdit* DBEdit19 = nullptr;       // warranty term
    QLineEdit* Edit1 = nullptr;          // stock on hand (read-only)
    QLabel* LabelStock = nullptr;        // "คงเหลือ : " and the number
    QLineEdit* Edit5 = nullptr;          // quantity
    QLineEdit* Edit7 = nullptr;          // unit
    QLabel* LabelPrice = nullptr;        // "ราคา/หน่วย" ("ราคา" on the sales kinds)
    QLineEdit* Edit10 = nullptr;         // unit price
    QLineEdit* Edit6 = nullptr;          // discount percent
    QLabel* LabelNote = nullptr;         // "หมายเหตุ" / "หมายเลข / SN : "
    QLineEdit* DBEdit17 = nullptr;       // note (attrib)
    QLineEdit* DBEdit18 = nullptr;       // second note (attrib2)
    QLabel* Image2 = nullptr;            // product picture
    QLabel* PictureName = nullptr;       // the picture's file, or "ไม่พบรูป ..."
    QPushButton* Button2 = nullptr;      // "ตกลง"
    QPushButton* Button1 = nullptr;      // "จบ/ยกเลิก"

    int lineCount() const;

protected:
    DocumentLinePanel() = default;
    ~DocumentLinePanel() = default;

    QWidget* buildLinesArea(QWidget* parent);
    QWidget* buildLinePanel(QWidget* parent);
    void reloadLines();
    void closeLinePanel();

    std::optional<Product> m_product;      // the chosen product
    std::optional<DocumentLine> m_editing; // the line being edited
    QSqlQueryModel* m_lines = nullptr;
    QWidget* m_linesArea = nullptr;

private:
    DocumentScreen& owner();
    void addLine();
    void editLine();
    void deleteLine();
    void confirmLine();
    void productListChanged();
    void productChosen(const QString& code);
    void productRowChosen();
    void typedProductCode();
    void productNameTyped();
    void quantityEntered();
    void priceOfQuantity();
    void showStockLabel(bool stockKept);
    void showPicture(const QString& code);
    std::optional<qint64> currentLineId() const;
    // The current line when a line may be changed now: the screen browsing, a line there (else the
    // message), and the user's right to change lines of this kind.
    std::optional<qint64> lineToChange(const QString& noLineMessage);

    double m_stockShown = 0;
    double m_stockOnHand = 0; // as stored, the edited line included
    QSqlQueryModel* m_products = nullptr;
};
