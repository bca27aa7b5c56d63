#pragma once

#include "common/AppContext.h"
#include "data/Connection.h"
#include "data/Sql.h"
#include "documents/CommonFeePanel.h"
#include "documents/DocumentHeader.h"
#include "documents/DocumentHeaderForm.h"
#include "documents/DocumentLine.h"
#include "documents/DocumentLinePanel.h"
#include "documents/DocumentSearchPages.h"
#include "documents/DocumentSettings.h"
#include "documents/DocumentStore.h"

#include <QWidget>

#include <optional>

class QFrame;
class QLabel;
class QLayout;
class QPushButton;
class QStackedWidget;
class ThaiQrCounter;

// The document-entry screen shared by fee collection (Tmobile, kinds 1 and 2) and purchases (TInstock,
// kinds 3 and 4). The screen owns the mode and the flow: browsing the series, adding, editing, saving
// and deleting a document, the toolbar and the totals. Its parts are its bases: the header form, the
// lines and their panel, the common fee's months and vehicle panel, the search pages. What differs
// between the two comes from the kind (tables, captions, party) and is decided here by the side.
class DocumentScreen : public QWidget,
                       public DocumentHeaderForm,
                       public DocumentLinePanel,
                       public DocumentSearchPages,
                       public CommonFeePanel {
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

    // Toolbar.
    QPushButton* SpeedButton1;  // "เ&พิ่ม" add a document
    QPushButton* SpeedButton4;  // "แ&ก้ไข" edit it
    QPushButton* SpeedButton3;  // "&ลบ" delete it
    QPushButton* SpeedButton5;  // search (hint "ค้นหา")
    QPushButton* SpeedButton10; // print the receipt or tax invoice
    QPushButton* HistoryButton; // "ประวัติการแก้ไข" the document's recorded changes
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

    // Totals bar.
    QLabel* TotalValue;
    QLabel* DiscountCaption;
    QLabel* DiscountValue;
    QLabel* TaxCaption;
    QLabel* TaxValue;
    QLabel* PayableValue;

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
    friend class DocumentHeaderForm;
    friend class DocumentLinePanel;
    friend class DocumentSearchPages;
    friend class CommonFeePanel;

    void buildToolbar();
    QLayout* buildTotals(QWidget* main);
    QWidget* buildHelpPage();
    void activate();

    // Browsing.
    void moveTo(DocumentStore::Move move);
    void showDocument(const QString& invNo);
    void showNoDocument();
    void showTotals(double total, double discount, double tax, double payable);
    void setBrowseState();
    void setEntryState();
    void setMode(const QString& mode);
    void setLineMode(const QString& mode);

    // Header entry.
    void addDocument();
    void editDocument();
    void cancelEntry();
    void saveDocument();
    void deleteDocument();

    void print();
    void showHistory();
    void openHelpVideo();
    QString helpVideo() const; // the file under help_korvane/
    QString lineSavedText(const QString& productCode) const;
    // After a lookup that found nothing: when its read failed because the server cannot be reached, says
    // so and keeps what was typed in entry; true then.
    bool serverAway(const Sql::ReadWatch& read, QWidget* entry);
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
    std::optional<Party> m_party;           // its party, or the one chosen while adding or editing
    double m_monthFee = 0;

    QStackedWidget* m_upper; // header fields or the line panel
    QWidget* m_toolbar;
};
