#include "documents/DocumentSettings.h"

#include "data/DocumentKind.h"
#include "data/Sql.h"
#include "documents/DocumentNumber.h"

#include <QSqlError>
#include <QSqlQuery>

QString DocumentSettings::prefixOf(int kind) const
{
    const DocumentKindInfo& k = DocumentKinds::info(kind);
    return k.prefixSetting > 0 ? prefix[size_t(k.prefixSetting - 1)] : k.fixedPrefix;
}

QString DocumentSettings::seriesKeyOf(int kind) const
{
    return DocumentNumber::seriesKey(prefixOf(kind), kind);
}

bool DocumentSettings::load(QSqlDatabase& db, DocumentSettings* out, QString* error)
{
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    QSqlQuery q(db);
    if (!Sql::exec(q,
                   QStringLiteral(" select prefix1, prefix2, prefix3, prefix4, have_vat, type_vat, check_public "
                                  " from vantosys "),
                   nullptr, "document settings read"))
        return fail(q.lastError().text());
    if (!q.next())
        return fail(QStringLiteral("ไม่พบข้อมูลการตั้งค่าระบบในฐานข้อมูล"));
    DocumentSettings s;
    for (int i = 0; i < 4; ++i)
        s.prefix[size_t(i)] = q.value(QStringLiteral("prefix%1").arg(i + 1)).toString();
    s.haveVat = q.value(QStringLiteral("have_vat")).toString();
    s.typeVat = q.value(QStringLiteral("type_vat")).toString();
    s.checkPublic = q.value(QStringLiteral("check_public")).toString();
    if (!Sql::exec(q, QStringLiteral(" select scale1, scale2, scale3, scale4, scale5 from scale "), nullptr,
                   "price scales read"))
        return fail(q.lastError().text());
    if (q.next())
        for (int i = 0; i < 5; ++i)
            s.scales.threshold[size_t(i)] = q.value(QStringLiteral("scale%1").arg(i + 1)).toDouble();
    *out = s;
    return true;
}
