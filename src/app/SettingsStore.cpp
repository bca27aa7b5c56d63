/*
 * Reads and rewrites the settings row of vantosys, and lists the house numbers in customer.
 * textColumns drives both directions: load fills the text map under those names, and save binds
 * the same names back. A caller takes the row's key from rowKey and hands it to save, whose update
 * reaches only a row that still has it. The statements run on a connection held by reference,
 * which must outlive the store.
 */
#include "app/SettingsStore.h"
#include "data/Sql.h"

#include <QSqlError>
#include <QSqlQuery>

QStringList SettingsStore::prefixColumns()
{
    return {QStringLiteral("prefix1"), QStringLiteral("prefix2"), QStringLiteral("prefix3"), QStringLiteral("prefix4")};
}

// A name added here also needs its placeholder in save's statement, which is written out by hand:
// "sound" is bound as ":psound". The 22 names, the two print offsets and of_no make up that
// statement's 25 placeholders.
QStringList SettingsStore::textColumns()
{
    return prefixColumns() +
           QStringList{
               QStringLiteral("line1"),          QStringLiteral("line4"),          QStringLiteral("line5"),
               QStringLiteral("line6"),          QStringLiteral("view1"),          QStringLiteral("com_gate_in_1"),
               QStringLiteral("com_gate_out_1"), QStringLiteral("type_vat"),       QStringLiteral("pos_chk_stk"),
               QStringLiteral("pos_print"),      QStringLiteral("have_vat"),       QStringLiteral("hide_date"),
               QStringLiteral("open_gate"),      QStringLiteral("check_public"),   QStringLiteral("check_dub"),
               QStringLiteral("print_slip_in"),  QStringLiteral("print_slip_out"), QStringLiteral("sound")};
}

bool SettingsStore::readRow(QSqlQuery& q, const QString& sql, QString* error)
{
    QString why;
    if (!Sql::exec(q, sql, &why, "reading the settings row")) {
        if (error)
            *error = QStringLiteral("อ่านข้อมูลการตั้งค่าระบบไม่ได้ (%1)").arg(why);
        return false;
    }
    // After running, a query stands before its first row, so next() is what makes value() usable;
    // further rows are ignored.
    if (!q.next()) {
        if (error)
            *error = QStringLiteral("ไม่พบข้อมูลการตั้งค่าระบบในฐานข้อมูล");
        return false;
    }
    return true;
}

bool SettingsStore::runUpdate(QSqlQuery& q, const QString& missingRow, QString* error)
{
    return Sql::change(q, error, missingRow);
}

std::optional<SystemSettings> SettingsStore::load(QString* error)
{
    QSqlQuery q(m_db);
    if (!readRow(q, QStringLiteral("select * from vantosys"), error))
        return std::nullopt;
    SystemSettings s;
    // Null columns come out as empty strings here, and as 0 for the two offsets below.
    for (const QString& c : textColumns())
        s.text.insert(c, q.value(c).toString());
    s.prnTop = q.value(QStringLiteral("prn_top")).toDouble();
    s.prnLeft = q.value(QStringLiteral("prn_left")).toDouble();
    return s;
}

std::optional<QString> SettingsStore::rowKey(QString* error)
{
    QSqlQuery q(m_db);
    if (!readRow(q, QStringLiteral(" select of_no, of_name , of_add1 from vantosys "), error))
        return std::nullopt;
    // A row with an empty of_no still gives a value, so callers must test the optional, not the
    // text.
    return q.value(QStringLiteral("of_no")).toString();
}

bool SettingsStore::save(const SystemSettings& s, const QString& ofNo, QString* error)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral(" update vantosys ") + QStringLiteral(" set ") +
              QStringLiteral(" prefix1=:pprefix1, prefix2=:pprefix2, prefix3=:pprefix3, ") +
              QStringLiteral(" prefix4=:pprefix4, line1=:pline1, ") +
              QStringLiteral(" line4=:pline4,line5=:pline5,line6=:pline6,view1=:pview1, ") +
              QStringLiteral(" prn_top=:pprn_top,prn_left=:pprn_left, ") +
              QStringLiteral(" com_gate_in_1=:pcom_gate_in_1, com_gate_out_1=:pcom_gate_out_1, ") +
              QStringLiteral(" type_vat=:ptype_vat, pos_chk_stk=:ppos_chk_stk, pos_print=:ppos_print, ") +
              QStringLiteral(" have_vat=:phave_vat, hide_date=:phide_date, open_gate=:popen_gate, ") +
              QStringLiteral(" check_public=:pcheck_public, check_dub=:pcheck_dub, ") +
              QStringLiteral(" print_slip_in=:pprint_slip_in, print_slip_out=:pprint_slip_out, sound=:psound ") +
              QStringLiteral(" where of_no =:pof_no "));
    // A name absent from the map binds a null string, so a partly filled SystemSettings overwrites
    // the other columns instead of leaving them alone.
    for (const QString& c : textColumns())
        q.bindValue(QStringLiteral(":p") + c, s.text.value(c));
    q.bindValue(QStringLiteral(":pprn_top"), s.prnTop);
    q.bindValue(QStringLiteral(":pprn_left"), s.prnLeft);
    q.bindValue(QStringLiteral(":pof_no"), ofNo);
    return runUpdate(
        q, QStringLiteral("ไม่พบแถวข้อมูลการตั้งค่าระบบรหัสสาขา \"%1\" อาจมีผู้อื่นแก้ไขไปแล้ว กรุณากด Refresh").arg(ofNo), error);
}

std::optional<QStringList> SettingsStore::houseNumbers(QString* error)
{
    QSqlQuery q(m_db);
    // Has to be set before the query runs; the rows are read once from top to bottom, so the
    // driver need not keep earlier ones.
    q.setForwardOnly(true);
    q.prepare(QStringLiteral(" select house_no from customer order by house_no "));
    if (!Sql::exec(q, error, "house numbers for the QR reference check"))
        return std::nullopt;
    QStringList out;
    // Trimming happens after the database has sorted, and duplicates and blanks are kept. An empty
    // table gives an empty list, not nullopt.
    while (q.next())
        out << q.value(0).toString().trimmed();
    return out;
}
