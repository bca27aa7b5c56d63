/*
 * Shows the resident register in a grid, by house number or by owner name, and lays the same
 * register out as a report for the preview. The constructor builds the controls and opens the
 * connection but issues no query itself, so the list is filled by the process button. process()
 * hands its select to the grid's model, while report() runs a query of its own and needs no
 * earlier process(). Both read the order from RadioName, check the user's right to reports first,
 * and do nothing on a closed connection.
 */
#include "reports/Trep_cust.h"

#include "common/Rights.h"
#include "common/ScreenTable.h"
#include "common/WaitCursor.h"
#include "data/ListGrid.h"
#include "printing/PrintoutSupport.h"
#include "reports/Lookups.h"
#include "reports/ReportWidgets.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

Trep_cust::Trep_cust(AppContext& ctx, QWidget* parent) : QWidget(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("Trep_cust"));
    ScreenHelp::set(this, QStringLiteral("help_korvane/vl_rep_cust.mp4"));
    setWindowTitle(QStringLiteral(" รายงานลูกบ้าน"));
    // Closing the screen deletes it, so it has to be created with new, and a pointer kept to it is
    // dangling after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    m_conn.open(ctx.session.DatabaseFile);

    const ReportWidgets::SortChoice sortBy =
        ReportWidgets::sortChoice(this, QStringLiteral("RadioHouse"), QStringLiteral("เลขที่"),
                                  QStringLiteral("RadioName"), QStringLiteral("ชื่อเจ้าบ้าน"));
    QGroupBox* sort = sortBy.box;
    RadioHouse = sortBy.first;
    RadioName = sortBy.second;

    const ReportWidgets::LookupButtons buttons = ReportWidgets::lookupButtons(this);
    BitBtn1 = buttons.process;
    BitBtn2 = buttons.report;
    BitBtn3 = buttons.close;
    HelpPicture = buttons.help;

    DBGrid1 = ReportWidgets::listGrid(this);
    m_model = new PagedQueryModel(this);
    DBGrid1->setModel(m_model);
    // Column 4 is the area or unit size, the fifth caption set in process(). A view does not own
    // its delegates, so the grid is given as parent to have it deleted.
    DBGrid1->setItemDelegateForColumn(4, new ReportWidgets::MoneyDelegate(DBGrid1));
    Filter = new GridFilter(DBGrid1, this);

    auto* top = new QHBoxLayout;
    top->addWidget(sort);
    top->addWidget(BitBtn1);
    top->addWidget(BitBtn2);
    top->addStretch();
    top->addWidget(HelpPicture);
    top->addWidget(BitBtn3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Filter);
    layout->addWidget(DBGrid1, 1);

    // Choosing the order by its buttons again gives up the order of a header click.
    connect(RadioName, &QRadioButton::toggled, this,
            [this] { DBGrid1->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder); });
    connect(BitBtn1, &QPushButton::clicked, this, &Trep_cust::process);
    connect(BitBtn2, &QPushButton::clicked, this, &Trep_cust::report);
    connect(BitBtn3, &QPushButton::clicked, this, [this] { ReportWidgets::closeScreen(this); });
    connect(HelpPicture, &QPushButton::clicked, this,
            [this] { ReportWidgets::openHelp(m_ctx, QStringLiteral("vl_rep_cust.mp4")); });
}

Trep_cust::~Trep_cust()
{
    // The model is a child object and is deleted by the QWidget base only after m_conn, a member,
    // has been destroyed. Without this call it would still hold its query at that moment.
    m_model->clear(); // the list lets go of the connection before it closes
}

void Trep_cust::process()
{
    if (!Rights::check(Rights::Action::Reports, m_ctx.session.UserLevel, m_ctx.dialogs) || !m_conn.isOpen())
        return;
    WaitCursor wait;
    const bool ok =
        m_model->setQuery(m_conn.db(), Lookups::residentsSelectSql(),
                          Lookups::residentsOrderSql(RadioName->isChecked() ? Lookups::ResidentOrder::Name
                                                                            : Lookups::ResidentOrder::HouseNo));
    wait.end();
    Filter->setListed(ok);
    if (!ok) {
        m_ctx.dialogs.error(QStringLiteral("ขณะนี้ ไม่สามารถอ่านข้อมูลได้ ... รอสักครู่ และดำเนินการใหม่อีกครั้ง"));
        return;
    }
    // The captions go by position, so their order must match the columns of residentsSelectSql():
    // 0 is the house number, 2 the owner's name, which is widened below, and 4 the size.
    const QStringList captions{QStringLiteral("บ้านเลขที่"), QStringLiteral("ซอย"), QStringLiteral("ชื่อเจ้าบ้าน"),
                               QStringLiteral("โทร."), QStringLiteral("ขนาดพื้นที่/หน่วย")};
    for (int c = 0; c < captions.size(); ++c)
        m_model->setHeaderData(c, Qt::Horizontal, captions[c]);
    DBGrid1->setColumnWidth(2, 260);
}

void Trep_cust::report()
{
    if (!Rights::check(Rights::Action::Reports, m_ctx.session.UserLevel, m_ctx.dialogs) || !m_conn.isOpen())
        return;
    // The report lists the rows as processed, in the grid's order.
    QSqlQuery q(m_conn.db());
    // The rows are read once from first to last, so Qt need not cache them. The setting has to
    // come before the query is executed.
    q.setForwardOnly(true);
    QString error;
    if (!Lookups::runResidents(
            q, RadioName->isChecked() ? Lookups::ResidentOrder::Name : Lookups::ResidentOrder::HouseNo, &error)) {
        m_ctx.dialogs.error(QStringLiteral("ขณะนี้ ไม่สามารถอ่านข้อมูลได้ ... รอสักครู่ และดำเนินการใหม่อีกครั้ง"));
        return;
    }
    std::shared_ptr<Report> r = Lookups::layOutResidents(PrintoutSupport::rowsOf(q), m_ctx.clock.today(), &error);
    if (!r) {
        m_ctx.dialogs.error(error);
        return;
    }
    m_ctx.desktop.preview(std::move(r));
}
