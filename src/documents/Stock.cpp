#include "documents/Stock.h"

#include "data/DocumentKind.h"
#include "data/Sql.h"
#include "documents/DocumentMessages.h"

#include <QSqlQuery>

namespace Stock {
namespace {
std::optional<double> sum(QSqlDatabase& db, const QString& sql, const QString& code)
{
    QSqlQuery q(db);
    q.prepare(sql);
    q.bindValue(QStringLiteral(":m_pro_no"), code);
    if (!Sql::exec(q, nullptr, "stock read") || !q.next())
        return std::nullopt;
    return q.value(0).toDouble();
}
} // namespace

std::optional<double> onHand(QSqlDatabase& db, const QString& code)
{
    const std::optional<double> in =
        sum(db, QStringLiteral(" select sum(pro_qty) from order1 where pro_no =:m_pro_no and stk_post = 2 "), code);
    const std::optional<double> out =
        sum(db, QStringLiteral(" select sum(pro_qty) from invoice1 where pro_no =:m_pro_no and stk_post = 1 "), code);
    if (!in || !out)
        return std::nullopt;
    return *in - *out;
}

double shown(int kind, bool stockKept, double onHandNow, bool editing, double oldQuantityOfSameCode)
{
    if (!stockKept)
        return 0;
    return editing && DocumentKinds::isSale(kind) ? onHandNow + oldQuantityOfSameCode : onHandNow;
}

bool check(int kind, bool stockKept, bool editing, double quantity, double onHandNow, double oldQuantity)
{
    if (DocumentKinds::isSale(kind))
        return !stockKept || quantity <= onHandNow + (editing ? oldQuantity : 0.0);
    if (DocumentKinds::isPurchase(kind))
        return !editing || !stockKept || quantity >= oldQuantity - onHandNow;
    return true;
}

QString shortMessage(int kind)
{
    return DocumentKinds::isPurchase(kind) ? DocumentMessages::purchaseStockShort()
                                           : DocumentMessages::saleStockShort();
}

} // namespace Stock
