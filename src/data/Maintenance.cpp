#include "data/Maintenance.h"

#include "data/Engine.h"
#include "data/Log.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <optional>

namespace Maintenance {
namespace {

// The engine's own words, without the driver's wrapping.
QString engineText(const QSqlError& e)
{
    return e.databaseText().isEmpty() ? e.text() : e.databaseText();
}

// The tables of the program's schema on the server: those this role may maintain (it owns them, or
// belongs to the owner's role; a superuser may all) and those it may not.
struct ServerTables {
    QStringList mine;
    QStringList others;
    QString role;
};

std::optional<ServerTables> serverTables(QSqlDatabase& db, QSqlError* error)
{
    QSqlQuery q(db);
    ServerTables t;
    if (!q.exec(QStringLiteral("select current_user")) || !q.next()) {
        *error = q.lastError();
        return std::nullopt;
    }
    t.role = q.value(0).toString();
    if (!q.exec(QStringLiteral("select c.relname, pg_has_role(c.relowner, 'USAGE') from pg_class c "
                               "join pg_namespace n on n.oid = c.relnamespace "
                               "where n.nspname = current_schema() and c.relkind in ('r', 'p') order by c.relname"))) {
        *error = q.lastError();
        return std::nullopt;
    }
    while (q.next())
        (q.value(1).toBool() ? t.mine : t.others) << q.value(0).toString();
    return t;
}

QString quotedName(const QString& name)
{
    QString n = name;
    return QLatin1Char('"') + n.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// The server's insufficient_privilege (a table of another owner).
bool isRefused(const QSqlError& e)
{
    return e.nativeErrorCode() == QLatin1String("42501");
}

QString refusedMessage(const QString& role, const QString& work, const QStringList& tables)
{
    return QStringLiteral("บัญชี %1 บนเครื่องแม่ข่ายฐานข้อมูลไม่มีสิทธิ์%2ของตาราง %3 "
                          "(ต้องเป็นเจ้าของตาราง)\n"
                          "ให้ผู้ดูแลเครื่องแม่ข่ายสั่งงานนี้ด้วยบัญชีเจ้าของฐานข้อมูล ไม่ได้ลบข้อมูลใด ๆ")
        .arg(role, work, tables.join(QStringLiteral(", ")));
}

// Runs one maintenance statement per table the role owns; stops at a busy table (out->busy) and
// collects the refused ones. False when a statement failed otherwise (out->error is then set).
bool perTable(QSqlDatabase& db, const QString& statement, const ServerTables& tables, QStringList* refused,
              Outcome* out)
{
    QSqlQuery q(db);
    for (const QString& table : tables.mine) {
        if (q.exec(statement.arg(quotedName(table))))
            continue;
        const QSqlError e = q.lastError();
        qCWarning(lcDb).noquote() << "maintenance of" << table << "failed:" << e.text();
        if (isRefused(e)) {
            *refused << table;
            continue;
        }
        out->busy = Engine::isBusy(e);
        out->error = engineText(e);
        return false;
    }
    return true;
}

// Repair on a server: its storage has no check like the file's, so the part that can be done is
// rebuilding every table's indexes (which deletes no row).
Outcome repairOnServer(QSqlDatabase& db)
{
    Outcome out;
    QSqlError err;
    const std::optional<ServerTables> tables = serverTables(db, &err);
    if (!tables) {
        out.busy = Engine::isBusy(err);
        out.error = engineText(err);
        if (!out.busy)
            out.findings =
                QStringLiteral("อ่านรายชื่อตารางจากเครื่องแม่ข่ายไม่สำเร็จ: %1\nไม่ได้เปลี่ยนแปลงข้อมูลใด ๆ").arg(out.error);
        return out;
    }
    QStringList refused = tables->others;
    if (!perTable(db, QStringLiteral("REINDEX TABLE %1"), *tables, &refused, &out)) {
        if (!out.busy)
            out.findings = QStringLiteral("สร้างดัชนี (Index) ใหม่ไม่สำเร็จ: %1\nไม่ได้ลบข้อมูลใด ๆ").arg(out.error);
        return out;
    }
    if (!refused.isEmpty()) {
        out.findings = refusedMessage(tables->role, QStringLiteral("สร้างดัชนี (Index) ใหม่"), refused);
        return out;
    }
    out.ok = true;
    out.notice = QStringLiteral("เสร็จแล้ว ...\nสร้างดัชนี (Index) ใหม่ครบทั้ง %1 ตาราง\n"
                                "การตรวจความสมบูรณ์ของแฟ้มฐานข้อมูลไม่มีบนเครื่องแม่ข่าย "
                                "เครื่องแม่ข่ายดูแลความสมบูรณ์ของข้อมูลเอง")
                     .arg(tables->mine.size());
    return out;
}

// Compact on a server: VACUUM (ANALYZE) frees the dead rows' space for reuse and refreshes the planner's
// figures. It cannot run inside a transaction; the connection has none open.
Outcome compactOnServer(QSqlDatabase& db)
{
    Outcome out;
    QSqlError err;
    const std::optional<ServerTables> tables = serverTables(db, &err);
    if (!tables) {
        out.busy = Engine::isBusy(err);
        out.error = QStringLiteral("บีบอัดฐานข้อมูลไม่สำเร็จ (%1)").arg(engineText(err));
        return out;
    }
    // The server skips a table of another owner with a warning only: those are named here instead.
    QStringList refused = tables->others;
    if (!perTable(db, QStringLiteral("VACUUM (ANALYZE) %1"), *tables, &refused, &out)) {
        out.error = QStringLiteral("บีบอัดฐานข้อมูลไม่สำเร็จ (%1)").arg(out.error);
        return out;
    }
    if (!refused.isEmpty()) {
        out.error = refusedMessage(tables->role, QStringLiteral("บีบอัด (VACUUM)"), refused);
        return out;
    }
    out.ok = true;
    return out;
}

// integrity_check's messages, or nullopt when the check itself could not run.
std::optional<QStringList> integrityCheck(QSqlDatabase& db, QSqlError* error)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA integrity_check"))) {
        *error = q.lastError();
        return std::nullopt;
    }
    QStringList lines;
    while (q.next())
        lines << q.value(0).toString();
    if (q.lastError().isValid()) {
        *error = q.lastError();
        return std::nullopt;
    }
    if (lines == QStringList{QStringLiteral("ok")})
        lines.clear();
    return lines;
}

bool concernsIndex(const QString& line)
{
    return line.contains(QLatin1String(" from index ")) || line.contains(QLatin1String(" in index ")) ||
           line.contains(QLatin1String("UNIQUE index "));
}

QString listed(const QStringList& lines)
{
    constexpr int kShown = 20;
    QStringList out;
    for (int i = 0; i < lines.size() && i < kShown; ++i)
        out << QStringLiteral("  - ") + lines.at(i);
    if (lines.size() > kShown)
        out << QStringLiteral("  ... และอีก %1 รายการ").arg(lines.size() - kShown);
    return out.join(QLatin1Char('\n'));
}

// Repair of the file: integrity_check, and REINDEX when indexes are at fault.
Outcome repairFile(QSqlDatabase& db)
{
    Outcome out;
    QSqlError err;
    const std::optional<QStringList> found = integrityCheck(db, &err);
    if (!found) {
        out.busy = Engine::isBusy(err);
        out.error = engineText(err);
        if (!out.busy)
            out.findings = QStringLiteral("ตรวจสอบฐานข้อมูลไม่สำเร็จ: %1\nไม่ได้เปลี่ยนแปลงข้อมูลใด ๆ").arg(engineText(err));
        return out;
    }
    if (found->isEmpty()) {
        out.ok = true;
        return out;
    }

    QStringList report{QStringLiteral("ตรวจพบปัญหาในฐานข้อมูล %1 รายการ:").arg(found->size()), listed(*found)};
    bool indexes = false;
    for (const QString& line : *found)
        indexes = indexes || concernsIndex(line);
    QStringList remaining = *found;
    bool rebuilt = false;
    if (indexes) {
        // Rebuilding every index from its table mends index faults and deletes no row; a rebuild that
        // meets duplicate keys fails as a whole and is reported.
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("REINDEX"))) {
            const QSqlError e = q.lastError();
            out.busy = Engine::isBusy(e);
            report << QString()
                   << (out.busy ? busyMessage() : QStringLiteral("สร้างดัชนี (Index) ใหม่ไม่สำเร็จ: %1").arg(engineText(e)));
            // A key that the damaged index let through twice: the user decides which row to change.
            if (e.databaseText().contains(QLatin1String("UNIQUE constraint failed")))
                report << QStringLiteral("พบข้อมูลรหัสซ้ำกันในช่อง %1 ให้แก้ไขรหัสที่ซ้ำในทะเบียนให้เหลือรหัสละรายการ "
                                         "แล้วสั่ง Repair อีกครั้ง")
                              .arg(e.databaseText().section(QLatin1String(": "), 1));
        } else {
            q.finish();
            rebuilt = true;
            report << QString() << QStringLiteral("สร้างดัชนี (Index) ใหม่ทั้งหมดแล้ว");
            QSqlError again;
            if (const std::optional<QStringList> after = integrityCheck(db, &again))
                remaining = *after;
            else
                report << QStringLiteral("ตรวจสอบซ้ำไม่สำเร็จ: %1").arg(engineText(again));
            if (remaining.isEmpty())
                report << QStringLiteral("ตรวจสอบซ้ำแล้วไม่พบปัญหา ข้อมูลทุกรายการยังอยู่ครบ");
        }
    }
    // While another workstation holds the file nothing more can be said; a later repair may mend it.
    if (!remaining.isEmpty() && !out.busy) {
        if (rebuilt)
            report << QStringLiteral("ปัญหาที่ยังเหลืออยู่หลังสร้างดัชนีใหม่:") << listed(remaining);
        report << QStringLiteral("ส่วนนี้โปรแกรมแก้ไขเองไม่ได้ และไม่ได้ลบข้อมูลใด ๆ "
                                 "ควรนำแฟ้มสำรองข้อมูลล่าสุด (โฟลเดอร์ backup) มาใช้แทน");
    }
    out.ok = remaining.isEmpty();
    out.findings = report.join(QLatin1Char('\n'));
    return out;
}

Outcome compactFile(QSqlDatabase& db)
{
    Outcome out;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("VACUUM"))) {
        const QSqlError e = q.lastError();
        out.busy = Engine::isBusy(e);
        out.error = QStringLiteral("บีบอัดฐานข้อมูลไม่สำเร็จ (%1)").arg(engineText(e));
        return out;
    }
    out.ok = true;
    return out;
}

} // namespace

QString busyMessage()
{
    return QStringLiteral("ขณะนี้มีหน้าจออื่นหรือเครื่องอื่นในเครือข่ายกำลังใช้ฐานข้อมูลนี้อยู่ จึงยังทำงานนี้ไม่ได้\n"
                          "กรุณาปิดหน้าจอที่เปิดข้อมูลค้างไว้ และปิดโปรแกรมที่เครื่องอื่นก่อน แล้วลองใหม่อีกครั้ง ...");
}

Outcome repair(QSqlDatabase& db)
{
    return Engine::isServer(db) ? repairOnServer(db) : repairFile(db);
}

Outcome compact(QSqlDatabase& db)
{
    return Engine::isServer(db) ? compactOnServer(db) : compactFile(db);
}

} // namespace Maintenance
