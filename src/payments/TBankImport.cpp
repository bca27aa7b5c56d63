#include "payments/TBankImport.h"

#include "common/NumberFormat.h"
#include "common/Rights.h"
#include "common/WaitCursor.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QTableWidget* grid(QWidget* parent, const char* name, const QStringList& headings)
{
    auto* g = new QTableWidget(0, int(headings.size()), parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setHorizontalHeaderLabels(headings);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

void setRow(QTableWidget* g, int row, const QStringList& cells)
{
    for (int c = 0; c < cells.size(); ++c)
        g->setItem(row, c, new QTableWidgetItem(cells.at(c)));
}

QString money(double baht)
{
    return FormatMask(baht, QStringLiteral("##,###,##0.00"));
}

} // namespace

TBankImport::TBankImport(AppContext& context, QWidget* parent)
    : QWidget(parent), m_ctx(context), m_conn(context.session.DatabaseFile)
{
    setObjectName(QStringLiteral("TBankImport"));
    setWindowTitle(QStringLiteral("นำเข้าการชำระเงินจากธนาคาร"));
    const auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    ComboLayout = new QComboBox(this);
    ComboLayout->setObjectName(QStringLiteral("ComboLayout"));
    EditFile = new QLineEdit(this);
    EditFile->setObjectName(QStringLiteral("EditFile"));
    EditFile->setMinimumWidth(320);
    ButtonBrowse = button("ButtonBrowse", QStringLiteral("เลือกแฟ้ม ..."));
    ButtonCheck = button("ButtonCheck", QStringLiteral("ตรวจแฟ้ม"));
    LabelResult = new QLabel(this);
    LabelResult->setObjectName(QStringLiteral("LabelResult"));
    LabelResult->setWordWrap(true);
    GridRows =
        grid(this, "GridRows",
             {QStringLiteral("บรรทัด"), QStringLiteral("วันที่"), QStringLiteral("อ้างอิง 1"), QStringLiteral("อ้างอิง 2"),
              QStringLiteral("ผู้ชำระ"), QStringLiteral("จำนวนเงิน"), QStringLiteral("ผลการตรวจ")});
    ButtonPost = button("ButtonPost", QStringLiteral("บันทึก"));
    GridReview =
        grid(this, "GridReview",
             {QStringLiteral("วันที่"), QStringLiteral("อ้างอิง 1"), QStringLiteral("อ้างอิง 2"), QStringLiteral("ผู้ชำระ"),
              QStringLiteral("จำนวนเงิน"), QStringLiteral("เลขที่รายการ"), QStringLiteral("เหตุที่รอตรวจ")});
    EditHouse = new QLineEdit(this);
    EditHouse->setObjectName(QStringLiteral("EditHouse"));
    EditYear = new QLineEdit(this);
    EditYear->setObjectName(QStringLiteral("EditYear"));
    EditMonths = new QLineEdit(this);
    EditMonths->setObjectName(QStringLiteral("EditMonths"));
    EditMonths->setPlaceholderText(QStringLiteral("เช่น 1,2,3"));
    ButtonAssign = button("ButtonAssign", QStringLiteral("ออกใบเสร็จให้บ้านนี้"));
    ButtonClose = button("ButtonClose", QStringLiteral("เลิก"));

    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("รูปแบบแฟ้มของธนาคาร"), this), 0, 0);
    top->addWidget(ComboLayout, 0, 1, 1, 2);
    top->addWidget(new QLabel(QStringLiteral("แฟ้มรายงานการชำระเงิน"), this), 1, 0);
    top->addWidget(EditFile, 1, 1);
    top->addWidget(ButtonBrowse, 1, 2);
    top->addWidget(ButtonCheck, 1, 3);
    auto* assignBar = new QHBoxLayout;
    assignBar->addWidget(new QLabel(QStringLiteral("บ้านเลขที่"), this));
    assignBar->addWidget(EditHouse);
    assignBar->addWidget(new QLabel(QStringLiteral("ปี พ.ศ."), this));
    assignBar->addWidget(EditYear);
    assignBar->addWidget(new QLabel(QStringLiteral("เดือน"), this));
    assignBar->addWidget(EditMonths);
    assignBar->addWidget(ButtonAssign);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(ButtonPost);
    bottom->addWidget(ButtonClose);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(LabelResult);
    main->addWidget(GridRows, 2);
    main->addLayout(bottom);
    main->addWidget(new QLabel(QStringLiteral("รายการรอตรวจ"), this));
    main->addWidget(GridReview, 1);
    main->addLayout(assignBar);

    connect(ButtonBrowse, &QPushButton::clicked, this, &TBankImport::browse);
    connect(ButtonCheck, &QPushButton::clicked, this, &TBankImport::checkFile);
    connect(ButtonPost, &QPushButton::clicked, this, &TBankImport::post);
    connect(ButtonAssign, &QPushButton::clicked, this, &TBankImport::assign);
    connect(ButtonClose, &QPushButton::clicked, this, &QWidget::close);
    ButtonPost->setEnabled(false);

    QStringList errors;
    m_layouts = BankLayouts::available(m_ctx.session.AppPath, &errors);
    for (const BankLayout& l : std::as_const(m_layouts))
        ComboLayout->addItem(l.name);
    if (!m_conn.isOpen()) {
        LabelResult->setText(m_conn.lastError());
    } else if (!PaymentImport::tablesReady(m_conn.db())) {
        LabelResult->setText(PaymentImport::upgradeFirstMessage());
    } else {
        m_ready = true;
        if (!errors.isEmpty())
            LabelResult->setText(errors.join(QLatin1Char('\n')));
        showReview();
    }
    for (QWidget* w : std::initializer_list<QWidget*>{ButtonBrowse, ButtonCheck, ButtonAssign})
        w->setEnabled(m_ready);
}

bool TBankImport::allowed()
{
    if (!PaymentImport::mayImport(m_ctx.session.UserLevel)) {
        m_ctx.dialogs.info(Rights::refusedMessage());
        return false;
    }
    return m_ready;
}

void TBankImport::browse()
{
    if (const std::optional<QString> file =
            m_ctx.dialogs.openFileName(QStringLiteral("เลือกแฟ้มรายงานการชำระเงิน"), QFileInfo(EditFile->text()).path(),
                                       QStringLiteral("แฟ้มข้อความ (*.txt *.dat *.TXT *.DAT);;ทุกแฟ้ม (*)")))
        EditFile->setText(*file);
}

void TBankImport::checkFile()
{
    if (!allowed())
        return;
    m_checked.reset();
    ButtonPost->setEnabled(false);
    GridRows->setRowCount(0);
    QFile file(EditFile->text().trimmed());
    if (EditFile->text().trimmed().isEmpty() || !file.open(QIODevice::ReadOnly)) {
        LabelResult->setText(QStringLiteral("เปิดแฟ้ม %1 ไม่ได้").arg(EditFile->text().trimmed()));
        return;
    }
    const QByteArray bytes = file.readAll();
    const int which = std::max(0, ComboLayout->currentIndex());
    const BankLayout& layout = m_layouts.at(which);
    const BankFiles::Parsed parsed = BankFiles::parse(bytes, layout);
    if (!parsed.file) {
        LabelResult->setText(parsed.error);
        return;
    }
    QString error;
    WaitCursor wait;
    m_checked = PaymentImport::check(m_conn.db(), *parsed.file, QFileInfo(file).fileName(), layout.name, &error);
    if (!m_checked) {
        LabelResult->setText(error);
        return;
    }
    GridRows->setRowCount(int(m_checked->rows.size()));
    for (int i = 0; i < m_checked->rows.size(); ++i) {
        const PaymentImport::CheckedRow& r = m_checked->rows.at(i);
        const QString verdict = r.match.reason == PaymentImport::Reason::None
                                    ? QStringLiteral("ออกใบเสร็จ บ้าน %1").arg(r.match.house)
                                    : PaymentImport::reasonText(r.match.reason);
        setRow(GridRows, i,
               {QString::number(r.payment.line), r.payment.date.toString(QStringLiteral("dd/MM/yyyy")), r.payment.ref1,
                r.payment.ref2, r.payment.payer, money(r.payment.baht()), verdict});
    }
    QString text = QStringLiteral("แฟ้มถูกต้อง %1 รายการ รวม %2 บาท (%3) : ออกใบเสร็จได้ %4 รายการ %5 บาท, "
                                  "รอตรวจ %6 รายการ %7 บาท, ซ้ำ %8 รายการ")
                       .arg(m_checked->file.payments.size())
                       .arg(money(double(m_checked->file.satang) / 100.0), m_checked->file.encoding)
                       .arg(m_checked->toPost)
                       .arg(money(m_checked->postSum))
                       .arg(m_checked->toReview)
                       .arg(money(m_checked->reviewSum))
                       .arg(m_checked->duplicates);
    if (!m_checked->importedAt.isEmpty())
        text += QStringLiteral("\nแฟ้มนี้นำเข้าแล้วเมื่อ %1").arg(m_checked->importedAt);
    LabelResult->setText(text);
    ButtonPost->setEnabled(m_checked->toPost + m_checked->toReview > 0);
}

void TBankImport::post()
{
    if (!allowed() || !m_checked)
        return;
    PaymentImport::Result r;
    {
        WaitCursor wait;
        r = PaymentImport::post(m_conn.db(), m_ctx.dialogs, *m_checked,
                                {m_ctx.session.UserLevel, m_ctx.session.LoginUserName, m_ctx.clock.now()});
    }
    m_checked.reset();
    ButtonPost->setEnabled(false);
    showReview();
    if (!r.done) {
        m_ctx.dialogs.error(r.error);
        return;
    }
    m_ctx.dialogs.info(QStringLiteral("ออกใบเสร็จ %1 รายการ %2 บาท, รอตรวจ %3 รายการ %4 บาท%5")
                           .arg(r.posted)
                           .arg(money(r.postedSum))
                           .arg(r.review)
                           .arg(money(r.reviewSum))
                           .arg(r.receipts.isEmpty()
                                    ? QString()
                                    : QStringLiteral("\nใบเสร็จเลขที่ ") + r.receipts.join(QStringLiteral(", "))));
}

void TBankImport::assign()
{
    if (!allowed())
        return;
    const int row = GridReview->currentRow();
    if (row < 0 || row >= m_reviewIds.size()) {
        m_ctx.dialogs.info(QStringLiteral("กรุณาเลือกรายการรอตรวจ"));
        return;
    }
    QList<int> months;
    for (const QString& part : EditMonths->text().split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int k = part.trimmed().toInt(&ok);
        if (!ok || k < 1 || k > 12) {
            m_ctx.dialogs.info(QStringLiteral("เดือนต้องเป็นเลข 1 ถึง 12 คั่นด้วยจุลภาค"));
            EditMonths->setFocus();
            return;
        }
        if (!months.contains(k))
            months << k;
    }
    std::sort(months.begin(), months.end());
    QString receipt;
    QString error;
    if (!PaymentImport::assign(
            m_conn.db(), m_ctx.dialogs, m_reviewIds.at(row), EditHouse->text().trimmed(), EditYear->text().trimmed(),
            months, {m_ctx.session.UserLevel, m_ctx.session.LoginUserName, m_ctx.clock.now()}, &receipt, &error)) {
        m_ctx.dialogs.info(error);
        return;
    }
    showReview();
    m_ctx.dialogs.info(QStringLiteral("ออกใบเสร็จเลขที่ %1 แล้ว").arg(receipt));
}

void TBankImport::showReview()
{
    bool ok = false;
    const QList<PaymentImport::ReviewRow> rows = PaymentImport::reviewList(m_conn.db(), &ok);
    m_reviewIds.clear();
    GridReview->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const PaymentImport::ReviewRow& r = rows.at(i);
        m_reviewIds << r.id;
        setRow(GridReview, i,
               {r.payDate + QLatin1Char(' ') + r.payTime, r.ref1, r.ref2, r.payer, money(r.amount), r.txn,
                PaymentImport::reasonText(r.reason)});
    }
}
