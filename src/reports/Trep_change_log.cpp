#include "reports/Trep_change_log.h"

#include "common/CsvExport.h"
#include "common/EntryFields.h"
#include "common/Paths.h"
#include "common/Rights.h"
#include "common/StatusReport.h"
#include "common/ThaiDate.h"
#include "common/WaitCursor.h"
#include "data/ChangeRecordModel.h"
#include "reports/ChangeRecordReport.h"
#include "reports/ReportPeriod.h"
#include "reports/ReportWidgets.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

QPushButton* button(QWidget* parent, const QString& name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

QLineEdit* edit(QWidget* parent, const QString& name, const QString& text = {})
{
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(name);
    return e;
}

} // namespace

Trep_change_log::Trep_change_log(AppContext& ctx, QWidget* parent) : QWidget(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("Trep_change_log"));
    setWindowTitle(ChangeRecordReport::title());
    setAttribute(Qt::WA_DeleteOnClose);
    m_conn.open(ctx.session.DatabaseFile);

    const QDate today = ctx.clock.today();
    DateFrom = edit(this, QStringLiteral("DateFrom"), FormatThaiDate(QDate(today.year(), today.month(), 1)));
    DateTo = edit(this, QStringLiteral("DateTo"), FormatThaiDate(today));
    for (QLineEdit* e : {DateFrom, DateTo}) {
        e->setMaxLength(10);
        EntryFields::DateField::attach(e, ctx.clock);
    }
    ComboTable = new QComboBox(this);
    ComboTable->setObjectName(QStringLiteral("ComboTable"));
    ComboTable->addItem(QStringLiteral("ทั้งหมด"), QString());
    for (const auto& [table, caption] : ChangeRecord::tables())
        ComboTable->addItem(caption, table);
    EditUser = edit(this, QStringLiteral("EditUser"));
    EditUser->setMaxLength(16);
    EditDocument = edit(this, QStringLiteral("EditDocument"));
    EditDocument->setMaxLength(24);
    ButtonProcess = button(this, QStringLiteral("ButtonProcess"), QStringLiteral("&ประมวลผล"));
    ButtonReport = button(this, QStringLiteral("ButtonReport"), QStringLiteral("รายงาน"));
    ButtonCsv = button(this, QStringLiteral("ButtonCsv"), QStringLiteral("Export to CSV"));
    ButtonClose = button(this, QStringLiteral("ButtonClose"), QStringLiteral("เ&ลิก"));
    m_model = new ChangeRecordModel(this);
    Grid = ReportWidgets::listGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setModel(m_model);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->horizontalHeader()->setStretchLastSection(true);
    LabelCount = new QLabel(this);
    LabelCount->setObjectName(QStringLiteral("LabelCount"));

    auto* filters = new QHBoxLayout;
    const auto labelled = [this, filters](const QString& caption, QWidget* field) {
        auto* l = new QLabel(caption, this);
        l->setBuddy(field);
        filters->addWidget(l);
        filters->addWidget(field);
    };
    labelled(QStringLiteral("ตั้งแต่วันที่"), DateFrom);
    labelled(QStringLiteral("ถึงวันที่"), DateTo);
    labelled(QStringLiteral("ข้อมูล"), ComboTable);
    labelled(QStringLiteral("ผู้ใช้"), EditUser);
    labelled(QStringLiteral("เลขใบสำคัญ"), EditDocument);
    filters->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ButtonProcess);
    buttons->addWidget(ButtonReport);
    buttons->addWidget(ButtonCsv);
    buttons->addWidget(LabelCount, 1);
    buttons->addWidget(ButtonClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addLayout(buttons);
    layout->addWidget(Grid, 1);

    connect(ButtonProcess, &QPushButton::clicked, this, &Trep_change_log::process);
    connect(ButtonReport, &QPushButton::clicked, this, &Trep_change_log::printReport);
    connect(ButtonCsv, &QPushButton::clicked, this, &Trep_change_log::exportCsv);
    connect(ButtonClose, &QPushButton::clicked, this, [this] { ReportWidgets::closeScreen(this); });
    setButtons(false);
}

const QList<ChangeRecord::Entry>& Trep_change_log::entries() const
{
    return m_model->entries();
}

void Trep_change_log::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    // Opened by a level that may not see the record (the menu was left on): said once, nothing offered.
    if (!allowed()) {
        ButtonProcess->setEnabled(false);
        return;
    }
    if (m_conn.isOpen() && !ChangeRecord::ready(m_conn.db())) {
        m_ctx.dialogs.info(ChangeRecord::notUpgradedMessage());
        ButtonProcess->setEnabled(false);
    }
}

bool Trep_change_log::allowed()
{
    return Rights::check(Rights::Action::ChangeRecord, m_ctx.session.UserLevel, m_ctx.dialogs);
}

void Trep_change_log::setButtons(bool listed)
{
    ButtonReport->setEnabled(listed);
    ButtonCsv->setEnabled(listed);
}

void Trep_change_log::process()
{
    if (!allowed() || !m_conn.isOpen())
        return;
    if (const std::optional<QString> refused = ReportPeriod::check(DateFrom->text(), DateTo->text())) {
        m_ctx.dialogs.info(*refused);
        DateFrom->setFocus();
        return;
    }
    if (!ChangeRecord::ready(m_conn.db())) {
        m_ctx.dialogs.info(ChangeRecord::notUpgradedMessage());
        return;
    }
    ChangeRecord::Filter f;
    f.from = ParseThaiDate(DateFrom->text().trimmed());
    f.to = ParseThaiDate(DateTo->text().trimmed());
    f.table = ComboTable->currentData().toString();
    f.user = EditUser->text().trimmed();
    f.documentNo = EditDocument->text().trimmed();
    WaitCursor wait;
    QString error;
    const std::optional<QList<ChangeRecord::Entry>> read = ChangeRecord::ofPeriod(m_conn.db(), f, &error);
    wait.end();
    if (!read) {
        m_model->setEntries({});
        setButtons(false);
        LabelCount->clear();
        m_ctx.dialogs.error(ChangeRecord::readFailedMessage());
        return;
    }
    m_from = DateFrom->text().trimmed();
    m_to = DateTo->text().trimmed();
    m_model->setEntries(*read);
    Grid->resizeColumnsToContents();
    LabelCount->setText(read->isEmpty() ? QStringLiteral("ไม่พบข้อมูล")
                                        : QStringLiteral("รวม %1 รายการ").arg(read->size()));
    setButtons(!read->isEmpty());
}

void Trep_change_log::printReport()
{
    if (!allowed() || entries().isEmpty())
        return;
    QString error;
    std::shared_ptr<Report> r = ChangeRecordReport::layOut(entries(), m_from, m_to, m_ctx.clock.now(), &error);
    if (!r) {
        m_ctx.dialogs.error(error);
        return;
    }
    m_ctx.desktop.preview(std::move(r));
}

void Trep_change_log::exportCsv()
{
    if (!allowed() || entries().isEmpty())
        return;
    const QString path = dataFile(m_ctx.session.AppPath, QStringLiteral("csv/change_log.csv"));
    qsizetype replaced = 0;
    QString error;
    if (!ChangeRecordReport::writeCsv(entries(), path, &replaced, &error)) {
        m_ctx.dialogs.error(error);
        return;
    }
    StatusReport::exported(m_ctx.session, path);
    m_ctx.dialogs.info(csvSavedMessage(path));
    if (replaced > 0)
        m_ctx.dialogs.info(csvReplacedMessage(replaced));
}
