#include "registry/RegistryPrints.h"

#include "printing/TPrnCustCard.h"
#include "printing/TPrnEnvelope.h"
#include "printing/TPrnSaleList.h"
#include "printing/TPrnVisitorCard.h"

#include "data/Sql.h"

namespace RegistryPrints {
namespace {

// A printout's reads are prepared on db: a server connection left closed by a lost session is opened
// first, or the first print after the server's return would fail (a statement prepared on a closed
// connection cannot be run again).
QSqlDatabase& ready(QSqlDatabase& db)
{
    Sql::reopenIfClosed(db);
    return db;
}

bool show(AppContext& ctx, const std::shared_ptr<Report>& report, const QString& error)
{
    if (!report) {
        ctx.dialogs.error(error.isEmpty() ? QStringLiteral("ไม่สามารถพิมพ์ได้") : error);
        return false;
    }
    ctx.desktop.preview(report);
    return true;
}

bool envelope(AppContext& ctx, QSqlDatabase& db, const std::optional<EnvelopeAddress>& recipient, QString& error)
{
    if (!recipient)
        return show(ctx, nullptr, error);
    const std::optional<EnvelopeAddress> sender = TPrnEnvelope::loadSender(db, &error);
    if (!sender)
        return show(ctx, nullptr, error);
    return show(ctx, TPrnEnvelope(*sender, *recipient).layOut(&error), error);
}

} // namespace

bool staffEnvelope(AppContext& ctx, QSqlDatabase& db, const QString& saleNo)
{
    QString error;
    return envelope(ctx, db, TPrnEnvelope::loadStaff(ready(db), saleNo, &error), error);
}

bool supplierEnvelope(AppContext& ctx, QSqlDatabase& db, const QString& custNo)
{
    QString error;
    return envelope(ctx, db, TPrnEnvelope::loadSupplier(ready(db), custNo, &error), error);
}

bool residentCard(AppContext& ctx, QSqlDatabase& db, const QString& cardNo)
{
    QString error;
    const std::optional<CustCardData> data = TPrnCustCard::load(ready(db), ctx.session.AppPath, cardNo, &error);
    if (!data)
        return show(ctx, nullptr, error);
    return show(ctx, TPrnCustCard(*data).layOut(&error), error);
}

bool visitorCard(AppContext& ctx, const QString& cardNo)
{
    QString error;
    return show(ctx, TPrnVisitorCard(VisitorCardData::fromSession(ctx.session, cardNo)).layOut(&error), error);
}

bool staffList(AppContext& ctx)
{
    QString error;
    return show(ctx, TPrnSaleList::fromDatabase(ctx.session.DatabaseFile, &error), error);
}

} // namespace RegistryPrints
