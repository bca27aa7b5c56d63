/*
 * Takes a register spreadsheet from file to database in steps, with two members carrying the
 * state: m_sheet, the file as read, and m_plan, the result of checking it. readFile fills m_sheet,
 * finds its heading row and hands over to fillMapping, which offers the file's columns for each
 * field and ends in fillPreview. checkFile turns the sheet and the chosen columns into m_plan,
 * which exportRefused and importFile then work from. Reading again, or changing the kind, a column
 * or the treatment of existing rows, drops the plan through invalidatePlan, so a new check must
 * come before an import.
 */
#include "import/TImport_Register.h"

#include "common/CsvExport.h"
#include "common/Rights.h"
#include "common/WaitCursor.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString kMsgNoDatabase = QStringLiteral("ไม่สามารถเปิดฐานข้อมูลได้...");
const QString kMsgNoFile = QStringLiteral("กรุณาเลือกแฟ้มทะเบียนที่จะนำเข้า...");
const QString kMsgCheckFirst = QStringLiteral("กรุณากด \"ตรวจสอบ\" ก่อนนำเข้า...");
// %1 takes the caption of the required field that has no column.
const QString kMsgNoKey = QStringLiteral("ต้องเลือกคอลัมน์ของ %1 ...");
const QString kMsgNothing = QStringLiteral("ไม่มีรายการที่ต้องบันทึก ข้อมูลในฐานข้อมูลตรงกับแฟ้มแล้ว...");
const QString kMsgDone = QStringLiteral("นำเข้าทะเบียนเรียบร้อยแล้ว...");
// The first choice in each mapping combo, stored with column -1.
const QString kNoColumn = QStringLiteral("(ไม่มี)");

// Starts with no rows. The ban on editing covers the items only: a widget set into a cell, such as
// the combos of GridMapping, still takes input.
QTableWidget* grid(QWidget* parent, const QString& name, const QStringList& headings)
{
    auto* g = new QTableWidget(0, static_cast<int>(headings.size()), parent);
    g->setObjectName(name);
    g->setHorizontalHeaderLabels(headings);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->setVisible(false);
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

// The parent owns the button; the layout only places it.
QPushButton* button(QWidget* parent, QLayout* layout, const QString& caption, const QString& name)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    layout->addWidget(b);
    return b;
}

} // namespace

// The connection is opened once and kept as long as the screen. Whether that worked is asked in
// checkFile, so a file can be read, mapped and previewed without a database.
TImport_Register::TImport_Register(AppContext& context, QWidget* parent) : QWidget(parent), m_ctx(context)
{
    setWindowTitle(QStringLiteral("นำเข้าทะเบียน"));
    setObjectName(QStringLiteral("TImport_Register"));
    m_conn.open(m_ctx.session.DatabaseFile);

    auto* top = new QVBoxLayout(this);
    auto* form = new QGridLayout;
    top->addLayout(form);
    form->addWidget(new QLabel(QStringLiteral("แฟ้มทะเบียน (.xlsx / .xls / .csv)"), this), 0, 0);
    EditFile = new QLineEdit(this);
    EditFile->setObjectName(QStringLiteral("EditFile"));
    form->addWidget(EditFile, 0, 1);
    auto* fileButtons = new QHBoxLayout;
    form->addLayout(fileButtons, 0, 2);
    ButtonBrowse = button(this, fileButtons, QStringLiteral("เลือกแฟ้ม..."), QStringLiteral("ButtonBrowse"));
    ButtonRead = button(this, fileButtons, QStringLiteral("อ่านแฟ้ม"), QStringLiteral("ButtonRead"));

    form->addWidget(new QLabel(QStringLiteral("ข้อมูลในแฟ้ม"), this), 1, 0);
    ComboKind = new QComboBox(this);
    ComboKind->setObjectName(QStringLiteral("ComboKind"));
    // The enum value travels as item data and kind() reads it back from there, so the order of the
    // list carries no meaning.
    for (const ImportKind k : ImportFields::kinds())
        ComboKind->addItem(ImportFields::kindName(k), static_cast<int>(k));
    form->addWidget(ComboKind, 1, 1);
    form->addWidget(new QLabel(QStringLiteral("แผ่นงาน"), this), 2, 0);
    ComboSheet = new QComboBox(this);
    ComboSheet->setObjectName(QStringLiteral("ComboSheet"));
    form->addWidget(ComboSheet, 2, 1);
    form->addWidget(new QLabel(QStringLiteral("รหัสตัวอักษร (CSV)"), this), 3, 0);
    ComboEncoding = new QComboBox(this);
    ComboEncoding->setObjectName(QStringLiteral("ComboEncoding"));
    // The encoding is also kept as item data; the first item, Automatic, is what a new screen
    // starts with.
    ComboEncoding->addItem(QStringLiteral("อัตโนมัติ"), static_cast<int>(CsvEncoding::Automatic));
    ComboEncoding->addItem(QStringLiteral("UTF-8"), static_cast<int>(CsvEncoding::Utf8));
    ComboEncoding->addItem(QStringLiteral("ภาษาไทย Windows (CP874)"), static_cast<int>(CsvEncoding::Cp874));
    form->addWidget(ComboEncoding, 3, 1);
    auto* existing = new QHBoxLayout;
    form->addLayout(existing, 4, 1);
    RadioKeep = new QRadioButton(QStringLiteral("ข้ามรายการที่มีอยู่แล้ว"), this);
    RadioKeep->setObjectName(QStringLiteral("RadioKeep"));
    RadioKeep->setChecked(true);
    RadioUpdate = new QRadioButton(QStringLiteral("ปรับปรุงข้อมูลเดิม"), this);
    RadioUpdate->setObjectName(QStringLiteral("RadioUpdate"));
    existing->addWidget(RadioKeep);
    existing->addWidget(RadioUpdate);

    auto* middle = new QHBoxLayout;
    top->addLayout(middle, 1);
    GridMapping =
        grid(this, QStringLiteral("GridMapping"), {QStringLiteral("ข้อมูลในโปรแกรม"), QStringLiteral("คอลัมน์ในแฟ้ม")});
    middle->addWidget(GridMapping, 1);
    // Has no columns yet: fillPreview sets them from the fields that are mapped.
    GridPreview = grid(this, QStringLiteral("GridPreview"), {});
    middle->addWidget(GridPreview, 2);
    GridRefused = grid(this, QStringLiteral("GridRefused"),
                       {QStringLiteral("บรรทัด"), QStringLiteral("คอลัมน์"), QStringLiteral("หัวคอลัมน์"),
                        QStringLiteral("ข้อมูลในแฟ้ม"), QStringLiteral("เหตุผล")});
    top->addWidget(GridRefused, 1);
    LabelSummary = new QLabel(this);
    LabelSummary->setObjectName(QStringLiteral("LabelSummary"));
    top->addWidget(LabelSummary);
    auto* buttons = new QHBoxLayout;
    top->addLayout(buttons);
    ButtonCheck = button(this, buttons, QStringLiteral("ตรวจสอบ"), QStringLiteral("ButtonCheck"));
    ButtonExport = button(this, buttons, QStringLiteral("ส่งออกรายการที่ไม่ผ่าน (CSV)"), QStringLiteral("ButtonExport"));
    ButtonImport = button(this, buttons, QStringLiteral("นำเข้า"), QStringLiteral("ButtonImport"));
    ButtonClose = button(this, buttons, QStringLiteral("เลิก"), QStringLiteral("ButtonClose"));
    // Both need a plan: checkFile turns them on and invalidatePlan turns them off again.
    ButtonExport->setEnabled(false);
    ButtonImport->setEnabled(false);

    connect(ButtonBrowse, &QPushButton::clicked, this, [this] {
        const std::optional<QString> path =
            m_ctx.dialogs.openFileName(QStringLiteral("เลือกแฟ้มทะเบียน"), m_ctx.session.AppPath,
                                       QStringLiteral("ทะเบียน (*.xlsx *.xls *.csv *.txt)"));
        // A cancelled dialog gives no path and leaves the file and the sheet as they are.
        if (path) {
            EditFile->setText(*path);
            readFile();
        }
    });
    connect(ButtonRead, &QPushButton::clicked, this, &TImport_Register::readFile);
    connect(EditFile, &QLineEdit::returnPressed, this, &TImport_Register::readFile);
    // activated fires for the user's choice only, not for setCurrentIndex. readFile can therefore
    // refill ComboSheet and set ComboKind without starting itself again.
    connect(ComboSheet, &QComboBox::activated, this, [this] { readFile(); });
    connect(ComboEncoding, &QComboBox::activated, this, [this] { readFile(); });
    connect(ComboKind, &QComboBox::activated, this, [this] {
        // Another kind needs no new read of the file, but the heading row is looked for again
        // because findHeader depends on the kind. Before a file is read there is nothing to map.
        if (m_sheet) {
            m_header = ImportFields::findHeader(*m_sheet, kind());
            fillMapping();
        }
    });
    // The radios share a parent and so exclude each other: RadioUpdate toggles whichever of the
    // two is clicked, and one connection covers both.
    connect(RadioUpdate, &QRadioButton::toggled, this, [this] { invalidatePlan(); });
    connect(ButtonCheck, &QPushButton::clicked, this, &TImport_Register::checkFile);
    connect(ButtonExport, &QPushButton::clicked, this, &TImport_Register::exportRefused);
    connect(ButtonImport, &QPushButton::clicked, this, &TImport_Register::importFile);
    connect(ButtonClose, &QPushButton::clicked, this, &QWidget::close);
}

ImportKind TImport_Register::kind() const
{
    return static_cast<ImportKind>(ComboKind->currentData().toInt());
}

// Drops the plan together with what was shown from it: the refused rows, the summary and the two
// buttons that need a plan. It can be called when there is no plan.
void TImport_Register::invalidatePlan()
{
    m_plan.reset();
    GridRefused->setRowCount(0);
    LabelSummary->clear();
    ButtonExport->setEnabled(false);
    ButtonImport->setEnabled(false);
}

// The plan goes first, so no way out of this method leaves an old one behind. An empty path keeps
// the sheet read earlier, while a failed read leaves m_sheet empty and clears the mapping and
// preview grids.
void TImport_Register::readFile()
{
    invalidatePlan();
    const QString path = EditFile->text().trimmed();
    if (path.isEmpty()) {
        m_ctx.dialogs.info(kMsgNoFile);
        return;
    }
    QString error;
    const bool workbook = SheetReader::isWorkbook(path);
    if (workbook) {
        const QStringList names = SheetReader::sheetNames(path, &error);
        const QString current = ComboSheet->currentText();
        // The list is refilled only when the names differ; otherwise picking another sheet, which
        // calls this method, would lose the pick. After a refill the sheet of the same name stays
        // chosen: with "B" current and names A, B the index is 1, while an unknown name gives -1,
        // raised to 0 for the first sheet.
        if (names != [this] {
                QStringList n;
                for (int i = 0; i < ComboSheet->count(); ++i)
                    n << ComboSheet->itemText(i);
                return n;
            }()) {
            ComboSheet->clear();
            ComboSheet->addItems(names);
            ComboSheet->setCurrentIndex(std::max(0, static_cast<int>(names.indexOf(current))));
        }
    } else {
        // An empty combo has index -1, which the read below raises to 0.
        ComboSheet->clear();
    }
    ComboSheet->setEnabled(workbook);
    ComboEncoding->setEnabled(!workbook);
    {
        // The block ends the wait object before an error dialog can open.
        WaitCursor wait;
        m_sheet = SheetReader::readFile(path, std::max(0, ComboSheet->currentIndex()),
                                        static_cast<CsvEncoding>(ComboEncoding->currentData().toInt()), &error);
    }
    if (!m_sheet) {
        GridMapping->setRowCount(0);
        GridPreview->setRowCount(0);
        m_ctx.dialogs.error(error);
        return;
    }
    // A sheet named like a register chooses its kind.
    if (const std::optional<ImportKind> named = ImportFields::kindOfSheet(m_sheet->name))
        ComboKind->setCurrentIndex(ComboKind->findData(static_cast<int>(*named)));
    // Must follow the choice of kind above, since both the header search and the mapping use
    // kind().
    m_header = ImportFields::findHeader(*m_sheet, kind());
    fillMapping();
}

// Builds one row per field of the current kind and preselects the guessed column, so columns the
// user chose before are not kept. While m_filling is set the combo handlers do nothing; the single
// fillPreview at the end stands in for them.
void TImport_Register::fillMapping()
{
    invalidatePlan();
    m_filling = true;
    const ImportFields::Mapping guessed = ImportFields::guessMapping(m_header, kind());
    const QList<ImportField>& fields = ImportFields::fields(kind());
    GridMapping->setRowCount(static_cast<int>(fields.size()));
    for (int r = 0; r < fields.size(); ++r) {
        const ImportField& f = fields.at(r);
        // The star marks the fields checkFile will not go on without.
        GridMapping->setItem(r, 0, new QTableWidgetItem(f.required ? f.caption + QStringLiteral(" *") : f.caption));
        auto* combo = new QComboBox(GridMapping);
        // mappedColumn and setMappedColumn look the combo up by this name.
        combo->setObjectName(QStringLiteral("map_") + f.id);
        combo->addItem(kNoColumn, -1);
        // Column 1 is shown as "B: " and its heading, and carries 1 as its data.
        for (int c = 0; c < m_header.headings.size(); ++c)
            combo->addItem(QStringLiteral("%1: %2").arg(SheetReader::columnLetters(c), m_header.headings.at(c)), c);
        // Matches by column, not by position, as the "no column" item shifts the list by one: a
        // guess of column 2 selects item 3. Without a guess, -1 finds item 0.
        combo->setCurrentIndex(combo->findData(guessed.value(f.id, -1)));
        // Connected after the preselection, so that does not fire it. A later change drops the
        // plan and redraws the preview but leaves the other combos alone.
        connect(combo, &QComboBox::currentIndexChanged, this, [this] {
            if (!m_filling) {
                invalidatePlan();
                fillPreview();
            }
        });
        GridMapping->setCellWidget(r, 1, combo);
    }
    GridMapping->resizeColumnToContents(0);
    m_filling = false;
    fillPreview();
}

// Also -1 for a field the current kind does not have, as it has no combo.
int TImport_Register::mappedColumn(const QString& fieldId) const
{
    // setCellWidget puts the combo under the grid's viewport; findChild searches deeper levels too
    // and still reaches it.
    auto* combo = GridMapping->findChild<QComboBox*>(QStringLiteral("map_") + fieldId);
    return combo ? combo->currentData().toInt() : -1;
}

// A column the file does not have is not found and falls back to item 0, "no column". An unknown
// field is ignored. A change of choice runs the same handler as a click, so it drops the plan.
void TImport_Register::setMappedColumn(const QString& fieldId, int column)
{
    if (auto* combo = GridMapping->findChild<QComboBox*>(QStringLiteral("map_") + fieldId))
        combo->setCurrentIndex(std::max(0, combo->findData(column)));
}

// Fields without a column are left out, so contains() tells the callers whether a field is mapped.
ImportFields::Mapping TImport_Register::mapping() const
{
    ImportFields::Mapping m;
    for (const ImportField& f : ImportFields::fields(kind())) {
        const int c = mappedColumn(f.id);
        if (c >= 0)
            m.insert(f.id, c);
    }
    return m;
}

// Shows mapped fields only. The preview rows are indexed by field position, so shown keeps the
// position behind each grid column: with fields 0 and 3 mapped it is {0, 3}, and grid column 1
// takes entry 3 of the row.
void TImport_Register::fillPreview()
{
    if (!m_sheet)
        return;
    const QList<ImportField>& fields = ImportFields::fields(kind());
    const ImportFields::Mapping m = mapping();
    QStringList headings;
    QList<int> shown;
    for (int i = 0; i < fields.size(); ++i)
        if (m.contains(fields.at(i).id)) {
            headings << fields.at(i).caption;
            shown << i;
        }
    const QList<QStringList> rows = RegisterImport::preview(*m_sheet, m_header, kind(), m, 20);
    // clear() removes items and headings but keeps the size. The column count has to be set before
    // the labels, which are applied only to existing columns.
    GridPreview->clear();
    GridPreview->setColumnCount(static_cast<int>(headings.size()));
    GridPreview->setHorizontalHeaderLabels(headings);
    GridPreview->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < shown.size(); ++c)
            GridPreview->setItem(r, c, new QTableWidgetItem(rows.at(r).value(shown.at(c))));
}

// Drops the old plan before testing anything, so a check that stops early leaves the import button
// off.
void TImport_Register::checkFile()
{
    invalidatePlan();
    if (!m_sheet) {
        m_ctx.dialogs.info(kMsgNoFile);
        return;
    }
    if (!m_conn.isOpen()) {
        m_ctx.dialogs.error(kMsgNoDatabase);
        return;
    }
    const ImportFields::Mapping m = mapping();
    // Stops at the first required field without a column and names it.
    for (const ImportField& f : ImportFields::fields(kind()))
        if (f.required && !m.contains(f.id)) {
            m_ctx.dialogs.info(kMsgNoKey.arg(f.caption));
            return;
        }
    QProgressDialog progress(QStringLiteral("กำลังตรวจสอบข้อมูล..."), QStringLiteral("ยกเลิก"), 0, 100, this);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    // Returning false asks the check to stop. processEvents lets a click on the cancel button
    // arrive while the work runs, and a total of 0 becomes 1 because a range of 0 to 0 would show
    // a busy bar.
    const auto step = [&progress](int done, int total) {
        progress.setMaximum(std::max(total, 1));
        progress.setValue(done);
        QApplication::processEvents();
        return !progress.wasCanceled();
    };
    QString error;
    RegisterImport import(m_conn.db());
    // The plan is made for the current state of RadioUpdate and for today's date, which is why
    // toggling the radio drops it.
    m_plan = import.check(*m_sheet, m_header, kind(), m,
                          RadioUpdate->isChecked() ? ExistingRows::Update : ExistingRows::Keep,
                          m_ctx.clock.now().date(), &error, step);
    // The dialog object lives until the method returns, so it is closed here, ahead of an error
    // message.
    progress.reset();
    if (!m_plan) {
        m_ctx.dialogs.error(error);
        return;
    }
    // A reference into m_plan, valid only until the plan is dropped.
    const QList<Refusal>& refused = m_plan->refusals;
    GridRefused->setRowCount(static_cast<int>(refused.size()));
    for (int r = 0; r < refused.size(); ++r) {
        const Refusal& x = refused.at(r);
        // The order must match the headings given to GridRefused. A negative column, for a refusal
        // tied to no column, leaves the letters blank; 2 gives "C".
        const QStringList cells{QString::number(x.line),
                                x.column >= 0 ? SheetReader::columnLetters(x.column) : QString(), x.heading, x.value,
                                x.reason};
        for (int c = 0; c < cells.size(); ++c)
            GridRefused->setItem(r, c, new QTableWidgetItem(cells.at(c)));
    }
    GridRefused->resizeColumnsToContents();
    LabelSummary->setText(m_plan->summary());
    ButtonExport->setEnabled(!refused.isEmpty());
    // Refused rows do not block the import: importFile states how many stay out and asks.
    ButtonImport->setEnabled(true);
}

void TImport_Register::exportRefused()
{
    if (!m_plan || m_plan->refusals.isEmpty())
        return;
    // AppPath is joined as it stands, so it has to end in a separator. completeBaseName cuts only
    // the last ending: "a.b.xlsx" suggests a name starting "a.b_".
    const QString suggested = m_ctx.session.AppPath + QStringLiteral("csv/") +
                              QFileInfo(EditFile->text()).completeBaseName() + QStringLiteral("_ไม่ผ่าน.csv");
    const std::optional<QString> path =
        m_ctx.dialogs.saveFileName(QStringLiteral("ส่งออกรายการที่ไม่ผ่าน"), suggested, QStringLiteral("CSV (*.csv)"));
    if (!path)
        return;
    QString error;
    if (!RegisterImport::exportRefusals(m_plan->refusals, *path, &error)) {
        m_ctx.dialogs.error(error);
        return;
    }
    m_ctx.dialogs.info(csvSavedMessage(*path));
}

// Rights come before the question, so a user without them is not asked to confirm. The second
// right is needed only when the plan holds arrears.
void TImport_Register::importFile()
{
    if (!m_plan) {
        m_ctx.dialogs.info(kMsgCheckFirst);
        return;
    }
    if (!Rights::check(Rights::Action::RegistryWrite, m_ctx.session.UserLevel, m_ctx.dialogs))
        return;
    if (!m_plan->arrears.isEmpty() &&
        !Rights::check(Rights::Action::DebtorTableWrite, m_ctx.session.UserLevel, m_ctx.dialogs))
        return;
    QString question = m_plan->summary();
    if (!m_plan->refusedLines.isEmpty())
        question += QStringLiteral("\n\nแถวที่ไม่ผ่านการตรวจสอบ %1 แถวจะไม่ถูกนำเข้า").arg(m_plan->refusedLines.size());
    question += QStringLiteral("\n\nต้องการนำเข้าข้อมูล ?");
    if (!m_ctx.dialogs.confirm(question))
        return;
    // The progress callback runs the event loop during the write, and invalidatePlan resets
    // m_plan. The copy keeps the plan whole until plan.kind is read below.
    const ImportPlan plan = *m_plan;
    bool written = false;
    QString error;
    {
        // Lives in the inner block, so the dialog is gone before a message opens.
        QProgressDialog progress(QStringLiteral("กำลังนำเข้าทะเบียน..."), QStringLiteral("ยกเลิก"), 0, 100, this);
        progress.setWindowModality(Qt::WindowModal);
        progress.setMinimumDuration(500);
        RegisterImport import(m_conn.db());
        written = import.write(plan, &error, [&progress](int done, int total) {
            progress.setMaximum(std::max(total, 1));
            progress.setValue(done);
            QApplication::processEvents();
            return !progress.wasCanceled();
        });
        // A cancelled import is recognised by this exact text and shown unchanged; other errors go
        // through Connection::refusal first. Rewording it on one side only would send a
        // cancellation that way too.
        if (!written && error != QStringLiteral("ยกเลิกการนำเข้าแล้ว ไม่มีข้อมูลใดถูกบันทึก"))
            error = Connection::refusal(m_conn.db(), error);
    }
    // The messages come after the transaction has ended.
    if (!written) {
        m_ctx.dialogs.error(error);
        return;
    }
    // Columns are remembered only after a successful write, under the kind the plan was made for.
    ImportFields::rememberMapping(m_header, plan.kind, mapping());
    // The plan was checked against the database before this write, so a further import needs a new
    // check.
    invalidatePlan();
    m_ctx.dialogs.info(kMsgDone);
}
