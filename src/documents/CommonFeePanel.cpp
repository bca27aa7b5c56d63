/*
 * Builds the month and vehicle-cover controls of the fee-collection screen and turns the ticked
 * months into a common-fee posting. confirmCommonFee gathers the line panel's fields and the
 * screen's document into one request, hands it to CommonFee::confirm, then refreshes the totals
 * and lines. When the result counts vehicles to ask about, it keeps the house and end date in the
 * pending members and shows the vehicle panel, whose two buttons both end in coverVehicles. The
 * build methods must run first, since the others use the widgets they create.
 */
#include "documents/CommonFeePanel.h"

#include "common/PanelRoom.h"
#include "common/StatusReport.h"

#include "common/NumberFormat.h"
#include "common/ThaiDate.h"
#include "documents/CommonFee.h"
#include "documents/DocumentMessages.h"
#include "documents/DocumentScreen.h"
#include "documents/DocumentWidgets.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace DocumentWidgets;

namespace {

const char* const kMonthNames[12] = {"มค", "กพ", "มีค", "เมย", "พค", "มิย", "กค", "สค", "กย", "ตค", "พย", "ธค"};

} // namespace

// The cast holds because DocumentScreen derives from this class. The protected constructor keeps a
// bare CommonFeePanel from being created on its own.
DocumentScreen& CommonFeePanel::owner()
{
    return static_cast<DocumentScreen&>(*this);
}

QWidget* CommonFeePanel::buildVehiclePanel(QWidget* parent)
{
    auto* f = new QFrame(parent);
    VehiclePanel = f;
    VehiclePanel->setObjectName(QStringLiteral("VehiclePanel"));
    keepRoom(VehiclePanel);
    f->setFrameShape(QFrame::StyledPanel);
    auto* l = new QHBoxLayout(f);
    l->addWidget(caption(QStringLiteral("ปรับสถานะการชำระสาธารณูปโภค"), f));
    l->addSpacing(20);
    l->addWidget(caption(QStringLiteral("มีพาหนะ จำนวน"), f));
    VehicleCount = new QLabel(f);
    VehicleCount->setObjectName(QStringLiteral("VehicleCount"));
    l->addWidget(VehicleCount);
    ButtonCover = button(f, QStringLiteral("ButtonCover"), QStringLiteral("ปรับ"));
    ButtonNoCover = button(f, QStringLiteral("ButtonNoCover"), QStringLiteral("ไม่ปรับ"));
    l->addWidget(ButtonCover);
    l->addWidget(ButtonNoCover);
    l->addStretch();
    // CommonFeePanel is no QObject, so the screen is the context object: destroying it drops both
    // connections together with the object that the lambdas' this points into.
    QObject* screen = &owner();
    QObject::connect(ButtonCover, &QPushButton::clicked, screen, [this] { coverVehicles(true); });
    QObject::connect(ButtonNoCover, &QPushButton::clicked, screen, [this] { coverVehicles(false); });
    return VehiclePanel;
}

QWidget* CommonFeePanel::buildMonthPanel(QWidget* parent)
{
    MonthPanel = new QWidget(parent);
    MonthPanel->setObjectName(QStringLiteral("MonthPanel"));
    keepRoom(MonthPanel);
    auto* m = new QGridLayout(MonthPanel);
    m->setContentsMargins(0, 0, 0, 0);
    m->setVerticalSpacing(2);
    for (int k = 0; k < 12; ++k) {
        auto* box = new QCheckBox(QString::fromUtf8(kMonthNames[k]), MonthPanel);
        // Object names count from 1 like the month numbers, while the array counts from 0: k = 5
        // gives CheckBox6 at row 1, column 1. The twelve boxes fill rows 0 to 2, so the year goes
        // on row 3.
        box->setObjectName(QStringLiteral("CheckBox%1").arg(k + 1));
        MonthBoxes[size_t(k)] = box;
        m->addWidget(box, k / 4, k % 4);
    }
    edit_year = field(MonthPanel, QStringLiteral("edit_year"), 4);
    edit_year->setMaximumWidth(60);
    DateBegin = field(MonthPanel, QStringLiteral("DateBegin"), 10);
    DateBegin->setReadOnly(true);
    DateEnd = field(MonthPanel, QStringLiteral("DateEnd"), 10);
    DateEnd->setReadOnly(true);
    m->addWidget(caption(QStringLiteral("ปี"), MonthPanel), 3, 0);
    m->addWidget(edit_year, 3, 1);
    m->addWidget(caption(QStringLiteral("วันที่เริ่มต้น"), MonthPanel), 4, 0, 1, 2);
    m->addWidget(DateBegin, 4, 2, 1, 2);
    m->addWidget(caption(QStringLiteral("วันที่สิ้นสุด"), MonthPanel), 5, 0, 1, 2);
    m->addWidget(DateEnd, 5, 2, 1, 2);
    return MonthPanel;
}

void CommonFeePanel::clearMonths()
{
    for (QCheckBox* b : MonthBoxes)
        b->setChecked(false);
}

void CommonFeePanel::confirmCommonFee()
{
    DocumentScreen& screen = owner();
    Dialogs& d = screen.m_ctx.dialogs;
    const bool editing = screen.m_lineMode == kEdit;
    const std::optional<double> quantity = ParseNumber(screen.Edit5->text());
    const std::optional<double> price = ParseNumber(screen.Edit10->text());
    // Both numbers must parse, or nothing is posted and the panel stays open with what was typed.
    // A discount that does not parse is taken as 0 further down instead.
    if (!quantity || !price) {
        d.info(DocumentMessages::badQuantityOrPrice());
        return;
    }
    CommonFee::Confirm c;
    c.kind = screen.m_kind;
    c.typeVat = screen.m_settings.typeVat;
    c.checkPublic = screen.m_settings.checkPublic;
    c.userLevel = screen.m_ctx.session.UserLevel;
    // The screen must hold a header here and a product below, because both are dereferenced.
    c.invNo = screen.m_header->inv_no;
    c.houseNo = screen.m_header->house_no;
    c.year = edit_year->text();
    for (int k = 0; k < 12; ++k)
        if (MonthBoxes[size_t(k)]->isChecked())
            c.months.append(k + 1);
    c.entry.pro_no = CommonFee::code();
    c.entry.pro_name = screen.Edit8->text();
    c.entry.attrib = screen.DBEdit17->text();
    c.entry.attrib2 = screen.DBEdit18->text();
    c.entry.quantity = *quantity;
    c.entry.unit = screen.Edit7->text();
    c.entry.unitPrice = *price;
    c.entry.discount = ParseNumber(screen.Edit6->text()).value_or(0);
    c.entry.warnTerm = screen.DBEdit19->text();
    c.product = *screen.m_product;
    c.today = screen.m_ctx.clock.today();
    if (editing)
        c.editing = screen.m_editing;
    // With no month ticked the panel closes without a message and CommonFee::confirm is not
    // called.
    if (c.months.isEmpty()) {
        screen.closeLinePanel();
        return;
    }
    const CommonFee::ConfirmResult r = CommonFee::confirm(screen.m_conn.db(), d, c);
    if (r.refused && r.saved == 0)
        return; // no debtor row for the year, or no right: the panel stays open
    // A run refused partway, say with saved = 2, still comes through here, so the months already
    // stored are reported and appear in the reloaded lines.
    if (r.saved > 0)
        StatusReport::saved(screen.m_ctx.session, screen.lineSavedText(c.entry.pro_no));
    if (r.totals)
        screen.showTotals(r.totals->total, r.totals->discount, r.totals->tax, r.totals->payable);
    screen.reloadLines();
    screen.closeLinePanel();
    // The answer comes later from the panel's buttons. The house and end date are kept now, so it
    // applies to them whatever document the screen shows by then.
    if (r.vehiclesToAsk > 0) {
        m_pendingCoverHouse = screen.m_header->house_no;
        m_pendingCoverEnd = r.lastDateEnd;
        VehicleCount->setText(QString::number(r.vehiclesToAsk));
        VehiclePanel->show();
    }
}

void CommonFeePanel::coverVehicles(bool adjust)
{
    DocumentScreen& screen = owner();
    VehiclePanel->hide();
    // Either button uses the question up: the pending values are moved out and cleared before
    // anything else, so another call finds an empty house and returns.
    const QString house = m_pendingCoverHouse;
    const QString endText = m_pendingCoverEnd;
    m_pendingCoverHouse.clear();
    m_pendingCoverEnd.clear();
    if (!adjust || house.isEmpty() || endText.isEmpty())
        return;
    bool ok = false;
    const QDate end = ParseThaiDate(endText, &ok);
    QString error;
    // The || keeps the write from running with a date that did not parse. Both failures show the
    // same lock message.
    if (!ok || !CommonFee::coverVehicles(screen.m_conn.db(), house, end, &error))
        screen.m_ctx.dialogs.info(DocumentMessages::lock());
}
