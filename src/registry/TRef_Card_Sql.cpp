#include "registry/TRef_Card_Sql.h"

#include "printing/Code128.h"
#include "registry/BarcodePreview.h"
#include "registry/RegistryPrints.h"
#include "registry/RegistryWidgets.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {

RegistryPattern::Config cardConfig()
{
    RegistryPattern::Config c;
    c.helpVideo = QStringLiteral("vl_print_card.mp4");
    c.afterCancel = RegistryPattern::AfterCancel::RememberedRow;
    c.refreshRereads = false;
    c.searchChoices = {{QStringLiteral("รหัส"), QStringLiteral("pro_no"), QStringLiteral("รหัสที่ต้องการค้นหา")},
                       {QStringLiteral("ชื่อ"), QStringLiteral("pro_name"), QStringLiteral("ชื่อที่ต้องการค้นหา")}};
    c.searchInitialChoice = 0;
    c.searchHeaders = {QStringLiteral("รหัส"), QStringLiteral("ชื่อ")};
    return c;
}

} // namespace

TRef_Card_Sql::TRef_Card_Sql(AppContext& ctx, QWidget* parent)
    : QWidget(parent), m_ctx(ctx), m_conn(ctx.session.DatabaseFile)
{
    setObjectName(QStringLiteral("TRef_Card_Sql"));
    setWindowTitle(QStringLiteral(" ทะเบียนบัตรสำหรับบุคคลภายนอก"));
    if (!m_conn.isOpen())
        m_ctx.dialogs.error(m_conn.lastError());
    m_store = std::make_unique<CardStore>(m_conn.db());
    m_pattern.reset(new RegistryPattern(ctx, *m_store, *this, this, cardConfig()));

    auto* form = new QWidget(this);
    auto* grid = new QGridLayout(form);
    m_code =
        RegistryWidgets::lineEdit(form, QStringLiteral("pro_no"),
                                  RegistryWidgets::entryLimit(QStringLiteral("card"), QStringLiteral("pro_no"), 6));
    auto* name =
        RegistryWidgets::lineEdit(form, QStringLiteral("pro_name"),
                                  RegistryWidgets::entryLimit(QStringLiteral("card"), QStringLiteral("pro_name"), 40));
    RegistryWidgets::addRow(grid, 0, QStringLiteral("รหัส"), m_code, QStringLiteral("( ไม่เกิน 6 หลัก )"));
    RegistryWidgets::addRow(grid, 1, QStringLiteral("ชื่อ"), name);
    m_barcode = new BarcodePreview(form);
    grid->addWidget(m_barcode, 2, 1);
    grid->setRowStretch(3, 1);

    m_pattern->setFields({{QStringLiteral("pro_no"), m_code}, {QStringLiteral("pro_name"), name}});
    auto* copy = m_pattern->addButton(QStringLiteral("เพิ่ม Copy ข้อมูล"), QStringLiteral("btnAddCopy"));
    connect(copy, &QPushButton::clicked, this, [this] { m_pattern->startAdd(true); });
    auto* print = m_pattern->addButton(QStringLiteral("พิมพ์"), QStringLiteral("btnPrint"));
    connect(print, &QPushButton::clicked, this, &TRef_Card_Sql::printCard);
    m_pattern->layOut(form);
}

TRef_Card_Sql::~TRef_Card_Sql() = default;

bool TRef_Card_Sql::checkSave(const FieldValues& values)
{
    if (values.value(QStringLiteral("pro_no")).isEmpty()) {
        m_ctx.dialogs.info(QStringLiteral("ข้อมูลไม่ครบ ...."));
        m_pattern->focusField(QStringLiteral("pro_no"));
        return false;
    }
    // The card is saved all the same; its printouts show the number without a barcode.
    const QString card = values.value(QStringLiteral("pro_no")).trimmed();
    if (!Code128::encode(card, nullptr))
        m_ctx.dialogs.info(cannotPrintBarcodeMessage(card));
    return true;
}

QString TRef_Card_Sql::cannotPrintBarcodeMessage(const QString& cardNo)
{
    return QStringLiteral("เลขบัตร \"%1\" พิมพ์เป็นบาร์โค้ด Code 128 ไม่ได้ (ใช้ได้เฉพาะตัวเลข อักษรภาษาอังกฤษ "
                          "และเครื่องหมาย) บัตรและ Slip จะพิมพ์โดยไม่มีบาร์โค้ด ...")
        .arg(cardNo);
}

void TRef_Card_Sql::showDerived(const QString& key, const QSqlRecord& row)
{
    Q_UNUSED(row);
    // In add mode the fields may hold a copy: the preview follows what the field shows.
    m_barcode->setText(m_pattern->mode() == RegistryPattern::Mode::Normal ? key : m_code->text());
}

void TRef_Card_Sql::enterPressed(const QString& column)
{
    if (column == QLatin1String("pro_no"))
        m_barcode->setText(m_code->text().trimmed());
}

void TRef_Card_Sql::printCard()
{
    if (!m_pattern->hasCurrent())
        return;
    // The shown row stays the current one while the card is in preview.
    RegistryPrints::visitorCard(m_ctx, m_pattern->currentKey());
}
