#pragma once

#include "common/AppContext.h"
#include "data/Connection.h"
#include "data/Sql.h"
#include "documents/DocumentHeader.h"
#include "documents/DocumentLine.h"
#include "documents/DocumentSettings.h"
#include "documents/DocumentStore.h"
#include "registry/PartyReceiver.h"

#include <QWidget>

#include <array>
#include <optional>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSqlQueryModel;
class QStackedWidget;
class QTableView;
class ThaiQrCounter;

// The document-entry screen shared by fee collection (Tmobile, kinds 1 and 2) and purchases (TInstock,
// kinds 3 and 4): header browsing and entry, the lines and their panel, the document search. What
// differs between the two comes from the kind (tables, captions, party) and is decided here by the side.
class DocumentScreen : public QWidget, public PartyReceiver {
    Q_OBJECT
public:
    ~DocumentScreen() override;

    int kind() const { return m_kind; }
    bool isPurchase() const { return m_purchase; }
    QString mode() const { return m_mode; }         // "normal", "add", "edit"
    QString lineMode() const { return m_lineMode; } // "normal", "add", "edit"
    // An add or edit of the document, or a line open in the line panel: closing the window asks first.
    bool hasUnsavedTyping() const;
    QString currentNumber() const { return m_header ? m_header->inv_no : QString(); }
    QString seriesKey() const { return m_seriesKey; }
    int lineCount() const;

    void takeResident(const ResidentParty& party) override;
    void takeSupplier(const SupplierParty& party) override;

    // Toolbar.
    QPushButton* SpeedButton1;  // "เ&พิ่ม" add a document
    QPushButton* SpeedButton4;  // "แ&ก้ไข" edit it
    QPushButton* SpeedButton3;  // "&ลบ" delete it
    QPushButton* SpeedButton5;  // search (hint "ค้นหา")
    QPushButton* SpeedButton10; // print the receipt or tax invoice
    QPushButton* Button88;      // "บัน&ทึก" save
    QPushButton* SpeedButton6;  // "ไ&ม่บันทึก" cancel
    QPushButton* SpeedButton2;  // "เ&ลิก" close
    QWidget* DBNavigator1;      // first, prior, next, last document of the series
    QPushButton* NavFirst;
    QPushButton* NavPrior;
    QPushButton* NavNext;
    QPushButton* NavLast;
    QFrame* Shape1;    // document mode: blue add, green edit, yellow normal
    QFrame* Shape2;    // line mode, same colours
    QLabel* Image1;    // AppPath + "business.jpg"; a click shows the help page
    QLabel* ImageHelp; // AppPath + "pict_help.jpg"; a click opens the help video

    // Header.
    QLabel* LabelPartyCode; // "บ้านเลขที่" / "รหัสผู้ขาย"
    QLineEdit* Edit2;       // party code: house number or supplier code (Enter looks it up)
    QPushButton* Button10;  // "เพิ่ม": the resident or supplier registry as picker
    QLabel* LabelPartyName; // "ชื่อเจ้าบ้าน" / "ชื่อผู้ขาย"
    QLineEdit* Edit3;       // party name
    QLineEdit* Edit4;       // party address line 1
    QLineEdit* Edit13;      // phone
    QLineEdit* Edit14;      // fax
    QLabel* LabelLand;      // "ขนาดพื้นที่"
    QLabel* Label57;        // land size of the house
    QLineEdit* DBEdit2;     // document number (the temporary number while adding)
    QLineEdit* DBEdit1;     // document date dd/mm/yyyy
    QComboBox* ComboBox1;   // credit term
    QLineEdit* DBEdit4;     // due date
    QComboBox* ComboBox3;   // staff name
    QLabel* LabelReference; // "อ้างถึงใบสั่งซื้อ" / "อ้างถึง"
    QLineEdit* DBEdit3;     // reference (ref_order)
    QLabel* LabelDiscount;  // "ส่วนลดรวม (บาท)"
    QLineEdit* DBEdit6;     // header discount in baht (flat kinds)

    // Vehicle cover panel (fee collection, CHECK_PUBLIC "1").
    QWidget* VehiclePanel;
    QLabel* VehicleCount;       // number of the house's vehicles
    QPushButton* ButtonCover;   // "ปรับ"
    QPushButton* ButtonNoCover; // "ไม่ปรับ"

    // Lines.
    QTableView* DBGrid2;
    QPushButton* BitBtn1; // "เพิ่ม" add a line
    QPushButton* BitBtn3; // "แก้ไข" edit the current line
    QPushButton* BitBtn2; // "ลบ" delete the current line

    // Totals bar.
    QLabel* TotalValue;
    QLabel* DiscountCaption;
    QLabel* DiscountValue;
    QLabel* TaxCaption;
    QLabel* TaxValue;
    QLabel* PayableValue;

    // Line panel.
    QWidget* LinePanel;
    QGroupBox* RadioGroup1;                  // "ค้นหาโดย": by code or by name
    QRadioButton* RadioByCode;               // "รหัสสินค้า"
    QRadioButton* RadioByName;               // "ชื่อสินค้า"
    QTableView* DBGrid3;                     // product list
    QLabel* LabelCode;                       // "รหัสสินค้า " / "ชื่อสินค้า "
    QLineEdit* MaskEdit1;                    // code (or name) of the chosen product
    QLabel* LabelStockCaption;               // "  ปรับ Stock" / " ปรับ Stock สินค้า"
    QLabel* Label25;                         // "ปรับ STOCK" / "ไม่ปรับ STOCK"
    QLineEdit* Edit8;                        // product name
    QLineEdit* DBEdit19;                     // warranty term
    QLineEdit* Edit1;                        // stock on hand (read-only)
    QLabel* LabelStock;                      // "คงเหลือ : " and the number
    QLineEdit* Edit5;                        // quantity
    QLineEdit* Edit7;                        // unit
    QLabel* LabelPrice;                      // "ราคา/หน่วย" ("ราคา" on the sales kinds)
    QLineEdit* Edit10;                       // unit price
    QLineEdit* Edit6;                        // discount percent
    QLabel* LabelNote;                       // "หมายเหตุ" / "หมายเลข / SN : "
    QLineEdit* DBEdit17;                     // note (attrib)
    QLineEdit* DBEdit18;                     // second note (attrib2)
    QLabel* Image2;                          // product picture
    QLabel* PictureName;                     // the picture's file, or "ไม่พบรูป ..."
    QWidget* MonthPanel;                     // the common fee's months, year and period
    std::array<QCheckBox*, 12> MonthBoxes{}; // "มค" .. "ธค"
    QLineEdit* edit_year;                    // Buddhist year of the months
    QLineEdit* DateBegin;                    // "วันที่เริ่มต้น" of the edited line
    QLineEdit* DateEnd;                      // "วันที่สิ้นสุด"
    QPushButton* Button2;                    // "ตกลง"
    QPushButton* Button1;                    // "จบ/ยกเลิก"

    // Document search page.
    QTableView* SearchGrid;
    QGroupBox* SearchBy;                         // "  ค้นหาโดย  "
    std::array<QRadioButton*, 4> SearchRadios{}; // number, date, name, house
    QLabel* SearchCaption;
    QLineEdit* SearchText;
    QPushButton* SearchBack; // "กลับรายการหลัก"

    // Party search page.
    QTableView* PartyGrid;
    QRadioButton* PartyByCode;
    QRadioButton* PartyByName;
    QLineEdit* PartyText;
    QPushButton* PartyUse;    // "ใช้ข้อมูลนี้"
    QPushButton* PartyCancel; // "ยกเลิก"

    // Help page.
    QPushButton* HelpBack; // "กลับหน้าหลัก"

    QStackedWidget* Pages; // main, search, party search, help

protected:
    DocumentScreen(AppContext& ctx, int baseKind, const QString& workingFolder, QWidget* parent);
    void showEvent(QShowEvent* event) override;
    // Closing with unsaved typing asks first; No keeps the window and everything as typed.
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildToolbar();
    QWidget* buildHeader();
    QWidget* buildLinePanel();
    QWidget* buildSearchPage();
    QWidget* buildPartyPage();
    QWidget* buildHelpPage();
    void activate();

    // Browsing.
    void moveTo(DocumentStore::Move move);
    void showDocument(const QString& invNo);
    void showNoDocument();
    void showParty(const DocumentParty& party);
    void showTotals(double total, double discount, double tax, double payable);
    void reloadLines();
    void setBrowseState();
    void setEntryState();
    void setMode(const QString& mode);
    void setLineMode(const QString& mode);
    void setHeaderEditable(bool editable);

    // Header entry.
    void addDocument();
    void editDocument();
    void cancelEntry();
    void saveDocument();
    void deleteDocument();
    void partyEntered();
    void openPicker();
    bool houseLocked();
    void takeParty(const DocumentParty& party);
    // After a lookup that found nothing: when its read failed because the server cannot be reached, says
    // so and keeps what was typed in entry; true then.
    bool serverAway(const Sql::ReadWatch& read, QWidget* entry);
    void recomputeDueDate();
    void clearHeaderFields();

    // Search pages.
    void openSearch();
    void searchListChanged();
    void searchEntered();
    void searchRowChosen();
    void searchBack();
    DocumentStore::SearchColumn searchColumn() const;
    void openPartySearch();
    void partyListEntered();
    void partyUse();

    // Lines.
    void addLine();
    void editLine();
    void deleteLine();
    void closeLinePanel();
    void confirmLine();
    void confirmCommonFee();
    void productListChanged();
    void productChosen(const QString& code);
    void productRowChosen();
    void typedProductCode();
    void quantityEntered();
    void showStockLabel(bool stockKept);
    void showPicture(const QString& code);
    std::optional<qint64> currentLineId() const;
    void coverVehicles(bool adjust);

    void print();
    void openHelpVideo();
    QString helpVideo() const; // the file under help_korvane/
    QString lineSavedText(const QString& productCode) const;
    void closeScreen();

    AppContext& m_ctx;
    Connection m_conn;
    const int m_baseKind;
    const QString m_workingFolder;
    int m_kind = 0;
    bool m_purchase = false;
    bool m_activated = false;
    DocumentSettings m_settings;
    QString m_seriesKey;
    QString m_mode = QStringLiteral("normal");
    QString m_lineMode = QStringLiteral("normal");

    std::optional<DocumentHeader> m_header; // the document shown
    ThaiQrCounter* m_thaiQr = nullptr;      // fee collection: the document's Thai QR payment for the counter
    std::optional<DocumentParty> m_party;   // its party, or the one chosen while adding or editing
    double m_monthFee = 0;

    // Line panel state.
    std::optional<Product> m_product;      // the chosen product
    std::optional<DocumentLine> m_editing; // the line being edited
    double m_stockShown = 0;
    double m_stockOnHand = 0;    // as stored, the edited line included
    QString m_pendingCoverHouse; // the house and date_end the vehicle panel's "ปรับ" covers to
    QString m_pendingCoverEnd;

    QSqlQueryModel* m_lines;
    QSqlQueryModel* m_products;
    QSqlQueryModel* m_search;
    QSqlQueryModel* m_parties;
    QStackedWidget* m_upper; // header fields or the line panel
    QWidget* m_toolbar;
    QWidget* m_linesArea;
};
