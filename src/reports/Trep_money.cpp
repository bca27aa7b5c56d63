/*
 * Serves three screens with one class: income or expense, shares, and lines by staff. m_screen
 * picks the controls and m_side the side of the money. The constructor builds the controls, the
 * first show settles side, title and grid columns, and process() loads a period and keeps it in
 * m_filter and m_data. Reports are laid out from m_data, while the CSV and Excel exports run the
 * kept filter again, so they follow the last processing and not what the boxes hold now. The year
 * picture needs no processing and takes its year from DateTo.
 */
#include "reports/Trep_money.h"

#include "common/CsvExport.h"
#include "common/EntryFields.h"
#include "common/NumberFormat.h"
#include "common/PanelRoom.h"
#include "common/Paths.h"
#include "common/Rights.h"
#include "common/ScreenTable.h"
#include "common/StatusReport.h"
#include "common/ThaiDate.h"
#include "common/WaitCursor.h"
#include "common/WidgetBuild.h"
#include "common/XlsxExport.h"
#include "data/ListGrid.h"
#include "reports/MoneyReportLayout.h"
#include "reports/ReportPeriod.h"
#include "reports/ReportWidgets.h"
#include "reports/YearCharts.h"

#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

using MoneyReport::Screen;
using MoneyReport::Side;

namespace {

// Makes the framed box for one sum. The object name is more than a label: totalsRow() derives the
// caption's name from it, so LabelFines gets CaptionLabelFines, and showTotals() finds the caption
// by that name.
QLabel* totalLabel(QWidget* parent, const QString& name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(120);
    l->setFrameShape(QFrame::StyledPanel);
    return l;
}

} // namespace

Trep_money::Trep_money(AppContext& ctx, Screen screen, QWidget* parent) : QWidget(parent), m_ctx(ctx), m_screen(screen)
{
    setObjectName(screen == Screen::Shares    ? QStringLiteral("Trep_share")
                  : screen == Screen::ByStaff ? QStringLiteral("Trep_staff")
                                              : QStringLiteral("Trep_money"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The result is not tested here. setupGrid(), process(), both exports and the year picture
    // each ask isOpen() before they query.
    m_conn.open(ctx.session.DatabaseFile);

    // Built in this order, which is also the order Tab follows.
    buildDates();
    buildChoiceBox();
    buildButtons();
    buildGrid();
    buildTotalLabels();

    auto* layout = new QVBoxLayout(this);
    // The row methods only arrange widgets that exist already, and they test RadioGroup1 and
    // BitBtnYear for null, so they must come after all the build calls.
    layout->addLayout(topRow());
    layout->addLayout(buttonRow());
    layout->addWidget(Filter);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(totalsRow());

    // The filter lets eventFilter() see Enter in these boxes before they handle it. Edit3 is null
    // on the income and expense screen.
    DateFrom->installEventFilter(this);
    DateTo->installEventFilter(this);
    if (Edit3)
        Edit3->installEventFilter(this);
    connect(BitBtnProcess, &QPushButton::clicked, this, &Trep_money::process);
    // The flags are summary and landscape: the buttons numbered 1 print without landscape, those
    // numbered 2 with it.
    connect(BitBtnReport1, &QPushButton::clicked, this, [this] { printReport(false, false); });
    connect(BitBtnSummary1, &QPushButton::clicked, this, [this] { printReport(true, false); });
    connect(BitBtnReport2, &QPushButton::clicked, this, [this] { printReport(false, true); });
    connect(BitBtnSummary2, &QPushButton::clicked, this, [this] { printReport(true, true); });
    connect(BitBtnExport, &QPushButton::clicked, this, &Trep_money::exportCsv);
    connect(BitBtnExcel, &QPushButton::clicked, this, &Trep_money::exportExcel);
    if (BitBtnYear)
        connect(BitBtnYear, &QPushButton::clicked, this, &Trep_money::yearPicture);
    connect(BitBtnClose, &QPushButton::clicked, this, [this] { ReportWidgets::closeScreen(this); });
    ScreenHelp::set(this, QStringLiteral("help_korvane/") + (m_side == Side::Income ? QStringLiteral("vl_rep_out.mp4")
                                                                                    : QStringLiteral("vl_rep_in.mp4")));
    connect(HelpPicture, &QPushButton::clicked, this, [this] {
        ReportWidgets::openHelp(m_ctx, m_side == Side::Income ? QStringLiteral("vl_rep_out.mp4")
                                                              : QStringLiteral("vl_rep_in.mp4"));
    });
    connect(DBGrid1, &QTableView::clicked, this, &Trep_money::rowClicked);
    // Nothing is loaded yet, so the four print buttons start hidden and the two exports disabled.
    setButtons(false);
    showTotals();
}

void Trep_money::buildDates()
{
    // Both boxes start at today, so the period offered first is a single day.
    const QString today = FormatThaiDate(m_ctx.clock.today());
    DateFrom = new QLineEdit(today, this);
    DateFrom->setObjectName(QStringLiteral("DateFrom"));
    DateTo = new QLineEdit(today, this);
    DateTo->setObjectName(QStringLiteral("DateTo"));
    for (QLineEdit* e : {DateFrom, DateTo}) {
        e->setMaxLength(10);
        e->setFixedWidth(134); // the date and the calendar button
        EntryFields::DateField::attach(e, m_ctx.clock);
    }
}

void Trep_money::buildChoiceBox()
{
    // Cleared on every screen before the test below, because other methods take a null
    // RadioGroup1, RadioOne or Edit3 to mean that the screen offers no such choice.
    RadioGroup1 = nullptr;
    RadioAll = nullptr;
    RadioOne = nullptr;
    Edit3 = nullptr;
    if (m_screen != Screen::IncomeExpense) {
        RadioGroup1 = new QGroupBox(m_screen == Screen::ByStaff ? QStringLiteral("  พนักงาน  ") : QString(), this);
        RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
        RadioAll = new QRadioButton(QStringLiteral("ทั้งหมด"), RadioGroup1);
        RadioAll->setObjectName(QStringLiteral("RadioAll"));
        RadioOne = new QRadioButton(
            m_screen == Screen::ByStaff ? QStringLiteral("เฉพาะราย") : QStringLiteral("เฉพาะบ้าน"), RadioGroup1);
        RadioOne->setObjectName(QStringLiteral("RadioOne"));
        // Checked before the signal is connected at the end, so choiceChanged() does not run while
        // the screen is still being built and DBGrid1 does not exist.
        RadioAll->setChecked(true);
        Edit3 = new QLineEdit(RadioGroup1);
        Edit3->setObjectName(QStringLiteral("Edit3"));
        Edit3->setMaxLength(m_screen == Screen::ByStaff ? 50 : 15);
        Edit3->setMinimumWidth(180);
        Edit3->hide();
        keepRoom(Edit3);
        auto* g = new QHBoxLayout(RadioGroup1);
        g->addWidget(RadioAll);
        g->addWidget(RadioOne);
        g->addWidget(Edit3);
        // The two buttons exclude each other, so RadioAll toggles at every change of choice in
        // either direction. Connecting RadioOne as well would run choiceChanged() twice.
        connect(RadioAll, &QRadioButton::toggled, this, &Trep_money::choiceChanged);
    }
}

void Trep_money::buildButtons()
{
    BitBtnProcess = WidgetBuild::button(this, QStringLiteral("BitBtnProcess"), QStringLiteral("&ประมวลผล"));
    BitBtnReport1 = WidgetBuild::button(this, QStringLiteral("BitBtnReport1"), QStringLiteral("รายงาน 1"));
    BitBtnSummary1 = WidgetBuild::button(this, QStringLiteral("BitBtnSummary1"), QStringLiteral("รายงานสรุป 1"));
    BitBtnReport2 = WidgetBuild::button(this, QStringLiteral("BitBtnReport2"), QStringLiteral("รายงาน 2"));
    BitBtnSummary2 = WidgetBuild::button(this, QStringLiteral("BitBtnSummary2"), QStringLiteral("รายงานสรุป 2"));
    BitBtnExport = WidgetBuild::button(this, QStringLiteral("BitBtnExport"), QStringLiteral("Export"));
    BitBtnExcel = WidgetBuild::button(this, QStringLiteral("BitBtnExcel"), QStringLiteral("Export to Excel"));
    BitBtnYear = nullptr;
    if (m_screen == Screen::IncomeExpense)
        BitBtnYear = WidgetBuild::button(this, QStringLiteral("BitBtnYear"), QStringLiteral("ภาพรวมประจำปี"));
    BitBtnClose = WidgetBuild::button(this, QStringLiteral("BitBtnClose"), QStringLiteral("เ&ลิก"));
    HelpPicture = WidgetBuild::button(this, QStringLiteral("HelpPicture"), QStringLiteral("วิธีใช้"));
}

void Trep_money::buildGrid()
{
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->setDefaultSectionSize(24);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    m_model = new PagedQueryModel(this);
    DBGrid1->setModel(m_model);
    // This is the delegate for columns without one of their own. setupGrid() sets a money delegate
    // on the number columns, and a column's delegate takes precedence over the view's.
    DBGrid1->setItemDelegate(new QStyledItemDelegate(DBGrid1));
    Filter = new GridFilter(DBGrid1, this);
}

void Trep_money::buildTotalLabels()
{
    // All seven boxes are made on every screen, so showTotals() can fill them without testing for
    // null. totalsRow() decides which of them get a place.
    LabelTotal = totalLabel(this, QStringLiteral("LabelTotal"));
    LabelDiscount = totalLabel(this, QStringLiteral("LabelDiscount"));
    LabelAfterDiscount = totalLabel(this, QStringLiteral("LabelAfterDiscount"));
    LabelNet = totalLabel(this, QStringLiteral("LabelNet"));
    LabelFines = totalLabel(this, QStringLiteral("LabelFines"));
    LabelTax = totalLabel(this, QStringLiteral("LabelTax"));
    LabelShares = totalLabel(this, QStringLiteral("LabelShares"));
}

QHBoxLayout* Trep_money::topRow()
{
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("ตั้งแต่วันที่"), this));
    top->addWidget(DateFrom);
    top->addSpacing(12);
    top->addWidget(new QLabel(QStringLiteral("ถึงวันที่"), this));
    top->addWidget(DateTo);
    if (RadioGroup1) {
        top->addSpacing(12);
        top->addWidget(RadioGroup1);
    }
    top->addStretch();
    top->addWidget(HelpPicture);
    return top;
}

QHBoxLayout* Trep_money::buttonRow()
{
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b :
         {BitBtnProcess, BitBtnReport1, BitBtnSummary1, BitBtnReport2, BitBtnSummary2, BitBtnExport, BitBtnExcel}) {
        keepRoom(b);
        buttons->addWidget(b);
    }
    if (BitBtnYear)
        buttons->addWidget(BitBtnYear);
    buttons->addStretch();
    buttons->addWidget(BitBtnClose);
    return buttons;
}

QGridLayout* Trep_money::totalsRow()
{
    auto* totalsBox = new QGridLayout;
    int column = 0;
    // Each call fills one column, the caption in row 0 and the sum in row 1, and leaves column at
    // the next free one.
    const auto addTotal = [&](const QString& caption, QLabel* value) {
        auto* l = new QLabel(caption, this);
        l->setObjectName(QStringLiteral("Caption") + value->objectName());
        l->setBuddy(value);
        totalsBox->addWidget(l, 0, column);
        totalsBox->addWidget(value, 1, column);
        ++column;
    };
    if (m_screen == Screen::Shares) {
        addTotal(QStringLiteral("รวมสุทธิ"), LabelNet);
        addTotal(QStringLiteral("รวมจำนวนหุ้น"), LabelShares);
        // These boxes are not in the layout. Left visible, they would appear with the screen at
        // its top left corner, over the other controls.
        for (QLabel* l : {LabelTotal, LabelDiscount, LabelAfterDiscount, LabelFines, LabelTax})
            l->hide();
    } else {
        addTotal(QStringLiteral("รวม"), LabelTotal);
        addTotal(QStringLiteral("ส่วนลดรวม"), LabelDiscount);
        addTotal(QStringLiteral("หลังหักส่วนลดรวม"), LabelAfterDiscount);
        addTotal(QStringLiteral("รวมสุทธิ"), LabelNet);
        addTotal(QStringLiteral("(ค่าปรับล่าช้า)"), LabelFines);
        LabelTax->hide();
        LabelShares->hide();
    }
    // column is now the empty one after the last sum, 2 for shares and 5 otherwise. Giving it the
    // spare width keeps the sums together instead of spreading them over the row.
    totalsBox->setColumnStretch(column, 1);
    return totalsBox;
}

Trep_money::~Trep_money()
{
    // The model is a child, deleted by the QWidget base after the member m_conn is already gone,
    // so its query has to be dropped here.
    m_model->clear(); // the list lets go of the connection before it closes
}

void Trep_money::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A show event comes again whenever the window is hidden and shown. Only the first may run the
    // setup, or the empty query of setupGrid() would replace a processed list.
    if (!m_started) {
        m_started = true;
        firstShow();
    }
}

bool Trep_money::eventFilter(QObject* watched, QEvent* event)
{
    // Enter: from date, to date (the name or house box when shown), then the process button.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Stays null for other widgets, and the key then takes its normal course. From DateTo
            // the step to Edit3 is made only while that box is visible, that is with the single
            // choice selected; otherwise it goes straight to the process button.
            QWidget* next = nullptr;
            if (watched == DateFrom)
                next = DateTo;
            else if (watched == DateTo)
                next = Edit3 && Edit3->isVisible() ? static_cast<QWidget*>(Edit3) : BitBtnProcess;
            else if (watched == Edit3)
                next = BitBtnProcess;
            if (next) {
                next->setFocus(Qt::TabFocusReason);
                if (auto* edit = qobject_cast<QLineEdit*>(next))
                    edit->selectAll();
                // The key is used up here, so Enter does nothing further in the box it was pressed
                // in.
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Settles m_side before anything else, since the year button, the title and the grid columns
// depend on it. The shares screen is on the income side whatever the session's mode says.
void Trep_money::firstShow()
{
    // The menu set the mode; it holds for the life of the screen.
    m_side = m_screen == Screen::Shares ? Side::Income : MoneyReport::sideOf(m_ctx.session.ReportMode);
    if (BitBtnYear)
        BitBtnYear->setVisible(m_side == Side::Income);
    setWindowTitle(title());
    setupGrid();
}

QString Trep_money::title() const
{
    return moneyReportTitle(m_screen, m_side, false);
}

bool Trep_money::allowed()
{
    return Rights::check(Rights::Action::Reports, m_ctx.session.UserLevel, m_ctx.dialogs);
}

void Trep_money::setupGrid()
{
    // An empty list with the grid's columns until the first processing.
    MoneyReport::Filter f;
    f.screen = m_screen;
    f.side = m_side;
    f.from = QStringLiteral("01/01/0001");
    f.to = f.from;
    if (!m_conn.isOpen())
        return;
    // Although it lists nothing, the query has to run: record() below takes the field names and
    // column numbers from it. On a closed connection the method has returned already, with no
    // columns set up.
    m_model->setQuery(m_conn.db(), MoneyReport::linesSelectSql(f), MoneyReport::linesOrderSql(f),
                      MoneyReport::binds(f));

    // Shown columns and their captions, in the model's order; the rest are hidden.
    const QList<std::pair<QString, QString>> shown = MoneyReport::gridColumns(m_screen, m_side);
    const QSqlRecord rec = m_model->record();
    // Every column is hidden first and the wanted ones are shown again, so a field that
    // gridColumns() does not name stays out of sight.
    for (int c = 0; c < rec.count(); ++c)
        DBGrid1->setColumnHidden(c, true);
    auto* money = new ReportWidgets::MoneyDelegate(DBGrid1);
    const QStringList numbers{QStringLiteral("pro_qty"), QStringLiteral("amount"), QStringLiteral("discount_1"),
                              QStringLiteral("total_1")};
    int visual = 0;
    for (const auto& [field, caption] : shown) {
        const int c = rec.indexOf(field);
        // A field missing from the select is passed over without advancing visual, so the shown
        // columns stay adjacent.
        if (c < 0)
            continue;
        DBGrid1->setColumnHidden(c, false);
        m_model->setHeaderData(c, Qt::Horizontal, caption);
        // The current position must be asked for each time, because every move shifts others. If
        // the first shown field is model column 3, it goes to position 0 and columns 0 to 2 move
        // to 1 to 3; a second field in column 1 then moves from position 2 to 1.
        DBGrid1->horizontalHeader()->moveSection(DBGrid1->horizontalHeader()->visualIndex(c), visual++);
        if (numbers.contains(field))
            DBGrid1->setItemDelegateForColumn(c, money);
        const bool wide = field == QStringLiteral("pro_name") || field == QStringLiteral("cust_name");
        DBGrid1->setColumnWidth(c, wide ? 210 : 105);
    }
}

// Shows the box for the single choice only and fills it at once from the grid's current row. Going
// back to all hides the box but keeps its text, which process() then leaves out of the filter.
void Trep_money::choiceChanged()
{
    if (!RadioOne)
        return;
    Edit3->setVisible(RadioOne->isChecked());
    if (RadioOne->isChecked()) {
        rowClicked();
        Edit3->setFocus();
    }
}

void Trep_money::rowClicked()
{
    if (!RadioOne || !RadioOne->isChecked())
        return;
    // An empty list, or one with no current row, gives an invalid index, and the text typed in
    // Edit3 stays as it is.
    const QModelIndex at = DBGrid1->currentIndex();
    if (!at.isValid())
        return;
    const QString field = m_screen == Screen::ByStaff ? QStringLiteral("sale_name") : QStringLiteral("house_no");
    Edit3->setText(m_model->record(at.row()).value(field).toString());
}

void Trep_money::process()
{
    if (!allowed())
        return;
    // check() gives back a message when it refuses the period. The return comes before any state
    // is touched, so the earlier list, totals and filter remain in use.
    if (const std::optional<QString> refused = ReportPeriod::check(DateFrom->text(), DateTo->text())) {
        m_ctx.dialogs.info(*refused);
        DateFrom->setFocus();
        return;
    }
    MoneyReport::Filter f;
    f.screen = m_screen;
    f.side = m_side;
    f.from = DateFrom->text().trimmed();
    f.to = DateTo->text().trimmed();
    if (RadioOne && RadioOne->isChecked()) {
        // At most one of the two flags is true. The same text goes into both staffName and
        // houseNo, and the flags tell which one is meant.
        f.onePerson = m_screen == Screen::ByStaff;
        f.oneHouse = m_screen == Screen::Shares;
        f.staffName = Edit3->text();
        f.houseNo = Edit3->text();
    }
    const WaitCursor wait;
    QString error;
    std::optional<MoneyReport::Result> loaded;
    // A closed connection leaves loaded empty and so ends in the same failure branch as a failed
    // read.
    if (m_conn.isOpen())
        loaded = MoneyReport::load(m_conn.db(), f, &error);
    if (!loaded) {
        // Filter, rows, list and totals are dropped together. With m_filter empty, printing and
        // exporting return at once, so nothing of an earlier period can go out after a failed
        // read.
        m_filter.reset();
        m_data = {};
        m_model->clear();
        Filter->setListed(false);
        setButtons(false);
        showTotals();
        m_ctx.dialogs.error(QStringLiteral("ขณะนี้ ไม่สามารถอ่านข้อมูลได้ ... รอสักครู่ และดำเนินการใหม่อีกครั้ง"));
        return;
    }
    m_filter = f;
    m_data = std::move(*loaded);
    // The lines are read a second time for the grid. m_data serves the totals and the reports, and
    // the model has its own query built from the same filter.
    m_model->setQuery(m_conn.db(), MoneyReport::linesSelectSql(f), MoneyReport::linesOrderSql(f),
                      MoneyReport::binds(f));
    Filter->setListed(true);
    // A period without lines is a success too: the filter is kept, but the buttons stay off
    // because there is nothing to print or export.
    setButtons(!m_data.rows.isEmpty());
    showTotals();
}

void Trep_money::showTotals()
{
    const MoneyReport::Totals& t = m_data.totals;
    const auto put = [](QLabel* l, double v) { l->setText(FormatNumber(v, NumberMask::GridMoney)); };
    put(LabelTotal, t.total());
    put(LabelDiscount, t.discount);
    put(LabelAfterDiscount, t.afterDiscount());
    put(LabelNet, t.net());
    put(LabelFines, t.fines);
    put(LabelTax, t.sumTax);
    put(LabelShares, t.shares);
    LabelFines->setVisible(m_screen != Screen::Shares && m_side == Side::Income);
    // The caption has no member of its own and is found by name; on the shares screen it was never
    // made. isVisibleTo() is used because isVisible() is false for every child while the screen
    // itself is not shown, as during the constructor.
    if (auto* caption = findChild<QLabel*>(QStringLiteral("CaptionLabelFines")))
        caption->setVisible(LabelFines->isVisibleTo(this));
}

void Trep_money::setButtons(bool haveLines)
{
    for (QPushButton* b : {BitBtnReport1, BitBtnSummary1, BitBtnReport2, BitBtnSummary2})
        b->setVisible(haveLines);
    BitBtnExport->setEnabled(haveLines);
    BitBtnExcel->setEnabled(haveLines);
}

void Trep_money::printReport(bool summary, bool landscape)
{
    if (!allowed() || !m_filter)
        return;
    MoneyLayoutChoice choice;
    choice.screen = m_screen;
    choice.side = m_side;
    choice.summary = summary;
    choice.landscape = landscape;
    // The dates come from the filter because m_data belongs to them. If DateTo is edited after
    // processing, the report still carries the period its lines were read for.
    choice.from = m_filter->from;
    choice.to = m_filter->to;
    choice.printed = m_ctx.clock.now();
    QString error;
    std::shared_ptr<Report> report = layOutMoneyReport(choice, m_data, &error);
    if (!report) {
        m_ctx.dialogs.error(error);
        return;
    }
    m_ctx.desktop.preview(std::move(report));
}

void Trep_money::exportCsv()
{
    if (!allowed() || !m_filter || !m_conn.isOpen())
        return;
    WaitCursor wait;
    WaitCursorDialogs dialogs(m_ctx.dialogs, wait);
    // The income and expense lines are run as a query here and written into the csv folder. The
    // other two screens leave both query and file to writeCsv(), with the file directly under
    // AppPath. Both paths are joined without adding a separator after AppPath, so it has to end in
    // one.
    if (m_screen == Screen::IncomeExpense) {
        const QString path =
            m_ctx.session.AppPath + QStringLiteral("csv") + QDir::separator() + MoneyReport::csvFileName(*m_filter);
        QSqlQuery q(m_conn.db());
        QString error;
        if (!MoneyReport::runLines(q, *m_filter, &error)) {
            dialogs.error(kMsgCsvNotSaved);
            return;
        }
        // The export is reported to the status only when the file was written.
        if (ExportQueryCsv(q, path, dialogs))
            StatusReport::exported(m_ctx.session, path);
        return;
    }
    QString error;
    const QString path = m_ctx.session.AppPath + MoneyReport::csvFileName(*m_filter);
    if (!MoneyReport::writeCsv(m_conn.db(), *m_filter, path, &error)) {
        dialogs.error(kMsgCsvNotSaved);
        return;
    }
    dialogs.info(MoneyReport::csvDoneMessage(*m_filter));
    StatusReport::exported(m_ctx.session, path);
}

void Trep_money::exportExcel()
{
    if (!allowed() || !m_filter || !m_conn.isOpen())
        return;
    WaitCursor wait;
    WaitCursorDialogs dialogs(m_ctx.dialogs, wait);
    QString name = MoneyReport::csvFileName(*m_filter);
    // csvFileName() must end in a four-character extension for this to work: a name such as
    // lines.csv becomes lines, and the file csv/lines.xlsx.
    name.chop(4); // ".csv"
    const QString path = dataFile(m_ctx.session.AppPath, QStringLiteral("csv/") + name + QStringLiteral(".xlsx"));
    QSqlQuery q(m_conn.db());
    QString error;
    if (!MoneyReport::runLines(q, *m_filter, &error)) {
        dialogs.error(kMsgCsvNotSaved);
        return;
    }
    // The quantities and money in the grid's format; the other numbers in Excel's own.
    XlsxNumberMasks masks;
    // The masks are keyed by the field names of the lines query. A field renamed there but not
    // here would lose the grid's number format in the sheet.
    for (const char* field : {"pro_qty", "unit_price", "amount", "discount_1", "price", "tax_1", "total_1"})
        masks.insert(QString::fromLatin1(field), maskText(NumberMask::GridMoney));
    // Headed as the grid is, in Thai; the columns it hides by their names in the reports.
    if (ExportQueryXlsx(q, path, dialogs, masks, nullptr, {}, {}, MoneyReport::columnHeadings(m_screen, m_side)))
        StatusReport::exported(m_ctx.session, path);
}

void Trep_money::yearPicture()
{
    if (!allowed())
        return;
    bool ok = false;
    const QString to = DateTo->text().trimmed();
    // Only the ok flag is of interest, the parsed date is not used. Both tests must pass before
    // the year is cut out of the text by position.
    ParseThaiDate(to, &ok);
    if (!ok || !IsValidThaiDate(to)) {
        m_ctx.dialogs.info(ReportPeriod::kMsgNotADate);
        DateTo->setFocus();
        return;
    }
    // The year is the four characters from index 6 of a day/month/year text: 31/12/2567 gives
    // 2567, in the same era as typed.
    const int year = to.mid(6, 4).toInt();
    QString error;
    std::shared_ptr<Report> report;
    {
        // The inner block ends the wait cursor before the message or the preview opens. A closed
        // connection leaves report null and leads to the same message as a failed build.
        const WaitCursor wait;
        if (m_conn.isOpen())
            report = YearCharts::build(m_conn.db(), year, m_ctx.session.OfficeName, m_ctx.clock.now(), &error);
    }
    if (!report) {
        m_ctx.dialogs.error(QStringLiteral("ขณะนี้ ไม่สามารถอ่านข้อมูลได้ ... รอสักครู่ และดำเนินการใหม่อีกครั้ง"));
        return;
    }
    m_ctx.desktop.preview(std::move(report));
}
