/*
 * Shows which houses owe and acts on that list, and edits the late-charge settings behind it.
 * Tarrears::runQuery builds m_ladder and m_sent from the database, and the CSV export, the report
 * and the reminder letters then work from that stored result, so they need a successful run first.
 * The certificate of no debt needs no run: it takes the house number in HouseBox and asks the
 * database directly. TArrearsSettings loads the settings stored under AppPath into its widgets and
 * writes them back through typed(). Tarrears loads those settings again at each run, so saved
 * changes count from the next run.
 */
#include "receivables/Tarrears.h"

#include "common/CsvExport.h"
#include "common/NumberFormat.h"
#include "common/Paths.h"
#include "common/Rights.h"
#include "common/StatusReport.h"
#include "common/ThaiDate.h"
#include "common/WaitCursor.h"
#include "common/WidgetBuild.h"
#include "printing/ReportPicture.h"
#include "receivables/DebtorTable.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Sums up the settings in one line for LabelDate. QString::number drops trailing zeros, so a
// housing estate with rates 10 and 12.5 charged by day reads "หมู่บ้านจัดสรร : ค่าปรับร้อยละ 10
// ต่อปี (ค้างเกิน 6 เดือน ร้อยละ 12.5) คิดรายวัน".
QString settingsLine(const Arrears::Settings& s)
{
    return QStringLiteral("%1 : ค่าปรับร้อยละ %2 ต่อปี (ค้างเกิน 6 เดือน ร้อยละ %3) %4")
        .arg(s.kind == Arrears::EstateKind::Condominium ? QStringLiteral("อาคารชุด") : QStringLiteral("หมู่บ้านจัดสรร"),
             QString::number(s.rate), QString::number(s.rateAfterSix),
             s.basis == Arrears::ChargeBasis::ByDay ? QStringLiteral("คิดรายวัน") : QStringLiteral("คิดรายเดือน"));
}

} // namespace

// Builds the screen without running the query, so the grid starts empty and its buttons start
// disabled. A database that does not open leaves the screen usable: the house list stays empty and
// runQuery reports the problem when asked.
Tarrears::Tarrears(AppContext& ctx, QWidget* parent) : QWidget(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("Tarrears"));
    setWindowTitle(QStringLiteral("ลูกหนี้ค้างชำระ"));
    m_conn.open(ctx.session.DatabaseFile);

    LabelDate = new QLabel(this);
    LabelDate->setObjectName(QStringLiteral("LabelDate"));
    Button1 = WidgetBuild::button(this, QStringLiteral("Button1"), QStringLiteral("ประมวลผล"));
    Grid = new QTableWidget(0, 9, this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setHorizontalHeaderLabels({QStringLiteral("กลุ่ม"), QStringLiteral("บ้านเลขที่"), QStringLiteral("เจ้าของ"),
                                     QStringLiteral("จำนวนเดือน"), QStringLiteral("ค้างตั้งแต่"), QStringLiteral("ยอดค้าง"),
                                     QStringLiteral("ค่าปรับล่าช้า"), QStringLiteral("หนังสือเตือนล่าสุด"),
                                     QStringLiteral("ระงับบริการได้")});
    // The cells must stay read-only because their text is read back as data: column 1 supplies the
    // house number for the certificate and for the letters.
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Selecting whole rows brings the column 1 item into selectedItems() wherever the user clicks.
    // The selection handler below and printReminders both look for the house there.
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Grid->verticalHeader()->hide();
    Grid->horizontalHeader()->setStretchLastSection(true);
    ButtonCsv = WidgetBuild::button(this, QStringLiteral("ButtonCsv"), QStringLiteral("Export to CSV"));
    ButtonReport = WidgetBuild::button(this, QStringLiteral("ButtonReport"), QStringLiteral("รายงาน"));
    LevelBox = new QComboBox(this);
    LevelBox->setObjectName(QStringLiteral("LevelBox"));
    // The order matters: printReminders uses the index itself as the letter's level, 1 to 3, and
    // takes index 0 to mean the level after the last letter sent.
    LevelBox->addItems(
        {QStringLiteral("ตามลำดับ"), QStringLiteral("ครั้งที่ 1"), QStringLiteral("ครั้งที่ 2"), QStringLiteral("ครั้งสุดท้าย")});
    ButtonRemind = WidgetBuild::button(this, QStringLiteral("ButtonRemind"), QStringLiteral("พิมพ์หนังสือแจ้งเตือน"));
    ButtonRemind->setEnabled(false);
    HouseBox = new QComboBox(this);
    HouseBox->setObjectName(QStringLiteral("HouseBox"));
    // Editable, so a certificate can be asked for a house typed by hand, and so that the selection
    // handler can set a number through setEditText.
    HouseBox->setEditable(true);
    if (m_conn.isOpen())
        HouseBox->addItems(DebtorTable::houseNumbers(m_conn.db()));
    ButtonCert = WidgetBuild::button(this, QStringLiteral("ButtonCert"), QStringLiteral("หนังสือรับรองการปลอดหนี้"));
    ButtonCopy = WidgetBuild::button(this, QStringLiteral("ButtonCopy"), QStringLiteral("พิมพ์สำเนา"));
    Button2 = WidgetBuild::button(this, QStringLiteral("Button2"), QStringLiteral("เลิก"));
    ButtonCsv->setEnabled(false);
    ButtonReport->setEnabled(false);

    auto* top = new QHBoxLayout;
    top->addWidget(Button1);
    top->addWidget(LabelDate, 1);
    auto* cert = new QHBoxLayout;
    auto* houseLabel = new QLabel(QStringLiteral("บ้านเลขที่"), this);
    houseLabel->setBuddy(HouseBox);
    cert->addWidget(houseLabel);
    cert->addWidget(HouseBox);
    cert->addWidget(ButtonCert);
    cert->addWidget(ButtonCopy);
    cert->addStretch(1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(ButtonCsv);
    bottom->addWidget(ButtonReport);
    bottom->addWidget(LevelBox);
    bottom->addWidget(ButtonRemind);
    bottom->addStretch(1);
    bottom->addWidget(Button2);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addWidget(Grid, 1);
    v->addLayout(cert);
    v->addLayout(bottom);

    // The same line is written again by runQuery. Here it shows the settings in force before the
    // first run.
    LabelDate->setText(QStringLiteral("ณ วันที่ ") + FormatThaiDate(m_ctx.clock.today()) + QStringLiteral("   ") +
                       settingsLine(Arrears::load(m_ctx.session.AppPath)));

    connect(Button1, &QPushButton::clicked, this, &Tarrears::runQuery);
    connect(ButtonCsv, &QPushButton::clicked, this, &Tarrears::exportCsv);
    connect(ButtonReport, &QPushButton::clicked, this, &Tarrears::printReport);
    connect(ButtonCert, &QPushButton::clicked, this, &Tarrears::issueCertificate);
    connect(ButtonCopy, &QPushButton::clicked, this, &Tarrears::reprintCertificate);
    connect(ButtonRemind, &QPushButton::clicked, this, &Tarrears::printReminders);
    connect(Button2, &QPushButton::clicked, this, &QWidget::close);
    // The house of the row chosen is the certificate's house.
    connect(Grid, &QTableWidget::itemSelectionChanged, this, [this] {
        const QList<QTableWidgetItem*> items = Grid->selectedItems();
        // Total rows have no text in column 1 and an empty selection has no items, so both leave
        // the box as it was. With several houses selected, the last one in the list stays in the
        // box.
        for (QTableWidgetItem* i : items)
            if (i->column() == 1 && !i->text().isEmpty())
                HouseBox->setEditText(i->text());
    });
}

// Rebuilds the ladder and redraws the grid from it. It runs from Button1 and again after reminders
// are recorded. On failure the grid is left empty, m_ladder holds nothing and the buttons that
// depend on it are disabled.
void Tarrears::runQuery()
{
    if (!Rights::check(Rights::Action::ArrearsView, m_ctx.session.UserLevel, m_ctx.dialogs))
        return;
    const Arrears::Settings s = Arrears::load(m_ctx.session.AppPath);
    const QDate today = m_ctx.clock.today();
    LabelDate->setText(QStringLiteral("ณ วันที่ ") + FormatThaiDate(today) + QStringLiteral("   ") + settingsLine(s));
    WaitCursor wait;
    QString error;
    // A closed connection gives nullopt with error still empty, which is why the failure branch
    // below has a general message to fall back on.
    m_ladder = m_conn.isOpen() ? Arrears::build(m_conn.db(), s, today, &error) : std::nullopt;
    // The letters sent are read only when there is a ladder to show them in. Having none to show
    // does not stop the run: the hash is then empty and the reminder column stays blank.
    const std::optional<QHash<QString, Reminders::Sent>> sent =
        m_ladder ? Reminders::lastSent(m_conn.db()) : std::nullopt;
    m_sent = sent.value_or(QHash<QString, Reminders::Sent>());
    // The waiting cursor ends here so that it is not still showing while an error dialog waits for
    // the user.
    wait.end();
    // Cleared before the failure test, so rows of an earlier run cannot remain on screen beside a
    // ladder that no longer exists.
    Grid->setRowCount(0);
    if (!m_ladder) {
        ButtonCsv->setEnabled(false);
        ButtonReport->setEnabled(false);
        ButtonRemind->setEnabled(false);
        m_ctx.dialogs.error(error.isEmpty() ? QStringLiteral("ขณะนี้ ไม่สามารถอ่านข้อมูลได้ ...") : error);
        return;
    }
    // Appends one row, with cells in the order of the header labels. A shorter list is allowed:
    // total rows pass seven cells and leave the last two columns without items, so code reading
    // those columns must expect a null item.
    const auto addRow = [this](const QStringList& cells, bool bold) {
        const int r = Grid->rowCount();
        Grid->insertRow(r);
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells.at(c));
            // Columns 3 to 6 are the months owed, the oldest month, the amount and the late
            // charge.
            if (c >= 3 && c <= 6)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (bold) {
                QFont f = item->font();
                f.setBold(true);
                item->setFont(f);
            }
            Grid->setItem(r, c, item);
        }
    };
    const auto money = [](double v) { return FormatNumber(v, NumberMask::GridMoney); };
    for (int gi = 0; gi < Arrears::kGroups; ++gi) {
        // The loop index serves both as position in groups and as Arrears::Group value, so the
        // enum must run from 0 in the same order as the array.
        const Arrears::GroupTotals& g = m_ladder->groups[static_cast<size_t>(gi)];
        const QString caption = Arrears::groupCaption(static_cast<Arrears::Group>(gi));
        for (const Arrears::HouseArrears& h : g.houses)
            addRow({caption, h.houseNo, h.owner, QString::number(h.monthsOwed()),
                    Arrears::monthText(h.oldest().year, h.oldest().month), money(h.amount), money(h.charge),
                    m_sent.contains(h.houseNo) ? Reminders::sentText(m_sent.value(h.houseNo)) : QString(),
                    h.mayBeSuspended ? QStringLiteral("ระงับได้") : QString()},
                   false);
        // The group's total row is added even when the group has no houses. Column 1 must stay
        // empty here and in the grand total, since that is how the selection code tells totals
        // from houses; the house count therefore goes in the owner column.
        addRow({QStringLiteral("รวม ") + caption,
                {},
                QStringLiteral("%1 หลัง").arg(g.houses.size()),
                QString::number(g.months),
                {},
                money(g.amount),
                money(g.charge)},
               true);
    }
    addRow({QStringLiteral("รวมทั้งสิ้น"),
            {},
            QStringLiteral("%1 หลัง").arg(m_ladder->houses),
            QString::number(m_ladder->months),
            {},
            money(m_ladder->amount),
            money(m_ladder->charge)},
           true);
    Grid->resizeColumnsToContents();
    // A ladder can be built and still hold no houses. The grid then shows only totals, and there
    // is nothing to export, report or remind.
    ButtonCsv->setEnabled(m_ladder->houses > 0);
    ButtonReport->setEnabled(m_ladder->houses > 0);
    ButtonRemind->setEnabled(m_ladder->houses > 0);
}

// Writes the stored ladder, not the grid's cells, so the file matches the last run. Without a
// ladder it returns silently; the test comes first so that no rights message appears in that case.
void Tarrears::exportCsv()
{
    if (!m_ladder || !Rights::check(Rights::Action::ArrearsView, m_ctx.session.UserLevel, m_ctx.dialogs))
        return;
    const QString path = dataFile(m_ctx.session.AppPath, QStringLiteral("csv/arrears.csv"));
    QString error;
    if (!Arrears::writeCsv(*m_ladder, path, &error)) {
        m_ctx.dialogs.error(error);
        return;
    }
    StatusReport::exported(m_ctx.session, path);
    m_ctx.dialogs.info(csvSavedMessage(path));
}

// Lays out the stored ladder as a report and previews it, without reading the database again. No
// preview opens when the layout fails.
void Tarrears::printReport()
{
    if (!m_ladder || !Rights::check(Rights::Action::ArrearsView, m_ctx.session.UserLevel, m_ctx.dialogs))
        return;
    QString error;
    const std::shared_ptr<Report> report = Arrears::report(*m_ladder, &error);
    if (!report) {
        m_ctx.dialogs.error(error);
        return;
    }
    m_ctx.desktop.preview(report);
}

// Shared by issueCertificate and reprintCertificate, which differ here only in the copy flag. It
// lays out and previews a certificate it is given and does not issue or look up one itself. The
// letterhead is put together at each call from the session and logo.bmp.
void Tarrears::showCertificate(const NoDebt::Certificate& c, bool copy)
{
    NoDebt::Letterhead head;
    head.office = OfficeIdentity::fromSession(m_ctx.session);
    head.logo = ReportPicture::load(dataFile(m_ctx.session.AppPath, QStringLiteral("logo.bmp")));
    QString error;
    const std::shared_ptr<Report> report = NoDebt::layOut(c, head, copy, &error);
    if (!report) {
        m_ctx.dialogs.error(error);
        return;
    }
    m_ctx.desktop.preview(report);
}

// Issues a new certificate for the house in HouseBox, whether or not the ladder has been run.
// NoDebt::issue decides from the database; only the status Issued leads to a preview.
void Tarrears::issueCertificate()
{
    if (!Rights::check(Rights::Action::ArrearsView, m_ctx.session.UserLevel, m_ctx.dialogs) || !m_conn.isOpen())
        return;
    const QString house = HouseBox->currentText().trimmed();
    if (house.isEmpty()) {
        m_ctx.dialogs.error(QStringLiteral("กรุณาระบุบ้านเลขที่ ..."));
        return;
    }
    const NoDebt::Result r = NoDebt::issue(m_conn.db(), house, m_ctx.clock.now(), m_ctx.session.LoginUserName);
    if (r.status != NoDebt::Status::Issued) {
        // Only a Failed status goes through Connection::refusal, which is also given the database.
        // The other outcomes already carry a message for the user and are shown as they are.
        m_ctx.dialogs.error(r.status == NoDebt::Status::Failed ? Connection::refusal(m_conn.db(), r.message)
                                                               : r.message);
        return;
    }
    showCertificate(r.certificate, false);
}

// Previews a certificate already issued to the house in HouseBox, issuing nothing new.
void Tarrears::reprintCertificate()
{
    if (!Rights::check(Rights::Action::ArrearsView, m_ctx.session.UserLevel, m_ctx.dialogs) || !m_conn.isOpen())
        return;
    const QString house = HouseBox->currentText().trimmed();
    QString error;
    const std::optional<QList<NoDebt::Certificate>> list = NoDebt::issued(m_conn.db(), house, &error);
    // Two different outcomes: nullopt means the certificates could not be read and shows an error,
    // while an empty list means none was issued to this house and is only information.
    if (!list) {
        m_ctx.dialogs.error(error);
        return;
    }
    if (list->isEmpty()) {
        m_ctx.dialogs.info(QStringLiteral("บ้านเลขที่ %1 ยังไม่เคยออกหนังสือรับรองการปลอดหนี้ ...").arg(house));
        return;
    }
    // ButtonCopy stands for the latest certificate, so this line depends on issued() listing the
    // newest first.
    showCertificate(list->front(), true);
}

// Builds the dialog and fills it from the stored settings. A user without the right to change them
// can still open it and read the values, but ButtonSave stays disabled.
TArrearsSettings::TArrearsSettings(AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TArrearsSettings"));
    setWindowTitle(QStringLiteral("ค่าปรับชำระล่าช้าและหนังสือเตือน"));
    // Radio buttons with the same parent exclude each other. The two kinds and the two bases
    // therefore need separate group boxes as parents; under one parent, choosing a basis would
    // clear the kind.
    auto* kind = new QGroupBox(QStringLiteral(" ประเภทโครงการ "), this);
    auto* kl = new QHBoxLayout(kind);
    KindHousing = new QRadioButton(QStringLiteral("หมู่บ้านจัดสรร"), kind);
    KindHousing->setObjectName(QStringLiteral("KindHousing"));
    KindCondo = new QRadioButton(QStringLiteral("อาคารชุด"), kind);
    KindCondo->setObjectName(QStringLiteral("KindCondo"));
    kl->addWidget(KindHousing);
    kl->addWidget(KindCondo);
    // Both rates share these limits. The spin box rounds to two decimals and keeps the value
    // within 0 to 100, so a stored 7.126 shows as 7.13 and is saved as 7.13 the next time.
    const auto rateBox = [this](const QString& name) {
        auto* b = new QDoubleSpinBox(this);
        b->setObjectName(name);
        b->setRange(0, 100);
        b->setDecimals(2);
        b->setSuffix(QStringLiteral(" % ต่อปี"));
        return b;
    };
    Rate = rateBox(QStringLiteral("Rate"));
    RateAfter = rateBox(QStringLiteral("RateAfter"));
    auto* basis = new QGroupBox(QStringLiteral(" การคิดค่าปรับ นับจากวันสิ้นเดือนของแต่ละเดือน "), this);
    auto* bl = new QHBoxLayout(basis);
    BasisDay = new QRadioButton(QStringLiteral("คิดรายวัน"), basis);
    BasisDay->setObjectName(QStringLiteral("BasisDay"));
    BasisMonth = new QRadioButton(QStringLiteral("คิดรายเดือน (เต็มเดือน)"), basis);
    BasisMonth->setObjectName(QStringLiteral("BasisMonth"));
    bl->addWidget(BasisDay);
    bl->addWidget(BasisMonth);
    auto* grid = new QGridLayout(this);
    grid->addWidget(kind, 0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("อัตราค่าปรับ"), this), 1, 0);
    grid->addWidget(Rate, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("อัตราค่าปรับเมื่อค้างชำระเกิน 6 เดือน"), this), 2, 0);
    grid->addWidget(RateAfter, 2, 1);
    grid->addWidget(basis, 3, 0, 1, 2);
    SuspendAfter = new QSpinBox(this);
    SuspendAfter->setObjectName(QStringLiteral("SuspendAfter"));
    SuspendAfter->setRange(0, 120);
    SuspendAfter->setSuffix(QStringLiteral(" เดือน"));
    // Qt shows this text in place of the number at the minimum of the range. The minimum must stay
    // 0, the value that leaves the limit to the estate kind.
    SuspendAfter->setSpecialValueText(QStringLiteral("ตามประเภทโครงการ (3 / 6 เดือน)"));
    // Row 8 lies below the reminder texts, which fill the rows from 4 on. That leaves room for
    // four levels at most before they would run into this row.
    grid->addWidget(new QLabel(QStringLiteral("ค้างชำระตั้งแต่ (เดือน) จึงระงับบริการได้"), this), 8, 0);
    grid->addWidget(SuspendAfter, 8, 1);
    const QStringList captions{QStringLiteral("ข้อความหนังสือเตือนครั้งที่ 1"), QStringLiteral("ข้อความหนังสือเตือนครั้งที่ 2"),
                               QStringLiteral("ข้อความหนังสือเตือนครั้งสุดท้าย")};
    // captions needs an entry for each reminder level. Levels count from 1 in the object names but
    // from 0 in the array, so index 0 is "ReminderText1" in grid row 4.
    for (int i = 0; i < Arrears::kReminderLevels; ++i) {
        auto* e = new QPlainTextEdit(this);
        e->setObjectName(QStringLiteral("ReminderText%1").arg(i + 1));
        e->setFixedHeight(60);
        ReminderText[static_cast<size_t>(i)] = e;
        grid->addWidget(new QLabel(captions.at(i), this), 4 + i, 0);
        grid->addWidget(e, 4 + i, 1);
    }
    ButtonSave = WidgetBuild::button(this, QStringLiteral("ButtonSave"), QStringLiteral("บันทึก"));
    ButtonCancel = WidgetBuild::button(this, QStringLiteral("ButtonCancel"), QStringLiteral("ยกเลิก"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ButtonSave);
    buttons->addWidget(ButtonCancel);
    grid->addLayout(buttons, 9, 0, 1, 2);

    const Arrears::Settings s = Arrears::load(m_ctx.session.AppPath);
    (s.kind == Arrears::EstateKind::Condominium ? KindCondo : KindHousing)->setChecked(true);
    Rate->setValue(s.rate);
    RateAfter->setValue(s.rateAfterSix);
    (s.basis == Arrears::ChargeBasis::ByMonth ? BasisMonth : BasisDay)->setChecked(true);
    SuspendAfter->setValue(s.suspendAfter);
    for (int i = 0; i < Arrears::kReminderLevels; ++i)
        ReminderText[static_cast<size_t>(i)]->setPlainText(s.reminderText[static_cast<size_t>(i)]);
    // Rights::allows only answers and is given no dialogs, so opening the dialog shows no refusal.
    // saveSettings uses Rights::check, which can show one.
    const bool may = Rights::allows(Rights::Action::ArrearsSettings, m_ctx.session.UserLevel);
    ButtonSave->setEnabled(may);
    connect(ButtonSave, &QPushButton::clicked, this, &TArrearsSettings::saveSettings);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Reads the widgets back into a Settings, the reverse of the filling in the constructor, without
// saving. A field added to Settings must be handled in both places, or saving would put its
// default in the file. Reminder texts are trimmed, so one made only of spaces becomes empty.
Arrears::Settings TArrearsSettings::typed() const
{
    Arrears::Settings s;
    s.kind = KindCondo->isChecked() ? Arrears::EstateKind::Condominium : Arrears::EstateKind::HousingEstate;
    s.rate = Rate->value();
    s.rateAfterSix = RateAfter->value();
    s.basis = BasisMonth->isChecked() ? Arrears::ChargeBasis::ByMonth : Arrears::ChargeBasis::ByDay;
    s.suspendAfter = SuspendAfter->value();
    for (int i = 0; i < Arrears::kReminderLevels; ++i)
        s.reminderText[static_cast<size_t>(i)] = ReminderText[static_cast<size_t>(i)]->toPlainText().trimmed();
    return s;
}

// Checks the right again at the moment of saving, whatever the state of the button. The dialog
// closes with accept() only after the write succeeds, so its opener can tell a save from a cancel.
void TArrearsSettings::saveSettings()
{
    if (!Rights::check(Rights::Action::ArrearsSettings, m_ctx.session.UserLevel, m_ctx.dialogs))
        return;
    QString error;
    if (!Arrears::save(m_ctx.session.AppPath, typed(), &error)) {
        m_ctx.dialogs.error(error);
        return;
    }
    accept();
}

// Makes a letter for each house selected in the grid, records them and previews them together. The
// order is deliberate: layout first, so a letter that cannot be laid out is never recorded, then
// the record, so no letter is previewed without one.
void Tarrears::printReminders()
{
    if (!m_ladder || !Rights::check(Rights::Action::ArrearsView, m_ctx.session.UserLevel, m_ctx.dialogs))
        return;
    // selectedItems() returns an item for each selected cell, so only column 1 is taken. Total
    // rows are empty there and drop out, which means selecting just a total counts as choosing
    // nothing.
    QSet<QString> chosen;
    for (const QTableWidgetItem* i : Grid->selectedItems())
        if (i->column() == 1 && !i->text().isEmpty())
            chosen.insert(i->text());
    if (chosen.isEmpty()) {
        m_ctx.dialogs.error(QStringLiteral("กรุณาเลือกบ้านที่จะส่งหนังสือแจ้งเตือนในตาราง ..."));
        return;
    }
    if (!Reminders::tablesReady(m_conn.db())) {
        m_ctx.dialogs.error(Reminders::upgradeFirstMessage());
        return;
    }
    const QDate today = m_ctx.clock.today();
    QList<Reminders::Letter> letters;
    // Going through the ladder rather than the selection gives each letter the full HouseArrears
    // and puts the letters in the order of the grid, not of the clicks. The amounts are those of
    // the last run.
    for (const Arrears::GroupTotals& g : m_ladder->groups)
        for (const Arrears::HouseArrears& h : g.houses)
            if (chosen.contains(h.houseNo)) {
                // An index above 0 is the level itself and overrides the history. With "ตามลำดับ",
                // a house last sent level 1 gets level 2; choosing "ครั้งสุดท้าย" gives it level 3
                // at once.
                const int level =
                    LevelBox->currentIndex() > 0
                        ? LevelBox->currentIndex()
                        : Reminders::nextLevel(m_sent.contains(h.houseNo) ? std::optional(m_sent.value(h.houseNo))
                                                                          : std::nullopt);
                letters.append(Reminders::letterFor(h, level, today));
            }
    NoDebt::Letterhead head;
    head.office = OfficeIdentity::fromSession(m_ctx.session);
    head.logo = ReportPicture::load(dataFile(m_ctx.session.AppPath, QStringLiteral("logo.bmp")));
    QString error;
    QStringList notices;
    const std::shared_ptr<Report> report = Reminders::layOut(letters, head, Arrears::load(m_ctx.session.AppPath),
                                                             ThaiQr::load(m_ctx.session.AppPath), &error, &notices);
    if (!report) {
        m_ctx.dialogs.error(error);
        return;
    }
    // The letters count as sent from here on, whether or not the user goes on to print from the
    // preview.
    if (!Reminders::record(m_conn.db(), letters, m_ctx.clock.now(), m_ctx.session.LoginUserName, &error)) {
        m_ctx.dialogs.error(Connection::refusal(m_conn.db(), error));
        return;
    }
    m_ctx.desktop.preview(report);
    // Notices do not stop the letters: they tell of houses whose letter is laid out without a QR.
    for (const QString& n : notices)
        m_ctx.dialogs.info(n);
    // Reads the letters just recorded into m_sent and the grid. Without this, printing again with
    // "ตามลำดับ" would repeat the same level. It also rebuilds the rows, so the selection is lost.
    runQuery();
}
