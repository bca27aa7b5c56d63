#include "app/OfficeStore.h"

#include "app/SettingsStore.h"

#include <QSqlQuery>

QStringList OfficeStore::columns()
{
    return {QStringLiteral("of_name"), QStringLiteral("of_taxid"), QStringLiteral("of_no"),  QStringLiteral("of_add1"),
            QStringLiteral("of_add2"), QStringLiteral("of_add4"),  QStringLiteral("of_zip"), QStringLiteral("of_tel"),
            QStringLiteral("of_fax"),  QStringLiteral("of_email")};
}

std::optional<OfficeProfile> OfficeStore::load(QString* error)
{
    QSqlQuery q(m_db);
    if (!SettingsStore::readRow(q, QStringLiteral("select * from vantosys"), error))
        return std::nullopt;
    OfficeProfile p;
    for (const QString& c : columns())
        p.insert(c, q.value(c).toString());
    return p;
}

bool OfficeStore::save(const OfficeProfile& p, const QString& oldOfNo, QString* error)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral(" update vantosys ") + QStringLiteral(" set ") +
              QStringLiteral(" of_name=:pof_name, of_no=:pof_no, of_taxid=:pof_taxid, ") +
              QStringLiteral(" of_add1=:pof_add1, of_add2=:pof_add2, ") +
              QStringLiteral(" of_add4=:pof_add4,of_zip=:pof_zip,of_tel=:pof_tel, ") +
              QStringLiteral(" of_fax=:pof_fax,of_email=:pof_email ") + QStringLiteral(" where of_no =:pmOld_Of_No "));
    for (const QString& c : columns()) {
        const QString v = p.value(c);
        q.bindValue(QStringLiteral(":p") + c, c == QLatin1String("of_name") ? v.trimmed() : v);
    }
    q.bindValue(QStringLiteral(":pmOld_Of_No"), oldOfNo);
    return SettingsStore::runUpdate(
        q, QStringLiteral("ไม่พบแถวข้อมูลสำนักงานรหัสสาขา \"%1\" อาจมีผู้อื่นแก้ไขไปแล้ว กรุณากด Refresh").arg(oldOfNo), error);
}
