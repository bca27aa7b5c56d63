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
#include "documents/DocumentMessages.h"
#include "documents/DocumentNumber.h"
#include "documents/LineStore.h"
#include "documents/Stock.h"
#include "documents/ThaiQrCounter.h"
#include "documents/Totals.h"
#include "printing/ReceiptPrint.h"
#include "registry/PictureFiles.h"
#include "registry/RegistryScreens.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString kNormal = QStringLiteral("normal");
const QString kAdd = QStringLiteral("add");
const QString kEdit = QStringLiteral("edit");

enum Page { MainPage = 0, SearchPage = 1, PartyPage = 2, HelpPage = 3 };

QString money(double v)
{
    return FormatNumber(v, NumberMask::Money);
}

QString plain(double v)
{
    return QString::number(v, 'f', 2);
}

// The lines grid: money and quantity columns in the grid's money form, the key column hidden by the view.
class LinesModel final : public QSqlQueryModel {
public:
    using QSqlQueryModel::QSqlQueryModel;
    QVariant data(const QModelIndex& index, int role) const override
    {
        const QVariant v = QSqlQueryModel::data(index, role);
        if (role == Qt::TextAlignmentRole && isNumber(index.column()))
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        if (role != Qt::DisplayRole || !isNumber(index.column()))
            return v;
        const QVariant raw = QSqlQueryModel::data(index, Qt::DisplayRole);
        return isGridMasked(index.column()) ? FormatNumber(raw.toDouble(), NumberMask::GridMoney)
                                            : plain(raw.toDouble());
    }

private:
    QString columnOf(int column) const { return record().fieldName(column); }
    bool isMoney(int column) const
    {
        const QString c = columnOf(column);
        return c == QLatin1String("price") || c == QLatin1String("unit_price");
    }
    bool isGridMasked(int column) const { return isMoney(column) || columnOf(column) == QLatin1String("pro_qty"); }
    bool isNumber(int column) const { return isGridMasked(column) || columnOf(column) == QLatin1String("discount"); }
};

QTableView* makeGrid(QWidget* parent, const QString& name)
{
    auto* grid = new QTableView(parent);
    grid->setObjectName(name);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->setDefaultSectionSize(22);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

// Fills a list with every row at once. A statement left half-read keeps a read lock on the file, and
// with a rollback journal that stops every other workstation from committing a save.
void loadWhole(QSqlQueryModel* model, QSqlQuery query)
{
    model->setQuery(std::move(query));
    while (model->canFetchMore())
        model->fetchMore();
}

void setHeaders(QSqlQueryModel* model, const QStringList& captions, int from = 0)
{
    for (int i = 0; i < captions.size(); ++i)
        model->setHeaderData(from + i, Qt::Horizontal, captions.at(i));
}

QLabel* caption(const QString& text, QWidget* parent)
{
    return new QLabel(text, parent);
}

QLineEdit* field(QWidget* parent, const QString& name, int maxLength = 0)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    return e;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

void paintMode(QFrame* shape, const QString& mode)
{
    const QString colour = mode == kAdd    ? QStringLiteral("blue")
                           : mode == kEdit ? QStringLiteral("green")
                                           : QStringLiteral("yellow");
    shape->setStyleSheet(
        QStringLiteral("background-color: %1; border: 1px solid black; border-radius: 7px;").arg(colour));
    shape->setProperty("modeColour", colour);
}

const char* const kMonthNames[12] = {"มค", "กพ", "มีค", "เมย", "พค", "มิย", "กค", "สค", "กย", "ตค", "พย", "ธค"};

} // namespace

DocumentScreen::DocumentScreen(AppContext& ctx, int baseKind, const QString& workingFolder, QWidget* parent)
    : QWidget(parent), m_ctx(ctx), m_baseKind(baseKind), m_workingFolder(workingFolder)
{
    m_purchase = DocumentKinds::isPurchase(baseKind);
    m_kind = baseKind;
    ScreenHelp::set(this, QStringLiteral("help_korvane/") + helpVideo());
    m_conn.open(ctx.session.DatabaseFile);
    m_lines = new LinesModel(this);
    m_products = new QSqlQueryModel(this);
    m_search = new QSqlQueryModel(this);
    m_parties = new QSqlQueryModel(this);

    buildToolbar();
    Pages = new QStackedWidget(this);
    Pages->setObjectName(QStringLiteral("Pages"));

    // Main page: header (or the line panel over it), the vehicle panel, the lines and the totals.
    auto* main = new QWidget(Pages);
    auto* mainLayout = new QVBoxLayout(main);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    m_upper = new QStackedWidget(main);
    m_upper->addWidget(buildHeader());
    m_upper->addWidget(buildLinePanel());
    mainLayout->addWidget(m_upper);

    VehiclePanel = new QFrame(main);
    VehiclePanel->setObjectName(QStringLiteral("VehiclePanel"));
    {
        auto* f = static_cast<QFrame*>(VehiclePanel);
        f->setFrameShape(QFrame::StyledPanel);
        auto* l = new QHBoxLayout(f);
        l->addWidget(caption(QStringLiteral("ปรับสถานะการชำระสาธารณูปโภค"), f));
        l->addSpacing(20);
        l->addWidget(caption(QStringLiteral("มีพาหนะ จำนวน"), f));
        VehicleCount = new QLabel(f);
        VehicleCount->setObjectName(QStringLiteral("VehicleCount"));
        l->addWidget(VehicleCount);
        ButtonCover = button(f, QStringLiteral("ButtonCover"), QStringLiteral("ปรับ"));
        ButtonNoCover = button(f, QStringLiteral("ButtonNoCover"), QStringLiteral("ไม่ปรับ"));
        l->addWidget(ButtonCover);
        l->addWidget(ButtonNoCover);
        l->addStretch();
    }
    mainLayout->addWidget(VehiclePanel);

    m_linesArea = new QWidget(main);
    {
        auto* l = new QHBoxLayout(m_linesArea);
        l->setContentsMargins(0, 0, 0, 0);
        DBGrid2 = makeGrid(m_linesArea, QStringLiteral("DBGrid2"));
        DBGrid2->setModel(m_lines);
        l->addWidget(DBGrid2, 1);
        auto* b = new QVBoxLayout;
        BitBtn1 = button(m_linesArea, QStringLiteral("BitBtn1"), QStringLiteral("เพิ่ม"));
        BitBtn3 = button(m_linesArea, QStringLiteral("BitBtn3"), QStringLiteral("แก้ไข"));
        BitBtn2 = button(m_linesArea, QStringLiteral("BitBtn2"), QStringLiteral("ลบ"));
        b->addWidget(BitBtn1);
        b->addWidget(BitBtn3);
        b->addWidget(BitBtn2);
        b->addStretch();
        l->addLayout(b);
    }
    mainLayout->addWidget(m_linesArea, 1);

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
    if (!m_purchase) {
        m_thaiQr = new ThaiQrCounter(m_ctx, this);
        totals->addWidget(m_thaiQr->ButtonThaiQr);
    }
    totals->addStretch();
    totals->addWidget(caption(QStringLiteral("รวม"), main));
    TotalValue = totalField(QStringLiteral("TotalValue"));
    totals->addWidget(TotalValue);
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
    mainLayout->addLayout(totals);

    Pages->addWidget(main);
    Pages->addWidget(buildSearchPage());
    Pages->addWidget(buildPartyPage());
    Pages->addWidget(buildHelpPage());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(m_toolbar);
    layout->addWidget(Pages, 1);

    // Toolbar.
    connect(SpeedButton1, &QPushButton::clicked, this, &DocumentScreen::addDocument);
    connect(SpeedButton4, &QPushButton::clicked, this, &DocumentScreen::editDocument);
    connect(SpeedButton3, &QPushButton::clicked, this, &DocumentScreen::deleteDocument);
    connect(SpeedButton5, &QPushButton::clicked, this, &DocumentScreen::openSearch);
    connect(SpeedButton10, &QPushButton::clicked, this, &DocumentScreen::print);
    connect(Button88, &QPushButton::clicked, this, &DocumentScreen::saveDocument);
    connect(SpeedButton6, &QPushButton::clicked, this, &DocumentScreen::cancelEntry);
    connect(SpeedButton2, &QPushButton::clicked, this, &DocumentScreen::closeScreen);
    connect(NavFirst, &QPushButton::clicked, this, [this] { moveTo(DocumentStore::Move::First); });
    connect(NavPrior, &QPushButton::clicked, this, [this] { moveTo(DocumentStore::Move::Prior); });
    connect(NavNext, &QPushButton::clicked, this, [this] { moveTo(DocumentStore::Move::Next); });
    connect(NavLast, &QPushButton::clicked, this, [this] { moveTo(DocumentStore::Move::Last); });

    // Header: Enter moves through the fields in order; the party code looks the party up.
    connect(Edit2, &QLineEdit::returnPressed, this, &DocumentScreen::partyEntered);
    connect(Button10, &QPushButton::clicked, this, &DocumentScreen::openPicker);
    connect(DBEdit1, &QLineEdit::returnPressed, this, [this] { ComboBox1->setFocus(); });
    connect(DBEdit1, &QLineEdit::editingFinished, this, &DocumentScreen::recomputeDueDate);
    connect(EntryFields::DateField::of(DBEdit1), &EntryFields::DateField::picked, this,
            &DocumentScreen::recomputeDueDate);
    connect(ComboBox1, &QComboBox::activated, this, [this] { recomputeDueDate(); });
    connect(DBEdit3, &QLineEdit::returnPressed, this, [this] {
        if (DBEdit6->isVisible())
            DBEdit6->setFocus();
        else
            Button88->setFocus();
    });
    connect(DBEdit6, &QLineEdit::returnPressed, this, [this] { Button88->setFocus(); });
    ComboBox1->installEventFilter(this);
    ComboBox1->lineEdit()->installEventFilter(this);

    // Vehicle panel.
    connect(ButtonCover, &QPushButton::clicked, this, [this] { coverVehicles(true); });
    connect(ButtonNoCover, &QPushButton::clicked, this, [this] { coverVehicles(false); });

    // Lines.
    connect(BitBtn1, &QPushButton::clicked, this, &DocumentScreen::addLine);
    connect(BitBtn3, &QPushButton::clicked, this, &DocumentScreen::editLine);
    connect(BitBtn2, &QPushButton::clicked, this, &DocumentScreen::deleteLine);
    connect(Button2, &QPushButton::clicked, this, &DocumentScreen::confirmLine);
    connect(Button1, &QPushButton::clicked, this, &DocumentScreen::closeLinePanel);
    connect(RadioByCode, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            productListChanged();
    });
    connect(RadioByName, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            productListChanged();
    });
    connect(DBGrid3, &QTableView::clicked, this, &DocumentScreen::productRowChosen);
    connect(DBGrid3, &QTableView::activated, this, &DocumentScreen::productRowChosen);
    connect(MaskEdit1, &QLineEdit::returnPressed, this, &DocumentScreen::typedProductCode);
    connect(Edit8, &QLineEdit::returnPressed, this, [this] {
        DBEdit19->clear();
        m_stockShown = 0;
        Edit1->setText(plain(0));
        LabelStock->setText(QStringLiteral("คงเหลือ : ") + plain(0));
        Edit5->setText(QStringLiteral("1"));
        Edit10->setText(QStringLiteral("1"));
        Edit5->setFocus();
    });
    connect(Edit5, &QLineEdit::returnPressed, this, &DocumentScreen::quantityEntered);
    connect(Edit5, &QLineEdit::editingFinished, this, [this] {
        if (m_lineMode != kNormal && DocumentKinds::isSale(m_kind) && m_product && !m_product->pro_no.isEmpty() &&
            m_product->pro_no != CommonFee::code()) {
            const std::optional<double> q = ParseNumber(Edit5->text());
            if (q) {
                PriceLevels::Prices p;
                p.level[0] = m_product->pro_sprice;
                p.level[1] = m_product->pro_sp2;
                p.level[2] = m_product->pro_sp3;
                p.level[3] = m_product->pro_sp4;
                p.level[4] = m_product->pro_sp5;
                if (const std::optional<double> price = PriceLevels::unitPrice(*q, m_settings.scales, p))
                    Edit10->setText(plain(*price));
            }
        }
    });
    connect(Edit7, &QLineEdit::returnPressed, this, [this] { Edit10->setFocus(); });
    connect(Edit10, &QLineEdit::returnPressed, this, [this] { Edit6->setFocus(); });
    connect(Edit6, &QLineEdit::returnPressed, this, [this] { DBEdit17->setFocus(); });
    connect(DBEdit17, &QLineEdit::returnPressed, this, [this] { DBEdit18->setFocus(); });
    connect(DBEdit18, &QLineEdit::returnPressed, this, [this] { Button2->setFocus(); });

    // Search pages and help.
    for (QRadioButton* r : SearchRadios)
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                searchListChanged();
        });
    connect(SearchText, &QLineEdit::returnPressed, this, &DocumentScreen::searchEntered);
    connect(SearchGrid, &QTableView::clicked, this, &DocumentScreen::searchRowChosen);
    connect(SearchGrid, &QTableView::activated, this, &DocumentScreen::searchRowChosen);
    connect(SearchBack, &QPushButton::clicked, this, &DocumentScreen::searchBack);
    connect(PartyText, &QLineEdit::returnPressed, this, &DocumentScreen::partyListEntered);
    connect(PartyGrid, &QTableView::clicked, this, [this](const QModelIndex& i) {
        PartyText->setText(m_parties->record(i.row()).value(PartyByCode->isChecked() ? 0 : 1).toString());
    });
    connect(PartyGrid, &QTableView::activated, this, [this](const QModelIndex& i) {
        PartyText->setText(m_parties->record(i.row()).value(PartyByCode->isChecked() ? 0 : 1).toString());
    });
    connect(PartyUse, &QPushButton::clicked, this, &DocumentScreen::partyUse);
    connect(PartyCancel, &QPushButton::clicked, this, [this] {
        Pages->setCurrentIndex(MainPage);
        Edit2->setFocus();
    });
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

DocumentScreen::~DocumentScreen()
{
    // A field losing focus while the window goes away must not reach the half-destroyed screen.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        e->disconnect(this);
}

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
    Button88 = button(m_toolbar, QStringLiteral("Button88"), QStringLiteral("บัน&ทึก"));
    SpeedButton6 = button(m_toolbar, QStringLiteral("SpeedButton6"), QStringLiteral("ไ&ม่บันทึก"));
    SpeedButton2 = button(m_toolbar, QStringLiteral("SpeedButton2"), QStringLiteral("เ&ลิก"));
    for (QPushButton* b :
         {SpeedButton1, SpeedButton4, SpeedButton3, SpeedButton5, SpeedButton10, Button88, SpeedButton6, SpeedButton2})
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

QWidget* DocumentScreen::buildHeader()
{
    auto* w = new QGroupBox(this);
    w->setObjectName(QStringLiteral("HeaderPanel"));
    auto* g = new QGridLayout(w);
    g->setVerticalSpacing(4);
    LabelPartyCode = caption(QStringLiteral("บ้านเลขที่"), w);
    Edit2 = field(w, QStringLiteral("Edit2"), 13);
    Edit2->setMaximumWidth(160);
    Button10 = button(w, QStringLiteral("Button10"), QStringLiteral("เพิ่ม"));
    LabelPartyName = caption(QStringLiteral("ชื่อเจ้าบ้าน"), w);
    Edit3 = field(w, QStringLiteral("Edit3"));
    Edit4 = field(w, QStringLiteral("Edit4"));
    Edit13 = field(w, QStringLiteral("Edit13"));
    Edit14 = field(w, QStringLiteral("Edit14"));
    LabelLand = caption(QStringLiteral("ขนาดพื้นที่"), w);
    Label57 = new QLabel(w);
    Label57->setObjectName(QStringLiteral("Label57"));
    DBEdit2 = field(w, QStringLiteral("DBEdit2"), 11);
    DBEdit1 = field(w, QStringLiteral("DBEdit1"), 10);
    ComboBox1 = new QComboBox(w);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    ComboBox1->addItems(CreditTermCodes());
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    DBEdit4 = field(w, QStringLiteral("DBEdit4"), 10);
    ComboBox3 = new QComboBox(w);
    ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
    // Never typed into (always disabled); editable so that a staff name no longer in the register still
    // shows, and is written back, as the document holds it.
    ComboBox3->setEditable(true);
    LabelReference = caption(QStringLiteral("อ้างถึงใบสั่งซื้อ"), w);
    DBEdit3 = field(w, QStringLiteral("DBEdit3"), 20);
    LabelDiscount = caption(QStringLiteral("ส่วนลดรวม (บาท)"), w);
    DBEdit6 = field(w, QStringLiteral("DBEdit6"));
    EntryFields::makeNumberField(DBEdit6, EntryMask::Money, QStringLiteral("ส่วนลดรวม (บาท)"),
                                 EntryFields::Empty::IsZero);
    EntryFields::DateField::attach(DBEdit1, m_ctx.clock);

    auto* code = new QHBoxLayout;
    code->addWidget(Edit2);
    code->addWidget(Button10);
    code->addStretch();
    auto* phone = new QHBoxLayout;
    phone->addWidget(Edit13);
    phone->addWidget(Edit14);
    g->addWidget(LabelPartyCode, 0, 0);
    g->addLayout(code, 0, 1);
    g->addWidget(LabelPartyName, 1, 0);
    g->addWidget(Edit3, 1, 1);
    g->addWidget(caption(QStringLiteral("       ที่อยู่"), w), 2, 0);
    g->addWidget(Edit4, 2, 1);
    g->addWidget(caption(QStringLiteral("โทร. / Fax"), w), 3, 0);
    g->addLayout(phone, 3, 1);
    g->addWidget(LabelLand, 4, 0);
    g->addWidget(Label57, 4, 1);
    g->addWidget(caption(QStringLiteral("ใบสำคัญเลขที่"), w), 0, 2);
    g->addWidget(DBEdit2, 0, 3);
    g->addWidget(caption(QStringLiteral("วันที่"), w), 1, 2);
    g->addWidget(DBEdit1, 1, 3);
    g->addWidget(caption(QStringLiteral("การชำระเงิน"), w), 2, 2);
    g->addWidget(ComboBox1, 2, 3);
    g->addWidget(caption(QStringLiteral("วันครบชำระ"), w), 3, 2);
    g->addWidget(DBEdit4, 3, 3);
    g->addWidget(caption(QStringLiteral("พนักงาน"), w), 4, 2);
    g->addWidget(ComboBox3, 4, 3);
    g->addWidget(LabelReference, 5, 0);
    g->addWidget(DBEdit3, 5, 1);
    g->addWidget(LabelDiscount, 5, 2);
    g->addWidget(DBEdit6, 5, 3);
    g->setColumnStretch(1, 3);
    g->setColumnStretch(3, 2);
    return w;
}

QWidget* DocumentScreen::buildLinePanel()
{
    LinePanel = new QGroupBox(this);
    LinePanel->setObjectName(QStringLiteral("LinePanel"));
    auto* outer = new QHBoxLayout(LinePanel);

    auto* left = new QVBoxLayout;
    RadioGroup1 = new QGroupBox(QStringLiteral("ค้นหาโดย"), LinePanel);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    auto* rg = new QHBoxLayout(RadioGroup1);
    RadioByCode = new QRadioButton(QStringLiteral("รหัสสินค้า"), RadioGroup1);
    RadioByCode->setObjectName(QStringLiteral("RadioByCode"));
    RadioByName = new QRadioButton(QStringLiteral("ชื่อสินค้า"), RadioGroup1);
    RadioByName->setObjectName(QStringLiteral("RadioByName"));
    RadioByCode->setChecked(true);
    rg->addWidget(RadioByCode);
    rg->addWidget(RadioByName);
    left->addWidget(RadioGroup1);
    DBGrid3 = makeGrid(LinePanel, QStringLiteral("DBGrid3"));
    DBGrid3->setModel(m_products);
    DBGrid3->setMinimumWidth(300);
    left->addWidget(DBGrid3, 1);
    outer->addLayout(left, 3);

    auto* g = new QGridLayout;
    g->setVerticalSpacing(3);
    LabelCode = caption(QStringLiteral("รหัสสินค้า "), LinePanel);
    MaskEdit1 = field(LinePanel, QStringLiteral("MaskEdit1"), 50);
    LabelStockCaption = caption(QStringLiteral("  ปรับ Stock"), LinePanel);
    Label25 = new QLabel(LinePanel);
    Label25->setObjectName(QStringLiteral("Label25"));
    Label25->setAlignment(Qt::AlignCenter);
    Edit8 = field(LinePanel, QStringLiteral("Edit8"), 50);
    DBEdit19 = field(LinePanel, QStringLiteral("DBEdit19"), 10);
    DBEdit19->setReadOnly(true);
    Edit1 = field(LinePanel, QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    LabelStock = caption(QStringLiteral("คงเหลือ : "), LinePanel);
    LabelStock->setObjectName(QStringLiteral("LabelStock"));
    Edit5 = field(LinePanel, QStringLiteral("Edit5"));
    Edit7 = field(LinePanel, QStringLiteral("Edit7"), 10);
    LabelPrice = caption(QStringLiteral("ราคา/หน่วย"), LinePanel);
    Edit10 = field(LinePanel, QStringLiteral("Edit10"));
    Edit6 = field(LinePanel, QStringLiteral("Edit6"));
    LabelNote = caption(QStringLiteral("หมายเหตุ"), LinePanel);
    DBEdit17 = field(LinePanel, QStringLiteral("DBEdit17"), 40);
    DBEdit18 = field(LinePanel, QStringLiteral("DBEdit18"), 40);
    EntryFields::makeNumberField(Edit1, EntryMask::Quantity, QStringLiteral("คงเหลือ"));
    EntryFields::makeNumberField(Edit5, EntryMask::Quantity, QStringLiteral("จำนวน"));
    EntryFields::makeNumberField(Edit10, EntryMask::Money, QStringLiteral("ราคา/หน่วย"));
    EntryFields::makeNumberField(Edit6, EntryMask::Quantity, QStringLiteral("ลด %"));
    int row = 0;
    g->addWidget(LabelCode, row, 0);
    g->addWidget(MaskEdit1, row, 1);
    g->addWidget(LabelStockCaption, row, 2);
    g->addWidget(Label25, row++, 3);
    g->addWidget(caption(QStringLiteral("ชื่อสินค้า/บริการ"), LinePanel), row, 0);
    g->addWidget(Edit8, row++, 1, 1, 3);
    g->addWidget(caption(QStringLiteral("การรับประกัน"), LinePanel), row, 0);
    g->addWidget(DBEdit19, row, 1);
    g->addWidget(caption(QStringLiteral("คงเหลือ"), LinePanel), row, 2);
    g->addWidget(Edit1, row++, 3);
    g->addWidget(LabelStock, row++, 3);
    g->addWidget(caption(QStringLiteral("จำนวน"), LinePanel), row, 0);
    g->addWidget(Edit5, row, 1);
    g->addWidget(caption(QStringLiteral("หน่วยนับ"), LinePanel), row, 2);
    g->addWidget(Edit7, row++, 3);
    g->addWidget(LabelPrice, row, 0);
    g->addWidget(Edit10, row, 1);
    g->addWidget(caption(QStringLiteral("ลด %"), LinePanel), row, 2);
    g->addWidget(Edit6, row++, 3);
    g->addWidget(LabelNote, row, 0);
    g->addWidget(DBEdit17, row++, 1, 1, 3);
    g->addWidget(caption(QStringLiteral("รายละเอียด 2"), LinePanel), row, 0);
    g->addWidget(DBEdit18, row++, 1, 1, 3);
    Button2 = button(LinePanel, QStringLiteral("Button2"), QStringLiteral("ตกลง"));
    Button1 = button(LinePanel, QStringLiteral("Button1"), QStringLiteral("จบ/ยกเลิก"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button2);
    buttons->addWidget(Button1);
    g->addLayout(buttons, row++, 0, 1, 4);
    g->setRowStretch(row, 1);
    outer->addLayout(g, 4);

    auto* right = new QVBoxLayout;
    Image2 = new QLabel(LinePanel);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setFixedSize(150, 100);
    Image2->setScaledContents(true);
    Image2->setFrameShape(QFrame::Box);
    PictureName = new QLabel(LinePanel);
    PictureName->setObjectName(QStringLiteral("PictureName"));
    PictureName->setMinimumWidth(150);
    PictureName->setAlignment(Qt::AlignCenter);
    right->addWidget(Image2, 0, Qt::AlignHCenter);
    right->addWidget(PictureName, 0, Qt::AlignHCenter);

    MonthPanel = new QWidget(LinePanel);
    MonthPanel->setObjectName(QStringLiteral("MonthPanel"));
    auto* m = new QGridLayout(MonthPanel);
    m->setContentsMargins(0, 0, 0, 0);
    m->setVerticalSpacing(2);
    for (int k = 0; k < 12; ++k) {
        auto* box = new QCheckBox(QString::fromUtf8(kMonthNames[k]), MonthPanel);
        box->setObjectName(QStringLiteral("CheckBox%1").arg(k + 1));
        MonthBoxes[size_t(k)] = box;
        m->addWidget(box, k / 4, k % 4);
    }
    edit_year = field(MonthPanel, QStringLiteral("edit_year"), 4);
    edit_year->setMaximumWidth(60);
    DateBegin = field(MonthPanel, QStringLiteral("DateBegin"), 10);
    DateBegin->setReadOnly(true);
    DateEnd = field(MonthPanel, QStringLiteral("DateEnd"), 10);
    DateEnd->setReadOnly(true);
    m->addWidget(caption(QStringLiteral("ปี"), MonthPanel), 3, 0);
    m->addWidget(edit_year, 3, 1);
    m->addWidget(caption(QStringLiteral("วันที่เริ่มต้น"), MonthPanel), 4, 0, 1, 2);
    m->addWidget(DateBegin, 4, 2, 1, 2);
    m->addWidget(caption(QStringLiteral("วันที่สิ้นสุด"), MonthPanel), 5, 0, 1, 2);
    m->addWidget(DateEnd, 5, 2, 1, 2);
    right->addWidget(MonthPanel);
    right->addStretch();
    outer->addLayout(right, 2);
    return LinePanel;
}

QWidget* DocumentScreen::buildSearchPage()
{
    auto* w = new QWidget(this);
    auto* l = new QHBoxLayout(w);
    SearchGrid = makeGrid(w, QStringLiteral("SearchGrid"));
    SearchGrid->setModel(m_search);
    l->addWidget(SearchGrid, 3);
    auto* side = new QVBoxLayout;
    SearchBy = new QGroupBox(QStringLiteral("  ค้นหาโดย  "), w);
    SearchBy->setObjectName(QStringLiteral("SearchBy"));
    auto* r = new QVBoxLayout(SearchBy);
    const QStringList names{QStringLiteral("เลขใบสำคัญ"), QStringLiteral("วันที่"), QStringLiteral("ชื่อ"),
                            QStringLiteral("บ้านเลขที่")};
    for (int i = 0; i < 4; ++i) {
        SearchRadios[size_t(i)] = new QRadioButton(names.at(i), SearchBy);
        SearchRadios[size_t(i)]->setObjectName(QStringLiteral("SearchRadio%1").arg(i + 1));
        r->addWidget(SearchRadios[size_t(i)]);
    }
    side->addWidget(SearchBy);
    SearchCaption = new QLabel(w);
    SearchCaption->setObjectName(QStringLiteral("SearchCaption"));
    side->addWidget(SearchCaption);
    SearchText = field(w, QStringLiteral("SearchText"), 100);
    side->addWidget(SearchText);
    SearchBack = button(w, QStringLiteral("SearchBack"), QStringLiteral("กลับรายการหลัก"));
    side->addWidget(SearchBack);
    side->addStretch();
    l->addLayout(side, 1);
    return w;
}

QWidget* DocumentScreen::buildPartyPage()
{
    auto* w = new QWidget(this);
    auto* l = new QHBoxLayout(w);
    PartyGrid = makeGrid(w, QStringLiteral("PartyGrid"));
    PartyGrid->setModel(m_parties);
    l->addWidget(PartyGrid, 3);
    auto* side = new QVBoxLayout;
    auto* by = new QGroupBox(QStringLiteral("ค้นหาโดย"), w);
    auto* r = new QVBoxLayout(by);
    PartyByCode = new QRadioButton(QStringLiteral("บ้านเลขที่"), by);
    PartyByCode->setObjectName(QStringLiteral("PartyByCode"));
    PartyByName = new QRadioButton(QStringLiteral("ชื่อเจ้าบ้าน"), by);
    PartyByName->setObjectName(QStringLiteral("PartyByName"));
    PartyByCode->setChecked(true);
    r->addWidget(PartyByCode);
    r->addWidget(PartyByName);
    side->addWidget(by);
    PartyText = field(w, QStringLiteral("PartyText"), 100);
    side->addWidget(PartyText);
    PartyUse = button(w, QStringLiteral("PartyUse"), QStringLiteral("ใช้ข้อมูลนี้"));
    PartyCancel = button(w, QStringLiteral("PartyCancel"), QStringLiteral("ยกเลิก"));
    side->addWidget(PartyUse);
    side->addWidget(PartyCancel);
    side->addStretch();
    l->addLayout(side, 1);
    return w;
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

void DocumentScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_activated) {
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

void DocumentScreen::activate()
{
    QString error;
    if (!m_conn.isOpen() || !DocumentSettings::load(m_conn.db(), &m_settings, &error)) {
        m_ctx.dialogs.error(m_conn.isOpen() ? error : m_conn.lastError());
        return;
    }
    m_kind = DocumentKinds::withVat(m_baseKind, m_settings.haveVat);
    m_ctx.session.StartDocumentKind = m_kind;
    m_seriesKey = m_settings.seriesKeyOf(m_kind);
    const DocumentKindInfo& k = DocumentKinds::info(m_kind);
    setWindowTitle(k.caption);
    LabelPartyCode->setText(k.partyCodeLabel);
    LabelPartyName->setText(k.partyNameLabel);
    const bool vat = DocumentKinds::isVat(m_kind);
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
        SearchRadios[3]->hide();
        SearchRadios[0]->setChecked(true);
        PartyByCode->setText(QStringLiteral("รหัส"));
        PartyByName->setText(QStringLiteral("ชื่อ"));
    } else {
        LabelReference->setText(QStringLiteral("อ้างถึงใบสั่งซื้อ"));
        LabelPrice->setText(QStringLiteral("ราคา"));
        SearchRadios[3]->setChecked(true);
    }
    MonthPanel->hide();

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
    m_header.reset();
    m_party.reset();
    clearHeaderFields();
    DBEdit2->clear();
    DBEdit1->clear();
    m_lines->clear();
    showTotals(0, 0, 0, 0);
    setBrowseState();
}

void DocumentScreen::showParty(const DocumentParty& p)
{
    Edit2->setText(m_purchase ? p.custNo : p.houseNo);
    Edit3->setText(p.custName);
    Edit4->setText(p.add1);
    Edit13->setText(p.tel);
    Edit14->setText(p.fax);
    Label57->setText(plain(p.land));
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

void DocumentScreen::reloadLines()
{
    if (!m_header) {
        m_lines->clear();
        return;
    }
    loadWhole(m_lines, DocumentStore::linesGrid(m_conn.db(), m_kind, m_header->inv_no));
    if (m_purchase)
        setHeaders(m_lines,
                   {QStringLiteral("รหัสสินค้า"), QStringLiteral("ชื่อสินค้า"), QStringLiteral("จำนวน"),
                    QStringLiteral("หน่วยนับ"), QStringLiteral("ราคา/หน่วย"), QStringLiteral("ลด%"),
                    QStringLiteral("เป็นเงิน")},
                   1);
    else
        setHeaders(m_lines,
                   {QStringLiteral("รหัส"), QStringLiteral("รายการ"), QStringLiteral("รายละเอียด"),
                    QStringLiteral("วันที่เริ่มต้น"), QStringLiteral("วันที่สิ้นสุด"), QStringLiteral("จำนวน"),
                    QStringLiteral("หน่วยนับ"), QStringLiteral("ราคา/หน่วย"), QStringLiteral("ลด%"),
                    QStringLiteral("เป็นเงิน")},
                   1);
    DBGrid2->setColumnHidden(0, true);
    DBGrid2->resizeColumnsToContents();
    if (m_lines->rowCount() > 0)
        DBGrid2->selectRow(0);
}

int DocumentScreen::lineCount() const
{
    return m_lines->rowCount();
}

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

void DocumentScreen::setBrowseState()
{
    const bool shown = m_header.has_value();
    const bool mayChange = Rights::allows(m_purchase ? Rights::Action::PurchaseChange : Rights::Action::DocumentChange,
                                          m_ctx.session.UserLevel);
    SpeedButton1->setEnabled(true);
    SpeedButton4->setVisible(mayChange);
    SpeedButton3->setVisible(mayChange);
    SpeedButton4->setEnabled(shown);
    SpeedButton3->setEnabled(shown);
    SpeedButton2->setEnabled(true);
    SpeedButton5->setEnabled(true);
    SpeedButton10->setEnabled(shown);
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

void DocumentScreen::setEntryState()
{
    for (QPushButton* b : {SpeedButton1, SpeedButton4, SpeedButton3, SpeedButton2, SpeedButton5, SpeedButton10})
        b->setEnabled(false);
    DBNavigator1->setEnabled(false);
    Button88->setEnabled(true);
    SpeedButton6->setEnabled(true);
    Button10->setEnabled(true);
    BitBtn1->setVisible(false);
    BitBtn2->setVisible(false);
    BitBtn3->setVisible(false);
}

void DocumentScreen::setHeaderEditable(bool editable)
{
    for (QLineEdit* e : {Edit2, DBEdit1, DBEdit3, DBEdit6})
        e->setReadOnly(!editable);
    for (QLineEdit* e : {Edit3, Edit4, Edit13, Edit14, DBEdit2, DBEdit4})
        e->setReadOnly(true);
    ComboBox1->setEnabled(editable);
    ComboBox3->setEnabled(false);
}

void DocumentScreen::clearHeaderFields()
{
    for (QLineEdit* e : {Edit2, Edit3, Edit4, Edit13, Edit14, DBEdit4, DBEdit3, DBEdit6})
        e->clear();
    Label57->clear();
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->setEditText(QString());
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
    m_header.reset();
    moveTo(DocumentStore::Move::Last);
    setBrowseState();
}

// On a sales kind the house of a saved document that has lines stays: its months are posted on it.
bool DocumentScreen::houseLocked()
{
    if (m_purchase || m_mode != kEdit || !m_header)
        return false;
    const std::optional<bool> lines = DocumentStore::hasLines(m_conn.db(), m_kind, m_header->inv_no);
    return !lines || *lines;
}

void DocumentScreen::partyEntered()
{
    if (m_mode == kNormal)
        return;
    const QString code = Edit2->text().trimmed();
    if (houseLocked() && code != m_header->house_no) {
        m_ctx.dialogs.info(QStringLiteral("มีข้อมูลรายละเอียดอยู่ ต้องลบข้อมูลออกก่อน..."));
        Edit2->setText(m_header->house_no);
        return;
    }
    if (code.isEmpty()) {
        openPartySearch();
        return;
    }
    const Sql::ReadWatch read(m_conn.db());
    const std::optional<DocumentParty> p =
        m_purchase ? DocumentStore::supplier(m_conn.db(), code) : DocumentStore::resident(m_conn.db(), code);
    if (!p && serverAway(read, Edit2))
        return;
    if (!p) {
        m_ctx.dialogs.info(m_purchase ? QStringLiteral("ไม่พบ รหัสลูกค้านี้..") : QStringLiteral("ไม่พบ รายการนี้.."));
        Edit2->clear();
        Edit2->setFocus();
        return;
    }
    takeParty(*p);
    DBEdit1->setFocus();
}

bool DocumentScreen::serverAway(const Sql::ReadWatch& read, QWidget* entry)
{
    if (!read.serverAway())
        return false;
    // What was typed stays, to be entered again once the server is back.
    m_ctx.dialogs.info(Connection::serverAwayMessage());
    entry->setFocus();
    return true;
}

void DocumentScreen::takeParty(const DocumentParty& p)
{
    m_party = p;
    showParty(p);
    ComboBox1->setCurrentText(p.credit);
    DBEdit6->setText(plain(DocumentKinds::isVat(m_kind) ? 0.0 : p.discount));
    if (m_mode == kAdd)
        DBEdit3->clear();
    recomputeDueDate();
    m_monthFee = m_purchase ? 0.0 : CommonFee::monthFee(m_conn.db(), p.houseNo);
}

void DocumentScreen::openPicker()
{
    if (m_mode == kNormal)
        return;
    if (houseLocked()) {
        m_ctx.dialogs.info(QStringLiteral("มีข้อมูลรายละเอียดอยู่ ต้องลบข้อมูลออกก่อน..."));
        return;
    }
    const PickerTarget target{this, this};
    QWidget* picker = m_purchase ? createSupplierPicker(m_ctx, target) : createResidentPicker(m_ctx, target);
    // Inside the main window the registry opens as a child window beside this one.
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (sub && sub->mdiArea()) {
        QMdiSubWindow* w = sub->mdiArea()->addSubWindow(picker);
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
    } else {
        picker->show();
    }
}

void DocumentScreen::takeResident(const ResidentParty& r)
{
    if (m_mode == kNormal || m_purchase)
        return;
    if (houseLocked() && r.houseNo != m_header->house_no) {
        m_ctx.dialogs.info(QStringLiteral("มีข้อมูลรายละเอียดอยู่ ต้องลบข้อมูลออกก่อน..."));
        return;
    }
    DocumentParty p;
    p.houseNo = r.houseNo;
    p.custNo = r.custNo;
    p.custName = r.custName;
    p.custCard = r.custCard;
    p.custBirth = r.custBirth;
    p.add1 = r.add1;
    p.add2 = r.add2;
    p.add4 = r.add4;
    p.zip = r.zip;
    p.tel = r.tel;
    p.fax = r.fax;
    p.land = r.land;
    p.credit = r.credit;
    p.discount = r.discount;
    takeParty(p);
}

void DocumentScreen::takeSupplier(const SupplierParty& s)
{
    if (m_mode == kNormal || !m_purchase)
        return;
    DocumentParty p;
    p.custNo = s.custNo;
    p.custName = s.custName;
    p.custCard = s.custCard;
    p.custBirth = s.custBirth;
    p.add1 = s.add1;
    p.add2 = s.add2;
    p.add4 = s.add4;
    p.zip = s.zip;
    p.tel = s.tel;
    p.fax = s.fax;
    p.credit = s.credit;
    p.discount = s.discount;
    takeParty(p);
}

void DocumentScreen::recomputeDueDate()
{
    if (m_mode == kNormal)
        return;
    DBEdit4->setText(DueDate(DBEdit1->text(), ComboBox1->currentText()));
}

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
    std::optional<DocumentParty> party;
    if (!code.isEmpty())
        party = m_purchase ? DocumentStore::supplier(m_conn.db(), code) : DocumentStore::resident(m_conn.db(), code);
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
    if (!adding && !m_purchase && party->houseNo != m_header->house_no && houseLocked()) {
        d.info(QStringLiteral("มีข้อมูลรายละเอียดอยู่ ต้องลบข้อมูลออกก่อน..."));
        return;
    }
    if (!EntryFields::checkNumbers({DBEdit6}, d))
        return;
    const double discountTyped =
        ParseNumber(DBEdit6->text().trimmed().isEmpty() ? QStringLiteral("0") : DBEdit6->text()).value_or(0);
    const double headerDiscount = DocumentKinds::isVat(m_kind) ? 0.0 : discountTyped;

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
    h.cust_disc = headerDiscount;

    setBrowseState();
    const HeaderStore::SaveResult saved =
        adding ? HeaderStore::insertNew(m_conn.db(), d, m_kind, m_settings.prefixOf(m_kind), h)
               : HeaderStore::update(m_conn.db(), d, m_kind, h);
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
    if (!lines || *lines) {
        d.info(QStringLiteral("มีข้อมูลรายละเอียดอยู่ ต้องลบข้อมูลออกก่อน..."));
        setBrowseState();
        return;
    }
    if (!d.confirm(QStringLiteral("ยืนยันการลบใบสำคัญ .. "))) {
        setBrowseState();
        return;
    }
    QString error;
    switch (DocumentStore::deleteDocument(m_conn.db(), m_kind, number, &error)) {
    case DocumentStore::DeleteResult::Deleted:
        m_header.reset();
        moveTo(DocumentStore::Move::Last);
        break;
    case DocumentStore::DeleteResult::HasLines:
        d.info(QStringLiteral("มีข้อมูลรายละเอียดอยู่ ต้องลบข้อมูลออกก่อน..."));
        break;
    case DocumentStore::DeleteResult::Failed:
        d.info(DocumentMessages::lock());
        break;
    }
    setBrowseState();
}

// ---- Search pages ----

DocumentStore::SearchColumn DocumentScreen::searchColumn() const
{
    for (int i = 0; i < 4; ++i)
        if (SearchRadios[size_t(i)]->isChecked())
            return DocumentStore::SearchColumn(i);
    return DocumentStore::SearchColumn::Number;
}

void DocumentScreen::openSearch()
{
    if (m_mode != kNormal)
        return;
    m_toolbar->setEnabled(false);
    Pages->setCurrentIndex(SearchPage);
    searchListChanged();
    SearchText->setFocus();
}

void DocumentScreen::searchListChanged()
{
    if (!m_conn.isOpen() || m_seriesKey.isEmpty())
        return;
    const DocumentStore::SearchColumn c = searchColumn();
    loadWhole(m_search, DocumentStore::searchList(m_conn.db(), m_kind, m_seriesKey, c));
    setHeaders(m_search,
               {QStringLiteral("เลขใบสำคัญ"), QStringLiteral("วันที่"), QStringLiteral("ชื่อ"), QStringLiteral("บ้านเลขที่")});
    switch (c) {
    case DocumentStore::SearchColumn::Number:
        SearchCaption->setText(QStringLiteral("ค้นหาเลขใบสำคัญ"));
        break;
    case DocumentStore::SearchColumn::Date:
        SearchCaption->setText(QStringLiteral("ค้นหาวันที่ใบสำคัญ"));
        break;
    case DocumentStore::SearchColumn::Name:
        SearchCaption->setText(QStringLiteral("ค้นหาชื่อลูกค้า"));
        break;
    case DocumentStore::SearchColumn::House:
        SearchCaption->setText(QStringLiteral("ค้นหาบ้านเลขที่"));
        break;
    }
    SearchGrid->resizeColumnsToContents();
}

void DocumentScreen::searchEntered()
{
    const QString text = SearchText->text().trimmed();
    const DocumentStore::SearchColumn c = searchColumn();
    if (m_purchase) {
        // The purchase list is not queried again: it moves to the first row that begins with the text.
        const int column = int(c);
        for (int row = 0; row < m_search->rowCount(); ++row) {
            const QString v = m_search->record(row).value(column).toString();
            if (v.startsWith(text)) {
                SearchGrid->selectRow(row);
                SearchText->setText(v);
                return;
            }
        }
        return;
    }
    loadWhole(m_search, DocumentStore::searchMatches(m_conn.db(), m_kind, c, text));
    setHeaders(m_search,
               {QStringLiteral("เลขใบสำคัญ"), QStringLiteral("วันที่"), QStringLiteral("ชื่อ"), QStringLiteral("บ้านเลขที่")});
    if (m_search->rowCount() > 0)
        SearchGrid->selectRow(m_search->rowCount() - 1);
}

void DocumentScreen::searchRowChosen()
{
    const QModelIndex i = SearchGrid->currentIndex();
    if (!i.isValid())
        return;
    SearchText->setText(m_search->record(i.row()).value(int(searchColumn())).toString());
}

void DocumentScreen::searchBack()
{
    const QModelIndex i = SearchGrid->currentIndex();
    if (i.isValid()) {
        // The chosen row's own number, when it is a document of this screen's series.
        const QString number = m_search->record(i.row()).value(0).toString();
        if (DocumentNumber::seriesOf(number) == m_seriesKey)
            showDocument(number);
    }
    m_toolbar->setEnabled(true);
    Pages->setCurrentIndex(MainPage);
    m_search->clear();
}

void DocumentScreen::openPartySearch()
{
    loadWhole(m_parties, DocumentStore::partyList(m_conn.db(), m_purchase));
    setHeaders(m_parties, m_purchase ? QStringList{QStringLiteral("รหัส"), QStringLiteral("ชื่อ")}
                                     : QStringList{QStringLiteral("บ้านเลขที่"), QStringLiteral("ชื่อเจ้าบ้าน")});
    PartyText->clear();
    Pages->setCurrentIndex(PartyPage);
    PartyText->setFocus();
}

void DocumentScreen::partyListEntered()
{
    const QString text = PartyText->text().trimmed();
    const int column = PartyByCode->isChecked() ? 0 : 1;
    for (int row = 0; row < m_parties->rowCount(); ++row) {
        if (m_parties->record(row).value(column).toString().startsWith(text)) {
            PartyGrid->selectRow(row);
            return;
        }
    }
}

void DocumentScreen::partyUse()
{
    const QString text = PartyText->text().trimmed();
    std::optional<DocumentParty> p;
    const Sql::ReadWatch read(m_conn.db());
    const QModelIndex i = PartyGrid->currentIndex();
    const int column = PartyByCode->isChecked() ? 0 : 1;
    // The row chosen in the list, by its key; otherwise the party the text names.
    if (i.isValid() && m_parties->record(i.row()).value(column).toString() == text) {
        const QString key = m_parties->record(i.row()).value(0).toString();
        p = m_purchase ? DocumentStore::supplier(m_conn.db(), key) : DocumentStore::resident(m_conn.db(), key);
    } else if (!text.isEmpty()) {
        p = column == 0
                ? (m_purchase ? DocumentStore::supplier(m_conn.db(), text) : DocumentStore::resident(m_conn.db(), text))
                : DocumentStore::partyByNamePrefix(m_conn.db(), m_purchase, text);
    }
    if (!p && read.serverAway()) { // the search page stays, with what was typed
        m_ctx.dialogs.info(Connection::serverAwayMessage());
        return;
    }
    Pages->setCurrentIndex(MainPage);
    if (!p) {
        m_ctx.dialogs.info(QStringLiteral("ไม่พบ รหัสลูกค้านี้.."));
        Edit2->clear();
        Edit2->setFocus();
        return;
    }
    takeParty(*p);
    DBEdit1->setFocus();
}

// ---- Lines ----

std::optional<qint64> DocumentScreen::currentLineId() const
{
    const QModelIndex i = DBGrid2->currentIndex();
    const int row = i.isValid() ? i.row() : (m_lines->rowCount() > 0 ? 0 : -1);
    if (row < 0)
        return std::nullopt;
    return m_lines->record(row).value(0).toLongLong();
}

void DocumentScreen::productListChanged()
{
    if (!m_conn.isOpen())
        return;
    const bool byName = RadioByName->isChecked();
    loadWhole(m_products, DocumentStore::productList(m_conn.db(), byName));
    setHeaders(m_products, {QStringLiteral("รหัสสินค้า"), QStringLiteral("ชื่อสินค้า")});
    LabelCode->setText(byName ? QStringLiteral("ชื่อสินค้า ") : QStringLiteral("รหัสสินค้า "));
    DBGrid3->setColumnWidth(0, 90);
}

void DocumentScreen::addLine()
{
    if (m_mode != kNormal || !m_header || m_lineMode != kNormal)
        return;
    if (!Rights::check(Rights::Action::DocumentAdd, m_ctx.session.UserLevel, m_ctx.dialogs))
        return;
    m_editing.reset();
    m_product.reset();
    setLineMode(kAdd);
    m_toolbar->setEnabled(false);
    m_linesArea->setEnabled(false);
    VehiclePanel->hide();
    RadioGroup1->show();
    DBGrid3->show();
    DBGrid3->setEnabled(true);
    productListChanged();
    MonthPanel->hide();
    for (QCheckBox* b : MonthBoxes)
        b->setChecked(false);
    edit_year->setText(m_header->inv_date.mid(6, 4));
    DateBegin->clear();
    DateEnd->clear();
    for (QLineEdit* e : {MaskEdit1, Edit8, DBEdit17, DBEdit18, Edit7, DBEdit19})
        e->clear();
    MaskEdit1->setReadOnly(false);
    Edit5->setText(QStringLiteral("1"));
    Edit10->setText(QStringLiteral("0"));
    Edit6->setText(QStringLiteral("0"));
    m_stockShown = 0;
    m_stockOnHand = 0;
    Edit1->setText(plain(0));
    LabelStock->setText(QStringLiteral("คงเหลือ : ") + plain(0));
    Label25->clear();
    Label25->setStyleSheet(QString());
    Image2->clear();
    PictureName->clear();
    m_upper->setCurrentIndex(1);
    LinePanel->show();
    MaskEdit1->setFocus();
}

void DocumentScreen::editLine()
{
    if (m_mode != kNormal || !m_header || m_lineMode != kNormal)
        return;
    const std::optional<qint64> id = currentLineId();
    if (!id) {
        m_ctx.dialogs.info(QStringLiteral("ไม่มีรายการให้แก้ไข..."));
        return;
    }
    if (!LineStore::mayChange(m_kind, m_ctx.session.UserLevel)) {
        m_ctx.dialogs.info(Rights::refusedMessage());
        return;
    }
    m_editing = Lines::byId(m_conn.db(), m_kind, *id);
    if (!m_editing) {
        reloadLines();
        return;
    }
    const DocumentLine& l = *m_editing;
    setLineMode(kEdit);
    m_toolbar->setEnabled(false);
    m_linesArea->setEnabled(false);
    VehiclePanel->hide();
    const bool fee = !m_purchase && l.isCommonFee();
    // A common-fee line keeps its code: the list is hidden and locked.
    RadioGroup1->setVisible(!fee);
    DBGrid3->setVisible(!fee);
    DBGrid3->setEnabled(!fee);
    MaskEdit1->setReadOnly(fee);
    if (!fee)
        productListChanged();
    m_product = Product::byCode(m_conn.db(), l.pro_no);
    if (!m_product) {
        // The product has left the register: the line's own values stand for it.
        Product p;
        p.pro_no = l.pro_no;
        p.pro_name = l.pro_name;
        p.pro_unit = l.pro_unit;
        p.cut_stock = l.cut_stock;
        p.tax_rate = l.tax_rate;
        m_product = p;
    }
    MaskEdit1->setText(RadioByName->isChecked() && !fee ? l.pro_name : l.pro_no);
    Edit8->setText(l.pro_name);
    Edit5->setText(plain(l.pro_qty));
    Edit7->setText(l.pro_unit);
    Edit10->setText(plain(l.unit_price));
    Edit6->setText(plain(l.discount));
    DBEdit17->setText(l.attrib);
    DBEdit18->setText(l.attrib2);
    DBEdit19->setText(m_product->warn_term);
    const bool stockKept = l.cut_stock == QLatin1String("1");
    m_stockOnHand = stockKept ? Stock::onHand(m_conn.db(), l.pro_no).value_or(0) : 0;
    m_stockShown = Stock::shown(m_kind, stockKept, m_stockOnHand, true, l.pro_qty);
    Edit1->setText(plain(m_stockShown));
    LabelStock->setText(QStringLiteral("คงเหลือ : ") + plain(m_stockShown));
    showStockLabel(stockKept);
    showPicture(l.pro_no);
    for (QCheckBox* b : MonthBoxes)
        b->setChecked(false);
    MonthPanel->setVisible(fee);
    if (fee) {
        const CommonFee::LineMonth m = CommonFee::monthOf(l.date_beg);
        if (m.month >= 1 && m.month <= 12)
            MonthBoxes[size_t(m.month - 1)]->setChecked(true);
        edit_year->setText(l.date_beg.mid(6, 4));
        DateBegin->setText(l.date_beg);
        DateEnd->setText(l.date_end);
    }
    m_upper->setCurrentIndex(1);
    LinePanel->show();
    Edit5->setFocus();
}

void DocumentScreen::deleteLine()
{
    if (m_mode != kNormal || !m_header || m_lineMode != kNormal)
        return;
    const std::optional<qint64> id = currentLineId();
    if (!id) {
        m_ctx.dialogs.info(QStringLiteral("ไม่มีรายการให้ลบ..."));
        return;
    }
    if (!LineStore::mayChange(m_kind, m_ctx.session.UserLevel)) {
        m_ctx.dialogs.info(Rights::refusedMessage());
        return;
    }
    if (!m_ctx.dialogs.confirm(QStringLiteral("ต้องการลบข้อมูลนี้ ?")))
        return;
    const LineStore::Outcome o =
        LineStore::remove(m_conn.db(), m_ctx.dialogs, m_kind, m_settings.typeVat, m_ctx.session.UserLevel, *id);
    if (o.totals)
        showTotals(o.totals->total, o.totals->discount, o.totals->tax, o.totals->payable);
    reloadLines();
}

void DocumentScreen::closeLinePanel()
{
    setLineMode(kNormal);
    m_editing.reset();
    for (QCheckBox* b : MonthBoxes)
        b->setChecked(false);
    LinePanel->hide();
    m_upper->setCurrentIndex(0);
    m_toolbar->setEnabled(true);
    m_linesArea->setEnabled(true);
}

void DocumentScreen::productRowChosen()
{
    if (m_lineMode == kNormal || !DBGrid3->isEnabled())
        return;
    const QModelIndex i = DBGrid3->currentIndex();
    if (!i.isValid())
        return;
    // The row's own code, whatever the list is ordered and searched by.
    productChosen(m_products->record(i.row()).value(0).toString());
}

void DocumentScreen::productChosen(const QString& code)
{
    const std::optional<Product> p = Product::byCode(m_conn.db(), code);
    if (!p)
        return;
    m_product = p;
    MaskEdit1->setText(RadioByName->isChecked() ? p->pro_name : p->pro_no);
    Edit8->setText(p->pro_name);
    showPicture(p->pro_no);
    const bool sameAsLine = m_editing && m_editing->pro_no == p->pro_no;
    Edit5->setText(m_lineMode == kAdd ? QStringLiteral("1") : plain(sameAsLine ? m_editing->pro_qty : 0.0));
    Edit7->setText(p->pro_unit);
    Edit10->setText(plain(DocumentKinds::sellsAtSellingPrice(m_kind) ? p->pro_sprice : p->pro_bprice));
    Edit6->setText(QStringLiteral("0"));
    DBEdit19->setText(p->warn_term);
    m_stockOnHand = p->isStockKept() ? Stock::onHand(m_conn.db(), p->pro_no).value_or(0) : 0;
    m_stockShown = Stock::shown(m_kind, p->isStockKept(), m_stockOnHand, m_lineMode == kEdit,
                                sameAsLine ? m_editing->pro_qty : 0.0);
    Edit1->setText(plain(m_stockShown));
    LabelStock->setText(QStringLiteral("คงเหลือ : ") + plain(m_stockShown));
    showStockLabel(p->isStockKept());
    const bool fee = !m_purchase && p->pro_no == CommonFee::code();
    MonthPanel->setVisible(fee);
    if (fee && m_header) {
        // The receipt amount then equals the month fee the debtor row records.
        const CommonFee::LineDefaults d = CommonFee::lineDefaults(m_conn.db(), m_header->house_no);
        Edit5->setText(plain(d.quantity));
        Edit10->setText(plain(d.unitPrice));
    }
}

void DocumentScreen::typedProductCode()
{
    if (!m_purchase || m_lineMode == kNormal || MaskEdit1->isReadOnly())
        return;
    const QString text = MaskEdit1->text().trimmed();
    if (text.isEmpty())
        return;
    const bool byName = RadioByName->isChecked();
    const Sql::ReadWatch read(m_conn.db());
    const QString code = DocumentStore::typedProductCode(m_conn.db(), text, byName);
    if (code.isEmpty() && serverAway(read, MaskEdit1))
        return;
    if (code.isEmpty()) {
        // Nothing is taken for a text that names no product.
        m_ctx.dialogs.info(QStringLiteral("ไม่พบ รายการนี้.."));
        MaskEdit1->setFocus();
        return;
    }
    for (int row = 0; row < m_products->rowCount(); ++row) {
        if (m_products->record(row).value(0).toString() == code) {
            DBGrid3->selectRow(row);
            break;
        }
    }
    productChosen(code);
    DBEdit17->setFocus();
}

void DocumentScreen::quantityEntered()
{
    // Leaving the field sets the price level (editingFinished); then on to the unit.
    Edit7->setFocus();
}

void DocumentScreen::showStockLabel(bool stockKept)
{
    Label25->setText(stockKept ? QStringLiteral("ปรับ STOCK") : QStringLiteral("ไม่ปรับ STOCK"));
    Label25->setStyleSheet(stockKept ? QStringLiteral("color: white; background-color: blue;")
                                     : QStringLiteral("color: black; background-color: white;"));
}

void DocumentScreen::showPicture(const QString& code)
{
    QString file = PictureFiles::path(m_ctx.session.AppPath, code);
    QImage image = PictureFiles::load(file);
    if (!image.isNull()) {
        PictureName->setText(code + QStringLiteral(".jpg"));
    } else {
        PictureName->setText(QStringLiteral("ไม่พบรูป ..."));
        file = PictureFiles::placeholderPath(m_ctx.session.AppPath);
        image = PictureFiles::load(file);
    }
    if (image.isNull())
        Image2->clear();
    else
        Image2->setPixmap(QPixmap::fromImage(image));
    Image2->setProperty("pictureFile", image.isNull() ? QString() : file);
}

void DocumentScreen::confirmLine()
{
    if (m_lineMode == kNormal || !m_header)
        return;
    if (!m_product) {
        m_ctx.dialogs.info(QStringLiteral("ไม่พบ รายการนี้.."));
        MaskEdit1->setFocus();
        return;
    }
    if (!m_purchase && m_product->pro_no == CommonFee::code()) {
        confirmCommonFee();
        return;
    }
    Dialogs& d = m_ctx.dialogs;
    const bool editing = m_lineMode == kEdit;
    // The figures as typed; each must be a number. The message names the field, which gets the cursor;
    // the panel stays open with what was typed.
    if (!EntryFields::checkNumbers({Edit5, Edit1, Edit6, Edit10}, d))
        return;
    const double quantity = ParseNumber(Edit5->text()).value_or(0);
    const double oldQuantity = editing && m_editing->pro_no == m_product->pro_no ? m_editing->pro_qty : 0.0;
    if (!Stock::check(m_kind, m_product->isStockKept(), editing, quantity, m_stockOnHand, oldQuantity)) {
        d.info(Stock::shortMessage(m_kind));
        MaskEdit1->setFocus();
        if (!m_purchase)
            closeLinePanel();
        return;
    }
    LineEntry entry;
    entry.pro_no = m_product->pro_no;
    entry.pro_name = Edit8->text();
    entry.attrib = DBEdit17->text();
    entry.attrib2 = DBEdit18->text();
    entry.quantity = quantity;
    entry.unit = Edit7->text();
    entry.unitPrice = ParseNumber(Edit10->text()).value_or(0);
    entry.discount = ParseNumber(Edit6->text()).value_or(0);
    entry.warnTerm = DBEdit19->text();
    LineStore::Save s;
    s.kind = m_kind;
    s.typeVat = m_settings.typeVat;
    s.checkPublic = m_settings.checkPublic;
    s.userLevel = m_ctx.session.UserLevel;
    s.line = Lines::build(m_kind, m_settings.typeVat, m_header->inv_no, entry, *m_product, m_ctx.clock.today(),
                          editing ? &*m_editing : nullptr);
    const LineStore::Outcome o = LineStore::save(m_conn.db(), d, s);
    if (o.status == LineStore::Status::StockShort && m_purchase)
        return; // the panel stays open on the purchase screen
    if (o.status == LineStore::Status::Saved)
        StatusReport::saved(m_ctx.session, lineSavedText(entry.pro_no));
    if (o.totals)
        showTotals(o.totals->total, o.totals->discount, o.totals->tax, o.totals->payable);
    reloadLines();
    closeLinePanel();
}

void DocumentScreen::confirmCommonFee()
{
    Dialogs& d = m_ctx.dialogs;
    const bool editing = m_lineMode == kEdit;
    const std::optional<double> quantity = ParseNumber(Edit5->text());
    const std::optional<double> price = ParseNumber(Edit10->text());
    if (!quantity || !price) {
        d.info(DocumentMessages::badQuantityOrPrice());
        return;
    }
    CommonFee::Confirm c;
    c.kind = m_kind;
    c.typeVat = m_settings.typeVat;
    c.checkPublic = m_settings.checkPublic;
    c.userLevel = m_ctx.session.UserLevel;
    c.invNo = m_header->inv_no;
    c.houseNo = m_header->house_no;
    c.year = edit_year->text();
    for (int k = 0; k < 12; ++k)
        if (MonthBoxes[size_t(k)]->isChecked())
            c.months.append(k + 1);
    c.entry.pro_no = CommonFee::code();
    c.entry.pro_name = Edit8->text();
    c.entry.attrib = DBEdit17->text();
    c.entry.attrib2 = DBEdit18->text();
    c.entry.quantity = *quantity;
    c.entry.unit = Edit7->text();
    c.entry.unitPrice = *price;
    c.entry.discount = ParseNumber(Edit6->text()).value_or(0);
    c.entry.warnTerm = DBEdit19->text();
    c.product = *m_product;
    c.today = m_ctx.clock.today();
    if (editing)
        c.editing = m_editing;
    if (c.months.isEmpty()) {
        closeLinePanel();
        return;
    }
    const CommonFee::ConfirmResult r = CommonFee::confirm(m_conn.db(), d, c);
    if (r.refused && r.saved == 0)
        return; // no debtor row for the year, or no right: the panel stays open
    if (r.saved > 0)
        StatusReport::saved(m_ctx.session, lineSavedText(c.entry.pro_no));
    if (r.totals)
        showTotals(r.totals->total, r.totals->discount, r.totals->tax, r.totals->payable);
    reloadLines();
    closeLinePanel();
    if (r.vehiclesToAsk > 0) {
        m_pendingCoverHouse = m_header->house_no;
        m_pendingCoverEnd = r.lastDateEnd;
        VehicleCount->setText(QString::number(r.vehiclesToAsk));
        VehiclePanel->show();
    }
}

void DocumentScreen::coverVehicles(bool adjust)
{
    VehiclePanel->hide();
    const QString house = m_pendingCoverHouse;
    const QString endText = m_pendingCoverEnd;
    m_pendingCoverHouse.clear();
    m_pendingCoverEnd.clear();
    if (!adjust || house.isEmpty() || endText.isEmpty())
        return;
    bool ok = false;
    const QDate end = ParseThaiDate(endText, &ok);
    QString error;
    if (!ok || !CommonFee::coverVehicles(m_conn.db(), house, end, &error))
        m_ctx.dialogs.info(DocumentMessages::lock());
}

void DocumentScreen::print()
{
    // Only the document shown is printed; the purchase screen has no layout.
    if (m_purchase || m_mode != kNormal || !m_header)
        return;
    AppSession& session = m_ctx.session;
    session.PrintDocNo = m_header->inv_no;
    session.PrintDocType = m_kind;
    session.PrintVariant = 2;
    session.HouseShares = CommonFee::houseShares(m_conn.db(), m_header->house_no);
    QString error;
    if (!ReceiptPrint::output(m_ctx, &error) && !error.isEmpty())
        m_ctx.dialogs.info(error);
}

QString DocumentScreen::helpVideo() const
{
    return m_purchase ? QStringLiteral("vl_in_stock.mp4") : QStringLiteral("vl_rep_pay_center.mp4");
}

void DocumentScreen::openHelpVideo()
{
    ScreenHelp::openWithDesktop(m_ctx, QDir(m_workingFolder).filePath(QStringLiteral("help_korvane/") + helpVideo()));
}

QString DocumentScreen::lineSavedText(const QString& productCode) const
{
    return QStringLiteral("รายการ %1 ของ %2").arg(productCode, m_header ? m_header->inv_no : QString());
}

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
        cancelEntry();
    }
    QWidget::closeEvent(event);
}

void DocumentScreen::closeScreen()
{
    if (m_mode != kNormal)
        return;
    // Inside the main window the screen sits in a sub-window; closing that closes both.
    if (parentWidget() && !isWindow())
        parentWidget()->close();
    else
        close();
}
