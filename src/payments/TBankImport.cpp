/*
 * Lets a clerk check a bank's payment file, post the matched payments as receipts and settle the
 * others by hand. The outcome of a check is held in m_checked until it is posted; posting drops
 * it, so the next post needs a new check. Waiting payments are held in m_review in the row order
 * of GridReview, so a selected row leads to its payment. m_lastImport names the import that the
 * report, the CSV file and the receipt batch are made from. The widget gathers input and shows
 * results, while parsing, matching and posting are left to BankFiles, BankStatements and
 * PaymentImport.
 */
#include "payments/TBankImport.h"

#include "common/CsvExport.h"
#include "common/NumberFormat.h"
#include "common/Paths.h"
#include "common/Rights.h"
#include "common/StatusReport.h"
#include "common/WaitCursor.h"
#include "payments/BankStatement.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <memory>

namespace {

// The table starts without rows, so a caller sets the row count before filling it. Cells cannot be
// edited and a click takes one whole row, so currentRow() stands for one payment.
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

// The row must exist already, since setItem adds none. The table owns the new items and deletes
// those they replace, so a grid can be refilled without clearing it first.
void setRow(QTableWidget* g, int row, const QStringList& cells)
{
    for (int c = 0; c < cells.size(); ++c)
        g->setItem(row, c, new QTableWidgetItem(cells.at(c)));
}

QString money(double baht)
{
    return FormatMask(baht, QStringLiteral("##,###,##0.00"));
}

// The months 1, 2 and 3 become "1,2,3", the form assign() splits again, so a suggestion put into
// EditMonths reads back as the same months.
QString monthsText(const QList<int>& months)
{
    QStringList out;
    for (int k : months)
        out << QString::number(k);
    return out.join(QLatin1Char(','));
}

// Why a payment waits, with the house suggested for a transfer without references.
QString reasonWithSuggestion(PaymentImport::Reason reason, const QString& house, const QString& year,
                             const QList<int>& months)
{
    QString text = PaymentImport::reasonText(reason);
    // Other reasons can carry a house too, as matched; only for a transfer without references is
    // it a suggestion.
    if (reason != PaymentImport::Reason::NoReference)
        return text;
    // House and months are filled only when exactly one house fits, so empty ones stand for no
    // house as well as for several.
    if (house.isEmpty() || months.isEmpty())
        return text + QStringLiteral(" : ไม่พบบ้านที่ยอดตรงกันเพียงหลังเดียว");
    // The three texts go in with one arg() call, so a percent sign inside a house number is not
    // taken for a place marker.
    return text + QStringLiteral(" : แนะนำ บ้าน %1 ปี %2 เดือน %3").arg(house, year, monthsText(months));
}

} // namespace

// Builds the widgets, lays them out and connects them before reading layouts, accounts and the
// database. m_ready turns true only with an open connection and the import tables present;
// otherwise the screen still opens, says why in LabelResult and keeps its working buttons
// disabled.
TBankImport::TBankImport(AppContext& context, QWidget* parent)
    : QWidget(parent), m_ctx(context), m_conn(context.session.DatabaseFile)
{
    setObjectName(QStringLiteral("TBankImport"));
    setWindowTitle(QStringLiteral("นำเข้าการชำระเงินจากธนาคาร"));
    // Room for the grids' columns and the whole captions of the buttons under them.
    setMinimumWidth(900);
    const auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    ComboLayout = new QComboBox(this);
    ComboLayout->setObjectName(QStringLiteral("ComboLayout"));
    ComboAccount = new QComboBox(this);
    ComboAccount->setObjectName(QStringLiteral("ComboAccount"));
    ComboAccount->setEditable(true);
    ButtonColumns = button("ButtonColumns", QStringLiteral("กำหนดคอลัมน์ ..."));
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
    ButtonReport = button("ButtonReport", QStringLiteral("พิมพ์รายงานการนำเข้า"));
    ButtonCsv = button("ButtonCsv", QStringLiteral("Export to CSV"));
    ButtonReceipts = button("ButtonReceipts", QStringLiteral("พิมพ์ใบเสร็จชุดนี้"));

    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("รูปแบบแฟ้มของธนาคาร"), this), 0, 0);
    top->addWidget(ComboLayout, 0, 1, 1, 2);
    top->addWidget(new QLabel(QStringLiteral("เลขที่บัญชี"), this), 1, 0);
    top->addWidget(ComboAccount, 1, 1);
    top->addWidget(ButtonColumns, 1, 2);
    top->addWidget(new QLabel(QStringLiteral("แฟ้มรายงานการชำระเงิน"), this), 2, 0);
    top->addWidget(EditFile, 2, 1);
    top->addWidget(ButtonBrowse, 2, 2);
    top->addWidget(ButtonCheck, 2, 3);
    auto* assignBar = new QHBoxLayout;
    assignBar->addWidget(new QLabel(QStringLiteral("บ้านเลขที่"), this));
    assignBar->addWidget(EditHouse);
    assignBar->addWidget(new QLabel(QStringLiteral("ปี พ.ศ."), this));
    assignBar->addWidget(EditYear);
    assignBar->addWidget(new QLabel(QStringLiteral("เดือน"), this));
    assignBar->addWidget(EditMonths);
    assignBar->addWidget(ButtonAssign);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(ButtonReport);
    bottom->addWidget(ButtonCsv);
    bottom->addWidget(ButtonReceipts);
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
    connect(ButtonColumns, &QPushButton::clicked, this, &TBankImport::chooseColumns);
    connect(GridReview, &QTableWidget::itemSelectionChanged, this, &TBankImport::showSuggestion);
    connect(ButtonReport, &QPushButton::clicked, this, &TBankImport::printReport);
    connect(ButtonCsv, &QPushButton::clicked, this, &TBankImport::exportCsv);
    connect(ButtonReceipts, &QPushButton::clicked, this, &TBankImport::printReceipts);
    // Stays off until checkFile finds at least one payment to post or to keep for review.
    ButtonPost->setEnabled(false);

    QStringList errors;
    // The layouts enter the combo first and in list order, so a combo index is also an index into
    // m_layouts. The statement entry must stay last: with three layouts they are 0 to 2 and it is
    // 3.
    m_layouts = BankLayouts::available(m_ctx.session.AppPath, &errors);
    for (const BankLayout& l : std::as_const(m_layouts))
        ComboLayout->addItem(l.name);
    ComboLayout->addItem(QStringLiteral("ใบแจ้งยอดบัญชี (CSV)"));
    ComboAccount->addItems(BankStatements::accounts(m_ctx.session.AppPath));
    // Connected after the combo is filled, so adding entries does not call formatChanged while
    // m_ready is still undecided; the call at the end sets the first state.
    connect(ComboLayout, &QComboBox::currentIndexChanged, this, &TBankImport::formatChanged);
    if (!m_conn.isOpen()) {
        LabelResult->setText(m_conn.lastError());
    } else if (!PaymentImport::tablesReady(m_conn.db())) {
        LabelResult->setText(PaymentImport::upgradeFirstMessage());
    } else {
        m_ready = true;
        // A layout that could not be read does not block the screen: the message is shown, and the
        // entries that were loaded can still be used.
        if (!errors.isEmpty())
            LabelResult->setText(errors.join(QLatin1Char('\n')));
        showReview();
        m_lastImport = ImportReport::lastImport(m_conn.db());
    }
    showLastImport();
    // These three depend on m_ready alone. The others need more: formatChanged looks at the chosen
    // format, showLastImport at the last import and checkFile at its result.
    for (QWidget* w : std::initializer_list<QWidget*>{ButtonBrowse, ButtonCheck, ButtonAssign})
        w->setEnabled(m_ready);
    formatChanged();
}

// The statement entry follows the bank layouts, so its index equals their number. Without layouts
// it is entry 0 and the test still holds.
bool TBankImport::isStatement() const
{
    return ComboLayout->currentIndex() == m_layouts.size();
}

// Only a statement is read by account and columns; a bank layout is parsed without either, so both
// controls are off for it.
void TBankImport::formatChanged()
{
    ComboAccount->setEnabled(m_ready && isStatement());
    ButtonColumns->setEnabled(m_ready && isStatement());
}

// Asks which column of an account's statement holds which field and saves the answer for that
// account. The combos have "none" as entry 0 and the columns after it, while StatementColumns
// counts columns from 0 with -1 for none, so one is added on the way in and taken off on the way
// out.
void TBankImport::chooseColumns()
{
    if (!allowed())
        return;
    // The trimmed text is the key the columns are saved under. checkFile trims it the same way, so
    // blanks around the number do not hide them.
    const QString account = ComboAccount->currentText().trimmed();
    if (account.isEmpty()) {
        m_ctx.dialogs.info(QStringLiteral("กรุณาใส่เลขที่บัญชี"));
        ComboAccount->setFocus();
        return;
    }
    const StatementColumns old = BankStatements::columnsOf(m_ctx.session.AppPath, account).value_or(StatementColumns{});
    // The titles of the columns: the line before the first transaction, when a file is chosen.
    QStringList lines;
    // A file that cannot be opened is no error here: lines stays empty and the columns are offered
    // by number, without titles.
    QFile file(EditFile->text().trimmed());
    if (file.open(QIODevice::ReadOnly)) {
        QString encoding;
        // Reading 65,536 bytes leaves about 1,300 for each of the 50 lines the spin box allows; a
        // title line beyond them gives blank titles.
        lines = BankStatements::lines(file.read(64 * 1024), &encoding);
    }
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("กำหนดคอลัมน์ของบัญชี %1").arg(account));
    auto* form = new QFormLayout(&dialog);
    auto* skip = new QSpinBox(&dialog);
    skip->setRange(0, 50);
    skip->setValue(old.skipLines);
    form->addRow(QStringLiteral("จำนวนบรรทัดก่อนรายการแรก"), skip);
    // Member pointers tie each caption to its field, so one table serves to build, preset and read
    // the combos. The loops pair it with combos by index, so both must keep the same order.
    const struct {
        const char* caption;
        int StatementColumns::*field;
    } fields[] = {
        {"วันที่", &StatementColumns::date},
        {"เวลา", &StatementColumns::time},
        {"เงินเข้า (ฝาก)", &StatementColumns::credit},
        {"เงินออก (ถอน)", &StatementColumns::debit},
        {"รายละเอียด", &StatementColumns::description},
        {"ชื่อผู้โอน", &StatementColumns::payer},
        {"เลขที่รายการ", &StatementColumns::txn},
    };
    QList<QComboBox*> combos;
    const auto fill = [&] {
        // The title line is the last one skipped: with 3 lines skipped it is lines.at(2). With 0
        // skipped there is none, and the columns get numbers only.
        const int title = skip->value() - 1;
        const QStringList titles =
            title >= 0 && title < lines.size() ? BankStatements::cells(lines.at(title)) : QStringList();
        for (QComboBox* c : std::as_const(combos)) {
            // clear() loses the choice, so its index is carried over. A combo that was still empty
            // gives -1, which becomes 0, the "none" entry.
            const int chosen = c->currentIndex();
            c->clear();
            c->addItem(QStringLiteral("(ไม่มี)"));
            // At least 12 columns are offered, so a field can be set without a title line. Five
            // titles give five named entries and seven bare numbers; 15 titles give 15 entries.
            for (int k = 0; k < std::max<qsizetype>(titles.size(), 12); ++k)
                c->addItem(QStringLiteral("%1 : %2").arg(k + 1).arg(k < titles.size() ? titles.at(k) : QString()));
            c->setCurrentIndex(std::max(0, chosen));
        }
    };
    for (const auto& f : fields) {
        auto* c = new QComboBox(&dialog);
        combos << c;
        form->addRow(QString::fromUtf8(f.caption), c);
    }
    fill();
    // Has to follow fill(), because an empty combo cannot take an index. Stored column 2 selects
    // entry 3, shown as "3 : ...", and -1 selects "none".
    for (int i = 0; i < combos.size(); ++i)
        combos.at(i)->setCurrentIndex(old.*fields[i].field + 1);
    // fill refers to locals of this method; they outlive its use because exec() returns before
    // they go out of scope.
    connect(skip, &QSpinBox::valueChanged, &dialog, fill);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted)
        return;
    StatementColumns chosen;
    chosen.skipLines = skip->value();
    for (int i = 0; i < combos.size(); ++i)
        chosen.*fields[i].field = combos.at(i)->currentIndex() - 1;
    QString error;
    if (!BankStatements::saveColumns(m_ctx.session.AppPath, account, chosen, &error)) {
        m_ctx.dialogs.info(error);
        return;
    }
    // A newly typed account joins the list once its columns are saved; one already listed is not
    // added twice.
    if (ComboAccount->findText(account) < 0)
        ComboAccount->addItem(account);
}

// The slots that work on imports ask this first, so the user level is looked at on every action.
// Missing rights bring a message; a screen that is not ready gives a silent false, as LabelResult
// has the cause since the start.
bool TBankImport::allowed()
{
    if (!PaymentImport::mayImport(m_ctx.session.UserLevel)) {
        m_ctx.dialogs.info(Rights::refusedMessage());
        return false;
    }
    return m_ready;
}

// Without a chosen file the field keeps its text. Choosing one does not check it; that waits for
// ButtonCheck.
void TBankImport::browse()
{
    if (const std::optional<QString> file =
            m_ctx.dialogs.openFileName(QStringLiteral("เลือกแฟ้มรายงานการชำระเงิน"), QFileInfo(EditFile->text()).path(),
                                       QStringLiteral("แฟ้มข้อความ (*.txt *.dat *.csv *.TXT *.DAT *.CSV);;ทุกแฟ้ม (*)")))
        EditFile->setText(*file);
}

// Parses the chosen file and matches its payments, without posting. Both parsers return the same
// BankFiles::Parsed, so everything after the branch is common to statements and bank layouts.
void TBankImport::checkFile()
{
    if (!allowed())
        return;
    // The earlier result goes first, so whichever step fails below, neither old rows nor an
    // enabled ButtonPost remain beside a new file name.
    m_checked.reset();
    ButtonPost->setEnabled(false);
    GridRows->setRowCount(0);
    QFile file(EditFile->text().trimmed());
    if (EditFile->text().trimmed().isEmpty() || !file.open(QIODevice::ReadOnly)) {
        LabelResult->setText(QStringLiteral("เปิดแฟ้ม %1 ไม่ได้").arg(EditFile->text().trimmed()));
        return;
    }
    const QByteArray bytes = file.readAll();
    BankFiles::Parsed parsed;
    QString format;
    if (isStatement()) {
        const QString account = ComboAccount->currentText().trimmed();
        const std::optional<StatementColumns> columns = BankStatements::columnsOf(m_ctx.session.AppPath, account);
        if (!columns) {
            LabelResult->setText(QStringLiteral("ยังไม่ได้กำหนดคอลัมน์ของบัญชี %1 : กด \"กำหนดคอลัมน์ ...\" ก่อน").arg(account));
            return;
        }
        parsed = BankStatements::parse(bytes, *columns, account);
        // The account becomes part of the layout text given to check, which tells statements of
        // different accounts apart.
        format = ComboLayout->currentText() + QLatin1Char(' ') + account;
    } else {
        // The index fits m_layouts because isStatement() was false, so the entry is one of the
        // layouts.
        const BankLayout& layout = m_layouts.at(std::max(0, ComboLayout->currentIndex()));
        parsed = BankFiles::parse(bytes, layout);
        format = layout.name;
    }
    if (!parsed.file) {
        LabelResult->setText(parsed.error);
        return;
    }
    QString error;
    WaitCursor wait;
    // The file name is passed without its folder.
    m_checked = PaymentImport::check(m_conn.db(), *parsed.file, QFileInfo(file).fileName(), format, &error);
    if (!m_checked) {
        LabelResult->setText(error);
        return;
    }
    GridRows->setRowCount(int(m_checked->rows.size()));
    for (int i = 0; i < m_checked->rows.size(); ++i) {
        const PaymentImport::CheckedRow& r = m_checked->rows.at(i);
        // None means an exact match, so the verdict names the house to get the receipt. Any other
        // reason, Duplicate included, shows its own text.
        const QString verdict = r.match.reason == PaymentImport::Reason::None
                                    ? QStringLiteral("ออกใบเสร็จ บ้าน %1").arg(r.match.house)
                                    : reasonWithSuggestion(r.match.reason, r.match.house, r.match.year, r.match.months);
        setRow(GridRows, i,
               {QString::number(r.payment.line), r.payment.date.toString(QStringLiteral("dd/MM/yyyy")), r.payment.ref1,
                r.payment.ref2, r.payment.payer, money(r.payment.baht()), verdict});
    }
    // Each arg() fills the lowest places still open, so the calls must keep the order %1 to %8;
    // the second fills %2 and %3 together. The file total is in satang, a hundredth of a baht:
    // 123450 is shown as 1,234.50.
    QString text = QStringLiteral("แฟ้มถูกต้อง %1 รายการ รวม %2 บาท (%3) : ออกใบเสร็จได้ %4 รายการ %5 บาท, "
                                  "รอตรวจ %6 รายการ %7 บาท, ซ้ำ %8 รายการ")
                       .arg(m_checked->file.payments.size())
                       .arg(money(double(m_checked->file.satang) / 100.0), m_checked->file.encoding)
                       .arg(m_checked->toPost)
                       .arg(money(m_checked->postSum))
                       .arg(m_checked->toReview)
                       .arg(money(m_checked->reviewSum))
                       .arg(m_checked->duplicates);
    if (m_checked->file.skipped > 0)
        text += QStringLiteral(", ไม่ใช่เงินเข้า %1 รายการ").arg(m_checked->file.skipped);
    // An earlier import is only reported, not refused, because posting the file again takes up
    // what was left unposted.
    if (!m_checked->importedAt.isEmpty())
        text += QStringLiteral("\nแฟ้มนี้นำเข้าแล้วเมื่อ %1").arg(m_checked->importedAt);
    LabelResult->setText(text);
    // Payments for review count as well, since posting is also what puts them on the review list.
    // A file of nothing but duplicates leaves the button off.
    ButtonPost->setEnabled(m_checked->toPost + m_checked->toReview > 0);
}

// Posts the checked file, then renews the review list and the buttons of the last import before
// telling the outcome.
void TBankImport::post()
{
    if (!allowed() || !m_checked)
        return;
    PaymentImport::Result r;
    {
        WaitCursor wait;
        // The braces fill Request by position: level, user, time. A change in the order of its
        // fields must be followed here and in assign().
        r = PaymentImport::post(m_conn.db(), m_ctx.dialogs, *m_checked,
                                {m_ctx.session.UserLevel, m_ctx.session.LoginUserName, m_ctx.clock.now()});
    }
    // Dropped on failure too, so a second click cannot post the same result. Another try starts
    // with checkFile, which matches against the database as it then stands.
    m_checked.reset();
    ButtonPost->setEnabled(false);
    showReview();
    // Looked at before r.done, because the file is recorded before its receipts are posted. With 0
    // the previous import stays the one to report.
    if (r.importId != 0)
        m_lastImport = r.importId;
    showLastImport();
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

// Makes one receipt from the selected review payment for the house, year and months in the fields,
// whether typed or filled in by showSuggestion.
void TBankImport::assign()
{
    if (!allowed())
        return;
    // Without a current row this is -1. Otherwise it is also the index into m_review, since
    // showReview fills both in one order.
    const int row = GridReview->currentRow();
    if (row < 0 || row >= m_review.size()) {
        m_ctx.dialogs.info(QStringLiteral("กรุณาเลือกรายการรอตรวจ"));
        return;
    }
    QList<int> months;
    // "3, 1,3" gives 3 and 1: blanks are trimmed, empty parts skipped and repeats taken once. One
    // part that is no month from 1 to 12 stops the whole assignment.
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
    // Brings typed months into the order a match uses, January first.
    std::sort(months.begin(), months.end());
    QString receipt;
    QString error;
    if (!PaymentImport::assign(
            m_conn.db(), m_ctx.dialogs, m_review.at(row).id, EditHouse->text().trimmed(), EditYear->text().trimmed(),
            months, {m_ctx.session.UserLevel, m_ctx.session.LoginUserName, m_ctx.clock.now()}, &receipt, &error)) {
        // The list, the selection and the fields stay as they are, so the clerk can correct the
        // entry and try again.
        m_ctx.dialogs.info(error);
        return;
    }
    showReview();
    m_ctx.dialogs.info(QStringLiteral("ออกใบเสร็จเลขที่ %1 แล้ว").arg(receipt));
}

// Reloads the waiting payments after opening, posting and assigning. assign() and showSuggestion()
// go from grid row to m_review, so the two must be renewed together.
void TBankImport::showReview()
{
    bool ok = false;
    m_review = PaymentImport::reviewList(m_conn.db(), &ok);
    // m_review is replaced before the grid is resized: losing rows can change the selection and
    // call showSuggestion, which then has to find the new list.
    GridReview->setRowCount(int(m_review.size()));
    for (int i = 0; i < m_review.size(); ++i) {
        const PaymentImport::ReviewRow& r = m_review.at(i);
        setRow(GridReview, i,
               {r.payDate + QLatin1Char(' ') + r.payTime, r.ref1, r.ref2, r.payer, money(r.amount), r.txn,
                reasonWithSuggestion(r.reason, r.house, r.year, r.months)});
    }
}

void TBankImport::showSuggestion()
{
    // The house the amount and date point to is offered for the clerk to confirm; nothing is posted by it.
    const int row = GridReview->currentRow();
    // A row without months has nothing to offer, and the three fields keep their text.
    if (row < 0 || row >= m_review.size() || m_review.at(row).months.isEmpty())
        return;
    const PaymentImport::ReviewRow& r = m_review.at(row);
    EditHouse->setText(r.house);
    EditYear->setText(r.year);
    EditMonths->setText(monthsText(r.months));
}

// An id of 0 means no import to report on. Called at the two places where m_lastImport is set, the
// constructor and post().
void TBankImport::showLastImport()
{
    const bool any = m_ready && m_lastImport != 0;
    for (QPushButton* b : {ButtonReport, ButtonCsv, ButtonReceipts})
        b->setEnabled(any);
}

// Reads the record anew on each call instead of keeping it, so each output reflects what the
// database holds at that moment. A failed read has already been told to the user, so callers
// simply return on nullopt.
std::optional<ImportReport::Record> TBankImport::lastRecord()
{
    if (!allowed() || m_lastImport == 0)
        return std::nullopt;
    QString error;
    std::optional<ImportReport::Record> record = ImportReport::read(m_conn.db(), m_lastImport, &error);
    if (!record)
        m_ctx.dialogs.error(error);
    return record;
}

// Lays the last import out with today's date from the application clock and opens it as a preview.
void TBankImport::printReport()
{
    const std::optional<ImportReport::Record> record = lastRecord();
    if (!record)
        return;
    QString error;
    const std::shared_ptr<Report> report = ImportReport::layOut(*record, m_ctx.clock.now().date(), &error);
    if (!report) {
        m_ctx.dialogs.error(error);
        return;
    }
    m_ctx.desktop.preview(report);
}

void TBankImport::exportCsv()
{
    const std::optional<ImportReport::Record> record = lastRecord();
    if (!record)
        return;
    // The name is fixed, so each export goes to the same path.
    const QString path = dataFile(m_ctx.session.AppPath, QStringLiteral("csv/bank_import.csv"));
    QString error;
    if (!ImportReport::writeCsv(*record, path, &error)) {
        m_ctx.dialogs.error(error);
        return;
    }
    // Reached only after the file was written, so a failed export is not reported as done.
    StatusReport::exported(m_ctx.session, path);
    m_ctx.dialogs.info(csvSavedMessage(path));
}

// Gathers the receipts of the last import into one report, so they open in a single preview
// instead of one each.
void TBankImport::printReceipts()
{
    const std::optional<ImportReport::Record> record = lastRecord();
    if (!record)
        return;
    QString error;
    std::shared_ptr<Report> batch;
    {
        WaitCursor wait;
        batch = ImportReport::receiptBatch(m_conn.db(), m_ctx.session.AppPath, record->receipts(), &error);
    }
    if (!batch) {
        m_ctx.dialogs.info(error);
        return;
    }
    m_ctx.desktop.preview(batch);
}
