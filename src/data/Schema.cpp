#include "data/Schema.h"

#include "common/SortableDate.h"
#include "data/Engine.h"
#include "data/Sql.h"
#include "data/Transaction.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace Schema {
namespace {

// Compact column lists: "name:T10" text of limit 10, ":R" real, ":I" integer, ":A" autoinc,
// ":M" memo, ":B" picture, ":D" date, ":DT" date-time.
Table parse(const QString& name, const QString& columnList)
{
    Table t{name, {}};
    for (const QString& item : columnList.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const qsizetype colon = item.indexOf(QLatin1Char(':'));
        const QString col = item.left(colon);
        const QString code = item.mid(colon + 1);
        Column c{col, Type::Text, 0};
        if (code.startsWith(QLatin1Char('T'))) {
            c.length = code.mid(1).toInt();
        } else if (code == QLatin1String("R")) {
            c.type = Type::Real;
        } else if (code == QLatin1String("I")) {
            c.type = Type::Integer;
        } else if (code == QLatin1String("A")) {
            c.type = Type::AutoInc;
        } else if (code == QLatin1String("M")) {
            c.type = Type::Memo;
        } else if (code == QLatin1String("B")) {
            c.type = Type::Blob;
        } else if (code == QLatin1String("D")) {
            c.type = Type::Date;
        } else if (code == QLatin1String("DT")) {
            c.type = Type::DateTime;
        } else {
            qFatal("bad column code %s", qPrintable(item));
        }
        t.columns.append(c);
    }
    return t;
}

QString repeat(const QString& pattern, int from, int to, const QString& code)
{
    QString out;
    for (int i = from; i <= to; ++i)
        out += QStringLiteral(" %1:%2").arg(pattern.arg(i), code);
    return out;
}

const QString kPartyColumns = QStringLiteral(
    "cust_flag:T1 cust_head:T6 cust_name:T100 cust_card:T13 cust_birth:T10 cust_attn:T50 cust_add1:T80 "
    "cust_add2:T80 cust_add3:T80 cust_add4:T80 cust_add5:T1 cust_zip:T5 cust_tel:T25 cust_fax:T25 cust_cre:T6 "
    "cust_disc:R cust_group:T1");

const QString kHeaderColumns = QStringLiteral(
    "inv_no:T11 of_no:T2 ret_no:T11 ref_bill:T11 p_bill:T11 inv_type:T1 inv_date:T10 inv_time:T11 warn_date:T10 "
    "ret_date:T10 house_no:T15 cust_no:T10 cust_name:T100 cust_card:T13 cust_birth:T10 sale_no:T13 sale_name:T50 "
    "ref_order:T20 tax_rate:R total:R discount:R tax:R sum_total:R due_date:T10 get_bill:T10 fg_bill:I "
    "get_money:T10 fg_money:I money_ok:T10 fg_ok:I cust_cre:T6 cust_disc:R earn:R fp:T1 fg_end:T1 fg_bye:T1");

const QString kLineColumns = QStringLiteral(
    "auto:A inv_no:T11 pro_no:T15 pro_name:T50 attrib:T40 attrib2:T40 pro_qty:R pro_unit:T10 unit_price:R earn:R "
    "warn_date:T10 discount:R v_status:T1 price:R s_price:R fg_bill:I p_bill:T11 tax_rate:R tax:R total:R "
    "cut_stock:T1 stk_post:R date_beg:T10 date_end:T10");

QList<Table> build()
{
    QList<Table> t;
    t << parse(QStringLiteral("customer"),
               QStringLiteral("cust_no:T10 ") + kPartyColumns +
                   QStringLiteral(" house_no:T10 cust_work:T80 cust_sex:T1 cust_land:R cust_rem:M"));
    t << parse(QStringLiteral("supply"), QStringLiteral("cust_no:T5 ") + kPartyColumns);
    t << parse(QStringLiteral("vehicle"), QStringLiteral("card_no:T10 car_no:T10 car_type:T1 house_no:T20 brand:T20 "
                                                         "model:T20 color:T10 status:T1 date_end:D"));
    t << parse(QStringLiteral("product"),
               QStringLiteral("pro_no:T15 pro_name:T50 attrib:T20 pro_group:T5 pro_bprice:R pro_sprice:R pro_rprice:R "
                              "earn:R fine:R f_vat:T1 warn_term:T10 pro_total:R pro_unit:T10 pro_pack:T15 pro_rorder:R "
                              "last_buy:T10 last_sale:T10 inven_no:T2 inv_no:T11 fp:T1 pro_sp2:R pro_sp3:R pro_sp4:R "
                              "pro_sp5:R cut_stock:T1 tax_rate:R"));
    t << parse(QStringLiteral("sale"),
               QStringLiteral("sale_no:T10 sale_name:T80 sale_com:R sale_add1:T80 sale_add2:T80 "
                              "sale_add3:T80 sale_add4:T80 sale_zip:T5 sale_tel:T25 salary:R"));
    t << parse(QStringLiteral("card"), QStringLiteral("pro_no:T15 pro_name:T50"));
    for (const QString& h : headerTables())
        t << parse(h, kHeaderColumns);
    for (const QString& l : lineTables())
        t << parse(l, kLineColumns);
    // A billing note is numbered "IV" + year + month + house number, never cut so that two houses never
    // share a number: room for a year and a house number of ten characters each, on header and lines.
    for (Table& table : t)
        if (table.name == QLatin1String("bill_note") || table.name == QLatin1String("bill_note1"))
            for (Column& c : table.columns)
                if (c.name == QLatin1String("inv_no"))
                    c.length = 24;
    t << parse(QStringLiteral("pay"), QStringLiteral("house_no:T10 period:T10 land:R per_unit:R") +
                                          repeat(QStringLiteral("m%1_pay"), 1, 12, QStringLiteral("I")) +
                                          repeat(QStringLiteral("m%1_price"), 1, 12, QStringLiteral("R")));
    t << parse(QStringLiteral("in_out"),
               QStringLiteral("auto_no:A gate_id:T1 access_no:T10 card_no:T10 car_no:T10 house_no:T20 time_in:DT "
                              "time_out:DT time_live:R cust_name:T100 cust_card:T15 house_for:T50 fg_in_out:T1 "
                              "card_type:T1 status:T1"));
    t << parse(QStringLiteral("vantosys"),
               QStringLiteral("of_name:T80 of_add1:T80 of_add2:T80 of_add3:T80 of_add4:T80 of_zip:T5 of_add5:T1 "
                              "of_taxid:T13 of_tel:T25 of_fax:T25 of_email:T50 of_menu:B of_phead:T1 of_state:T1") +
                   repeat(QStringLiteral("prefix%1"), 1, 9, QStringLiteral("T4")) +
                   repeat(QStringLiteral("line%1"), 1, 5, QStringLiteral("T1")) +
                   repeat(QStringLiteral("view%1"), 1, 4, QStringLiteral("T1")) +
                   repeat(QStringLiteral("head%1"), 1, 4, QStringLiteral("T80")) +
                   repeat(QStringLiteral("foot%1"), 1, 4, QStringLiteral("T80")) +
                   QStringLiteral(" of_logo:B prn_top:R prn_left:R prn_preview:T1 prn_logo:T1 com_port:T1 "
                                  "skin_business:T1 skin_service:T1 skin_rent:T1 type_vat:T1 of_no:T3 app_path:T100 "
                                  "pos_chk_stk:T1 pack:T20 pos_print:T1 line6:T1 have_vat:T1 hide_date:T1 "
                                  "print_slip_in:T1 print_slip_out:T1 gate_id:T1 type_work:T1 print_slip_top:R "
                                  "print_slip_left:R open_gate:T1 com_gate:T1 check_public:T1 check_dub:T1 sound:T1 "
                                  "com_gate_in_1:T1 com_gate_in_2:T1 com_gate_out_1:T1 com_gate_out_2:T1"));
    t << parse(QStringLiteral("que"), QStringLiteral("que_srv_n:T11 que_srv_v:T11 que_ord_n:T11 que_ord_v:T11 "
                                                     "que_quo_n:T11 que_quo_v:T11 que_inv_n:T11 que_inv_v:T11 "
                                                     "que_quo2_n:T11 que_quo2_v:T11 que_ren_n:T11 que_ren_v:T11 "
                                                     "que_ret_n:T11 que_ret_v:T11 rent_ord_n:T11 rent_ord_v:T11 "
                                                     "serv_ord_n:T11 serv_ord_v:T11"));
    t << parse(QStringLiteral("scale"),
               repeat(QStringLiteral("scale%1"), 1, 8, QStringLiteral("R")).trimmed() + QStringLiteral(" attrib:T20"));
    // passwd holds an Argon2id hash string (97 characters); the entry field keeps its 16-character limit.
    t << parse(QStringLiteral("market"), QStringLiteral("usrname:T16 passwd:T128 name:T40 position:T20 ac1:I") +
                                             repeat(QStringLiteral("ac%1"), 2, 30, QStringLiteral("I")) +
                                             QStringLiteral(" per_no:T10"));
    return t;
}

// The tables later schema versions add, with the version that added them. A file of an older version
// simply lacks them; the program's base tables above are never changed.
struct AddedTable {
    int version;
    Table table;
};

QList<AddedTable> buildAdded()
{
    QList<AddedTable> t;
    t << AddedTable{2, parse(QStringLiteral("schema_version"), QStringLiteral("version:I"))};
    // One row per bank payment file taken in: its name and SHA-256 (a file is taken in once), who and
    // when, the checked figures and what came of them.
    t << AddedTable{2, parse(QStringLiteral("bank_import"),
                             QStringLiteral("id:A file_name:T255 file_hash:T64 layout:T40 imported_at:DT usrname:T16 "
                                            "details:I detail_sum:R posted:I posted_sum:R review:I review_sum:R "
                                            "duplicates:I receipts:M"))};
    // One row per payment of such a file: as the bank reported it, then posted (a receipt) or waiting on
    // the review list until the office assigns it.
    t << AddedTable{2, parse(QStringLiteral("bank_payment"),
                             QStringLiteral("id:A import_id:I line_no:I account:T20 pay_date:T10 pay_time:T8 ref1:T20 "
                                            "ref2:T20 payer:T100 amount:R txn_no:T30 branch:T10 channel:T10 "
                                            "dup_key:T80 status:T1 reason:T20 house_no:T10 note_no:T24 "
                                            "receipt_no:T11 assigned_by:T16 assigned_at:DT"))};
    // Failed logins of a login name (a hash of it in lower case) and the last one's time (ISO text in
    // UTC): another workstation or a restart keeps the wait they earn.
    t << AddedTable{2, parse(loginWaitTable(), QStringLiteral("name_key:T64 failures:I last_failure:T32"))};
    // Every change to money, appended in the change's own transaction and never changed: who, where,
    // which row, and the row's columns before and after as JSON.
    t << AddedTable{2, parse(QStringLiteral("change_log"),
                             QStringLiteral("id:A at:DT usrname:T16 workstation:T64 table_name:T20 row_key:T40 "
                                            "action:T1 before_row:M after_row:M"))};
    // One row per certificate of no debt issued: its number in its own series, the house and owner, the
    // date paid up to, when and by whom; a reprint reads it back.
    t << AddedTable{2, parse(QStringLiteral("no_debt_cert"),
                             QStringLiteral("id:A cert_no:T20 house_no:T10 owner:T100 paid_to:T10 issued_at:DT "
                                            "usrname:T16"))};
    // One row per reminder letter sent to a house in arrears: its level, date, months, amount asked
    // (late charge included), the date to pay by and who sent it.
    t << AddedTable{2, parse(QStringLiteral("arrears_reminder"),
                             QStringLiteral("id:A house_no:T10 level:I sent_at:DT months:I amount:R charge:R "
                                            "pay_by:T10 usrname:T16"))};
    return t;
}

const QList<AddedTable>& added()
{
    static const QList<AddedTable> all = buildAdded();
    return all;
}

QString sqlType(Type type, const QSqlDatabase& db)
{
    switch (type) {
    case Type::Text:
    case Type::Memo:
    case Type::Date:
    case Type::DateTime:
        return Engine::textType(db);
    case Type::Real:
        return Engine::realType(db);
    case Type::Integer:
        return Engine::integerType(db);
    case Type::AutoInc:
        return Engine::autoIncType(db);
    case Type::Blob:
        return Engine::blobType(db);
    }
    return {};
}

struct Key {
    QString table;
    QString columns;
    bool unique;
    int version = 2; // of an added key: the schema version that added it
};

QList<Key> keys()
{
    QList<Key> k{
        {QStringLiteral("customer"), QStringLiteral("house_no"), true},
        {QStringLiteral("supply"), QStringLiteral("cust_no"), true},
        {QStringLiteral("vehicle"), QStringLiteral("card_no"), true},
        {QStringLiteral("product"), QStringLiteral("pro_no"), true},
        {QStringLiteral("sale"), QStringLiteral("sale_no"), true},
        {QStringLiteral("card"), QStringLiteral("pro_no"), true},
        {QStringLiteral("pay"), QStringLiteral("house_no, period"), true},
        {QStringLiteral("market"), QStringLiteral("usrname"), true},
        {QStringLiteral("vehicle"), QStringLiteral("house_no"), false},
        {QStringLiteral("vehicle"), QStringLiteral("car_no"), false},
        {QStringLiteral("customer"), QStringLiteral("cust_name"), false},
        {QStringLiteral("pay"), QStringLiteral("period"), false},
        {QStringLiteral("in_out"), QStringLiteral("card_no, fg_in_out"), false},
        {QStringLiteral("in_out"), QStringLiteral("car_no, fg_in_out"), false},
        {QStringLiteral("in_out"), QStringLiteral("time_in"), false},
        {QStringLiteral("in_out"), QStringLiteral("time_out"), false},
    };
    for (const QString& h : headerTables()) {
        // bill_note is emptied and refilled on every billing run; a unique number there is not a key.
        k.append({h, QStringLiteral("inv_no"), h != QLatin1String("bill_note")});
        // With the number in the index, a house's documents are walked without reading their rows.
        k.append({h, QStringLiteral("house_no, inv_no"), false});
        k.append({h, QStringLiteral("cust_no"), false});
    }
    for (const QString& l : lineTables()) {
        // With date_beg in the index, the paid-month check of a house reads no line rows: on ten years of
        // documents it otherwise reads every line of every document of the house.
        k.append({l, QStringLiteral("inv_no, date_beg"), false});
        k.append({l, QStringLiteral("pro_no, stk_post"), false});
    }
    return k;
}

QList<Key> addedKeys()
{
    return {
        {QStringLiteral("bank_import"), QStringLiteral("file_hash"), true},
        {QStringLiteral("login_wait"), QStringLiteral("name_key"), true},
        {QStringLiteral("bank_payment"), QStringLiteral("txn_no"), false},
        {QStringLiteral("bank_payment"), QStringLiteral("dup_key"), false},
        {QStringLiteral("bank_payment"), QStringLiteral("status"), false},
        {QStringLiteral("bank_payment"), QStringLiteral("import_id"), false},
        // The record of a row's changes, found by its table and key.
        {QStringLiteral("change_log"), QStringLiteral("table_name, row_key"), false},
        // A certificate's number is issued once.
        {QStringLiteral("no_debt_cert"), QStringLiteral("cert_no"), true},
        // The letters sent to a house.
        {QStringLiteral("arrears_reminder"), QStringLiteral("house_no"), false},
        // Version 3: the change record of a period, found by its time (the level-1 report).
        {QStringLiteral("change_log"), QStringLiteral("at"), false, 3},
        // Version 3: a document's lines in their order, so that the income and expense reports need not
        // sort them.
        {QStringLiteral("invoice1"), QStringLiteral("inv_no, auto"), false, 3},
        {QStringLiteral("order1"), QStringLiteral("inv_no, auto"), false, 3},
    };
}

QString createTable(const Table& t, const QSqlDatabase& db, bool ifNotExists)
{
    QStringList cols;
    for (const Column& c : t.columns)
        cols << c.name + QLatin1Char(' ') + sqlType(c.type, db);
    return QStringLiteral("CREATE TABLE %1%2 (%3)")
        .arg(ifNotExists ? QStringLiteral("IF NOT EXISTS ") : QString(), t.name, cols.join(QStringLiteral(", ")));
}

QString createIndex(const Key& k, bool ifNotExists)
{
    QString suffix = k.columns;
    suffix.remove(QLatin1Char(' ')).replace(QLatin1Char(','), QLatin1Char('_'));
    return QStringLiteral("CREATE %1INDEX %2%3_%4_%5 ON %3 (%6)")
        .arg(k.unique ? QStringLiteral("UNIQUE ") : QString(),
             ifNotExists ? QStringLiteral("IF NOT EXISTS ") : QString(), k.table,
             k.unique ? QStringLiteral("key") : QStringLiteral("ix"), suffix, k.columns);
}

QString createDateIndex(const QString& h, const QSqlDatabase& db, bool ifNotExists)
{
    // The server wants an expression of an index in its own brackets.
    return QString::fromLatin1(Engine::isServer(db) ? "CREATE INDEX %1%2_ix_inv_date ON %2 ((%3))"
                                                    : "CREATE INDEX %1%2_ix_inv_date ON %2 (%3)")
        .arg(ifNotExists ? QStringLiteral("IF NOT EXISTS ") : QString(), h,
             SortableDate::sql(QStringLiteral("inv_date")));
}

bool exec(QSqlQuery& q, const QString& sql, QString* error)
{
    if (Sql::exec(q, sql, error, "creating the schema"))
        return true;
    if (error)
        *error += QStringLiteral(" [") + sql + QLatin1Char(']');
    return false;
}

// The one row of schema_version, written inside the caller's transaction.
bool writeVersion(QSqlDatabase& db, int version, QString* error)
{
    QSqlQuery q(db);
    if (!exec(q, QStringLiteral("DELETE FROM schema_version"), error))
        return false;
    q.prepare(QStringLiteral("INSERT INTO schema_version (version) VALUES (:version)"));
    q.bindValue(QStringLiteral(":version"), version);
    return Sql::exec(q, error, "writing the schema version");
}

} // namespace

const QList<Table>& tables()
{
    static const QList<Table> all = build();
    return all;
}

const Table* table(const QString& name)
{
    for (const Table& t : tables())
        if (t.name == name)
            return &t;
    return nullptr;
}

int textLimit(const QString& tableName, const QString& column)
{
    if (const Table* t = table(tableName))
        for (const Column& c : t->columns)
            if (c.name == column)
                return c.length;
    return 0;
}

QStringList headerTables()
{
    return {QStringLiteral("invoice"), QStringLiteral("order0"), QStringLiteral("tmpord"), QStringLiteral("quotation"),
            QStringLiteral("bill_note")};
}

QStringList lineTables()
{
    return {QStringLiteral("invoice1"), QStringLiteral("order1"), QStringLiteral("tmpord1"),
            QStringLiteral("quotation1"), QStringLiteral("bill_note1")};
}

QStringList createStatements(const QSqlDatabase& db)
{
    QStringList out;
    if (Engine::isServer(db))
        out << Engine::serverFunctions();
    for (const Table& t : tables())
        out << createTable(t, db, false);
    for (const AddedTable& a : added())
        out << createTable(a.table, db, false);
    for (const Key& k : keys() + addedKeys())
        out << createIndex(k, false);
    for (const QString& h : headerTables())
        out << createDateIndex(h, db, false);
    return out;
}

QString loginWaitTable()
{
    return QStringLiteral("login_wait");
}

namespace {
// The names of the tables a database holds, in lower case, without SQLite's own bookkeeping tables;
// nullopt when the catalogue cannot be read.
std::optional<QSet<QString>> presentTables(QSqlDatabase& db)
{
    QSqlQuery q(db);
    q.prepare(Engine::tableListSql(db));
    if (!Sql::exec(q, nullptr, "reading the tables of a database"))
        return std::nullopt;
    QSet<QString> present;
    while (q.next()) {
        const QString name = q.value(0).toString().toLower();
        if (!name.startsWith(QLatin1String("sqlite_")))
            present.insert(name);
    }
    return present;
}
} // namespace

std::optional<QStringList> missingTables(QSqlDatabase& db)
{
    const std::optional<QSet<QString>> tablesThere = presentTables(db);
    if (!tablesThere)
        return std::nullopt;
    const QSet<QString>& present = *tablesThere;
    QStringList missing;
    for (const Table& t : tables())
        if (!present.contains(t.name.toLower()))
            missing << t.name;
    return missing;
}

bool isProgramDatabase(QSqlDatabase& db)
{
    const std::optional<QStringList> missing = missingTables(db);
    if (!missing || !missing->isEmpty())
        return false;
    QSqlQuery q(db);
    q.prepare(QStringLiteral(" select count(*) from vantosys "));
    return Sql::exec(q, nullptr, "counting the settings rows") && q.next() && q.value(0).toInt() >= 1;
}

bool create(QSqlDatabase& db, QString* error)
{
    Transaction tx(db);
    if (!tx.isActive()) {
        if (error)
            *error = tx.lastError();
        return false;
    }
    QSqlQuery q(db);
    for (const QString& sql : createStatements(db))
        if (!exec(q, sql, error))
            return false;

    // The one settings row: Thai office defaults, prefixes of four characters, every switch at its
    // first option, the barrier relays on ports 1 and 2.
    q.prepare(QStringLiteral(
        "INSERT INTO vantosys (of_name, of_add1, of_add2, of_add3, of_add4, of_zip, of_taxid, of_tel, of_fax, "
        "of_email, "
        "prefix1, prefix2, prefix3, prefix4, prefix5, prefix6, prefix7, prefix8, prefix9, "
        "line1, line2, line3, line4, line5, view1, view2, view3, view4, prn_top, prn_left, prn_preview, prn_logo, "
        "com_port, type_vat, of_no, pos_chk_stk, pos_print, line6, have_vat, hide_date, print_slip_in, print_slip_out, "
        "gate_id, type_work, print_slip_top, print_slip_left, open_gate, com_gate, check_public, check_dub, sound, "
        "com_gate_in_1, com_gate_in_2, com_gate_out_1, com_gate_out_2) VALUES "
        "(:name, '', '', '', '', '', '', '', '', '', 'RCPT', 'RCVT', 'BUYM', 'BUYV', 'QUOT', 'ORDR', 'TEMP', 'RENT', "
        "'SERV', '0', '0', '0', '0', '0', '0', '0', '0', '0', 0, 0, '0', '0', '1', '0', '00', '0', '0', '0', '0', '0', "
        "'0', '0', '1', '0', 0, 0, '0', '1', '0', '0', '0', '1', '1', '2', '2')"));
    q.bindValue(QStringLiteral(":name"), QStringLiteral("สำนักงานนิติบุคคลหมู่บ้าน"));
    if (!Sql::exec(q, error))
        return false;
    if (!exec(q,
              QStringLiteral(
                  "INSERT INTO que VALUES ('0', '0', '', '', '', '', '', '', '', '', '', '', '', '', '', '', '', '')"),
              error) ||
        !exec(
            q,
            QStringLiteral("INSERT INTO scale (scale1, scale2, scale3, scale4, scale5, scale6, scale7, scale8, attrib) "
                           "VALUES (0, 0, 0, 0, 0, 0, 0, 0, '')"),
            error))
        return false;
    q.prepare(
        QStringLiteral("INSERT INTO product (pro_no, pro_name, pro_unit, pro_bprice, pro_sprice, pro_rprice, earn, "
                       "fine, pro_total, pro_rorder, pro_sp2, pro_sp3, pro_sp4, pro_sp5, cut_stock, tax_rate, "
                       "warn_term, f_vat) VALUES ('01', :name, :unit, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, '0', 0, "
                       "'', '0')"));
    q.bindValue(QStringLiteral(":name"), QStringLiteral("ค่าบริการส่วนกลาง"));
    q.bindValue(QStringLiteral(":unit"), QStringLiteral("ตร.ว."));
    if (!Sql::exec(q, error))
        return false;
    if (!writeVersion(db, latestVersion(), error))
        return false;
    if (!tx.commit()) {
        if (error)
            *error = tx.lastError();
        return false;
    }
    return true;
}

} // namespace Schema

namespace Schema {

std::optional<Content> contentOf(QSqlDatabase& db)
{
    const std::optional<QSet<QString>> tablesThere = presentTables(db);
    if (!tablesThere)
        return std::nullopt;
    QSet<QString> present = *tablesThere;
    if (present.isEmpty())
        return Content::Empty;
    QSet<QString> ours;
    for (const Table& t : tables())
        ours.insert(t.name.toLower());
    // The tables of later versions may be there or not: a file of any version is this program's.
    QSet<QString> base = present;
    for (const AddedTable& a : added())
        base.remove(a.table.name.toLower());
    if (base != ours)
        return Content::Other;
    QSqlQuery q(db);
    for (const Table& t : tables()) {
        // The version row alone makes no data.
        q.prepare(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(t.name));
        if (!Sql::exec(q, nullptr, "looking for rows"))
            return std::nullopt;
        if (q.next())
            return Content::Program;
    }
    return Content::EmptyProgram;
}

} // namespace Schema

namespace Schema {

int latestVersion()
{
    int latest = 1;
    for (const AddedTable& a : added())
        latest = std::max(latest, a.version);
    for (const Key& k : addedKeys())
        latest = std::max(latest, k.version);
    return latest;
}

QStringList addedTableNames(int upToVersion)
{
    QStringList names;
    for (const AddedTable& a : added())
        if (a.version <= upToVersion)
            names << a.table.name;
    return names;
}

const Table* addedTable(const QString& name)
{
    for (const AddedTable& a : added())
        if (a.table.name == name)
            return &a.table;
    return nullptr;
}

std::optional<bool> hasTable(QSqlDatabase& db, const QString& name)
{
    const std::optional<QSet<QString>> present = presentTables(db);
    if (!present)
        return std::nullopt;
    return present->contains(name.toLower());
}

std::optional<int> versionOf(QSqlDatabase& db)
{
    const std::optional<bool> kept = hasTable(db, QStringLiteral("schema_version"));
    if (!kept)
        return std::nullopt;
    if (!*kept)
        return 1; // made before versions were kept
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT max(version) FROM schema_version"));
    if (!Sql::exec(q, nullptr, "reading the schema version") || !q.next())
        return std::nullopt;
    // A table without its row (a copy that brought no row) counts as the first version: upgrading it
    // again only adds what is missing.
    return q.value(0).isNull() ? 1 : std::max(1, q.value(0).toInt());
}

QStringList upgradeStatements(const QSqlDatabase& db)
{
    QStringList out;
    for (const AddedTable& a : added())
        out << createTable(a.table, db, true);
    // The indexes a file of today has; an older file may lack some (the covering indexes of the paid-month
    // check came later). Only indexes that cannot fail on the rows already there: no unique key of the
    // base tables.
    for (const Key& k : keys())
        if (!k.unique)
            out << createIndex(k, true);
    for (const QString& h : headerTables())
        out << createDateIndex(h, db, true);
    for (const Key& k : addedKeys())
        out << createIndex(k, true);
    return out;
}

UpgradeResult upgrade(QSqlDatabase& db, QString* error)
{
    Transaction tx(db);
    if (!tx.isActive()) {
        if (error)
            *error = tx.lastError();
        return UpgradeResult::Failed;
    }
    // Read again under the write lock: another workstation may have upgraded the file meanwhile.
    const std::optional<int> before = versionOf(db);
    if (!before) {
        if (error)
            *error = QStringLiteral("the schema version cannot be read");
        return UpgradeResult::Failed;
    }
    if (*before >= latestVersion())
        return UpgradeResult::AlreadyCurrent;
    QSqlQuery q(db);
    for (const QString& sql : upgradeStatements(db))
        if (!exec(q, sql, error))
            return UpgradeResult::Failed;
    if (!writeVersion(db, latestVersion(), error))
        return UpgradeResult::Failed;
    if (!tx.commit()) {
        if (error)
            *error = tx.lastError();
        return UpgradeResult::Failed;
    }
    return UpgradeResult::Upgraded;
}

} // namespace Schema
