/*
 * Runs the lines grid of a document and the panel in which one line is entered, as a part of
 * DocumentScreen, whose state it reaches through owner(). Adding and editing both set the line
 * mode, lock the toolbar and the grid, fill the fields and show the panel; choosing a product
 * refills them. Confirming checks the figures and the stock, builds the line, hands it to
 * LineStore, then refreshes totals and grid and closes the panel. Between those steps m_product
 * holds the chosen product and m_editing the stored line being changed.
 */
#include "documents/DocumentLinePanel.h"

#include "common/PanelRoom.h"
#include "common/StatusReport.h"
#include "data/Sql.h"

#include "common/EntryFields.h"
#include "common/NumberFormat.h"
#include "common/Rights.h"
#include "data/DocumentKind.h"
#include "documents/CommonFee.h"
#include "documents/DocumentScreen.h"
#include "documents/DocumentWidgets.h"
#include "documents/LineStore.h"
#include "documents/Stock.h"
#include "registry/PictureFiles.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace DocumentWidgets;

namespace {

// The lines grid: money and quantity columns in the grid's money form, the key column hidden by the view.
class LinesModel final : public QSqlQueryModel {
public:
    using QSqlQueryModel::QSqlQueryModel;
    // Only the shown text and the alignment of the number columns change; other roles and columns
    // pass through, and code that reads record() still gets the raw values. Columns are recognised
    // by field name because the purchase and sales grids have them at different positions.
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
    // The discount is aligned as a number like the others but shown in the plain form, not the
    // grid's money form.
    bool isNumber(int column) const { return isGridMasked(column) || columnOf(column) == QLatin1String("discount"); }
};

} // namespace

// The cast is not checked at run time: it holds only because this object is the base part of a
// DocumentScreen. The screen's members must not be reached through it while that base part is
// being constructed or destroyed.
DocumentScreen& DocumentLinePanel::owner()
{
    return static_cast<DocumentScreen&>(*this);
}

// Creates the model and the grid that reloadLines, lineCount and currentLineId use without a null
// check, so it has to run before them.
QWidget* DocumentLinePanel::buildLinesArea(QWidget* parent)
{
    m_lines = new LinesModel(parent);
    m_linesArea = new QWidget(parent);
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
    // The screen is the context object of the connections, so they end with it. The captured this
    // is a part of that same object and cannot be gone earlier.
    QObject* screen = &owner();
    QObject::connect(BitBtn1, &QPushButton::clicked, screen, [this] { addLine(); });
    QObject::connect(BitBtn3, &QPushButton::clicked, screen, [this] { editLine(); });
    QObject::connect(BitBtn2, &QPushButton::clicked, screen, [this] { deleteLine(); });
    return m_linesArea;
}

// Creates the controls of the panel once; adding and editing later only fill, show and hide them.
// The signals are connected last, when the fields they move the focus to exist.
QWidget* DocumentLinePanel::buildLinePanel(QWidget* parent)
{
    m_products = new QSqlQueryModel(parent);
    LinePanel = new QGroupBox(parent);
    LinePanel->setObjectName(QStringLiteral("LinePanel"));
    // Laid out with the screen from the start: opening it moves nothing and does not resize the window.
    keepRoom(LinePanel);
    auto* outer = new QHBoxLayout(LinePanel);

    auto* left = new QVBoxLayout;
    RadioGroup1 = new QGroupBox(QStringLiteral("ค้นหาโดย"), LinePanel);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    auto* rg = new QHBoxLayout(RadioGroup1);
    RadioByCode = new QRadioButton(QStringLiteral("รหัสสินค้า"), RadioGroup1);
    RadioByCode->setObjectName(QStringLiteral("RadioByCode"));
    RadioByName = new QRadioButton(QStringLiteral("ชื่อสินค้า"), RadioGroup1);
    RadioByName->setObjectName(QStringLiteral("RadioByName"));
    // Checked before the toggled handler is connected further down, so building the panel does not
    // yet query the product list.
    RadioByCode->setChecked(true);
    rg->addWidget(RadioByCode);
    rg->addWidget(RadioByName);
    left->addWidget(RadioGroup1);
    DBGrid3 = makeGrid(LinePanel, QStringLiteral("DBGrid3"));
    DBGrid3->setModel(m_products);
    DBGrid3->setMinimumWidth(300);
    left->addWidget(DBGrid3, 1);
    // The product list and the months of a fee line take turns: each keeps its room.
    keepRoom(RadioGroup1, DBGrid3);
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
    // The post-increment sits on the last widget of a grid row, so the next widget starts a new
    // row. After the buttons, row names an empty row, and the stretch given to it takes the spare
    // height so that the fields stay together at the top.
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
    // The picture is stretched to the fixed 150 by 100 box, so its proportions are not kept.
    Image2->setScaledContents(true);
    Image2->setFrameShape(QFrame::Box);
    PictureName = new QLabel(LinePanel);
    PictureName->setObjectName(QStringLiteral("PictureName"));
    PictureName->setMinimumWidth(150);
    PictureName->setAlignment(Qt::AlignCenter);
    right->addWidget(Image2, 0, Qt::AlignHCenter);
    right->addWidget(PictureName, 0, Qt::AlignHCenter);

    right->addWidget(owner().buildMonthPanel(LinePanel));
    right->addStretch();
    outer->addLayout(right, 2);

    QObject* screen = &owner();
    QObject::connect(Button2, &QPushButton::clicked, screen, [this] { confirmLine(); });
    QObject::connect(Button1, &QPushButton::clicked, screen, [this] { closeLinePanel(); });
    // Switching the choice toggles both radios, one off and one on. Acting only on the one
    // switched on loads the product list once per change.
    for (QRadioButton* radio : {RadioByCode, RadioByName})
        QObject::connect(radio, &QRadioButton::toggled, screen, [this](bool on) {
            if (on)
                productListChanged();
        });
    QObject::connect(DBGrid3, &QTableView::clicked, screen, [this] { productRowChosen(); });
    QObject::connect(DBGrid3, &QTableView::activated, screen, [this] { productRowChosen(); });
    QObject::connect(MaskEdit1, &QLineEdit::returnPressed, screen, [this] { typedProductCode(); });
    QObject::connect(Edit8, &QLineEdit::returnPressed, screen, [this] { productNameTyped(); });
    QObject::connect(Edit5, &QLineEdit::returnPressed, screen, [this] { quantityEntered(); });
    // Qt emits this on Enter and when the focus leaves the field, so the price level follows the
    // quantity whichever way the user goes on. A setText from code does not emit it.
    QObject::connect(Edit5, &QLineEdit::editingFinished, screen, [this] { priceOfQuantity(); });
    QObject::connect(Edit7, &QLineEdit::returnPressed, screen, [this] { Edit10->setFocus(); });
    QObject::connect(Edit10, &QLineEdit::returnPressed, screen, [this] { Edit6->setFocus(); });
    QObject::connect(Edit6, &QLineEdit::returnPressed, screen, [this] { DBEdit17->setFocus(); });
    QObject::connect(DBEdit17, &QLineEdit::returnPressed, screen, [this] { DBEdit18->setFocus(); });
    QObject::connect(DBEdit18, &QLineEdit::returnPressed, screen, [this] { Button2->setFocus(); });
    return LinePanel;
}

void DocumentLinePanel::reloadLines()
{
    DocumentScreen& screen = owner();
    // Without a current document the grid is emptied, and lineCount gives 0.
    if (!screen.m_header) {
        m_lines->clear();
        return;
    }
    loadWhole(m_lines, DocumentStore::linesGrid(screen.m_conn.db(), screen.m_kind, screen.m_header->inv_no));
    // The captions have to stand in the order of the columns that linesGrid gives for the kind:
    // seven for a purchase, ten for a sale, which adds the detail and the first and last day of
    // the month paid.
    if (screen.m_purchase)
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
    // Column 0 holds the key of the line. It is hidden but must stay in the query, because
    // currentLineId reads it from there.
    DBGrid2->setColumnHidden(0, true);
    DBGrid2->resizeColumnsToContents();
    if (m_lines->rowCount() > 0)
        DBGrid2->selectRow(0);
}

// Counts the rows loaded in the grid, not those in the database, so it is right only as of the
// last reloadLines.
int DocumentLinePanel::lineCount() const
{
    return m_lines->rowCount();
}

// ---- Lines ----

std::optional<qint64> DocumentLinePanel::currentLineId() const
{
    const QModelIndex i = DBGrid2->currentIndex();
    // Without a current row the first one is taken, so edit and delete work right after loading.
    // With three rows and no current one the result is row 0; with no rows it is -1, which returns
    // nullopt.
    const int row = i.isValid() ? i.row() : (m_lines->rowCount() > 0 ? 0 : -1);
    if (row < 0)
        return std::nullopt;
    return m_lines->record(row).value(0).toLongLong();
}

// Reloads the list for the radio now checked and changes the caption of the code field with it,
// since that field takes a code or a name by the same choice. With the connection closed, list and
// caption stay as they were.
void DocumentLinePanel::productListChanged()
{
    DocumentScreen& screen = owner();
    if (!screen.m_conn.isOpen())
        return;
    const bool byName = RadioByName->isChecked();
    loadWhole(m_products, DocumentStore::productList(screen.m_conn.db(), byName));
    setHeaders(m_products, {QStringLiteral("รหัสสินค้า"), QStringLiteral("ชื่อสินค้า")});
    LabelCode->setText(byName ? QStringLiteral("ชื่อสินค้า ") : QStringLiteral("รหัสสินค้า "));
    DBGrid3->setColumnWidth(0, 90);
}

void DocumentLinePanel::addLine()
{
    DocumentScreen& screen = owner();
    // A line can be added only to an existing document that is not itself being added or edited,
    // and only while no other line is open. Otherwise the click does nothing, without a message.
    if (screen.m_mode != kNormal || !screen.m_header || screen.m_lineMode != kNormal)
        return;
    if (!Rights::check(Rights::Action::DocumentAdd, screen.m_ctx.session.UserLevel, screen.m_ctx.dialogs))
        return;
    m_editing.reset();
    // Clearing the product makes confirmLine refuse until one has been chosen, so the product of
    // the previous line cannot slip into this one.
    m_product.reset();
    screen.setLineMode(kAdd);
    screen.m_toolbar->setEnabled(false);
    m_linesArea->setEnabled(false);
    screen.VehiclePanel->hide();
    RadioGroup1->show();
    DBGrid3->show();
    DBGrid3->setEnabled(true);
    productListChanged();
    screen.MonthPanel->hide();
    screen.clearMonths();
    // The date is dd/mm/yyyy, so the four characters from position 6 are the year: "05/03/2567"
    // gives "2567".
    screen.edit_year->setText(screen.m_header->inv_date.mid(6, 4));
    screen.DateBegin->clear();
    screen.DateEnd->clear();
    for (QLineEdit* e : {MaskEdit1, Edit8, DBEdit17, DBEdit18, Edit7, DBEdit19})
        e->clear();
    // Editing a common-fee line leaves this field read-only, so it has to be unlocked here for a
    // new line.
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
    screen.m_upper->setCurrentIndex(1);
    LinePanel->show();
    MaskEdit1->setFocus();
}

// The common gate of editing and deleting. A busy screen or a missing document is refused
// silently, an empty grid with the caller's message, and a missing right with the refusal message.
// The line's key is returned only when all of these pass.
std::optional<qint64> DocumentLinePanel::lineToChange(const QString& noLineMessage)
{
    DocumentScreen& screen = owner();
    if (screen.m_mode != kNormal || !screen.m_header || screen.m_lineMode != kNormal)
        return std::nullopt;
    const std::optional<qint64> id = currentLineId();
    if (!id) {
        screen.m_ctx.dialogs.info(noLineMessage);
        return std::nullopt;
    }
    if (!LineStore::mayChange(screen.m_kind, screen.m_ctx.session.UserLevel)) {
        screen.m_ctx.dialogs.info(Rights::refusedMessage());
        return std::nullopt;
    }
    return id;
}

void DocumentLinePanel::editLine()
{
    DocumentScreen& screen = owner();
    const std::optional<qint64> id = lineToChange(QStringLiteral("ไม่มีรายการให้แก้ไข..."));
    if (!id)
        return;
    // The line is read again from the database, because the grid may be older than the stored row.
    // When nothing comes back, the grid is reloaded and the panel stays closed; the line mode and
    // the locks are set only after this point, so there is nothing to undo.
    m_editing = Lines::byId(screen.m_conn.db(), screen.m_kind, *id);
    if (!m_editing) {
        reloadLines();
        return;
    }
    // This reference points into m_editing, so m_editing must not be reset or assigned again
    // before the method ends.
    const DocumentLine& l = *m_editing;
    screen.setLineMode(kEdit);
    screen.m_toolbar->setEnabled(false);
    m_linesArea->setEnabled(false);
    screen.VehiclePanel->hide();
    // Only the sales side treats the fee code as a month's fee; on a purchase the same code is an
    // ordinary product.
    const bool fee = !screen.m_purchase && l.isCommonFee();
    // A common-fee line keeps its code: the list is hidden and locked.
    RadioGroup1->setVisible(!fee);
    DBGrid3->setVisible(!fee);
    DBGrid3->setEnabled(!fee);
    MaskEdit1->setReadOnly(fee);
    if (!fee)
        productListChanged();
    // confirmLine needs a product, from which the saved line takes its tax rate and stock flag, so
    // m_product has to hold a value even when the register no longer has the code.
    m_product = Product::byCode(screen.m_conn.db(), l.pro_no);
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
    // Stock is looked up only for a stock-kept line, and a quantity that cannot be obtained counts
    // as 0. This raw figure is kept apart from the one shown, because confirmLine hands it to the
    // stock check.
    m_stockOnHand = stockKept ? Stock::onHand(screen.m_conn.db(), l.pro_no).value_or(0) : 0;
    m_stockShown = Stock::shown(screen.m_kind, stockKept, m_stockOnHand, true, l.pro_qty);
    Edit1->setText(plain(m_stockShown));
    LabelStock->setText(QStringLiteral("คงเหลือ : ") + plain(m_stockShown));
    showStockLabel(stockKept);
    showPicture(l.pro_no);
    screen.clearMonths();
    screen.MonthPanel->setVisible(fee);
    if (fee) {
        const CommonFee::LineMonth m = CommonFee::monthOf(l.date_beg);
        // The boxes are counted from 0, so month 3 ticks box 2. A start date that gives no month
        // from 1 to 12 leaves them all unticked instead of reaching outside the array.
        if (m.month >= 1 && m.month <= 12)
            screen.MonthBoxes[size_t(m.month - 1)]->setChecked(true);
        screen.edit_year->setText(l.date_beg.mid(6, 4));
        screen.DateBegin->setText(l.date_beg);
        screen.DateEnd->setText(l.date_end);
    }
    screen.m_upper->setCurrentIndex(1);
    LinePanel->show();
    Edit5->setFocus();
}

void DocumentLinePanel::deleteLine()
{
    DocumentScreen& screen = owner();
    const std::optional<qint64> id = lineToChange(QStringLiteral("ไม่มีรายการให้ลบ..."));
    if (!id)
        return;
    if (!screen.m_ctx.dialogs.confirm(QStringLiteral("ต้องการลบข้อมูลนี้ ?")))
        return;
    const LineStore::Outcome o = LineStore::remove(screen.m_conn.db(), screen.m_ctx.dialogs, screen.m_kind,
                                                   screen.m_settings.typeVat, screen.m_ctx.session.UserLevel, *id);
    // Totals are shown only when the removal gives some, but the grid is reloaded in either case,
    // so it shows what the table holds.
    if (o.totals)
        screen.showTotals(o.totals->total, o.totals->discount, o.totals->tax, o.totals->payable);
    reloadLines();
}

void DocumentLinePanel::closeLinePanel()
{
    DocumentScreen& screen = owner();
    // The mode goes back to normal before the panel is hidden. Hiding can take the focus from the
    // quantity field and so fire priceOfQuantity, which does nothing in this mode. m_product keeps
    // its value; addLine clears it and editLine replaces it.
    screen.setLineMode(kNormal);
    m_editing.reset();
    screen.clearMonths();
    LinePanel->hide();
    screen.m_upper->setCurrentIndex(0);
    screen.m_toolbar->setEnabled(true);
    m_linesArea->setEnabled(true);
}

void DocumentLinePanel::productRowChosen()
{
    DocumentScreen& screen = owner();
    if (screen.m_lineMode == kNormal || !DBGrid3->isEnabled())
        return;
    const QModelIndex i = DBGrid3->currentIndex();
    if (!i.isValid())
        return;
    // The row's own code, whatever the list is ordered and searched by.
    productChosen(m_products->record(i.row()).value(0).toString());
}

void DocumentLinePanel::productChosen(const QString& code)
{
    DocumentScreen& screen = owner();
    const std::optional<Product> p = Product::byCode(screen.m_conn.db(), code);
    // An unknown code leaves the panel and the product chosen before as they are.
    if (!p)
        return;
    m_product = p;
    MaskEdit1->setText(RadioByName->isChecked() ? p->pro_name : p->pro_no);
    Edit8->setText(p->pro_name);
    showPicture(p->pro_no);
    // Tells whether the edited line's own quantity still applies. For a line with 5 of product A,
    // choosing A again puts 5 in the field and choosing B puts 0; a new line starts at 1.
    const bool sameAsLine = m_editing && m_editing->pro_no == p->pro_no;
    Edit5->setText(screen.m_lineMode == kAdd ? QStringLiteral("1") : plain(sameAsLine ? m_editing->pro_qty : 0.0));
    Edit7->setText(p->pro_unit);
    // The kind decides between selling and buying price. On sales kinds priceOfQuantity may
    // replace this figure when the quantity field is left.
    Edit10->setText(plain(DocumentKinds::sellsAtSellingPrice(screen.m_kind) ? p->pro_sprice : p->pro_bprice));
    Edit6->setText(QStringLiteral("0"));
    DBEdit19->setText(p->warn_term);
    m_stockOnHand = p->isStockKept() ? Stock::onHand(screen.m_conn.db(), p->pro_no).value_or(0) : 0;
    m_stockShown = Stock::shown(screen.m_kind, p->isStockKept(), m_stockOnHand, screen.m_lineMode == kEdit,
                                sameAsLine ? m_editing->pro_qty : 0.0);
    Edit1->setText(plain(m_stockShown));
    LabelStock->setText(QStringLiteral("คงเหลือ : ") + plain(m_stockShown));
    showStockLabel(p->isStockKept());
    const bool fee = !screen.m_purchase && p->pro_no == CommonFee::code();
    screen.MonthPanel->setVisible(fee);
    // The fee's own quantity and price, looked up for the document's house, replace the general
    // values set above, so this has to come after them.
    if (fee && screen.m_header) {
        // The receipt amount then equals the month fee the debtor row records.
        const CommonFee::LineDefaults d = CommonFee::lineDefaults(screen.m_conn.db(), screen.m_header->house_no);
        Edit5->setText(plain(d.quantity));
        Edit10->setText(plain(d.unitPrice));
    }
}

void DocumentLinePanel::typedProductCode()
{
    DocumentScreen& screen = owner();
    // Enter looks up a product only on the purchase side, and not while the code is locked.
    if (!screen.m_purchase || screen.m_lineMode == kNormal || MaskEdit1->isReadOnly())
        return;
    const QString text = MaskEdit1->text().trimmed();
    if (text.isEmpty())
        return;
    const bool byName = RadioByName->isChecked();
    // Taken before the lookup, so that when no code comes back serverAway can judge the read first
    // and a lost server is not reported as an unknown product.
    const Sql::ReadWatch read(screen.m_conn.db());
    const QString code = DocumentStore::typedProductCode(screen.m_conn.db(), text, byName);
    if (code.isEmpty() && screen.serverAway(read, MaskEdit1))
        return;
    if (code.isEmpty()) {
        // Nothing is taken for a text that names no product.
        screen.m_ctx.dialogs.info(QStringLiteral("ไม่พบ รายการนี้.."));
        MaskEdit1->setFocus();
        return;
    }
    // Only marks the row in the list. Selecting from code emits neither clicked nor activated, so
    // the product is taken once, by the call below, even when its code is not among the rows.
    for (int row = 0; row < m_products->rowCount(); ++row) {
        if (m_products->record(row).value(0).toString() == code) {
            DBGrid3->selectRow(row);
            break;
        }
    }
    productChosen(code);
    DBEdit17->setFocus();
}

void DocumentLinePanel::quantityEntered()
{
    // Leaving the field sets the price level (editingFinished); then on to the unit.
    Edit7->setFocus();
}

void DocumentLinePanel::showStockLabel(bool stockKept)
{
    Label25->setText(stockKept ? QStringLiteral("ปรับ STOCK") : QStringLiteral("ไม่ปรับ STOCK"));
    Label25->setStyleSheet(stockKept ? QStringLiteral("color: white; background-color: blue;")
                                     : QStringLiteral("color: black; background-color: white;"));
}

// Tries the product's picture first, then the placeholder, and leaves the label blank when neither
// loads. The caption tells whether the product's own picture was found.
void DocumentLinePanel::showPicture(const QString& code)
{
    DocumentScreen& screen = owner();
    QString file = PictureFiles::path(screen.m_ctx.session.AppPath, code);
    QImage image = PictureFiles::load(file);
    if (!image.isNull()) {
        PictureName->setText(code + QStringLiteral(".jpg"));
    } else {
        PictureName->setText(QStringLiteral("ไม่พบรูป ..."));
        file = PictureFiles::placeholderPath(screen.m_ctx.session.AppPath);
        image = PictureFiles::load(file);
    }
    if (image.isNull())
        Image2->clear();
    else
        Image2->setPixmap(QPixmap::fromImage(image));
    // file was switched to the placeholder's path together with the image, so the property names
    // the picture really shown and is empty when there is none.
    Image2->setProperty("pictureFile", image.isNull() ? QString() : file);
}

void DocumentLinePanel::confirmLine()
{
    DocumentScreen& screen = owner();
    if (screen.m_lineMode == kNormal || !screen.m_header)
        return;
    // The line is built from the product chosen, not from the text in the code field: a code typed
    // but never looked up has no effect here.
    if (!m_product) {
        screen.m_ctx.dialogs.info(QStringLiteral("ไม่พบ รายการนี้.."));
        MaskEdit1->setFocus();
        return;
    }
    // A fee line on the sales side is confirmed by the screen's own method; the number check,
    // stock check and save below do not run for it.
    if (!screen.m_purchase && m_product->pro_no == CommonFee::code()) {
        screen.confirmCommonFee();
        return;
    }
    Dialogs& d = screen.m_ctx.dialogs;
    const bool editing = screen.m_lineMode == kEdit;
    // The figures as typed; each must be a number. The message names the field, which gets the cursor;
    // the panel stays open with what was typed.
    if (!EntryFields::checkNumbers({Edit5, Edit1, Edit6, Edit10}, d))
        return;
    const double quantity = ParseNumber(Edit5->text()).value_or(0);
    // The old quantity counts only while the product is unchanged. Raising a line from 5 to 8
    // hands the check 8 and 5; changing it to another product with 8 hands it 8 and 0.
    const double oldQuantity = editing && m_editing->pro_no == m_product->pro_no ? m_editing->pro_qty : 0.0;
    if (!Stock::check(screen.m_kind, m_product->isStockKept(), editing, quantity, m_stockOnHand, oldQuantity)) {
        d.info(Stock::shortMessage(screen.m_kind));
        MaskEdit1->setFocus();
        // When stock is short, a sales line is given up and the panel closes, while a purchase
        // line stays open for correction.
        if (!screen.m_purchase)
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
    s.kind = screen.m_kind;
    s.typeVat = screen.m_settings.typeVat;
    s.checkPublic = screen.m_settings.checkPublic;
    s.userLevel = screen.m_ctx.session.UserLevel;
    // Only an edited line passes its stored row, from which build takes the key; a new line keeps
    // key 0. The amounts are worked out again in both cases.
    s.line = Lines::build(screen.m_kind, screen.m_settings.typeVat, screen.m_header->inv_no, entry, *m_product,
                          screen.m_ctx.clock.today(), editing ? &*m_editing : nullptr);
    const LineStore::Outcome o = LineStore::save(screen.m_conn.db(), d, s);
    // Saving can also find the stock short, apart from the check above; the purchase side again
    // keeps what was typed.
    if (o.status == LineStore::Status::StockShort && screen.m_purchase)
        return; // the panel stays open on the purchase screen
    // The saved message appears only for a stored line, but the reload and the closing below
    // follow for every outcome that gets this far.
    if (o.status == LineStore::Status::Saved)
        StatusReport::saved(screen.m_ctx.session, screen.lineSavedText(entry.pro_no));
    if (o.totals)
        screen.showTotals(o.totals->total, o.totals->discount, o.totals->tax, o.totals->payable);
    reloadLines();
    closeLinePanel();
}

// Resets the shown stock, warranty, quantity and price after a name was typed. m_product and
// m_stockOnHand stay, so the line still belongs to the product chosen before and only carries the
// typed name.
void DocumentLinePanel::productNameTyped()
{
    DBEdit19->clear();
    m_stockShown = 0;
    Edit1->setText(plain(0));
    LabelStock->setText(QStringLiteral("คงเหลือ : ") + plain(0));
    Edit5->setText(QStringLiteral("1"));
    Edit10->setText(QStringLiteral("1"));
    Edit5->setFocus();
}

// On the sales kinds the quantity typed sets the price level of the product.
void DocumentLinePanel::priceOfQuantity()
{
    DocumentScreen& screen = owner();
    if (screen.m_lineMode != kNormal && DocumentKinds::isSale(screen.m_kind) && m_product &&
        !m_product->pro_no.isEmpty() && m_product->pro_no != CommonFee::code()) {
        // A text that is no number leaves the price alone; confirmLine reports it later.
        const std::optional<double> q = ParseNumber(Edit5->text());
        if (q) {
            PriceLevels::Prices p;
            // The first level is the normal selling price and the next four are pro_sp2 to
            // pro_sp5, so level index 1 is pro_sp2. The order matters, because unitPrice chooses
            // among them by the quantity and the scales from the settings.
            p.level[0] = m_product->pro_sprice;
            p.level[1] = m_product->pro_sp2;
            p.level[2] = m_product->pro_sp3;
            p.level[3] = m_product->pro_sp4;
            p.level[4] = m_product->pro_sp5;
            // When no price results, the field keeps what it holds; otherwise the level's price
            // replaces it, a price typed by hand included.
            if (const std::optional<double> price = PriceLevels::unitPrice(*q, screen.m_settings.scales, p))
                Edit10->setText(plain(*price));
        }
    }
}
