/*
 * Imports a register from a sheet file in three steps that the caller runs in turn. prepare()
 * reads the file and settles its kind, header and column mapping without a database, allowedOn()
 * refuses a table that already has rows, and run() checks the rows, prints the refusals and writes
 * the rest. run() does not call allowedOn() itself. The functions write to *error directly, so it
 * must not be null.
 */
#include "SetupImport.h"

#include "data/Sql.h"
#include "import/RegisterImport.h"

#include <QSqlQuery>

namespace SetupImport {

std::optional<Prepared> prepare(const Options& o, QString* error)
{
    // The first sheet is the default. A sheet name is looked up only in a workbook; for other
    // files the option has no effect.
    int sheetIndex = 0;
    const bool workbook = SheetReader::isWorkbook(o.file);
    if (workbook && !o.sheet.isEmpty()) {
        const QStringList names = SheetReader::sheetNames(o.file, error);
        if (names.isEmpty())
            return std::nullopt;
        sheetIndex = static_cast<int>(names.indexOf(o.sheet));
        if (sheetIndex < 0) {
            *error = QStringLiteral("ไม่พบแผ่นงาน \"%1\" ในแฟ้มนี้ (มี %2)").arg(o.sheet, names.join(QStringLiteral(", ")));
            return std::nullopt;
        }
    }
    std::optional<Sheet> sheet = SheetReader::readFile(o.file, sheetIndex, o.encoding, error);
    if (!sheet)
        return std::nullopt;
    Prepared p;
    // An explicit kind wins, then one recognised from the sheet's name, and Houses is the last
    // resort.
    p.kind = o.kind ? *o.kind : ImportFields::kindOfSheet(sheet->name).value_or(ImportKind::Houses);
    p.header = ImportFields::findHeader(*sheet, p.kind);
    p.mapping = ImportFields::guessMapping(p.header, p.kind);
    // The move comes after the sheet's name and header have been read, since the local sheet must
    // not be used afterwards.
    p.sheet = std::move(*sheet);
    for (const ImportField& f : ImportFields::fields(p.kind))
        if (f.required && !p.mapping.contains(f.id)) {
            *error = QStringLiteral("ไม่พบคอลัมน์ \"%1\" ในแฟ้มนี้ (%2) ไม่ได้นำเข้าสิ่งใด")
                         .arg(f.caption, ImportFields::kindName(p.kind));
            return std::nullopt;
        }
    return p;
}

bool allowedOn(QSqlDatabase& db, ImportKind kind, QString* error)
{
    const RegistryTable table = RegisterImport::registryTable(kind);
    QString sql = QStringLiteral("SELECT count(*) FROM %1").arg(table.table);
    // Staff rows that an account points to are not counted, so the '001' row made with the first
    // account does not block an import. The NULL filter matters: with a NULL in the list, NOT IN
    // is never true and the count would be 0.
    if (kind == ImportKind::Staff)
        sql += QStringLiteral(" WHERE %1 NOT IN (SELECT per_no FROM market WHERE per_no IS NOT NULL)").arg(table.key);
    QSqlQuery q(db);
    if (!Sql::exec(q, sql, error, "register import: stored rows") || !q.next()) {
        *error = QStringLiteral("ไม่สามารถอ่านข้อมูลเดิมจากฐานข้อมูลได้");
        return false;
    }
    if (q.value(0).toLongLong() == 0)
        return true;
    *error = QStringLiteral("%1 ในฐานข้อมูลนี้มีข้อมูลอยู่แล้ว %2 รายการ ไม่ได้นำเข้าสิ่งใด "
                            "(นำเข้าเพิ่มได้ที่หน้าจอ \"นำเข้าทะเบียน\" ในโปรแกรม)")
                 .arg(ImportFields::kindName(kind))
                 .arg(q.value(0).toLongLong());
    return false;
}

bool run(QSqlDatabase& db, const Prepared& p, const Options& o, QTextStream& out, QTextStream& err, QString* error)
{
    RegisterImport import(db);
    const std::optional<ImportPlan> plan =
        import.check(p.sheet, p.header, p.kind, p.mapping, o.update ? ExistingRows::Update : ExistingRows::Keep,
                     o.today.isValid() ? o.today : QDate::currentDate(), error);
    if (!plan)
        return false;
    // Refusals are printed even when refused rows are to be skipped. A negative column marks one
    // that concerns the whole row, so the cell part is left out.
    for (const Refusal& r : plan->refusals)
        err << QStringLiteral("แถว %1").arg(r.line)
            << (r.column >= 0 ? QStringLiteral(" คอลัมน์ %1 (%2) \"%3\"")
                                    .arg(SheetReader::columnLetters(r.column), r.heading, r.value)
                              : QString())
            << QStringLiteral(": ") << r.reason << '\n';
    // Without the skip option one refused line stops everything: 2 bad lines among 100 mean that
    // none is written.
    if (!plan->refusedLines.isEmpty() && !o.skipRefused) {
        out << plan->summary() << Qt::endl;
        *error = QStringLiteral("แถวที่ไม่ผ่านการตรวจสอบ %1 แถว ไม่ได้นำเข้าสิ่งใด "
                                "(แก้ไขแฟ้ม หรือใช้ --skip-refused เพื่อนำเข้าเฉพาะแถวที่ผ่าน)")
                     .arg(plan->refusedLines.size());
        return false;
    }
    if (!import.write(*plan, error))
        return false;
    // Remembered only after a successful write, so a mapping that led to a failed import is not
    // kept.
    ImportFields::rememberMapping(p.header, p.kind, p.mapping);
    out << plan->summary() << Qt::endl;
    return true;
}

} // namespace SetupImport
