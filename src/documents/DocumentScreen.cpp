/*
 * Runs one document screen, for purchases or for house receipts, over a connection it opens
 * itself. The constructor builds and connects the widgets; the first show event then calls
 * activate(), which loads the settings, settles the kind and shows the last document. m_mode says
 * whether the header is being browsed, added or edited, and m_lineMode does the same for the line
 * panel; the entry methods test m_mode before acting. Saving writes through HeaderStore and then
 * shows the document again as read back from the database. m_header is the document last loaded,
 * and the browse buttons depend on it.
 */
#include "documents/DocumentScreen.h"

#include "common/EntryFields.h"
#include "common/NumberFormat.h"
#include "common/Paths.h"
#include "common/Rights.h"
#include "common/ScreenTable.h"
#include "common/StatusReport.h"
#include "common/ThaiDate.h"
#include "data/DocumentKind.h"
#include "documents/CommonFee.h"
#include "documents/DocumentHistory.h"
#include "documents/DocumentMessages.h"
#include "documents/DocumentNumber.h"
#include "documents/DocumentPrintHandOff.h"
#include "documents/DocumentWidgets.h"
#include "documents/LineStore.h"
#include "documents/ThaiQrCounter.h"
#include "documents/Totals.h"
#include "registry/PictureFiles.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace DocumentWidgets;

DocumentScreen::DocumentScreen(AppContext& ctx, int baseKind, const QString& workingFolder, QWidget* parent)
    : QWidget(parent), m_ctx(ctx), m_baseKind(baseKind), m_workingFolder(workingFolder)
{
    // Set before anything is built, because helpVideo(), buildTotals() and buildHelpPage() already
    // choose by it.
    m_purchase = DocumentKinds::isPurchase(baseKind);
    // Provisional: activate() replaces it with the kind that fits the VAT setting once the
    // settings are loaded.
    m_kind = baseKind;
    ScreenHelp::set(this, QStringLiteral("help_korvane/") + helpVideo());
    // The result is not looked at here. activate() tests the connection when the screen is first
    // shown and reports the error then.
    m_conn.open(ctx.session.DatabaseFile);

    buildToolbar();
    Pages = new QStackedWidget(this);
    Pages->setObjectName(QStringLiteral("Pages"));

    // Main page: header (or the line panel over it), the vehicle panel, the lines and the totals.
    auto* main = new QWidget(Pages);
    auto* mainLayout = new QVBoxLayout(main);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    // Header and line panel share one place: index 0 is the header, index 1 the line panel, in the
    // order they are added.
    m_upper = new QStackedWidget(main);
    m_upper->addWidget(buildHeader(this));
    m_upper->addWidget(buildLinePanel(this));
    mainLayout->addWidget(m_upper);
    mainLayout->addWidget(buildVehiclePanel(main));
    mainLayout->addWidget(buildLinesArea(main), 1);
    mainLayout->addLayout(buildTotals(main));

    // Pages are switched by index, so the order of these calls has to agree with constants such as
    // MainPage and HelpPage.
    Pages->addWidget(main);
    Pages->addWidget(buildSearchPage(this));
    Pages->addWidget(buildPartyPage(this));
    Pages->addWidget(buildHelpPage());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(m_toolbar);
    layout->addWidget(Pages, 1);

    // Toolbar.
    connect(SpeedButton1, &QPushButton::clicked, this, &DocumentScreen::addDocument);
    connect(SpeedButton4, &QPushButton::clicked, this, &DocumentScreen::editDocument);
    connect(SpeedButton3, &QPushButton::clicked, this, &DocumentScreen::deleteDocument);
    connect(SpeedButton5, &QPushButton::clicked, this, [this] { openSearch(); });
    connect(SpeedButton10, &QPushButton::clicked, this, &DocumentScreen::print);
    connect(HistoryButton, &QPushButton::clicked, this, &DocumentScreen::showHistory);
    connect(Button88, &QPushButton::clicked, this, &DocumentScreen::saveDocument);
    connect(SpeedButton6, &QPushButton::clicked, this, &DocumentScreen::cancelEntry);
    connect(SpeedButton2, &QPushButton::clicked, this, &DocumentScreen::closeScreen);
    connect(NavFirst, &QPushButton::clicked, this, [this] { moveTo(DocumentStore::Move::First); });
    connect(NavPrior, &QPushButton::clicked, this, [this] { moveTo(DocumentStore::Move::Prior); });
    connect(NavNext, &QPushButton::clicked, this, [this] { moveTo(DocumentStore::Move::Next); });
    connect(NavLast, &QPushButton::clicked, this, [this] { moveTo(DocumentStore::Move::Last); });

    // Help.
    connect(HelpBack, &QPushButton::clicked, this, [this] { Pages->setCurrentIndex(MainPage); });
    Image1->installEventFilter(this);
    ImageHelp->installEventFilter(this);

    // Before the first activation the screen shows the captions of its base kind.
    const DocumentKindInfo& k = DocumentKinds::info(m_kind);
    setWindowTitle(k.caption);
    LinePanel->hide();
    m_upper->setCurrentIndex(0);
    VehiclePanel->hide();
    setHeaderEditable(false);
    setBrowseState();
    paintMode(Shape1, m_mode);
    paintMode(Shape2, m_lineMode);
}

// The child widgets are deleted by the QWidget destructor, which runs after this class's own
// members are gone, so their connections have to be cut here.
DocumentScreen::~DocumentScreen()
{
    // A field losing focus while the window goes away must not reach the half-destroyed screen.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        e->disconnect(this);
}

// Creates and lays out the toolbar; the constructor connects the buttons afterwards. The & in a
// text makes the character after it the button's Alt shortcut, so moving it changes the key.
void DocumentScreen::buildToolbar()
{
    m_toolbar = new QWidget(this);
    auto* l = new QHBoxLayout(m_toolbar);
    l->setContentsMargins(0, 0, 0, 0);
    SpeedButton1 = button(m_toolbar, QStringLiteral("SpeedButton1"), QStringLiteral("เ&พิ่ม"));
    SpeedButton4 = button(m_toolbar, QStringLiteral("SpeedButton4"), QStringLiteral("แ&ก้ไข"));
    SpeedButton3 = button(m_toolbar, QStringLiteral("SpeedButton3"), QStringLiteral("&ลบ"));
    SpeedButton5 = button(m_toolbar, QStringLiteral("SpeedButton5"), QStringLiteral("ค้นหา"));
    SpeedButton5->setToolTip(QStringLiteral("ค้นหา"));
    SpeedButton10 = button(m_toolbar, QStringLiteral("SpeedButton10"), QStringLiteral("ใบเสร็จ"));
    HistoryButton = button(m_toolbar, QStringLiteral("HistoryButton"), QStringLiteral("ประวัติการแก้ไข"));
    Button88 = button(m_toolbar, QStringLiteral("Button88"), QStringLiteral("บัน&ทึก"));
    SpeedButton6 = button(m_toolbar, QStringLiteral("SpeedButton6"), QStringLiteral("ไ&ม่บันทึก"));
    SpeedButton2 = button(m_toolbar, QStringLiteral("SpeedButton2"), QStringLiteral("เ&ลิก"));
    for (QPushButton* b : {SpeedButton1, SpeedButton4, SpeedButton3, SpeedButton5, SpeedButton10, HistoryButton,
                           Button88, SpeedButton6, SpeedButton2})
        l->addWidget(b);
    l->addSpacing(8);
    DBNavigator1 = new QWidget(m_toolbar);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    auto* nav = new QHBoxLayout(DBNavigator1);
    nav->setContentsMargins(0, 0, 0, 0);
    nav->setSpacing(1);
    NavFirst = button(DBNavigator1, QStringLiteral("NavFirst"), QStringLiteral("|◀"));
    NavPrior = button(DBNavigator1, QStringLiteral("NavPrior"), QStringLiteral("◀"));
    NavNext = button(DBNavigator1, QStringLiteral("NavNext"), QStringLiteral("▶"));
    NavLast = button(DBNavigator1, QStringLiteral("NavLast"), QStringLiteral("▶|"));
    for (QPushButton* b : {NavFirst, NavPrior, NavNext, NavLast}) {
        b->setFixedWidth(34);
        nav->addWidget(b);
    }
    l->addWidget(DBNavigator1);
    l->addSpacing(8);
    Shape1 = new QFrame(m_toolbar);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setFixedSize(16, 16);
    Shape2 = new QFrame(m_toolbar);
    Shape2->setObjectName(QStringLiteral("Shape2"));
    Shape2->setFixedSize(16, 16);
    l->addWidget(Shape1);
    l->addWidget(Shape2);
    l->addStretch();
    Image1 = new QLabel(m_toolbar);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(180, 44);
    Image1->setScaledContents(true);
    Image1->setCursor(Qt::PointingHandCursor);
    ImageHelp = new QLabel(m_toolbar);
    ImageHelp->setObjectName(QStringLiteral("ImageHelp"));
    ImageHelp->setFixedSize(44, 44);
    ImageHelp->setScaledContents(true);
    ImageHelp->setCursor(Qt::PointingHandCursor);
    l->addWidget(Image1);
    l->addWidget(ImageHelp);
}
// The totals bar under the lines, with the Thai QR payment on fee collection.
QLayout* DocumentScreen::buildTotals(QWidget* main)
{
    auto* totals = new QHBoxLayout;
    const auto totalField = [main](const QString& name) {
        auto* v = new QLabel(main);
        v->setObjectName(name);
        v->setMinimumWidth(120);
        v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        v->setFrameShape(QFrame::Panel);
        v->setFrameShadow(QFrame::Sunken);
        return v;
    };
    // A purchase screen gets no QR counter, which is why showTotals() tests m_thaiQr before using
    // it.
    if (!m_purchase) {
        m_thaiQr = new ThaiQrCounter(m_ctx, this);
        totals->addWidget(m_thaiQr->ButtonThaiQr);
    }
    totals->addStretch();
    totals->addWidget(caption(QStringLiteral("รวม"), main));
    TotalValue = totalField(QStringLiteral("TotalValue"));
    totals->addWidget(TotalValue);
    // Discount and tax are both built because the VAT setting is not loaded yet. activate() then
    // shows one of the two pairs, so the captions are kept as members as well.
    DiscountCaption = caption(QStringLiteral("ส่วนลดรวม"), main);
    totals->addWidget(DiscountCaption);
    DiscountValue = totalField(QStringLiteral("DiscountValue"));
    totals->addWidget(DiscountValue);
    TaxCaption = caption(QStringLiteral("ภาษี"), main);
    totals->addWidget(TaxCaption);
    TaxValue = totalField(QStringLiteral("TaxValue"));
    totals->addWidget(TaxValue);
    totals->addWidget(caption(QStringLiteral("รวมสุทธิ"), main));
    PayableValue = totalField(QStringLiteral("PayableValue"));
    totals->addWidget(PayableValue);
    return totals;
}

QWidget* DocumentScreen::buildHelpPage()
{
    auto* w = new QWidget(this);
    auto* l = new QVBoxLayout(w);
    auto* text = new QLabel(QStringLiteral("การใช้งาน"), w);
    text->setObjectName(QStringLiteral("HelpText"));
    l->addWidget(text);
    auto* how = new QLabel(m_purchase ? QStringLiteral("กด เพิ่ม เลือกผู้ขาย บันทึกหัวเอกสาร แล้วเพิ่มรายการสินค้าที่ซื้อทีละรายการ")
                                      : QStringLiteral("กด เพิ่ม เลือกบ้าน บันทึกหัวเอกสาร แล้วเพิ่มรายการค่าบริการทีละรายการ "
                                                       "รหัส 01 ค่าส่วนกลาง ให้เลือกเดือนที่ชำระ"),
                           w);
    how->setWordWrap(true);
    l->addWidget(how);
    HelpBack = button(w, QStringLiteral("HelpBack"), QStringLiteral("กลับหน้าหลัก"));
    l->addWidget(HelpBack, 0, Qt::AlignLeft);
    l->addStretch();
    return w;
}

// Show events come again, for instance when a window is hidden and shown, and running activate()
// then would jump to the last document in the middle of an entry.
void DocumentScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_activated) {
        // Set before the call, so that a show event arriving while activate() runs does not start
        // it a second time.
        m_activated = true;
        activate();
    }
}

bool DocumentScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == Image1) {
            Pages->setCurrentIndex(HelpPage);
            return true;
        }
        if (watched == ImageHelp) {
            openHelpVideo();
            return true;
        }
    }
    // Key presses may reach the combo box or its inner line edit, so both are watched. The test
    // dereferences ComboBox1 also for events of the pictures, so it has to exist before a filter
    // is installed.
    if ((watched == ComboBox1 || watched == ComboBox1->lineEdit()) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            recomputeDueDate();
            DBEdit3->setFocus();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Needs the settings first: the kind depends on them, and the series key, captions and visible
// fields depend on the kind. Moving to the last document comes at the end, when that is in place.
void DocumentScreen::activate()
{
    QString error;
    // The settings are read only when the connection is open, and the message below is picked to
    // match which of the two failed. The screen then stays without a document, and showEvent()
    // does not try again.
    if (!m_conn.isOpen() || !DocumentSettings::load(m_conn.db(), &m_settings, &error)) {
        m_ctx.dialogs.error(m_conn.isOpen() ? error : m_conn.lastError());
        return;
    }
    m_kind = DocumentKinds::withVat(m_baseKind, m_settings.haveVat);
    m_ctx.session.StartDocumentKind = m_kind;
    // The first five characters of this kind's numbers, such as "RCPT1" for "RCPT1000042";
    // moveTo() passes it on to find the neighbour.
    m_seriesKey = m_settings.seriesKeyOf(m_kind);
    const DocumentKindInfo& k = DocumentKinds::info(m_kind);
    setWindowTitle(k.caption);
    LabelPartyCode->setText(k.partyCodeLabel);
    LabelPartyName->setText(k.partyNameLabel);
    const bool vat = DocumentKinds::isVat(m_kind);
    // A VAT kind shows the tax in place of the header discount. saveDocument() matches this by
    // taking the discount of such a kind as 0.
    LabelDiscount->setVisible(!vat);
    DBEdit6->setVisible(!vat);
    DiscountCaption->setVisible(!vat);
    DiscountValue->setVisible(!vat);
    TaxCaption->setVisible(vat);
    TaxValue->setVisible(vat);
    SpeedButton10->setText(vat ? QStringLiteral("ใบเสร็จ/กำกับ") : QStringLiteral("ใบเสร็จ"));

    if (m_purchase) {
        LabelReference->setText(QStringLiteral("อ้างถึง"));
        LabelLand->hide();
        Label57->hide();
        Edit2->setMaxLength(5);
        SpeedButton10->hide();
        LabelStockCaption->setText(QStringLiteral(" ปรับ Stock สินค้า"));
        LabelNote->setText(QStringLiteral("หมายเลข / SN : "));
    } else {
        LabelReference->setText(QStringLiteral("อ้างถึงใบสั่งซื้อ"));
        LabelPrice->setText(QStringLiteral("ราคา"));
    }
    showSearchKind(m_purchase);
    MonthPanel->hide();

    // A null image is no error: Image1 then stays empty but still opens the help page, and
    // ImageHelp shows a question mark to click on.
    const QImage business = PictureFiles::load(dataFile(m_ctx.session.AppPath, QStringLiteral("business.jpg")));
    if (!business.isNull())
        Image1->setPixmap(QPixmap::fromImage(business));
    const QImage help = PictureFiles::load(dataFile(m_ctx.session.AppPath, QStringLiteral("pict_help.jpg")));
    if (!help.isNull())
        ImageHelp->setPixmap(QPixmap::fromImage(help));
    else
        ImageHelp->setText(QStringLiteral("?"));

    ComboBox3->clear();
    ComboBox3->addItems(DocumentStore::staffNames(m_conn.db()));
    ComboBox3->setCurrentText(m_ctx.session.UserStaffName);

    moveTo(DocumentStore::Move::Last);
}

// ---- Browsing ----

void DocumentScreen::moveTo(DocumentStore::Move move)
{
    if (!m_conn.isOpen())
        return;
    const QString number = DocumentStore::neighbour(m_conn.db(), m_kind, m_seriesKey, currentNumber(), move);
    // Prior and Next that find nothing leave the present document on screen. First and Last that
    // find nothing are taken to mean an empty series, so the screen is cleared.
    if (!number.isEmpty())
        showDocument(number);
    else if (move == DocumentStore::Move::First || move == DocumentStore::Move::Last)
        showNoDocument();
}

void DocumentScreen::showDocument(const QString& invNo)
{
    m_header = HeaderStore::load(m_conn.db(), m_kind, invNo);
    if (!m_header) {
        showNoDocument();
        return;
    }
    const DocumentHeader& h = *m_header;
    m_party =
        m_purchase ? DocumentStore::supplier(m_conn.db(), h.cust_no) : DocumentStore::resident(m_conn.db(), h.house_no);
    if (m_party) {
        showParty(*m_party);
    } else {
        // The party has left the register since: the document still shows what it stored.
        Edit2->setText(m_purchase ? h.cust_no : h.house_no);
        Edit3->setText(h.cust_name);
        Edit4->clear();
        Edit13->clear();
        Edit14->clear();
        Label57->clear();
    }
    DBEdit2->setText(h.inv_no);
    DBEdit1->setText(h.inv_date);
    // The discount as typed: one saved before the lines could carry it is still to be applied.
    DBEdit6->setText(plain(qMax(h.discount, h.cust_disc)));
    ComboBox1->setCurrentText(h.cust_cre);
    ComboBox3->setCurrentText(h.sale_name);
    DBEdit4->setText(h.due_date);
    DBEdit3->setText(h.ref_order);
    showTotals(h.total, h.discount, h.tax, h.sum_total);
    m_monthFee = m_purchase ? 0.0 : CommonFee::monthFee(m_conn.db(), h.house_no);
    // The cover question belongs to the document it was asked on.
    if (m_pendingCoverHouse != h.house_no)
        VehiclePanel->hide();
    reloadLines();
    setBrowseState();
}

void DocumentScreen::showNoDocument()
{
    // m_header goes first: showTotals() and setBrowseState() read it, so the QR counter gets an
    // empty house and number and the buttons that need a document are disabled.
    m_header.reset();
    m_party.reset();
    clearHeaderFields();
    DBEdit2->clear();
    DBEdit1->clear();
    m_lines->clear();
    showTotals(0, 0, 0, 0);
    setBrowseState();
}
void DocumentScreen::showTotals(double total, double discount, double tax, double payable)
{
    TotalValue->setText(money(total));
    DiscountValue->setText(money(discount));
    TaxValue->setText(money(tax));
    PayableValue->setText(money(payable));
    if (m_thaiQr)
        m_thaiQr->setDocument(m_header ? m_header->house_no : QString(), m_header ? m_header->inv_no : QString(),
                              payable);
}
// Keeps m_mode and its marker in step, so the mode is to be changed through here. The buttons are
// not touched; they follow with setEntryState() or setBrowseState().
void DocumentScreen::setMode(const QString& mode)
{
    m_mode = mode;
    paintMode(Shape1, mode);
}

void DocumentScreen::setLineMode(const QString& mode)
{
    m_lineMode = mode;
    paintMode(Shape2, mode);
}

// Derives the buttons from m_header and the user's level, so it has to be called after m_header
// changes. The visibility and enabling done here also undo setEntryState().
void DocumentScreen::setBrowseState()
{
    const bool shown = m_header.has_value();
    const bool mayChange = Rights::allows(m_purchase ? Rights::Action::PurchaseChange : Rights::Action::DocumentChange,
                                          m_ctx.session.UserLevel);
    SpeedButton1->setEnabled(true);
    // Without the right to change, edit and delete are hidden altogether; editDocument() and
    // deleteDocument() check the right again before acting.
    SpeedButton4->setVisible(mayChange);
    SpeedButton3->setVisible(mayChange);
    SpeedButton4->setEnabled(shown);
    SpeedButton3->setEnabled(shown);
    SpeedButton2->setEnabled(true);
    SpeedButton5->setEnabled(true);
    SpeedButton10->setEnabled(shown);
    HistoryButton->setEnabled(shown);
    DBNavigator1->setEnabled(true);
    Button88->setEnabled(false);
    SpeedButton6->setEnabled(false);
    Button10->setEnabled(false);
    m_linesArea->setEnabled(true);
    BitBtn1->setVisible(true);
    BitBtn2->setVisible(true);
    BitBtn3->setVisible(true);
    BitBtn1->setEnabled(shown);
    BitBtn2->setEnabled(shown);
    BitBtn3->setEnabled(shown);
}

// Leaves save and cancel as the toolbar's ways out of a header entry; its close button is off too,
// and closing the window itself goes through closeEvent(). The line buttons are hidden because a
// new document has no stored number for a line to belong to.
void DocumentScreen::setEntryState()
{
    for (QPushButton* b :
         {SpeedButton1, SpeedButton4, SpeedButton3, SpeedButton2, SpeedButton5, SpeedButton10, HistoryButton})
        b->setEnabled(false);
    DBNavigator1->setEnabled(false);
    Button88->setEnabled(true);
    SpeedButton6->setEnabled(true);
    Button10->setEnabled(true);
    BitBtn1->setVisible(false);
    BitBtn2->setVisible(false);
    BitBtn3->setVisible(false);
}
// ---- Header entry ----

void DocumentScreen::addDocument()
{
    if (m_mode != kNormal || !Rights::check(Rights::Action::DocumentAdd, m_ctx.session.UserLevel, m_ctx.dialogs))
        return;
    setMode(kAdd);
    Pages->setCurrentIndex(MainPage);
    VehiclePanel->hide();
    ComboBox3->setCurrentText(m_ctx.session.UserStaffName);
    setHeaderEditable(true);
    setEntryState();
    m_lines->clear();
    clearHeaderFields();
    m_party.reset();
    m_monthFee = 0;
    // A placeholder such as "TEMP4711". saveDocument() does not read this field; the real number
    // is allocated when the header is stored.
    DBEdit2->setText(DocumentNumber::temporary());
    DBEdit1->setText(FormatThaiDate(m_ctx.clock.today()));
    DBEdit6->setText(plain(0));
    showTotals(0, 0, 0, 0);
    Edit2->setFocus();
}

void DocumentScreen::editDocument()
{
    if (m_mode != kNormal || !m_header)
        return;
    if (!Rights::check(m_purchase ? Rights::Action::PurchaseChange : Rights::Action::DocumentChange,
                       m_ctx.session.UserLevel, m_ctx.dialogs))
        return;
    setMode(kEdit);
    Pages->setCurrentIndex(MainPage);
    setHeaderEditable(true);
    setEntryState();
    DBEdit1->setFocus();
}

void DocumentScreen::cancelEntry()
{
    if (m_mode == kNormal)
        return;
    setMode(kNormal);
    setHeaderEditable(false);
    Pages->setCurrentIndex(MainPage);
    // A cancelled add and a cancelled edit both end on the last document of the series, not on the
    // one open before.
    m_header.reset();
    moveTo(DocumentStore::Move::Last);
    // Matters when moveTo() returns at once on a closed connection; otherwise the buttons have
    // been set on the way.
    setBrowseState();
}

// Checks the fields, looks up the party, works out totals and due date, writes the header and
// shows it again. Until the write nothing is stored, and a refused check returns with the mode and
// the typing unchanged.
void DocumentScreen::saveDocument()
{
    if (m_mode == kNormal)
        return;
    const bool adding = m_mode == kAdd;
    const Rights::Action right = adding
                                     ? Rights::Action::DocumentAdd
                                     : (m_purchase ? Rights::Action::PurchaseChange : Rights::Action::DocumentChange);
    if (!Rights::check(right, m_ctx.session.UserLevel, m_ctx.dialogs))
        return;
    Dialogs& d = m_ctx.dialogs;
    const QString date = DBEdit1->text().trimmed();
    if (!DocumentStore::isDocumentDate(date)) {
        d.info(QStringLiteral("ข้อมูล วันที่ ไม่ถูกต้อง ..."));
        DBEdit1->setFocus();
        return;
    }
    const QString term = ComboBox1->currentText().trimmed();
    if (term.isEmpty()) {
        d.info(QStringLiteral("ข้อมูล กำหนดชำระเงิน ไม่ถูกต้อง ..."));
        return;
    }
    const QString staff = ComboBox3->currentText().trimmed();
    if (staff.isEmpty()) {
        d.info(QStringLiteral("ข้อมูล พนักงาน ไม่ถูกต้อง ..."));
        return;
    }
    Pages->setCurrentIndex(MainPage);
    // The party is re-read as it is stored now: a house removed from the register meanwhile is no party.
    const QString code = Edit2->text().trimmed();
    std::optional<Party> party;
    if (!code.isEmpty())
        party = m_purchase ? DocumentStore::supplier(m_conn.db(), code) : DocumentStore::resident(m_conn.db(), code);
    // Collects the term and party faults, so that both are reported in one attempt rather than one
    // after the other.
    bool fault = false;
    if (!CreditTermCodes().contains(term)) {
        d.info(QStringLiteral("กำหนดชำระ ไม่ถูกต้อง ไม่สามารถบันทึกได้"));
        ComboBox1->setFocus();
        fault = true;
    }
    if (!party) {
        d.info(DocumentMessages::noParty());
        fault = true;
    }
    if (fault)
        return;
    // Read from left to right: m_header is used only in an edit, where it is set, and
    // houseLocked() is asked only when the house differs. party is known to be set after the
    // return above.
    if (!adding && !m_purchase && party->houseNo != m_header->house_no && houseLocked()) {
        d.info(DocumentMessages::hasLines());
        return;
    }
    if (!EntryFields::checkNumbers({DBEdit6}, d))
        return;
    const double discountTyped =
        ParseNumber(DBEdit6->text().trimmed().isEmpty() ? QStringLiteral("0") : DBEdit6->text()).value_or(0);
    // A VAT kind has no header discount, so whatever the hidden field holds is ignored.
    const double headerDiscount = DocumentKinds::isVat(m_kind) ? 0.0 : discountTyped;

    // An edit starts from a copy of the stored header, so columns not set below keep their values,
    // among them the kind digit, the time and the tax rate, which are set on adding alone.
    DocumentHeader h = adding ? DocumentHeader() : *m_header;
    QList<TotalsLine> lines;
    if (!adding) {
        for (const DocumentLine& l : Lines::ofDocument(m_conn.db(), m_kind, h.inv_no))
            lines.append({l.pro_qty, l.unit_price, l.discount, l.tax_rate, l.v_status.trimmed()});
    }
    const DocumentTotals totals = Totals::document(m_kind, m_settings.typeVat, lines, headerDiscount);
    if (adding) {
        h.inv_type = DocumentKinds::digit(m_kind);
        h.inv_time = PadTime(m_ctx.clock.now().time().toString(QStringLiteral("H:mm:ss")));
        h.tax_rate = DocumentKinds::isVat(m_kind) ? 7 : 0;
    }
    h.inv_date = date;
    // Worked out anew from date and term. The text in DBEdit4 is not read, so a due date that was
    // not refreshed after a change does not get stored.
    const QString due = DueDate(date, term);
    h.due_date = due;
    h.p_bill = DocumentStore::pBill(due, m_kind, party->custNo);
    h.house_no = m_purchase ? QString() : party->houseNo;
    h.cust_no = party->custNo;
    h.cust_name = party->custName;
    h.cust_card = party->custCard;
    h.cust_birth = party->custBirth;
    // A staff name no longer in the staff register keeps the code the document had.
    const QString staffNo = DocumentStore::staffNo(m_conn.db(), staff);
    if (!staffNo.isEmpty() || adding)
        h.sale_no = staffNo;
    h.sale_name = staff;
    h.ref_order = DBEdit3->text();
    h.total = totals.total;
    h.discount = totals.discount;
    h.tax = totals.tax;
    h.sum_total = totals.payable;
    h.fg_bill = 0;
    h.fg_ok = term == QStringLiteral("สด") ? 1 : 0; // cash: settled at once
    h.cust_cre = term;
    // The discount as typed, where h.discount is the part applied. With 100 typed on a new
    // document without lines, this keeps 100 while the applied part is capped at the total of 0,
    // and showDocument() puts the larger, 100, back into the field.
    h.cust_disc = headerDiscount;

    // Disables the save button for the time of the write, so a second click cannot start another
    // save while a dialog of the store is open.
    setBrowseState();
    const HeaderStore::SaveResult saved =
        adding ? HeaderStore::insertNew(m_conn.db(), d, m_kind, m_settings.prefixOf(m_kind), h)
               : HeaderStore::update(m_conn.db(), d, m_kind, h);
    // m_mode is unchanged at this point, so the next save goes the same way, as an add or as an
    // edit.
    if (saved != HeaderStore::SaveResult::Saved) {
        // The entered values stay and the user can save again.
        setEntryState();
        return;
    }
    setMode(kNormal);
    setHeaderEditable(false);
    StatusReport::saved(m_ctx.session, h.inv_no);
    // Said once the header's transaction has ended.
    const QString capped = LineStore::discountNotice(m_kind, totals, headerDiscount);
    if (!capped.isEmpty())
        d.info(capped);
    const std::optional<DocumentHeader> back = HeaderStore::load(m_conn.db(), m_kind, h.inv_no);
    if (!back) {
        d.info(QStringLiteral("ไม่พบข้อมูล"));
        moveTo(DocumentStore::Move::Last);
        return;
    }
    showDocument(h.inv_no);
}

void DocumentScreen::deleteDocument()
{
    if (m_mode != kNormal || !m_header)
        return;
    if (!Rights::check(m_purchase ? Rights::Action::PurchaseChange : Rights::Action::DocumentChange,
                       m_ctx.session.UserLevel, m_ctx.dialogs))
        return;
    Dialogs& d = m_ctx.dialogs;
    if (!d.confirm(QStringLiteral("การลบ จะลบใบสำคัญออกจากระบบ อาจทำให้เลขใบสำคัญกระโดดไม่ต่อเนื่องได้... ยืนยันการลบหรือไม่ ? ")))
        return;
    const QString number = m_header->inv_no;
    const std::optional<bool> lines = DocumentStore::hasLines(m_conn.db(), m_kind, number);
    // No answer from hasLines() counts as having lines: when it is not known, the document is not
    // deleted.
    if (!lines || *lines) {
        d.info(DocumentMessages::hasLines());
        setBrowseState();
        return;
    }
    if (!d.confirm(QStringLiteral("ยืนยันการลบใบสำคัญ .. "))) {
        setBrowseState();
        return;
    }
    QString error;
    // The store can still find lines, for instance one added at another workstation while the
    // question was open.
    switch (DocumentStore::deleteDocument(m_conn.db(), m_kind, number, &error)) {
    case DocumentStore::DeleteResult::Deleted:
        m_header.reset();
        moveTo(DocumentStore::Move::Last);
        break;
    case DocumentStore::DeleteResult::HasLines:
        d.info(DocumentMessages::hasLines());
        break;
    case DocumentStore::DeleteResult::Failed:
        d.info(DocumentMessages::lock());
        break;
    }
    setBrowseState();
}

void DocumentScreen::showHistory()
{
    if (m_mode != kNormal || !m_header || !m_conn.isOpen())
        return;
    if (!ChangeRecord::ready(m_conn.db())) {
        m_ctx.dialogs.info(ChangeRecord::notUpgradedMessage());
        return;
    }
    const DocumentKindInfo& k = DocumentKinds::info(m_kind);
    QString error;
    const std::optional<QList<ChangeRecord::Entry>> entries =
        ChangeRecord::ofDocument(m_conn.db(), k.headerTable, k.lineTable, m_header->inv_no, &error);
    // An empty optional is a failed read and gets a message; an empty list is a valid answer and
    // opens the window with no entries.
    if (!entries) {
        m_ctx.dialogs.error(ChangeRecord::readFailedMessage());
        return;
    }
    (new DocumentHistory(m_header->inv_no, *entries, this))->show();
}

void DocumentScreen::print()
{
    // Only the document shown is printed; the purchase screen has no layout.
    if (m_purchase || m_mode != kNormal || !m_header)
        return;
    DocumentPrintHandOff(m_ctx).print(m_conn.db(), *m_header, m_kind);
}

QString DocumentScreen::helpVideo() const
{
    return m_purchase ? QStringLiteral("vl_in_stock.mp4") : QStringLiteral("vl_rep_pay_center.mp4");
}

void DocumentScreen::openHelpVideo()
{
    // Looked for under the working folder given to the constructor, while the pictures of
    // activate() are found from the session's AppPath.
    ScreenHelp::openWithDesktop(m_ctx, QDir(m_workingFolder).filePath(QStringLiteral("help_korvane/") + helpVideo()));
}

QString DocumentScreen::lineSavedText(const QString& productCode) const
{
    // Product "01" on "RCPT1000042" gives "รายการ 01 ของ RCPT1000042". Both values go into one
    // arg() call, so a %2 inside the product code is not taken for the second place.
    return QStringLiteral("รายการ %1 ของ %2").arg(productCode, m_header ? m_header->inv_no : QString());
}

// Returns true when the caller has to stop: the read found the server away, so its result says
// nothing about the data. The user has been told by then and the focus is back in entry.
bool DocumentScreen::serverAway(const Sql::ReadWatch& read, QWidget* entry)
{
    if (!read.serverAway())
        return false;
    // What was typed stays, to be entered again once the server is back.
    m_ctx.dialogs.info(Connection::serverAwayMessage());
    entry->setFocus();
    return true;
}

// True during a header entry and also while a line alone is open, when m_mode is still normal.
bool DocumentScreen::hasUnsavedTyping() const
{
    return m_mode != kNormal || m_lineMode != kNormal;
}

void DocumentScreen::closeEvent(QCloseEvent* event)
{
    if (hasUnsavedTyping()) {
        if (!UnsavedTyping::mayDiscard(m_ctx.dialogs, this)) {
            event->ignore();
            return;
        }
        // Nothing of an add, an edit or an open line is written before its save: the typing just goes.
        if (m_lineMode != kNormal)
            closeLinePanel();
        // Does nothing when just a line was open, since m_mode is then normal.
        cancelEntry();
    }
    QWidget::closeEvent(event);
}

void DocumentScreen::closeScreen()
{
    // A header entry has to be saved or cancelled first. An open line does not stop this;
    // closeEvent() then asks about it.
    if (m_mode != kNormal)
        return;
    // Inside the main window the screen sits in a sub-window; closing that closes both.
    if (parentWidget() && !isWindow())
        parentWidget()->close();
    else
        close();
}
