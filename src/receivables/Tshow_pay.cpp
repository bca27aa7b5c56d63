/*
 * Shows the debtor table in a paged grid and lets the clerk open one row's owed months, write and
 * print a billing note for it, preview a list report or export the rows. The controls are turned
 * into a DebtorView filter, showRows loads the grid from it and keeps it, and live refreshes run
 * that kept filter again rather than what the controls say now. Report and export build their own
 * queries from the grid's model, so they follow the grid and its filter box. The detail panel
 * remembers its row by house and period, because row numbers shift with each reload or filter. All
 * reading and writing goes through the one connection the screen owns, which has to outlive the
 * models.
 */
#include "receivables/Tshow_pay.h"

#include "common/CsvExport.h"
#include "common/NumberFormat.h"
#include "common/PanelRoom.h"
#include "common/Paths.h"
#include "common/Rights.h"
#include "common/StatusReport.h"
#include "common/WaitCursor.h"
#include "common/WidgetBuild.h"
#include "common/XlsxExport.h"
#include "data/ListGrid.h"
#include "data/LiveUpdates.h"
#include "data/PagedQueryModel.h"
#include "data/Sql.h"
#include "printing/Tbill_note8.h"
#include "receivables/ReceivablesMessages.h"
#include "receivables/YearBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

#include <climits>
#include <tuple>
#include <utility>

namespace {

// The grid's rows as the query gives them, money columns shown with the grid mask and aligned right.
// Rows are read a page at a time as the grid scrolls, each page read whole, so an open grid holds no
// read lock on the shared file.
class DebtorGridModel final : public PagedQueryModel {
public:
    using PagedQueryModel::PagedQueryModel;
    // Numbers are told by the type of the stored value, not by how it looks: a text such as "12"
    // keeps the default alignment and is never put through the mask.
    QVariant data(const QModelIndex& index, int role) const override
    {
        const QVariant v = rawData(index);
        const bool number =
            v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int;
        if (role == Qt::TextAlignmentRole && number)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        // A number left of the first money column is aligned right like the others but keeps its
        // plain text, so that a year, for instance, would not be written as an amount.
        if (role == Qt::DisplayRole && number && index.column() >= m_firstMoney)
            return FormatNumber(v.toDouble(), NumberMask::GridMoney);
        return PagedQueryModel::data(index, role);
    }
    void setFirstMoneyColumn(int column) { m_firstMoney = column; }

private:
    // Holds until the first query; showRows then sets it from the place of per_unit in the result.
    int m_firstMoney = 3;
};

// The billing note's two small grids (a few rows, read to their end when set): money and quantities with the grid mask,
// aligned right, as the main grid shows them.
class NoteGridModel final : public QSqlQueryModel {
public:
    using QSqlQueryModel::QSqlQueryModel;
    QVariant data(const QModelIndex& index, int role) const override
    {
        // Matched by field name and not by position, since the header grid and the lines grid
        // share this class and have different columns. The list is built once, as data() runs for
        // each cell and role the view asks about.
        static const QStringList money{QStringLiteral("total"), QStringLiteral("pro_qty"), QStringLiteral("unit_price"),
                                       QStringLiteral("price")};
        if (!money.contains(record().fieldName(index.column())))
            return QSqlQueryModel::data(index, role);
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        // The value is turned into a double first, so an empty or non-numeric one is shown as a
        // formatted 0.
        if (role == Qt::DisplayRole)
            return FormatNumber(QSqlQueryModel::data(index, Qt::DisplayRole).toDouble(), NumberMask::GridMoney);
        return QSqlQueryModel::data(index, role);
    }
};

// The box is made the parent of each option: radio buttons with the same parent exclude one
// another, so every group box forms its own choice without a QButtonGroup.
QRadioButton* option(QGroupBox* box, const QString& name, const QString& text, QBoxLayout* layout)
{
    auto* r = new QRadioButton(text, box);
    r->setObjectName(name);
    layout->addWidget(r);
    return r;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& text)
{
    QPushButton* b = WidgetBuild::button(parent, name, text);
    // Lets Enter press the button that has the focus. Qt turns this on by itself only for buttons
    // inside a QDialog, and this screen is a plain widget.
    b->setAutoDefault(true);
    b->setMinimumWidth(b->sizeHint().width() + 16);
    return b;
}

// Makes a read-only grid that starts hidden; billingNote shows it once it has rows, and showDetail
// hides it again for the next house. The height is fixed, so the number of rows does not change
// the panel's layout.
QTableView* smallGrid(QWidget* parent, const QString& name, QSqlQueryModel* model)
{
    auto* g = new QTableView(parent);
    g->setObjectName(name);
    g->setModel(model);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() + 4);
    g->setFixedHeight(84);
    g->hide();
    keepRoom(g);
    return g;
}

} // namespace

Tshow_pay::Tshow_pay(AppContext& ctx, QWidget* parent) : QWidget(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("Tshow_pay"));
    setWindowTitle(QStringLiteral("แสดงตารางลูกหนี้"));
    // Has to come before buildHouseBox, which reads the house choices over this connection. If the
    // open fails the screen is still built, with no houses listed, and runQuery tries to open it
    // again.
    m_conn.open(ctx.session.DatabaseFile);

    // Built in this order, which is also the order Tab follows.
    buildYearBox();
    buildHouseBox();
    buildOrderBox();
    buildPayBox();
    buildButtons();
    buildGrid();
    buildDetailPanel();

    auto* filters = new QHBoxLayout;
    for (QGroupBox* g : {RadioGroup1, RadioGroup2, RadioGroup3, RadioGroup4})
        filters->addWidget(g);
    auto* buttons = new QGridLayout;
    buttons->addWidget(Button1, 0, 0);
    buttons->addWidget(Button4, 0, 1);
    buttons->addWidget(Button3, 1, 0);
    buttons->addWidget(ButtonExcel, 1, 1);
    buttons->addWidget(Button2, 0, 2);
    buttons->addWidget(ProgressBar1, 2, 0, 1, 3);
    filters->addLayout(buttons);
    filters->addStretch();
    auto* body = new QHBoxLayout;
    body->addWidget(DBGrid1, 1);
    body->addWidget(Panel2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    auto* captionRow = new QHBoxLayout;
    captionRow->addWidget(SignCaption);
    captionRow->addStretch();
    captionRow->addWidget(Filter);
    layout->addLayout(captionRow);
    layout->addLayout(body, 1);

    // Both "ทั้งหมด" options set, the year and house boxes off until their option is chosen.
    YearAll->setChecked(true);
    HouseAll->setChecked(true);
    ComboBox1->setEnabled(false);
    ComboBox2->setEnabled(false);
    // The toggled state goes straight to setEnabled, so choosing "ทั้งหมด" switches the box off
    // again, because that unchecks this option. The text in the box stays, and is used again when
    // the option is chosen once more.
    connect(YearOne, &QRadioButton::toggled, ComboBox1, &QWidget::setEnabled);
    connect(HouseOne, &QRadioButton::toggled, ComboBox2, &QWidget::setEnabled);

    connect(Button1, &QPushButton::clicked, this, &Tshow_pay::runQuery);
    connect(Button3, &QPushButton::clicked, this, [this] { exportRows(false); });
    connect(ButtonExcel, &QPushButton::clicked, this, [this] { exportRows(true); });
    connect(Button4, &QPushButton::clicked, this, &Tshow_pay::listReport);
    connect(Button2, &QPushButton::clicked, this, &Tshow_pay::closeScreen);
    connect(Button5, &QPushButton::clicked, this, &Tshow_pay::billingNote);
    // Only hides the panel; its house, period and key stay remembered. liveRefresh tests for a
    // visible panel, so a closed one is not filled again.
    connect(Button6, &QPushButton::clicked, Panel2, &QWidget::hide);
    connect(Filter, &GridFilter::applied, this, &Tshow_pay::filterApplied);
    // clicked comes from the mouse alone: moving through the rows with the arrow keys does not
    // open or change the detail panel.
    connect(DBGrid1, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            showDetail(index.row());
    });

    // Set up last, since liveRefresh works on the grid, the panel and the buttons, which all have
    // to exist by then.
    m_live = new LiveUpdates(m_ctx.session.DatabaseFile, {Live::payChannel()}, this);
    connect(m_live, &LiveUpdates::changed, this, &Tshow_pay::liveRefresh);
}

void Tshow_pay::buildYearBox()
{
    RadioGroup1 = WidgetBuild::group(this, QStringLiteral("RadioGroup1"), QStringLiteral(" กำหนดปี พ.ศ. "));
    auto* g1 = new QGridLayout(RadioGroup1);
    auto* g1r = new QHBoxLayout;
    YearAll = option(RadioGroup1, QStringLiteral("YearAll"), QStringLiteral("ทั้งหมด"), g1r);
    YearOne = option(RadioGroup1, QStringLiteral("YearOne"), QStringLiteral("เฉพาะปี"), g1r);
    ComboBox1 = new QComboBox(RadioGroup1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    for (int y = 2555; y <= 2580; ++y)
        ComboBox1->addItem(QString::number(y));
    // Opens on this Buddhist-era year; a year outside the list is put in the box as text.
    const QString thisYear = QString::number(m_ctx.clock.today().year() + 543);
    // For example, 2024 + 543 gives "2567", found at index 12 of a list that starts at 2555. Index
    // 0 is a valid hit, hence the test for >= 0.
    if (const int i = ComboBox1->findText(thisYear); i >= 0)
        ComboBox1->setCurrentIndex(i);
    else
        ComboBox1->setEditText(thisYear);
    auto* yearLabel = new QLabel(QStringLiteral("เฉพาะปี พ.ศ."), RadioGroup1);
    yearLabel->setBuddy(ComboBox1);
    g1->addLayout(g1r, 0, 0, 1, 2);
    g1->addWidget(yearLabel, 1, 0);
    g1->addWidget(ComboBox1, 1, 1);
}

void Tshow_pay::buildHouseBox()
{
    RadioGroup2 = WidgetBuild::group(this, QStringLiteral("RadioGroup2"), QStringLiteral(" กำหนดบ้านเลขที่"));
    auto* g2 = new QGridLayout(RadioGroup2);
    auto* g2r = new QHBoxLayout;
    HouseAll = option(RadioGroup2, QStringLiteral("HouseAll"), QStringLiteral("ทั้งหมด"), g2r);
    HouseOne = option(RadioGroup2, QStringLiteral("HouseOne"), QStringLiteral("เฉพาะบ้านเลขที่"), g2r);
    // houseChoices needs an open connection; without one the box gets an empty list.
    ComboBox2 = makeHouseBox(RadioGroup2, m_conn.isOpen() ? DebtorView::houseChoices(m_conn.db()) : QStringList(), 110);
    auto* houseLabel = new QLabel(QStringLiteral("บ้านเลขที่"), RadioGroup2);
    houseLabel->setBuddy(ComboBox2);
    g2->addLayout(g2r, 0, 0, 1, 2);
    g2->addWidget(houseLabel, 1, 0);
    g2->addWidget(ComboBox2, 1, 1);
}

void Tshow_pay::buildOrderBox()
{
    RadioGroup3 = WidgetBuild::group(this, QStringLiteral("RadioGroup3"), QStringLiteral(" จัดเรียงโดย "));
    auto* g3 = new QVBoxLayout(RadioGroup3);
    OrderHouse = option(RadioGroup3, QStringLiteral("OrderHouse"), QStringLiteral("บ้านเลขที่"), g3);
    OrderYear = option(RadioGroup3, QStringLiteral("OrderYear"), QStringLiteral("ปี พ.ศ."), g3);
    OrderHouse->setChecked(true);
}

void Tshow_pay::buildPayBox()
{
    RadioGroup4 = WidgetBuild::group(this, QStringLiteral("RadioGroup4"), QStringLiteral(" การชำระ   "));
    auto* g4 = new QGridLayout(RadioGroup4);
    // Not made with option(), which takes a QBoxLayout while these four sit in a grid of two by
    // two. Sharing RadioGroup4 as parent still makes them exclude one another.
    PayOwesAll = new QRadioButton(QStringLiteral("ค้างทั้งหมด"), RadioGroup4);
    PayOwesSome = new QRadioButton(QStringLiteral("ค้างบางเดือน"), RadioGroup4);
    PayPaidAll = new QRadioButton(QStringLiteral("ชำระแล้วทุกเดือน"), RadioGroup4);
    PayAll = new QRadioButton(QStringLiteral("ทั้งหมด"), RadioGroup4);
    PayOwesAll->setObjectName(QStringLiteral("PayOwesAll"));
    PayOwesSome->setObjectName(QStringLiteral("PayOwesSome"));
    PayPaidAll->setObjectName(QStringLiteral("PayPaidAll"));
    PayAll->setObjectName(QStringLiteral("PayAll"));
    g4->addWidget(PayOwesAll, 0, 0);
    g4->addWidget(PayOwesSome, 1, 0);
    g4->addWidget(PayPaidAll, 0, 1);
    g4->addWidget(PayAll, 1, 1);
    PayOwesAll->setChecked(true);
}

void Tshow_pay::buildButtons()
{
    Button1 = button(this, QStringLiteral("Button1"), QStringLiteral("ประมวลผล"));
    Button3 = button(this, QStringLiteral("Button3"), QStringLiteral("Export to CSV"));
    ButtonExcel = button(this, QStringLiteral("ButtonExcel"), QStringLiteral("Export to Excel"));
    Button4 = button(this, QStringLiteral("Button4"), QStringLiteral("รายงาน"));
    Button2 = button(this, QStringLiteral("Button2"), QStringLiteral("เลิก"));
    // These three work on rows already in the grid, so they stay off until showRows has found at
    // least one.
    Button3->setEnabled(false);
    ButtonExcel->setEnabled(false);
    Button4->setEnabled(false);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setMaximumWidth(160);
    ProgressBar1->hide();
    keepRoom(ProgressBar1);
}

void Tshow_pay::buildGrid()
{
    SignCaption = new QLabel(QStringLiteral("<<<  เครื่องหมาย - = ค้างชำระ   >>>"), this);
    SignCaption->setObjectName(QStringLiteral("SignCaption"));

    // showRows casts m_model back to DebtorGridModel without a check, so nothing but this class
    // may be put in m_model.
    m_model = new DebtorGridModel(this);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(m_model);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    Filter = new GridFilter(DBGrid1, this);
    DBGrid1->verticalHeader()->setDefaultSectionSize(DBGrid1->fontMetrics().height() + 6);
    DBGrid1->setMinimumSize(860, 300);
}

void Tshow_pay::buildDetailPanel()
{
    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameShape(QFrame::StyledPanel);
    Panel2->setFixedWidth(340);
    Memo1 = new QPlainTextEdit(Panel2);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setMinimumHeight(150);
    // With an ignored height hint the memo takes whatever the rows below it leave, never under the
    // minimum of 150, and a long text scrolls instead of making the panel taller.
    Memo1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    ComboBox3 = new QComboBox(Panel2);
    ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
    ComboBox3->setEditable(true);
    for (int k = 1; k <= 12; ++k)
        ComboBox3->addItem(QString::number(k));
    ComboBox3->setCurrentIndex(0);
    auto* monthLabel = new QLabel(QStringLiteral("ถึงเดือน"), Panel2);
    monthLabel->setBuddy(ComboBox3);
    CheckBox1 = new QCheckBox(QStringLiteral("พิมพ์ 999 ค่าชำระล่าช้า"), Panel2);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    Edit1 = new QLineEdit(QStringLiteral("0"), Panel2);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setAlignment(Qt::AlignRight);
    Edit1->setMaximumWidth(90);
    auto* bahtLabel = new QLabel(QStringLiteral("บาท"), Panel2);
    Button5 = button(Panel2, QStringLiteral("Button5"), QStringLiteral("พิมพ์ใบแจ้งหนี้"));
    Button6 = button(Panel2, QStringLiteral("Button6"), QStringLiteral("Close"));
    // Both note models start without a query; billingNote sets one on each after a note has been
    // written.
    m_headerModel = new NoteGridModel(this);
    m_linesModel = new NoteGridModel(this);
    DBGrid2 = smallGrid(Panel2, QStringLiteral("DBGrid2"), m_headerModel);
    DBGrid3 = smallGrid(Panel2, QStringLiteral("DBGrid3"), m_linesModel);
    auto* monthRow = new QHBoxLayout;
    monthRow->addWidget(monthLabel);
    monthRow->addWidget(ComboBox3);
    monthRow->addStretch();
    auto* fineRow = new QHBoxLayout;
    fineRow->addWidget(CheckBox1);
    fineRow->addWidget(Edit1);
    fineRow->addWidget(bahtLabel);
    fineRow->addStretch();
    auto* panelButtons = new QHBoxLayout;
    panelButtons->addWidget(Button5);
    panelButtons->addStretch();
    panelButtons->addWidget(Button6);
    auto* panelLayout = new QVBoxLayout(Panel2);
    panelLayout->setContentsMargins(6, 6, 6, 6);
    panelLayout->addWidget(Memo1, 1);
    panelLayout->addLayout(monthRow);
    panelLayout->addLayout(fineRow);
    panelLayout->addLayout(panelButtons);
    panelLayout->addWidget(DBGrid2);
    panelLayout->addWidget(DBGrid3);
    Panel2->hide();
    keepRoom(Panel2);
}

// m_conn is a member and is destroyed before the QWidget base deletes its children, so models left
// to their Qt parent would outlive the connection. The views are detached first so that none of
// them holds a deleted model.
Tshow_pay::~Tshow_pay()
{
    // The models' queries run on this screen's connection: let them go before the connection closes.
    DBGrid1->setModel(nullptr);
    DBGrid2->setModel(nullptr);
    DBGrid3->setModel(nullptr);
    delete m_model;
    delete m_headerModel;
    delete m_linesModel;
    m_model = nullptr;
    m_headerModel = m_linesModel = nullptr;
}

void Tshow_pay::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_placed)
        return;
    // Show events come again whenever the window is hidden and shown, so the flag keeps a window
    // the user has moved from jumping back to the corner.
    m_placed = true;
    // 5 pixels from the left and the top of the office area.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->move(5, 5);
}

// The year and house texts are copied even when their option is off; oneYear and oneHouse say
// whether they count. Nothing is checked here.
DebtorView::Filter Tshow_pay::filterFromControls() const
{
    DebtorView::Filter f;
    f.oneYear = YearOne->isChecked();
    f.year = ComboBox1->currentText();
    f.oneHouse = HouseOne->isChecked();
    f.house = ComboBox2->currentText();
    f.order = OrderYear->isChecked() ? DebtorView::Order::Year : DebtorView::Order::House;
    // OwesAll is the fallback at the end of the chain, and also the option that buildPayBox checks
    // at the start.
    f.pay = PayOwesSome->isChecked()  ? DebtorView::PayFilter::OwesSome
            : PayPaidAll->isChecked() ? DebtorView::PayFilter::PaidAll
            : PayAll->isChecked()     ? DebtorView::PayFilter::All
                                      : DebtorView::PayFilter::OwesAll;
    return f;
}

// The only path that takes a new filter from the controls. Rights are checked before the
// connection is tried, so a user without them gets no database error.
void Tshow_pay::runQuery()
{
    if (!Rights::check(Rights::Action::DebtorView, m_ctx.session.UserLevel, m_ctx.dialogs))
        return;
    if (!m_conn.isOpen() && !m_conn.open(m_ctx.session.DatabaseFile)) {
        m_ctx.dialogs.error(m_conn.lastError());
        return;
    }
    WaitCursor wait;
    const bool ok = showRows(filterFromControls());
    // Ended before the message box, so that the user does not answer it under the wait cursor.
    wait.end();
    if (!ok)
        m_ctx.dialogs.error(ReceivablesMessages::cannotRead());
}

// Shared by runQuery, which reports a failure in a dialog, and liveRefresh, which stays quiet; so
// this method only returns the result and shows no message itself.
bool Tshow_pay::showRows(const DebtorView::Filter& f)
{
    const bool ok =
        m_model->setQuery(m_conn.db(), DebtorView::selectSql(f), DebtorView::orderSql(f), DebtorView::binds(f));
    // Kept even when the query failed, while m_queried tells whether the grid really shows its
    // rows. liveRefresh passes m_lastFilter itself as f, which makes this a harmless
    // self-assignment.
    m_lastFilter = f;
    m_queried = ok;
    Filter->setListed(ok);
    const QSqlRecord r = m_model->record();
    // Set for every column and not just for those to hide, because a column hidden under one
    // result would otherwise stay hidden under the next one at the same position.
    for (int c = 0; c < r.count(); ++c)
        DBGrid1->setColumnHidden(c, r.fieldName(c).endsWith(QLatin1String("_pay")));
    const QHash<QString, QString> headings = DebtorView::columnHeadings();
    // A field without a heading in the table shows its own name instead of an empty header.
    for (int c = 0; c < r.count(); ++c)
        m_model->setHeaderData(c, Qt::Horizontal, headings.value(r.fieldName(c), r.fieldName(c)));
    // Found by name, so the mask follows per_unit if the columns before it change. A result
    // without that field gives -1, which would let the mask apply to every numeric column.
    static_cast<DebtorGridModel*>(m_model)->setFirstMoneyColumn(r.indexOf(QStringLiteral("per_unit")));
    // Widths for the texts they hold, so that more months are in view at once.
    const int digit = DBGrid1->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    for (int c = 0; c < r.count(); ++c) {
        const QString name = r.fieldName(c);
        // With a digit 8 pixels wide, house_no gets 9 * 8 + 12 = 84 pixels, period and land 6 * 8
        // + 12 = 60, and per_unit 7 * 8 + 12 = 68. Other columns, the months among them, get 84.
        const int chars = name == QLatin1String("house_no")                                  ? 9
                          : name == QLatin1String("period") || name == QLatin1String("land") ? 6
                          : name == QLatin1String("per_unit")                                ? 7
                                                                                             : 9;
        DBGrid1->setColumnWidth(c, chars * digit + 12);
    }
    const bool rows = ok && m_model->rowCount() > 0;
    Button3->setEnabled(rows);
    ButtonExcel->setEnabled(rows);
    Button4->setEnabled(rows);
    return ok;
}

// Uses Rights::allows, which is not handed the dialogs, where the button actions use
// Rights::check: a change at another workstation must not bring up a message here.
void Tshow_pay::liveRefresh()
{
    // Only rows already asked for are read again, and quietly: the user did not press anything.
    if (!m_queried || !Rights::allows(Rights::Action::DebtorView, m_ctx.session.UserLevel))
        return;
    // The export lets events run between rows, so this can be called in the middle of it.
    // Reloading then would change the model while the export still depends on it; the wish is
    // noted and exportRows carries it out at the end.
    if (m_exporting) {
        m_refreshWaits = true;
        return;
    }
    const QModelIndex at = DBGrid1->currentIndex();
    // Taken before the reload, while the row number still belongs to the old rows. Afterwards the
    // same number may be another house, so only the key can find the row again.
    const QVariantList key = m_model->rowKey(at.row());
    const int scrolled = DBGrid1->verticalScrollBar()->value();
    if (!showRows(m_lastFilter)) {
        // Kept as asked for and tried again; the window says that its rows may be out of date.
        m_queried = true;
        // No dialog here, unlike in runQuery. Setting m_queried back to true just above matters:
        // showRows has cleared it, and the test at the top would otherwise turn away every later
        // refresh.
        m_live->refreshFailed(Live::payChannel());
        return;
    }
    m_live->refreshed();
    // A key that is empty or no longer listed gives -1, and no row is made current. An invalid old
    // index has column -1, which max turns into 0.
    if (const int row = key.isEmpty() ? -1 : m_model->rowOfKey(key); row >= 0)
        DBGrid1->setCurrentIndex(m_model->index(row, std::max(0, at.column())));
    // Comes after setCurrentIndex, which may scroll the grid to bring the current row into view;
    // in the other order the clerk's scroll position would be lost.
    DBGrid1->verticalScrollBar()->setValue(scrolled);
    // The owed months of the row in the panel, as they are now.
    if (Panel2->isVisible() && !m_panelHouse.isEmpty()) {
        // Read from the table by house and period, so the panel is renewed even if the row has
        // moved in the grid. If it is gone, the panel keeps its last text and total.
        if (const auto stored = DebtorTable::row(m_conn.db(), m_panelHouse, m_panelPeriod)) {
            const DebtorView::Detail d = DebtorView::detail(*stored);
            m_detailTotal = d.total;
            Memo1->setPlainText(d.text);
        }
    }
}

// Fills the panel for a clicked grid row. The note grids are hidden and the total cleared first,
// since they belong to the row shown before.
void Tshow_pay::showDetail(int row)
{
    DBGrid2->hide();
    DBGrid3->hide();
    m_detailTotal = 0;
    if (m_model->rowCount() == 0 || row < 0) {
        Panel2->hide();
        return;
    }
    if (!Rights::check(Rights::Action::DebtorView, m_ctx.session.UserLevel, m_ctx.dialogs))
        return;
    // The row is remembered by its key: the billing note is made for it, whatever the grid shows later.
    const QSqlRecord rec = m_model->record(row);
    const QString house = rec.value(QStringLiteral("house_no")).toString();
    const QString period = rec.value(QStringLiteral("period")).toString();
    // Read afresh instead of taken from the grid, whose page may be older than the table. The row
    // can therefore be missing although it was just clicked, which is the case handled next.
    const std::optional<DebtorTable::Row> stored = DebtorTable::row(m_conn.db(), house, period);
    if (!stored) {
        m_ctx.dialogs.info(ReceivablesMessages::rowGone());
        Panel2->hide();
        m_panelHouse.clear();
        m_panelPeriod.clear();
        return;
    }
    m_panelHouse = house;
    m_panelPeriod = period;
    // House and period find the stored row in the table; this key finds the same row in the grid's
    // model, which filterApplied needs.
    m_panelKey = m_model->rowKey(row);
    const DebtorView::Detail d = DebtorView::detail(*stored);
    m_detailTotal = d.total;
    Memo1->setPlainText(d.text);
    Panel2->show();
}

// The filter box can empty the grid or fill it again without a new query, so the buttons are set
// here as well as in showRows.
void Tshow_pay::filterApplied()
{
    const bool rows = m_queried && m_model->rowCount() > 0;
    for (QPushButton* b : {Button3, ButtonExcel, Button4})
        b->setEnabled(rows);
    // isHidden is true only for a panel hidden on purpose, so the check also works while the whole
    // screen is out of view. A panel whose row is still listed stays as it is.
    if (Panel2->isHidden() || m_panelKey.isEmpty() || m_model->rowOfKey(m_panelKey) >= 0)
        return;
    Panel2->hide();
    DBGrid2->hide();
    DBGrid3->hide();
    m_panelHouse.clear();
    m_panelPeriod.clear();
    m_panelKey.clear();
    m_detailTotal = 0;
}

// Checks the inputs, reads the row again, builds the note, writes it, shows it and then prints it.
// Everything up to the write can stop without leaving a trace; after it the note exists, whatever
// happens to the print.
void Tshow_pay::billingNote()
{
    if (!Rights::check(Rights::Action::DebtorView, m_ctx.session.UserLevel, m_ctx.dialogs))
        return;
    // No row has been picked yet, or the last one was found to be gone, so there is nothing to
    // bill.
    if (m_panelHouse.isEmpty() && m_panelPeriod.isEmpty())
        return;
    // The inputs are checked before anything is written.
    DebtorView::Inputs in;
    // Each refusal puts the focus on the field at fault, and a wrong fine is also selected so that
    // typing replaces it. in is used only after Ok.
    switch (DebtorView::checkInputs(ComboBox3->currentText(), CheckBox1->isChecked(), Edit1->text(), &in)) {
    case DebtorView::InputCheck::BadMonth:
        m_ctx.dialogs.info(ReceivablesMessages::badMonth());
        ComboBox3->setFocus();
        return;
    case DebtorView::InputCheck::BadFine:
        m_ctx.dialogs.info(ReceivablesMessages::badFine());
        Edit1->setFocus();
        Edit1->selectAll();
        return;
    case DebtorView::InputCheck::NegativeFine:
        m_ctx.dialogs.info(ReceivablesMessages::negativeFine());
        Edit1->setFocus();
        Edit1->selectAll();
        return;
    case DebtorView::InputCheck::Ok:
        break;
    }
    // The panel may have been open for a while, so the amounts come from the row as it is stored
    // now and not from the text on the screen.
    const std::optional<DebtorTable::Row> stored = DebtorTable::row(m_conn.db(), m_panelHouse, m_panelPeriod);
    if (!stored) {
        m_ctx.dialogs.info(ReceivablesMessages::rowGone());
        return;
    }
    const DebtorView::BillingNote note = DebtorView::buildNote(*stored, in, m_ctx.clock.today());
    // The note for the print is read in the transaction that writes it: another workstation's run after the
    // commit empties the work tables but cannot change what is printed.
    std::optional<ReceiptData> printed;
    QString error, printError;
    // Holds printed and printError by reference, which is sound because writeNote is given it for
    // that one call and both live until the end of this method.
    const auto readForPrint = [&](QSqlDatabase& db) {
        printed = ReceiptData::readBillNote(db, m_ctx.session.AppPath, note.invNo, &printError);
    };
    if (!DebtorView::writeNote(m_conn.db(), note, &error, readForPrint)) {
        m_ctx.dialogs.info(ReceivablesMessages::lockMessage());
        return;
    }
    StatusReport::saved(m_ctx.session, QStringLiteral("ใบแจ้งหนี้ %1").arg(note.invNo));
    // The panel now shows the note's own text and total, in place of the row's detail that
    // showDetail put there.
    m_detailTotal = note.total;
    Memo1->setPlainText(note.panelText);
    Panel2->show();
    const QStringList shownColumns{QStringLiteral("inv_no"),  QStringLiteral("inv_date"), QStringLiteral("house_no"),
                                   QStringLiteral("total"),   QStringLiteral("pro_no"),   QStringLiteral("pro_name"),
                                   QStringLiteral("pro_qty"), QStringLiteral("pro_unit"), QStringLiteral("unit_price"),
                                   QStringLiteral("price")};
    // The header and the lines go through the same steps; they differ in statement, model and
    // grid.
    for (auto [model, sql, grid] : {std::tuple{m_headerModel, DebtorView::noteHeaderSql(), DBGrid2},
                                    std::tuple{m_linesModel, DebtorView::noteLinesSql(), DBGrid3}}) {
        QSqlQuery q(m_conn.db());
        q.prepare(sql);
        q.bindValue(QStringLiteral(":m_inv_no"), note.invNo);
        Sql::exec(q, nullptr, "billing note: show work tables");
        model->setQuery(std::move(q));
        // Read whole (a few rows): an open statement would hold the shared file's lock.
        while (model->canFetchMore())
            model->fetchMore();
        const QSqlRecord rec = model->record();
        // One list serves both grids: a column is shown if its name is in the list, so any other
        // field of the work tables stays out of sight.
        for (int c = 0; c < rec.count(); ++c)
            grid->setColumnHidden(c, !shownColumns.contains(rec.fieldName(c)));
        grid->resizeColumnsToContents();
        grid->show();
    }
    // Calling an empty std::function throws std::bad_function_call, so the hook is run only when
    // one has been set.
    if (afterNoteWritten)
        afterNoteWritten();
    // The note is saved: a print that fails is reported on its own.
    if (!printed || !Tbill_note8::output(m_ctx, std::move(*printed), &printError))
        m_ctx.dialogs.info(ReceivablesMessages::notePrintFailed(printError));
}

void Tshow_pay::listReport()
{
    if (!Rights::check(Rights::Action::DebtorView, m_ctx.session.UserLevel, m_ctx.dialogs))
        return;
    WaitCursor wait;
    QString error;
    // The rows the grid shows, narrowed by the filter box and in the order chosen.
    QSqlQuery q(m_conn.db());
    // Must be set before the query is executed. Qt then need not keep rows already passed, and the
    // report reads them once from first to last.
    q.setForwardOnly(true);
    m_model->prepareShown(q);
    const std::shared_ptr<Report> report = DebtorView::listReport(q, &error);
    // Ended before either the error dialog or the preview opens.
    wait.end();
    if (!report) {
        m_ctx.dialogs.error(error);
        return;
    }
    m_ctx.desktop.preview(report);
}

// Runs on the GUI thread and lets events through between rows to keep the window alive. The
// disabled buttons, the flag and the exclusion of user input together keep the grid's rows from
// being replaced meanwhile.
void Tshow_pay::exportRows(bool excel)
{
    if (!Rights::check(Rights::Action::DebtorView, m_ctx.session.UserLevel, m_ctx.dialogs))
        return;
    const QString path =
        dataFile(m_ctx.session.AppPath, excel ? QStringLiteral("csv/pay.xlsx") : QStringLiteral("csv/pay.csv"));
    // The rows the grid shows (narrowed by the filter box, in the order chosen), counted when it was read.
    const qint64 total = m_model->rowCount();
    // Its own forward-only query: the rows stream to the file instead of being kept in memory.
    QSqlQuery q(m_conn.db());
    q.setForwardOnly(true);
    m_model->prepareShown(q);
    Sql::exec(q, nullptr, "debtor view: export");
    // The bar counts in int, so a larger total is cut to INT_MAX. With a total of 0 the range is 0
    // to 0, which Qt shows as a busy bar without a percentage.
    ProgressBar1->setRange(0, total > 0 ? static_cast<int>(std::min<qint64>(total, INT_MAX)) : 0);
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    for (QPushButton* b : {Button1, Button3, ButtonExcel, Button4})
        b->setEnabled(false);
    WaitCursor wait;
    WaitCursorDialogs dialogs(m_ctx.dialogs, wait);
    // Set before the first progress call, since from then on a live update can arrive in the
    // middle of the export.
    m_exporting = true;
    const auto progress = [this](qint64 rows) {
        // Rows may have been added since the grid was counted: with a maximum of 100, row 103
        // still sets 100, where a value beyond the range would be ignored by the bar.
        ProgressBar1->setValue(static_cast<int>(std::min<qint64>(rows, ProgressBar1->maximum())));
        // Lets the bar repaint while clicks and keys wait in the queue. Timers and other signals
        // still run, which is how liveRefresh can be entered from here.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    bool written = false;
    if (excel) {
        // The money columns as the grid shows them: every column from per_unit on.
        XlsxNumberMasks masks;
        const QSqlRecord r = q.record();
        // Starts at 3 as the place of per_unit, which showRows looks up by name instead. A column
        // added before it in the select has to move this start too.
        for (int c = 3; c < r.count(); ++c)
            masks.insert(r.fieldName(c), maskText(NumberMask::GridMoney));
        // Headed as the grid is, in Thai.
        written = ExportQueryXlsx(q, path, dialogs, masks, nullptr, progress, {}, DebtorView::columnHeadings());
    } else {
        written = ExportQueryCsv(q, path, dialogs, nullptr, progress);
    }
    if (written)
        StatusReport::exported(m_ctx.session, path);
    wait.end();
    ProgressBar1->hide();
    Button1->setEnabled(true);
    // Counted again rather than assumed, so that the buttons match what the grid holds now.
    const bool rows = m_model->rowCount() > 0;
    for (QPushButton* b : {Button3, ButtonExcel, Button4})
        b->setEnabled(rows);
    // Cleared before liveRefresh is called, which would otherwise only note the wish again and
    // return.
    m_exporting = false;
    // exchange reads and clears the flag in one step, so several changes during the export lead to
    // a single refresh.
    if (std::exchange(m_refreshWaits, false))
        liveRefresh();
}

// Inside the MDI area the parent is the subwindow frame; closing only this widget would leave that
// frame behind. As a window of its own the screen closes itself.
void Tshow_pay::closeScreen()
{
    if (parentWidget() && !isWindow())
        parentWidget()->close();
    else
        close();
}
