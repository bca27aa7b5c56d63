/*
 * Imports a sheet of houses, staff or suppliers in two steps: check() builds a plan without
 * changing the database, and write() carries that plan out in one transaction. check() converts
 * each row through convert(), refuses bad rows and duplicates inside the file, then compares the
 * rest with the stored data and gives each record, vehicle and year of arrears an action. Refusals
 * are collected by file line, so one bad row does not end the check. preview() uses the same
 * conversion as check(), and exportRefusals() saves the collected refusals as CSV.
 */
#include "import/RegisterImport.h"

#include "common/CsvExport.h"
#include "common/NumberFormat.h"
#include "common/ThaiDate.h"
#include "data/ChangeLog.h"
#include "data/Connection.h"
#include "data/LiveUpdates.h"
#include "data/Prepared.h"
#include "data/Sql.h"
#include "data/StoredDate.h"
#include "data/Transaction.h"
#include "import/ImportValues.h"
#include "registry/ResidentStore.h"
#include "registry/StaffStore.h"
#include "registry/SupplierStore.h"

#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

#include <sqlite3.h>

#include <cmath>

namespace {

const QString kMsgCannotRead = QStringLiteral("ไม่สามารถอ่านข้อมูลเดิมจากฐานข้อมูลได้");
const QString kMsgNotSaved = QStringLiteral("ขณะนี้ ไม่สามารถบันทึกข้อมูลได้ ");
const QString kMsgStopped = QStringLiteral("ยกเลิกการนำเข้าแล้ว ไม่มีข้อมูลใดถูกบันทึก");

// Two rows of one house are held together by the key, so the key itself is not in this list. Names
// that a kind does not have among its fields are dropped when Places resolves the lists.
const QStringList kHouseColumns{QStringLiteral("cust_name"), QStringLiteral("cust_add1"), QStringLiteral("cust_add2"),
                                QStringLiteral("cust_add4"), QStringLiteral("cust_zip"),  QStringLiteral("cust_tel"),
                                QStringLiteral("cust_fax"),  QStringLiteral("cust_land"), QStringLiteral("cust_rem")};
// One filled cell among these is enough to make a row a vehicle row, which then must have a plate.
const QStringList kVehicleColumns{QStringLiteral("card_no"), QStringLiteral("car_no"), QStringLiteral("car_type"),
                                  QStringLiteral("brand"),   QStringLiteral("model"),  QStringLiteral("color"),
                                  QStringLiteral("date_end")};
const QStringList kArrearsColumns{QStringLiteral("arrears_year"), QStringLiteral("arrears_count"),
                                  QStringLiteral("arrears_months"), QStringLiteral("arrears_amount")};

// One cell read for a field: the text as it will be stored, and what is wrong with it.
struct Value {
    // False for an unmapped column, a short row or a blank cell. It stays true for a cell that
    // failed conversion, so the checks can tell a faulty value from a missing one.
    bool present = false;
    // After a successful conversion this is the converted form; after a failed one it is still the
    // cell's text.
    QString text;
    QDate date;
    // Filled for Number fields only, as date and months are for theirs; other types leave the
    // defaults.
    double number = 0;
    QList<int> months;
    QString problem;
};

// Reads one cell by the field's type. A blank or absent cell is no problem here, because only
// check() knows whether the row needs the field. A failed conversion returns early with the raw
// text still in place.
Value convert(const SheetRow& row, int column, const ImportField& f)
{
    Value v;
    if (column < 0 || column >= row.cells.size())
        return v;
    const SheetCell& cell = row.cells.at(column);
    // A plate also has its inner runs of blanks made one, since it is stored in this form; other
    // types are only trimmed.
    const QString raw = f.type == FieldType::Plate ? cell.text.simplified() : cell.text.trimmed();
    if (raw.isEmpty())
        return v;
    v.present = true;
    v.text = raw;
    switch (f.type) {
    case FieldType::Text:
    case FieldType::Card:
        break;
    case FieldType::Plate:
        v.problem = ImportValues::plateProblem(raw);
        break;
    case FieldType::Number: {
        const std::optional<double> n = ImportValues::number(raw);
        if (!n) {
            v.problem = QStringLiteral("%1 ไม่ใช่ตัวเลข").arg(f.caption);
            return v;
        }
        if (*n < 0) {
            v.problem = QStringLiteral("%1 ต้องไม่ติดลบ").arg(f.caption);
            return v;
        }
        v.number = *n;
        v.text = plainNumber(*n);
        break;
    }
    case FieldType::Date: {
        // The whole cell is passed, not the trimmed text, because its number flag decides whether
        // the value is an Excel serial.
        const std::optional<QDate> d = ImportValues::date(cell);
        if (!d) {
            v.problem = QStringLiteral("วันที่ไม่ถูกต้อง (ใช้ วว/ดด/ปปปป แบบ พ.ศ. หรือ ค.ศ.)");
            return v;
        }
        v.date = *d;
        v.text = FormatThaiDate(*d);
        break;
    }
    case FieldType::Credit:
        if (!ResidentStore::isValidCreditCode(raw))
            v.problem = QStringLiteral("ข้อมูลเครดิตไม่ถูกต้อง");
        break;
    case FieldType::Year: {
        const std::optional<QString> y = ImportValues::buddhistYear(raw);
        if (!y) {
            v.problem = QStringLiteral("ปีไม่ถูกต้อง (ใช้ปี พ.ศ. หรือ ค.ศ. 4 หลัก)");
            return v;
        }
        v.text = *y;
        break;
    }
    case FieldType::Months: {
        const std::optional<QList<int>> m = ImportValues::months(raw);
        if (!m) {
            v.problem = QStringLiteral("เดือนไม่ถูกต้อง (ใช้เลข 1-12 หรือชื่อเดือน เช่น 1-3 หรือ ม.ค.,ก.พ.)");
            return v;
        }
        v.months = *m;
        // The months are written out in full: "1-3" becomes "1,2,3".
        QStringList parts;
        for (const int month : *m)
            parts << QString::number(month);
        v.text = parts.join(QLatin1Char(','));
        break;
    }
    }
    // The limit is measured on the converted text, so months entered as "1-3" count as the five
    // characters of "1,2,3". An earlier problem is kept, as each value reports only one.
    if (v.problem.isEmpty() && f.limit > 0 && v.text.size() > f.limit)
        v.problem = QStringLiteral("%1 ยาวเกิน %2 ตัวอักษร (มี %3 ตัวอักษร)").arg(f.caption).arg(f.limit).arg(v.text.size());
    return v;
}

// One data row read under the mapping: every field's value by its place in ImportFields::fields(kind)
// (an unmapped field's is empty), and the refusals it earns.
struct ReadRow {
    int line = 0;
    QList<Value> values;
    QList<Refusal> refusals;

    // The value of the field at that place; an empty one for -1 (a field the kind does not have).
    const Value& operator[](int at) const
    {
        // A shared empty value lets the operator return a reference for a field the kind lacks, so
        // the checks can read a staff row's card number without asking first.
        static const Value none;
        return at < 0 ? none : values.at(at);
    }
    bool any(const QList<int>& places) const
    {
        // This looks at present, not at problem, so a row with an unreadable vehicle or arrears
        // value still goes through the checks of its group.
        for (const int at : places)
            if ((*this)[at].present)
                return true;
        return false;
    }
};

// The places of the fields the checks name, resolved once for a whole file: each row's values are then
// read by position, not looked up by name.
struct Places {
    // Resolves field names to positions for one kind. A name the kind does not offer becomes -1,
    // which ReadRow reads as an empty value; each() leaves such names out altogether.
    explicit Places(ImportKind kind)
    {
        const QList<ImportField>& all = ImportFields::fields(kind);
        const auto of = [&all](const QString& id) {
            for (qsizetype i = 0; i < all.size(); ++i)
                if (all.at(i).id == id)
                    return int(i);
            return -1;
        };
        const auto each = [&of](const QStringList& ids) {
            QList<int> out;
            for (const QString& id : ids)
                if (of(id) >= 0)
                    out << of(id);
            return out;
        };
        key = of(RegisterImport::registryTable(kind).key);
        cardNo = of(QStringLiteral("card_no"));
        carNo = of(QStringLiteral("car_no"));
        dateEnd = of(QStringLiteral("date_end"));
        arrearsYear = of(QStringLiteral("arrears_year"));
        arrearsCount = of(QStringLiteral("arrears_count"));
        arrearsMonths = of(QStringLiteral("arrears_months"));
        arrearsAmount = of(QStringLiteral("arrears_amount"));
        house = each(kHouseColumns);
        vehicle = each(kVehicleColumns);
        arrears = each(kArrearsColumns);
        // Card number, house and end date are missing here because check() sets them on the
        // vehicle itself. For staff and suppliers the places are -1 and read as empty.
        for (const QString& c : {QStringLiteral("car_no"), QStringLiteral("car_type"), QStringLiteral("brand"),
                                 QStringLiteral("model"), QStringLiteral("color")})
            vehicleValues << std::pair{of(c), c};
        // A registry column without an import field is skipped and so keeps its stored or starting
        // value.
        for (const RegistryColumn& c : RegisterImport::registryTable(kind).columns)
            if (of(c.name) >= 0)
                tableValues << std::pair{of(c.name), c.name};
    }
    int key = -1;
    int cardNo = -1;
    int carNo = -1;
    int dateEnd = -1;
    int arrearsYear = -1;
    int arrearsCount = -1;
    int arrearsMonths = -1;
    int arrearsAmount = -1;
    QList<int> house;   // the house's own values, which a later row of the house must repeat or leave out
    QList<int> vehicle; // a row with any of these brings a vehicle
    QList<int> arrears; // a row with any of these brings a year of arrears
    QList<std::pair<int, QString>> vehicleValues; // place -> vehicle column a vehicle row writes
    QList<std::pair<int, QString>> tableValues;   // place -> registry column a record writes
};

// Ties the header, mapping and kind of one check together. It holds references, so the header and
// the mapping must outlive it.
struct Context {
    const ImportFields::Header& header;
    const ImportFields::Mapping& mapping;
    ImportKind kind;
    QList<int> columns; // the file column of each field, by place (-1: none)

    Context(const ImportFields::Header& h, const ImportFields::Mapping& m, ImportKind k)
        : header(h), mapping(m), kind(k)
    {
        // Built in the order of fields(kind), so one index serves the field, its column and its
        // value in a ReadRow.
        for (const ImportField& f : ImportFields::fields(kind))
            columns << mapping.value(f.id, -1);
    }

    Refusal refusal(int line, const QString& id, const QString& value, const QString& reason) const
    {
        // An unmapped field gives column -1 and an empty heading, as does a missing required field
        // that no column fills. The heading is also left empty when the header row is shorter than
        // the column number.
        const int column = mapping.value(id, -1);
        return Refusal{line, column,
                       column >= 0 && column < header.headings.size() ? header.headings.at(column) : QString(), value,
                       reason};
    }
};

// Converts every mapped cell of a row and gathers all its problems at once, so the clerk sees them
// together. Checks that need other rows, or other fields of the same row, are left to check().
ReadRow readRow(const SheetRow& row, const Context& ctx)
{
    ReadRow out;
    out.line = row.line;
    const QList<ImportField>& all = ImportFields::fields(ctx.kind);
    // Sized for all fields first, so skipped ones still have an empty value at their place.
    out.values.resize(all.size());
    for (qsizetype i = 0; i < all.size(); ++i) {
        const ImportField& f = all.at(i);
        const int column = ctx.columns.at(i);
        if (column < 0 && !f.required)
            continue;
        Value v = convert(row, column, f);
        // The refusal shows the cell as the file has it, not the converted text.
        if (!v.problem.isEmpty())
            out.refusals << ctx.refusal(
                row.line, f.id, column >= 0 && column < row.cells.size() ? row.cells.at(column).text : QString(),
                v.problem);
        // The value is kept even when it has a problem, for the checks that follow. It is moved
        // only here, after the refusal has used its problem text.
        out.values[i] = std::move(v);
    }
    return out;
}

// Blanks at the ends do not make a difference, so a padded stored value does not turn a row into
// an update.
bool sameText(const QString& stored, const QString& file)
{
    return stored.trimmed() == file.trimmed();
}

// An empty text counts as 0, so a blank stored number equals "0" in the file. If either side is no
// number, the two count as different.
bool sameNumber(const QString& stored, const QString& file)
{
    const std::optional<double> a = ParseNumber(stored.trimmed().isEmpty() ? QStringLiteral("0") : stored);
    const std::optional<double> b = ParseNumber(file.trimmed().isEmpty() ? QStringLiteral("0") : file);
    return a && b && *a == *b;
}

// Reads a whole table into rows of text by column name; false on a database error.
bool readAll(QSqlDatabase& db, const QString& sql, QList<QSqlRecord>* rows, QString* error)
{
    QSqlQuery q(db);
    // The rows are read once from front to back and copied out, so the query need not keep the
    // ones it has passed.
    q.setForwardOnly(true);
    q.prepare(sql);
    if (!Sql::exec(q, error, "import: read stored rows"))
        return false;
    while (q.next())
        rows->append(q.record());
    q.finish();
    return true;
}

// The values of a stored registry row as the entry fields show them.
FieldValues storedValues(const QSqlRecord& r, const RegistryTable& table)
{
    FieldValues v;
    // The same column names key the file's values, which lets differs() compare the two sets
    // column by column.
    for (const RegistryColumn& c : table.columns)
        v.insert(c.name, fieldText(r.value(c.name)));
    return v;
}

// Whether the file's mapped values differ from the stored row; numbers compare as numbers.
bool differs(const FieldValues& stored, const FieldValues& file, const QSet<QString>& mapped,
             const RegistryTable& table)
{
    // Only columns mapped in the file can make a difference, and the key is passed over because it
    // is what found the stored row. A column the file does not have therefore never causes an
    // update.
    for (const RegistryColumn& c : table.columns) {
        if (!mapped.contains(c.name) || c.name == table.key)
            continue;
        // Non-text columns compare by value, so a different way of writing the same number is no
        // change.
        const bool same = c.kind == RegistryColumn::Kind::Text ? sameText(stored.value(c.name), file.value(c.name))
                                                               : sameNumber(stored.value(c.name), file.value(c.name));
        if (!same)
            return true;
    }
    return false;
}

QString reasonExisting(const QString& what)
{
    return QStringLiteral("มี%1นี้ในฐานข้อมูลแล้วแต่ข้อมูลต่างกัน (เลือก \"ปรับปรุงข้อมูลเดิม\" เพื่อเขียนทับ)").arg(what);
}

// The values a new row starts from, as the registry's add does.
FieldValues newRowValues(ImportKind kind)
{
    // These stand only where the file gives nothing, since check() lays the row's filled cells
    // over them.
    FieldValues v;
    switch (kind) {
    case ImportKind::Houses:
        v.insert(QStringLiteral("cust_cre"), QStringLiteral("สด"));
        v.insert(QStringLiteral("cust_disc"), QStringLiteral("0"));
        break;
    case ImportKind::Staff:
        v.insert(QStringLiteral("salary"), QStringLiteral("0"));
        v.insert(QStringLiteral("sale_com"), QStringLiteral("0"));
        break;
    case ImportKind::Suppliers:
        v.insert(QStringLiteral("cust_cre"), QStringLiteral("สด"));
        v.insert(QStringLiteral("cust_disc"), QStringLiteral("0"));
        break;
    }
    return v;
}

// The monthly fee rate is the sale price of product "01". A missing product is not an error: the
// rate is then 0 and so are the fees worked out from it; ok turns false only when the query fails.
double feeRate(QSqlDatabase& db, bool* ok)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT pro_sprice FROM product WHERE pro_no = :mpro_no"));
    q.bindValue(QStringLiteral(":mpro_no"), QStringLiteral("01"));
    *ok = Sql::exec(q, nullptr, "import: fee rate");
    const double rate = *ok && q.next() ? q.value(0).toDouble() : 0.0;
    q.finish();
    return rate;
}

} // namespace

int ImportPlan::count(RecordAction action) const
{
    int n = 0;
    for (const ImportRecord& r : records)
        n += r.action == action ? 1 : 0;
    return n;
}

QString ImportPlan::summary() const
{
    int vNew = 0;
    int vUpd = 0;
    int vSame = 0;
    // Each vehicle raises exactly one of the three counters; whatever is neither an insert nor an
    // update counts as unchanged.
    for (const ImportVehicle& v : vehicles)
        (v.action == RecordAction::Insert ? vNew : v.action == RecordAction::Update ? vUpd : vSame)++;
    int aNew = 0;
    int aUpd = 0;
    for (const ImportArrears& a : arrears)
        if (a.action == RecordAction::Insert)
            ++aNew;
        else if (a.action == RecordAction::Update)
            ++aUpd;
    // A line stands once in refusedLines however many refusals it has, so the passed and failed
    // counts add up to the rows read.
    QString s = QStringLiteral("อ่านได้ %1 แถว  ผ่าน %2 แถว  ไม่ผ่าน %3 แถว\n")
                    .arg(rowsRead)
                    .arg(rowsRead - refusedLines.size())
                    .arg(refusedLines.size());
    s += QStringLiteral("%1: เพิ่มใหม่ %2  ปรับปรุง %3  เหมือนเดิม %4")
             .arg(kind == ImportKind::Houses  ? QStringLiteral("บ้าน")
                  : kind == ImportKind::Staff ? QStringLiteral("พนักงาน")
                                              : QStringLiteral("ผู้ขาย"))
             .arg(count(RecordAction::Insert))
             .arg(count(RecordAction::Update))
             .arg(count(RecordAction::Unchanged));
    if (kind == ImportKind::Houses) {
        s += QStringLiteral("\nพาหนะ: เพิ่มใหม่ %1  ปรับปรุง %2  เหมือนเดิม %3").arg(vNew).arg(vUpd).arg(vSame);
        s += QStringLiteral("\nยอดค้างยกมา: เพิ่มใหม่ %1 รายการ  ปรับปรุง %2 รายการ").arg(aNew).arg(aUpd);
    }
    return s;
}

RegisterImport::RegisterImport(QSqlDatabase& db) : m_db(db)
{
}

RegistryTable RegisterImport::registryTable(ImportKind kind)
{
    switch (kind) {
    case ImportKind::Houses:
        return ResidentStore::definition();
    case ImportKind::Staff:
        return StaffStore::definition();
    case ImportKind::Suppliers:
        break;
    }
    // Suppliers leaves the switch and returns here, so every path gives a definition.
    return SupplierStore::definition();
}

// Works in two passes. The first reads the rows and finds bad values and duplicates inside the
// file; the second compares the rows that passed with the database. nullopt means a failed read or
// a stop by the clerk, while refused rows are part of a normal plan. The plan reflects the
// database as read here, so it should be written soon after.
std::optional<ImportPlan> RegisterImport::check(const Sheet& sheet, const ImportFields::Header& header, ImportKind kind,
                                                const ImportFields::Mapping& mapping, ExistingRows existing,
                                                const QDate& today, QString* error, const ImportProgress& progress)
{
    ImportPlan plan;
    plan.kind = kind;
    const Context ctx(header, mapping, kind);
    const Places at(kind);
    const RegistryTable table = RegisterImport::registryTable(kind);
    // A field mapped to a negative column counts as not mapped, just as in Context.
    QSet<QString> mapped;
    for (auto it = mapping.cbegin(); it != mapping.cend(); ++it)
        if (it.value() >= 0)
            mapped.insert(it.key());

    // The stored rows the file is compared with.
    QList<QSqlRecord> storedRows;
    QStringList columns;
    for (const RegistryColumn& c : table.columns)
        columns << c.name;
    if (!readAll(m_db, QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QStringLiteral(", ")), table.table),
                 &storedRows, &m_error)) {
        *error = kMsgCannotRead;
        return std::nullopt;
    }
    // The stored key is taken exactly as it stands, with neither trimming nor case folding, and
    // has to equal the file's trimmed text to be the same record.
    QHash<QString, FieldValues> stored;
    for (const QSqlRecord& r : storedRows)
        stored.insert(r.value(table.key).toString(), storedValues(r, table));

    QList<QSqlRecord> storedVehicles;
    QList<QSqlRecord> storedPay;
    double rate = 0;
    // Staff and suppliers have no vehicles or debtor rows, so these lists stay empty for them.
    if (kind == ImportKind::Houses) {
        bool ok = false;
        rate = feeRate(m_db, &ok);
        if (!ok ||
            !readAll(m_db,
                     QStringLiteral("SELECT card_no, car_no, car_type, house_no, brand, model, color, status, date_end "
                                    "FROM vehicle"),
                     &storedVehicles, &m_error) ||
            !readAll(m_db, QStringLiteral("SELECT * FROM pay"), &storedPay, &m_error)) {
            *error = kMsgCannotRead;
            return std::nullopt;
        }
    }
    // Both maps hold positions in storedVehicles, which must not change after they are built.
    // Stored vehicles without a card share the empty key here, so the lookup below is made only
    // for a card that is not empty.
    QHash<QString, qsizetype> vehicleByCard;  // comparable card -> stored vehicle
    QHash<QString, qsizetype> vehicleByPlate; // house + comparable plate -> stored vehicle
    for (qsizetype i = 0; i < storedVehicles.size(); ++i) {
        const QSqlRecord& r = storedVehicles.at(i);
        vehicleByCard.insert(ImportValues::comparable(r.value(QStringLiteral("card_no")).toString()), i);
        // The line break between the parts keeps house "1" with plate "23" apart from house "12"
        // with plate "3".
        vehicleByPlate.insert(r.value(QStringLiteral("house_no")).toString() + QLatin1Char('\n') +
                                  ImportValues::comparable(r.value(QStringLiteral("car_no")).toString()),
                              i);
    }
    // Keyed by house and Buddhist year, with the year trimmed so that it equals the text
    // buddhistYear() makes.
    QHash<QString, qsizetype> payByKey;
    for (qsizetype i = 0; i < storedPay.size(); ++i)
        payByKey.insert(storedPay.at(i).value(QStringLiteral("house_no")).toString() + QLatin1Char('\n') +
                            storedPay.at(i).value(QStringLiteral("period")).toString().trimmed(),
                        i);

    // Row by row: the values, then the duplicates inside the file.
    QHash<int, QList<Refusal>> refusalsByLine;
    struct FirstRow {
        int line = 0;
        QList<Value> values; // shared with the row, not copied
    };
    // Filled even from a refused row, so that later rows of the same house are measured against
    // their first row and refused along with it.
    QHash<QString, FirstRow> firstOf; // key -> its first row
    const auto lineOf = [&firstOf](const QString& key) { return firstOf.value(key).line; };
    // These three maps take in only rows that passed, so a refused row does not block a later one
    // with the same card, plate or year.
    QHash<QString, int> cardLine;    // comparable card -> line
    QHash<QString, int> plateLine;   // house + comparable plate -> line
    QHash<QString, int> arrearsLine; // house + year -> line
    struct Pending {
        int line;
        QString key;
        ReadRow row;
        bool houseRow; // the first row of its key (a later one only adds a vehicle or arrears)
        QString card;  // the card and the house's plate as duplicates compare them
        QString plate;
    };
    // The rows that passed, in file order. The second pass relies on that order: a house's first
    // row must be settled before its later rows look for the record.
    QList<Pending> pending;
    // With no header row the index is -1 and the data starts at row 0.
    const int first = header.row + 1;
    const int total = static_cast<int>(sheet.rows.size()) - first;
    plan.rowsRead = std::max(total, 0);
    // Sized for the file once instead of growing row by row.
    firstOf.reserve(plan.rowsRead);
    pending.reserve(plan.rowsRead);
    if (kind == ImportKind::Houses) {
        cardLine.reserve(plan.rowsRead);
        plateLine.reserve(plan.rowsRead);
    }
    const QString keyId = table.key;
    // The table's key has to be among the kind's import fields, because the caption is read
    // straight from the field found.
    const QString keyCaption = ImportFields::field(kind, keyId)->caption;
    for (int i = first; i < sheet.rows.size(); ++i) {
        // The scale is twice the row count, as this pass fills the first half. With 1000 rows it
        // reports 0 and 500 of 2000, and the second pass goes on from 1000.
        if (progress && (i - first) % 500 == 0 && !progress(i - first, total * 2)) {
            *error = kMsgStopped;
            return std::nullopt;
        }
        ReadRow row = readRow(sheet.rows.at(i), ctx);
        const QString key = row[at.key].text;
        // The card and plate as duplicates compare them, made once for the row.
        const bool houses = kind == ImportKind::Houses;
        const QString card = houses ? ImportValues::comparable(row[at.cardNo].text) : QString();
        const QString plate =
            houses ? key + QLatin1Char('\n') + ImportValues::comparable(row[at.carNo].text) : QString();
        bool houseRow = true;
        // An empty key is never looked up, so rows without one are not called duplicates of each
        // other.
        const auto firstRow = key.isEmpty() ? firstOf.cend() : firstOf.constFind(key);
        if (firstRow != firstOf.cend()) {
            // A later row of a house may add a vehicle or a year of arrears; any house value it gives
            // must be the first row's.
            bool sameHouse = kind == ImportKind::Houses;
            // For staff and suppliers a repeated key is always refused. For houses only the filled
            // cells are compared, in their converted form, so a number written with and without
            // grouping commas still agrees.
            if (sameHouse) {
                for (const int place : at.house)
                    if (row[place].present && row[place].text != firstRow->values.at(place).text)
                        sameHouse = false;
            }
            if (!sameHouse)
                row.refusals << ctx.refusal(
                    row.line, keyId, key, QStringLiteral("%1ซ้ำกับบรรทัด %2 ของแฟ้ม").arg(keyCaption).arg(firstRow->line));
            // Set even when the row was refused just above, so it can never replace the first row
            // of its key.
            houseRow = false;
        }
        // A required field is asked of the row that brings the record (the key of every row).
        const QList<ImportField>& fields = ImportFields::fields(kind);
        // A later row of a house may leave its other required fields blank, since the first row
        // already gave them.
        for (int place = 0; place < int(fields.size()); ++place) {
            const ImportField& f = fields.at(place);
            if (f.required && (houseRow || place == at.key) && !row[place].present && row[place].problem.isEmpty())
                row.refusals << ctx.refusal(row.line, f.id, QString(), QStringLiteral("ไม่มีข้อมูล %1").arg(f.caption));
        }
        if (kind == ImportKind::Houses) {
            // The first row of the house was refused, so no house would exist for this row's
            // vehicle or arrears; the reason points to that line.
            if (!houseRow && refusalsByLine.contains(lineOf(key)))
                row.refusals << ctx.refusal(row.line, keyId, key,
                                            QStringLiteral("บ้านเลขที่นี้ไม่ผ่านการตรวจสอบที่บรรทัด %1").arg(lineOf(key)));
            if (row.any(at.vehicle)) {
                // The plate is what later marks the row as bringing a vehicle, so vehicle data
                // without one would otherwise be dropped without a word.
                if (!row[at.carNo].present)
                    row.refusals << ctx.refusal(row.line, QStringLiteral("car_no"), QString(),
                                                QStringLiteral("มีข้อมูลพาหนะแต่ไม่มีทะเบียนรถ"));
                // A card must be unique in the whole file, while a plate need only be unique
                // within its house.
                if (!card.isEmpty() && cardLine.contains(card))
                    row.refusals << ctx.refusal(
                        row.line, QStringLiteral("card_no"), row[at.cardNo].text,
                        QStringLiteral("เลขที่บัตรซ้ำกับบรรทัด %1 ของแฟ้ม (ไม่นับตัวพิมพ์เล็ก-ใหญ่)").arg(cardLine.value(card)));
                if (row[at.carNo].present && plateLine.contains(plate))
                    row.refusals << ctx.refusal(
                        row.line, QStringLiteral("car_no"), row[at.carNo].text,
                        QStringLiteral("ทะเบียนรถซ้ำกับบรรทัด %1 ของบ้านเดียวกัน").arg(plateLine.value(plate)));
            }
            if (row.any(at.arrears)) {
                // The year is Buddhist-era text and is compared with today's year plus 543: during
                // 2024 the latest year accepted is 2567.
                const Value& year = row[at.arrearsYear];
                if (!year.present && year.problem.isEmpty())
                    row.refusals << ctx.refusal(row.line, QStringLiteral("arrears_year"), QString(),
                                                QStringLiteral("มียอดค้างชำระแต่ไม่มีปีที่ค้าง"));
                else if (year.problem.isEmpty() && year.text.toInt() > today.year() + 543)
                    row.refusals << ctx.refusal(row.line, QStringLiteral("arrears_year"), year.text,
                                                QStringLiteral("ปีที่ค้างชำระเป็นปีข้างหน้า"));
                const Value& count = row[at.arrearsCount];
                const Value& months = row[at.arrearsMonths];
                // Either a count or a list of months is needed, and the list wins when both are
                // there, so the count is checked only without a list. It must be a whole number
                // from 1 to 12, and for the current year less than the current month: in April at
                // most 3, in January none. The second pass needs these limits to place the months.
                if (!count.present && !months.present)
                    row.refusals << ctx.refusal(row.line, QStringLiteral("arrears_count"), QString(),
                                                QStringLiteral("ไม่มีจำนวนเดือนหรือเดือนที่ค้างชำระ"));
                else if (count.present && count.problem.isEmpty() && !months.present &&
                         (count.number < 1 || count.number > 12 || count.number != std::floor(count.number)))
                    row.refusals << ctx.refusal(row.line, QStringLiteral("arrears_count"), count.text,
                                                QStringLiteral("จำนวนเดือนที่ค้างต้องเป็น 1 ถึง 12"));
                else if (count.present && !months.present && year.problem.isEmpty() &&
                         year.text.toInt() == today.year() + 543 && count.number >= today.month())
                    row.refusals << ctx.refusal(
                        row.line, QStringLiteral("arrears_count"), count.text,
                        QStringLiteral("ปีนี้ผ่านมาเพียง %1 เดือน ค้างได้ไม่เกิน %1 เดือน").arg(today.month() - 1));
                // House and year together, so a house may bring several years on separate rows but
                // each year only once.
                const QString yearKey = key + QLatin1Char('\n') + year.text;
                if (year.present && arrearsLine.contains(yearKey))
                    row.refusals << ctx.refusal(
                        row.line, QStringLiteral("arrears_year"), year.text,
                        QStringLiteral("ยอดค้างของปีนี้ซ้ำกับบรรทัด %1 ของแฟ้ม").arg(arrearsLine.value(yearKey)));
            }
        }
        // Stored before the refusals are looked at, because a refused first row must still be
        // found by the later rows of its key.
        if (!key.isEmpty() && houseRow) {
            firstOf.insert(key, FirstRow{row.line, row.values});
        }
        // From here on the row is known to be good in itself, and only such rows are entered as
        // taken cards, plates and years.
        if (!row.refusals.isEmpty()) {
            refusalsByLine.insert(row.line, row.refusals);
            continue;
        }
        if (kind == ImportKind::Houses) {
            if (!card.isEmpty())
                cardLine.insert(card, row.line);
            if (row[at.carNo].present)
                plateLine.insert(plate, row.line);
            if (row[at.arrearsYear].present)
                arrearsLine.insert(key + QLatin1Char('\n') + row[at.arrearsYear].text, row.line);
        }
        // The values in braces are evaluated from left to right, so row.line is read before row is
        // moved away.
        pending.append(Pending{row.line, key, std::move(row), houseRow, card, plate});
    }

    // Against the database: each record, vehicle and year of arrears.
    const FieldValues newRow = newRowValues(kind);
    // Holds positions in plan.records of the records accepted so far. They stay right because a
    // record is only ever taken back from the end of the list.
    QHash<QString, qsizetype> recordOf;
    recordOf.reserve(pending.size());
    for (const Pending& p : pending) {
        if (progress && plan.records.size() % 500 == 0 &&
            !progress(total + static_cast<int>(plan.records.size()), total * 2)) {
            *error = kMsgStopped;
            return std::nullopt;
        }
        // Collects the refusals of this row alone; while it is empty, the next part of the row may
        // still be added to the plan.
        QList<Refusal> refused;
        if (p.houseRow) {
            ImportRecord rec;
            rec.line = p.line;
            rec.key = p.key;
            const auto found = stored.constFind(p.key);
            // Starts from the stored row, or from the starting values for a new key, and lays only
            // the filled cells over it. A blank telephone cell thus leaves the stored number alone
            // and does not count as a change.
            FieldValues values = found != stored.cend() ? *found : newRow;
            for (const auto& [place, column] : at.tableValues)
                if (p.row[place].present)
                    values.insert(column, p.row[place].text);
            values.insert(keyId, p.key);
            if (found == stored.cend()) {
                rec.action = RecordAction::Insert;
            } else if (!differs(*found, values, mapped, table)) {
                rec.action = RecordAction::Unchanged;
            } else if (existing == ExistingRows::Update) {
                rec.action = RecordAction::Update;
            } else {
                // Without the update choice a differing record is refused rather than skipped, so
                // the clerk learns of it.
                refused << ctx.refusal(p.line, keyId, p.key, reasonExisting(keyCaption));
            }
            rec.values = values;
            if (refused.isEmpty()) {
                // The size before the append is the position the record is about to take.
                recordOf.insert(p.key, plan.records.size());
                plan.records.append(rec);
            }
        } else if (!recordOf.contains(p.key)) {
            // The house passed the first pass but its record was turned down in this one, so its
            // later rows have nothing to belong to.
            refused << ctx.refusal(p.line, keyId, p.key,
                                   QStringLiteral("บ้านเลขที่นี้ไม่ผ่านการตรวจสอบที่บรรทัด %1").arg(lineOf(p.key)));
        }
        if (kind == ImportKind::Houses && refused.isEmpty() && p.row[at.carNo].present) {
            ImportVehicle veh;
            veh.line = p.line;
            veh.cardNo = p.row[at.cardNo].text;
            veh.dateEnd = p.row[at.dateEnd].date;
            const QString& card = p.card;
            const QString& plate = p.plate;
            // The stored vehicle this row speaks of, or -1 for a new one. The card decides first;
            // the plate within the house is tried only when the card is blank or not known.
            qsizetype storedIndex = -1;
            if (!card.isEmpty() && vehicleByCard.contains(card)) {
                storedIndex = vehicleByCard.value(card);
                const QString owner = storedVehicles.at(storedIndex).value(QStringLiteral("house_no")).toString();
                // A card already given to another house is refused and not moved, even when the
                // clerk chose to update stored rows.
                if (owner != p.key)
                    refused << ctx.refusal(p.line, QStringLiteral("card_no"), veh.cardNo,
                                           QStringLiteral("เลขที่บัตรนี้เป็นของบ้านเลขที่ %1 ในฐานข้อมูลแล้ว").arg(owner));
            } else if (vehicleByPlate.contains(plate)) {
                storedIndex = vehicleByPlate.value(plate);
                const QString storedCard = storedVehicles.at(storedIndex).value(QStringLiteral("card_no")).toString();
                // Updates find a vehicle by its stored card and do not change that card, so a new
                // card for a known plate is refused. With a blank card the stored vehicle is used
                // as it is.
                if (!card.isEmpty())
                    refused << ctx.refusal(p.line, QStringLiteral("car_no"), p.row[at.carNo].text,
                                           QStringLiteral("รถทะเบียนนี้ของบ้านนี้มีบัตรเลขที่ %1 ในฐานข้อมูลแล้ว").arg(storedCard));
            }
            FieldValues values;
            values.reserve(8);
            // The stored values come first, so cells left blank in the file keep them.
            if (storedIndex >= 0) {
                const QSqlRecord& r = storedVehicles.at(storedIndex);
                for (const QString& c : {QStringLiteral("car_no"), QStringLiteral("car_type"), QStringLiteral("brand"),
                                         QStringLiteral("model"), QStringLiteral("color"), QStringLiteral("status")})
                    values.insert(c, r.value(c).toString());
                // This is the card by which write() finds the row to update.
                veh.oldCardNo = r.value(QStringLiteral("card_no")).toString();
            }
            // A new vehicle always counts as changed; a stored one only when a filled cell or a
            // given end date differs.
            bool changed = storedIndex < 0;
            for (const auto& [place, column] : at.vehicleValues)
                if (p.row[place].present) {
                    if (!sameText(values.value(column), p.row[place].text))
                        changed = true;
                    values.insert(column, p.row[place].text);
                }
            // write() binds this value for a new vehicle, and the clean-up at the end of the check
            // looks up the house by it.
            values.insert(QStringLiteral("house_no"), p.key);
            if (storedIndex >= 0) {
                const QDate storedEnd = storedDate(storedVehicles.at(storedIndex).value(QStringLiteral("date_end")));
                // A missing end date is no change, so the stored one is kept.
                if (veh.dateEnd.isValid() && veh.dateEnd != storedEnd)
                    changed = true;
                // The vehicle was found by its plate; keeping its own card stops it from looking
                // like one that still needs a number.
                if (veh.cardNo.isEmpty())
                    veh.cardNo = veh.oldCardNo;
            }
            veh.values = values;
            // An unchanged vehicle stays in the plan for the summary, and write() passes over it.
            // A reason for differing data is added only when no reason was given above.
            if (!changed)
                veh.action = RecordAction::Unchanged;
            else if (storedIndex < 0)
                veh.action = RecordAction::Insert;
            else if (existing == ExistingRows::Update)
                veh.action = RecordAction::Update;
            else if (refused.isEmpty())
                refused << ctx.refusal(p.line, QStringLiteral("car_no"), p.row[at.carNo].text,
                                       reasonExisting(QStringLiteral("พาหนะ")));
            if (refused.isEmpty())
                plan.vehicles.append(veh);
        }
        if (kind == ImportKind::Houses && refused.isEmpty() && p.row[at.arrearsYear].present) {
            ImportArrears a;
            a.line = p.line;
            a.houseNo = p.key;
            a.period = p.row[at.arrearsYear].text;
            // The land the house will have.
            a.land = ParseNumber(plan.records.at(recordOf.value(p.key)).values.value(QStringLiteral("cust_land")))
                         .value_or(0);
            a.perUnit = rate;
            const double fee = RoundMoney(a.land * rate);
            const bool currentYear = a.period.toInt() == today.year() + 543;
            // The listed months are used as given; the count matters only when the list is empty.
            QList<int> owed = p.row[at.arrearsMonths].months;
            if (owed.isEmpty()) {
                // Two months owed in April of the current year are February and March; for an
                // earlier year they are November and December. The first pass limited the count,
                // so the first month is never below 1.
                const int n = static_cast<int>(p.row[at.arrearsCount].number);
                // "owes N months": the N months just before the program's start (the current month in
                // the current year, January of the next year otherwise).
                const int end = currentYear ? today.month() - 1 : 12;
                for (int m = end - n + 1; m <= end; ++m)
                    owed << m;
            }
            std::array<double, 12> owedAmount{};
            // The amount is shared evenly, and the last month takes what is left so that the
            // rounding does not change the total. With rounding to hundredths, 1000 over three
            // months is 333.33, 333.33 and 333.34. At least one month is owed by now, so the
            // division has a divisor.
            if (p.row[at.arrearsAmount].present) {
                const double amount = RoundMoney(p.row[at.arrearsAmount].number);
                const double part = RoundMoney(amount / owed.size());
                for (qsizetype i = 0; i < owed.size(); ++i)
                    owedAmount[owed.at(i) - 1] =
                        i + 1 < owed.size() ? part : RoundMoney(amount - part * (owed.size() - 1));
            } else {
                // Without an amount each owed month costs the full monthly fee.
                for (const int m : owed)
                    owedAmount[m - 1] = fee;
            }
            const auto found = payByKey.constFind(a.houseNo + QLatin1Char('\n') + a.period);
            // A month is settled by the first case that fits: owed in the file, already stored,
            // still to come this year, or paid in the old books. A negative price is an open debt.
            // In April, with two months owed, a fee of 500 and no stored row, January is 500 paid,
            // February and March are -500, and April to December are -500 too.
            for (int m = 1; m <= 12; ++m) {
                if (owed.contains(m)) {
                    a.price[m - 1] = -owedAmount[m - 1];
                    a.paid[m - 1] = 0;
                } else if (found != payByKey.cend()) {
                    // Months the file does not name keep their stored price and paid mark, so an
                    // update touches only the owed ones.
                    const QSqlRecord& r = storedPay.at(*found);
                    a.price[m - 1] = r.value(QStringLiteral("m%1_price").arg(m)).toDouble();
                    a.paid[m - 1] = r.value(QStringLiteral("m%1_pay").arg(m)).toInt();
                } else if (currentYear && m >= today.month()) {
                    // From the start month on the months are owed as the year's generation writes them.
                    a.price[m - 1] = -fee;
                    a.paid[m - 1] = 0;
                } else {
                    // A month of the old books that is not in arrears was paid there.
                    a.price[m - 1] = fee;
                    // A fee of 0 leaves nothing to have been paid, so the month is not marked as
                    // paid.
                    a.paid[m - 1] = fee != 0 ? 1 : 0;
                }
            }
            if (found == payByKey.cend()) {
                a.action = RecordAction::Insert;
            } else {
                const QSqlRecord& r = storedPay.at(*found);
                // The update statement does not write land and rate, so the plan shows the stored
                // ones. The fee above was still worked out from the house's land and today's rate.
                a.land = r.value(QStringLiteral("land")).toDouble();
                a.perUnit = r.value(QStringLiteral("per_unit")).toDouble();
                bool same = true;
                // Months not owed were copied from this same row, so only the owed months can
                // differ. One that has been paid since then differs and needs the update choice.
                for (int m = 1; m <= 12; ++m)
                    if (r.value(QStringLiteral("m%1_price").arg(m)).toDouble() != a.price[m - 1] ||
                        r.value(QStringLiteral("m%1_pay").arg(m)).toInt() != a.paid[m - 1])
                        same = false;
                if (same)
                    a.action = RecordAction::Unchanged;
                else if (existing == ExistingRows::Update)
                    a.action = RecordAction::Update;
                else
                    refused << ctx.refusal(p.line, QStringLiteral("arrears_year"), a.period,
                                           QStringLiteral("มีตารางลูกหนี้ปี %1 ของบ้านนี้แล้วแต่ข้อมูลต่างกัน (เลือก "
                                                          "\"ปรับปรุงข้อมูลเดิม\" เพื่อเขียนทับ)")
                                               .arg(a.period));
            }
            if (refused.isEmpty())
                plan.arrears.append(a);
        }
        if (!refused.isEmpty()) {
            // A row refused here takes back what it added above.
            if (p.houseRow && recordOf.contains(p.key) && recordOf.value(p.key) == plan.records.size() - 1 &&
                plan.records.constLast().line == p.line) {
                // A refused vehicle or year of arrears takes the house record of the same row with
                // it, but only if this row brought that record. When a later row of the house is
                // refused, the house itself stays in the plan.
                plan.records.removeLast();
                recordOf.remove(p.key);
            }
            // The arrears may be refused after the vehicle was added. The arrears need no such
            // step, because they come last and are added only when nothing was refused.
            if (!plan.vehicles.isEmpty() && plan.vehicles.constLast().line == p.line)
                plan.vehicles.removeLast();
            refusalsByLine.insert(p.line, refused);
        }
    }
    // A house whose own row was refused late takes its later rows with it.
    plan.vehicles.removeIf(
        [&](const ImportVehicle& v) { return !recordOf.contains(v.values.value(QStringLiteral("house_no"))); });
    plan.arrears.removeIf([&](const ImportArrears& a) { return !recordOf.contains(a.houseNo); });

    // A hash has no order of its own, so the lines are sorted; the refusals of one line stay in
    // the order they were found.
    QList<int> lines = refusalsByLine.keys();
    std::sort(lines.begin(), lines.end());
    plan.refusedLines = lines;
    for (const int line : lines)
        plan.refusals << refusalsByLine.value(line);
    return plan;
}

namespace {

// Must give the store of the same table that registryTable() names, since the plan's values are
// keyed by that table's columns.
std::unique_ptr<RegistryStore> storeOf(ImportKind kind, QSqlDatabase& db)
{
    switch (kind) {
    case ImportKind::Houses:
        return std::make_unique<ResidentStore>(db);
    case ImportKind::Staff:
        return std::make_unique<StaffStore>(db);
    case ImportKind::Suppliers:
        break;
    }
    return std::make_unique<SupplierStore>(db);
}

// The next free six-digit card numbers after the highest stored or given one.
class CardNumbers final {
public:
    // Takes in every stored card and then every card in the plan, so a number made for a blank
    // card cannot meet one given further down the file. The object is of use only if ok comes back
    // true.
    CardNumbers(QSqlDatabase& db, const ImportPlan& plan, bool* ok)
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("SELECT card_no FROM vehicle"));
        *ok = Sql::exec(q, nullptr, "import: card numbers");
        while (*ok && q.next())
            take(q.value(0).toString());
        q.finish();
        for (const ImportVehicle& v : plan.vehicles)
            take(v.cardNo);
    }
    // With "000120" stored and "000200" in the file the first number is "000201"; with no cards at
    // all it is "000001". Past 999999 the text simply grows longer.
    QString next()
    {
        QString card;
        do
            card = QString::number(++m_highest).rightJustified(6, QLatin1Char('0'));
        while (m_used.contains(card));
        m_used.insert(card);
        return card;
    }

private:
    void take(const QString& card)
    {
        // Cards are noted in the form the duplicate check uses. One with letters, such as "A15",
        // counts as used but does not raise the highest number.
        const QString c = ImportValues::comparable(card);
        if (c.isEmpty())
            return;
        m_used.insert(c);
        bool ok = false;
        const qulonglong n = c.toULongLong(&ok);
        if (ok && n > m_highest)
            m_highest = n;
    }
    qulonglong m_highest = 0;
    QSet<QString> m_used;
};

// Binds the five columns that the insert and the update share. The names are ":p" plus the column,
// and both statements must keep to that.
void bindVehicle(QSqlQuery& q, const ImportVehicle& v)
{
    for (const QString& c : {QStringLiteral("car_no"), QStringLiteral("car_type"), QStringLiteral("brand"),
                             QStringLiteral("model"), QStringLiteral("color")})
        q.bindValue(QStringLiteral(":p") + c, nonNull(v.values.value(c)));
}

// The vehicles' insert on the file, through the engine's own statement bound by position (QtSql's binding
// by name costs about as much as the insert itself): the same values and types as the QtSql insert binds.
// Inside the import's write transaction only, whose start checked the account and the file.
class VehicleInsertOnFile final {
public:
    explicit VehicleInsertOnFile(QSqlDatabase& db)
        : m_db(db), m_on(Sql::inWrite(db) && Connection::handleOf(db) != nullptr),
          m_insert(db, m_on ? QStringLiteral("INSERT INTO vehicle (card_no, car_no, car_type, house_no, brand, model, "
                                             "color, status, date_end) VALUES (?, ?, ?, ?, ?, ?, ?, '', ?)")
                            : QString())
    {
    }
    // To be asked before write(), as the statement has no SQL text when this is false.
    bool isOn() const { return m_on; }

    bool write(const ImportVehicle& v, const QString& cardNo, QString* error)
    {
        sqlite3_stmt* stmt = m_insert.get();
        if (!stmt) {
            *error = Sql::engineFailure(m_db, "import: vehicle insert");
            return false;
        }
        // The order must match parameters 2 to 7 of the statement. The card is parameter 1, the
        // end date is parameter 8, and the status is fixed in the SQL.
        static const std::array<QString, 6> kColumns{QStringLiteral("car_no"),   QStringLiteral("car_type"),
                                                     QStringLiteral("house_no"), QStringLiteral("brand"),
                                                     QStringLiteral("model"),    QStringLiteral("color")};
        bindText(stmt, 0, cardNo);
        for (int i = 0; i < int(kColumns.size()); ++i)
            bindText(stmt, i + 1, nonNull(v.values.value(kColumns.at(i))));
        // Without a date NULL has to be bound outright: resetting a statement keeps its bindings,
        // so the date of the vehicle before would be written again. The bind helpers count from 0
        // and SQLite from 1, so 7 and 8 are the same parameter.
        if (v.dateEnd.isValid())
            bindDate(stmt, 7, v.dateEnd);
        else
            sqlite3_bind_null(stmt, 8);
        const int done = sqlite3_step(stmt);
        // The reset makes the statement ready for the next vehicle; the result of the step is kept
        // first, because it decides success.
        sqlite3_reset(stmt);
        if (done != SQLITE_DONE) {
            *error = Sql::engineFailure(m_db, "import: vehicle insert");
            return false;
        }
        return true;
    }

private:
    void bindText(sqlite3_stmt* stmt, int index, const QString& text)
    {
        bindUtf8(stmt, index, Sql::withoutNul(text).toUtf8());
    }
    // The date's ISO text ("yyyy-MM-dd", as QDate::toString gives it), put together digit by digit.
    void bindDate(sqlite3_stmt* stmt, int index, const QDate& date)
    {
        const int y = date.year();
        // The digit by digit form fits only years of four places; others are left to QDate.
        if (y < 1 || y > 9999) {
            bindText(stmt, index, date.toString(Qt::ISODate));
            return;
        }
        const int m = date.month();
        const int d = date.day();
        // For 5 March 2024 the year gives 2, 0, 2, 4 and the rest "-03-05". The array has no
        // closing zero, so its length of 10 is passed on.
        const char text[10] = {char('0' + y / 1000),
                               char('0' + y / 100 % 10),
                               char('0' + y / 10 % 10),
                               char('0' + y % 10),
                               '-',
                               char('0' + m / 10),
                               char('0' + m % 10),
                               '-',
                               char('0' + d / 10),
                               char('0' + d % 10)};
        bindUtf8(stmt, index, QByteArray(text, 10));
    }
    void bindUtf8(sqlite3_stmt* stmt, int index, const QByteArray& utf8)
    {
        // SQLITE_STATIC tells SQLite not to copy the text, so the bytes must live until the step
        // has run. Each parameter has its own slot in m_texts, which holds them until the next row
        // is bound.
        m_texts[index] = utf8;
        sqlite3_bind_text(stmt, index + 1, m_texts.at(index).constData(), int(m_texts.at(index).size()), SQLITE_STATIC);
    }

    QSqlDatabase& m_db;
    bool m_on;
    Sql::FileStatement m_insert;
    std::array<QByteArray, 8> m_texts;
};

} // namespace

// Carries out a plan from check(): first new records, then updated ones, then vehicles, then
// arrears, so a house is in place before what belongs to it. Every failure or stop returns before
// the commit. error gets the text for the clerk, while m_error keeps the technical one.
bool RegisterImport::write(const ImportPlan& plan, QString* error, const ImportProgress& progress)
{
    int total = 0;
    for (const ImportRecord& r : plan.records)
        total += r.action != RecordAction::Unchanged ? 1 : 0;
    for (const ImportVehicle& v : plan.vehicles)
        total += v.action != RecordAction::Unchanged ? 1 : 0;
    for (const ImportArrears& a : plan.arrears)
        total += a.action != RecordAction::Unchanged ? 1 : 0;
    // A plan with nothing to change succeeds without opening a transaction and without a progress
    // call.
    if (total == 0)
        return true;
    int done = 0;
    bool stopped = false;
    // Between batches the window is kept alive; the clerk may stop, and then nothing stays written.
    const auto step = [&]() {
        // Called once for each written row, but asks the clerk only at every 200th. Once stopped
        // it keeps returning false, which also tells fail() which message to give.
        ++done;
        if (progress && done % 200 == 0 && !progress(done, total))
            stopped = true;
        return !stopped;
    };
    const auto fail = [&](const QString& engineText) {
        // An empty text means that m_error was already filled by the failed call, or that the
        // clerk stopped, so it is left as it is.
        if (!engineText.isEmpty())
            m_error = engineText;
        *error = stopped ? kMsgStopped : kMsgNotSaved;
        return false;
    };

    Transaction tx(m_db);
    if (!tx.isActive())
        return fail(tx.lastError());
    const std::unique_ptr<RegistryStore> store = storeOf(plan.kind, m_db);
    // The new rows through one prepared statement, then the updates.
    QList<FieldValues> inserts;
    // Runs in step with inserts, so the index of a failed insert leads back to its line in the
    // file.
    QList<int> insertLines;
    for (const ImportRecord& r : plan.records)
        if (r.action == RecordAction::Insert) {
            inserts << r.values;
            insertLines << r.line;
        }
    qsizetype failedAt = -1;
    if (store->insertAll(inserts, &failedAt, step) != SaveResult::Saved) {
        // A stop also comes back as something other than Saved, so it is asked about before the
        // result is taken for a database error.
        if (stopped)
            return fail({});
        return fail(store->lastError().isEmpty()
                        ? QStringLiteral("a number did not parse at line %1").arg(insertLines.value(failedAt))
                        : store->lastError());
    }
    for (const ImportRecord& r : plan.records) {
        if (r.action != RecordAction::Update)
            continue;
        // The values are the full set, stored ones with the file's laid over them, so columns
        // missing from the file are written back unchanged.
        if (store->update(r.key, r.values) != SaveResult::Saved)
            return fail(store->lastError().isEmpty() ? QStringLiteral("a number did not parse at line %1").arg(r.line)
                                                     : store->lastError());
        if (!step())
            return fail({});
    }

    // Becomes true when a vehicle is written with an end date or the plan has arrears, and decides
    // whether the pay channel is told at the end.
    bool coverChanged = false;
    if (!plan.vehicles.isEmpty()) {
        bool ok = false;
        // Made before any vehicle is written, inside the transaction, so its list of used cards
        // covers the stored ones and the whole plan.
        CardNumbers cards(m_db, plan, &ok);
        if (!ok)
            return fail(QStringLiteral("card numbers could not be read"));
        QSqlQuery insert(m_db);
        insert.prepare(QStringLiteral(
            "INSERT INTO vehicle (card_no, car_no, car_type, house_no, brand, model, color, status, date_end) "
            "VALUES (:pcard_no, :pcar_no, :pcar_type, :phouse_no, :pbrand, :pmodel, :pcolor, :pstatus, :pdate_end)"));
        // Has to be created after the transaction has begun, as its constructor asks whether a
        // write is under way.
        VehicleInsertOnFile fileInsert(m_db);
        QSqlQuery update(m_db);
        // The card, the house and the status are not touched; the row is found by the stored card.
        update.prepare(QStringLiteral("UPDATE vehicle SET car_no = :pcar_no, car_type = :pcar_type, brand = :pbrand, "
                                      "model = :pmodel, color = :pcolor WHERE card_no = :pocard_no"));
        QSqlQuery cover(m_db);
        // The end date has a statement of its own, run only when the file gives a date, so a file
        // without dates does not wipe the stored ones.
        cover.prepare(QStringLiteral("UPDATE vehicle SET date_end = :pdate_end WHERE card_no = :pocard_no"));
        for (const ImportVehicle& v : plan.vehicles) {
            if (v.action == RecordAction::Unchanged)
                continue;
            coverChanged = coverChanged || v.dateEnd.isValid();
            // New vehicles take the direct insert when it is available. The blank cards are
            // numbered here, at the moment of writing, so unchanged or updated vehicles use up no
            // numbers.
            if (v.action == RecordAction::Insert && fileInsert.isOn()) {
                if (!fileInsert.write(v, v.cardNo.isEmpty() ? cards.next() : v.cardNo, &m_error))
                    return fail({});
                if (!step())
                    return fail({});
                continue;
            }
            // A missing date is bound as a typed null, which the database stores as NULL and not
            // as an empty text.
            const QVariant dateEnd = v.dateEnd.isValid() ? QVariant(v.dateEnd.toString(Qt::ISODate))
                                                         : QVariant(QMetaType::fromType<QString>());
            if (v.action == RecordAction::Insert) {
                bindVehicle(insert, v);
                insert.bindValue(QStringLiteral(":pcard_no"), v.cardNo.isEmpty() ? cards.next() : v.cardNo);
                insert.bindValue(QStringLiteral(":phouse_no"), v.values.value(QStringLiteral("house_no")));
                insert.bindValue(QStringLiteral(":pstatus"), QStringLiteral(""));
                insert.bindValue(QStringLiteral(":pdate_end"), dateEnd);
                if (!Sql::exec(insert, &m_error, "import: vehicle insert"))
                    return fail({});
            } else {
                bindVehicle(update, v);
                update.bindValue(QStringLiteral(":pocard_no"), v.oldCardNo);
                if (!Sql::change(update, &m_error, QStringLiteral("no vehicle with the card"),
                                 "import: vehicle update"))
                    return fail({});
                if (v.dateEnd.isValid()) {
                    cover.bindValue(QStringLiteral(":pdate_end"), dateEnd);
                    cover.bindValue(QStringLiteral(":pocard_no"), v.oldCardNo);
                    if (!Sql::exec(cover, &m_error, "import: vehicle cover"))
                        return fail({});
                }
            }
            if (!step())
                return fail({});
        }
    }

    if (!plan.arrears.isEmpty()) {
        QStringList names;
        QStringList params;
        QStringList sets;
        for (int m = 1; m <= 12; ++m)
            for (const QString& c : {QStringLiteral("m%1_pay").arg(m), QStringLiteral("m%1_price").arg(m)}) {
                // The three lists grow together, so each of the 24 columns stands at the same
                // place as its parameter.
                names << c;
                params << QStringLiteral(":p") + c;
                sets << c + QStringLiteral(" = :p") + c;
            }
        QSqlQuery insert(m_db);
        insert.prepare(QStringLiteral("INSERT INTO pay (house_no, period, land, per_unit, %1) "
                                      "VALUES (:phouse_no, :pperiod, :pland, :pper_unit, %2)")
                           .arg(names.join(QStringLiteral(", ")), params.join(QStringLiteral(", "))));
        QSqlQuery update(m_db);
        // Land and rate are not in the update, so an existing debtor year keeps the ones it was
        // made with.
        update.prepare(QStringLiteral("UPDATE pay SET %1 WHERE house_no = :phouse_no AND period = :pperiod")
                           .arg(sets.join(QStringLiteral(", "))));
        for (const ImportArrears& a : plan.arrears) {
            if (a.action == RecordAction::Unchanged)
                continue;
            QSqlQuery& q = a.action == RecordAction::Insert ? insert : update;
            q.bindValue(QStringLiteral(":phouse_no"), a.houseNo);
            q.bindValue(QStringLiteral(":pperiod"), a.period);
            // Only the insert has these two parameters.
            if (a.action == RecordAction::Insert) {
                q.bindValue(QStringLiteral(":pland"), a.land);
                q.bindValue(QStringLiteral(":pper_unit"), a.perUnit);
            }
            for (int m = 1; m <= 12; ++m) {
                q.bindValue(QStringLiteral(":pm%1_pay").arg(m), a.paid[m - 1]);
                q.bindValue(QStringLiteral(":pm%1_price").arg(m), a.price[m - 1]);
            }
            // Debtor months are money: each row's change is kept in the change record.
            const ChangeLog::Key key{{QStringLiteral("house_no"), a.houseNo}, {QStringLiteral("period"), a.period}};
            // The write runs inside around(), with the row's house and year as the key.
            const bool ok = ChangeLog::around(m_db, QStringLiteral("pay"), key, &m_error, [&] {
                return a.action == RecordAction::Insert
                           ? Sql::exec(q, &m_error, "import: arrears insert")
                           : Sql::change(q, &m_error, QStringLiteral("no debtor row"), "import: arrears update");
            });
            if (!ok)
                return fail({});
            if (!step())
                return fail({});
        }
        coverChanged = true;
    }
    // Sent before the commit, so a notice that fails also keeps the import from being committed.
    if (coverChanged && !Live::notify(m_db, Live::payChannel(), &m_error))
        return fail({});
    if (!tx.commit())
        return fail(tx.lastError());
    // Brings the display to the end. The answer is ignored, because after the commit there is
    // nothing left to stop.
    if (progress)
        progress(total, total);
    return true;
}

// Shows up to the given number of data rows as the import would read them, one text for each field
// in the order of fields(kind). It checks single cells only; duplicates, missing fields and stored
// rows come up in check().
QList<QStringList> RegisterImport::preview(const Sheet& sheet, const ImportFields::Header& header, ImportKind kind,
                                           const ImportFields::Mapping& mapping, int rows)
{
    QList<QStringList> out;
    for (int i = header.row + 1; i < sheet.rows.size() && out.size() < rows; ++i) {
        QStringList line;
        for (const ImportField& f : ImportFields::fields(kind)) {
            const int column = mapping.value(f.id, -1);
            if (column < 0) {
                // An unmapped field gets an empty text so that the columns stay in line with the
                // fields.
                line << QString();
                continue;
            }
            const Value v = convert(sheet.rows.at(i), column, f);
            // A value with a problem is shown with a warning sign in front, and one that could not
            // be converted appears as the file has it.
            line << (v.problem.isEmpty() ? v.text : QStringLiteral("⚠ ") + v.text);
        }
        out << line;
    }
    return out;
}

// Writes the refusals as CSV with one line for each. All bytes are put together before the file is
// opened, so a text that cannot be written stops the export early.
bool RegisterImport::exportRefusals(const QList<Refusal>& refusals, const QString& path, QString* error)
{
    QByteArray out;
    const QStringList head{QStringLiteral("บรรทัด"), QStringLiteral("คอลัมน์"), QStringLiteral("หัวคอลัมน์"),
                           QStringLiteral("ข้อมูลในแฟ้ม"), QStringLiteral("เหตุผล")};
    const auto line = [&out](const QStringList& fields) {
        for (qsizetype i = 0; i < fields.size(); ++i) {
            if (i > 0)
                out += ',';
            QString f = fields.at(i);
            // Line breaks inside a cell become blanks, which keeps each refusal on a single line
            // of the file.
            f.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
            if (!AppendCsvQuoted(out, f, '"'))
                return false;
        }
        out += "\r\n";
        return true;
    };
    // After the first line that fails, ok stays false and no further line is added.
    bool ok = line(head);
    for (const Refusal& r : refusals)
        ok = ok && line({QString::number(r.line), r.column >= 0 ? SheetReader::columnLetters(r.column) : QString(),
                         r.heading, r.value, r.reason});
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed or
    // short write leaves an earlier export as it was.
    QSaveFile f(path);
    if (!ok || !f.open(QIODevice::WriteOnly) || f.write(out) != out.size() || !f.commit()) {
        *error = QStringLiteral("ไม่สามารถบันทึกแฟ้ม %1 ได้").arg(path);
        return false;
    }
    return true;
}
