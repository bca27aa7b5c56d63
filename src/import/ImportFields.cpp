/*
 * Holds the fields each kind of import can fill, finds the heading row of a sheet and matches its
 * columns to those fields. The known headings and the sheet's own both pass through normalise(),
 * so score() compares texts of one form. findHeader() comes first and yields one heading per
 * column, guessMapping() turns these into field-to-column pairs, and rememberMapping() stores the
 * pairs finally used in the settings. The next guessMapping() for the same kind reads them back
 * and puts them before its own guesses.
 */
#include "import/ImportFields.h"

#include "data/Schema.h"

#include <QSet>
#include <QSettings>

#include <algorithm>

namespace {

// The entry limit of a field: the screen's own limit, never above the column's text limit.
int limitOf(const QString& table, const QString& column, int screenLimit = 0)
{
    // Zero stands for no limit on both sides. A screen limit of 80 gives 50 against a column of
    // 50, 80 against a column of 100, and 80 where the column has none; without a screen limit the
    // column's own is returned.
    const int stored = Schema::textLimit(table, column);
    if (screenLimit > 0 && (stored == 0 || screenLimit < stored))
        return screenLimit;
    return stored;
}

// Brings the headings into the form score() expects. A heading put in a list without this step
// could not be matched once it held a space, a capital or a dot.
QStringList normalised(std::initializer_list<const char16_t*> headings)
{
    QStringList out;
    for (const char16_t* h : headings)
        out << ImportFields::normalise(QString::fromUtf16(h));
    return out;
}

// One row of a house sheet can carry the resident, a vehicle with its card, and arrears, so the
// text limits come from two tables. The order of the list matters: where two fields score the same
// for a column, guessMapping() takes the earlier one.
QList<ImportField> houseFields()
{
    const QString c = QStringLiteral("customer");
    const QString v = QStringLiteral("vehicle");
    using T = FieldType;
    // Several headings lie within others, such as "type" within "car type". The exact match in
    // score() keeps them apart, so a new heading should be given in full and not left to a partial
    // match.
    return {
        {QStringLiteral("house_no"), QStringLiteral("บ้านเลขที่"), T::Text, limitOf(c, QStringLiteral("house_no")), true,
         normalised({u"บ้านเลขที่", u"เลขที่บ้าน", u"บ้าน", u"house no", u"house number", u"house", u"house_no"})},
        {QStringLiteral("cust_name"), QStringLiteral("ชื่อเจ้าบ้าน"), T::Text, limitOf(c, QStringLiteral("cust_name"), 80),
         false,
         normalised({u"ชื่อเจ้าบ้าน", u"ชื่อเจ้าของ", u"เจ้าของ", u"เจ้าบ้าน", u"ชื่อ", u"ชื่อ-สกุล", u"ชื่อ-นามสกุล", u"owner",
                     u"owner name", u"name", u"resident"})},
        {QStringLiteral("cust_add1"), QStringLiteral("ซอย"), T::Text, limitOf(c, QStringLiteral("cust_add1"), 80),
         false, normalised({u"ซอย", u"ซ.", u"lane", u"soi"})},
        {QStringLiteral("cust_add2"), QStringLiteral("ที่อยู่"), T::Text, limitOf(c, QStringLiteral("cust_add2"), 80),
         false, normalised({u"ที่อยู่", u"ถนน", u"address", u"street"})},
        {QStringLiteral("cust_add4"), QStringLiteral("จังหวัด"), T::Text, limitOf(c, QStringLiteral("cust_add4"), 80),
         false, normalised({u"จังหวัด", u"province"})},
        {QStringLiteral("cust_zip"), QStringLiteral("รหัสไปรษณีย์"), T::Text, limitOf(c, QStringLiteral("cust_zip"), 5),
         false, normalised({u"รหัสไปรษณีย์", u"ไปรษณีย์", u"zip", u"postcode", u"postal code"})},
        {QStringLiteral("cust_tel"), QStringLiteral("โทร."), T::Text, limitOf(c, QStringLiteral("cust_tel"), 25), false,
         normalised(
             {u"โทร.", u"โทรศัพท์", u"เบอร์โทร", u"เบอร์โทรศัพท์", u"มือถือ", u"telephone", u"phone", u"tel", u"mobile"})},
        {QStringLiteral("cust_fax"), QStringLiteral("FAX"), T::Text, limitOf(c, QStringLiteral("cust_fax"), 25), false,
         normalised({u"fax", u"แฟกซ์", u"โทรสาร"})},
        {QStringLiteral("cust_land"), QStringLiteral("ขนาดพื้นที่ (ต.ร.ว.)"), T::Number, 0, true,
         normalised({u"ขนาดพื้นที่", u"พื้นที่", u"พื้นที่ (ตร.ว.)", u"เนื้อที่", u"ตร.ว.", u"ต.ร.ว.", u"ตารางวา", u"land",
                     u"land size", u"area", u"land area"})},
        {QStringLiteral("cust_rem"), QStringLiteral("หมายเหตุ"), T::Text, 0, false,
         normalised({u"หมายเหตุ", u"remark", u"remarks", u"note", u"notes"})},
        {QStringLiteral("card_no"), QStringLiteral("เลขที่บัตร"), T::Card, limitOf(v, QStringLiteral("card_no")), false,
         normalised({u"เลขที่บัตร", u"เลขบัตร", u"บัตร", u"บัตรผ่าน", u"card", u"card no", u"card number"})},
        {QStringLiteral("car_no"), QStringLiteral("ทะเบียนรถ"), T::Plate, limitOf(v, QStringLiteral("car_no")), false,
         normalised({u"ทะเบียนรถ", u"เลขทะเบียน", u"ทะเบียน", u"ป้ายทะเบียน", u"plate", u"plate no", u"license plate",
                     u"licence plate", u"car no", u"registration"})},
        {QStringLiteral("car_type"), QStringLiteral("ประเภทรถ"), T::Text, limitOf(v, QStringLiteral("car_type")), false,
         normalised({u"ประเภทรถ", u"ประเภท", u"car type", u"type"})},
        {QStringLiteral("brand"), QStringLiteral("ยี่ห้อ"), T::Text, limitOf(v, QStringLiteral("brand")), false,
         normalised({u"ยี่ห้อ", u"ยี่ห้อรถ", u"brand", u"make"})},
        {QStringLiteral("model"), QStringLiteral("รุ่น"), T::Text, limitOf(v, QStringLiteral("model")), false,
         normalised({u"รุ่น", u"รุ่นรถ", u"model"})},
        {QStringLiteral("color"), QStringLiteral("สี"), T::Text, limitOf(v, QStringLiteral("color")), false,
         normalised({u"สี", u"สีรถ", u"color", u"colour"})},
        {QStringLiteral("date_end"), QStringLiteral("วันสิ้นสุดค่าส่วนกลาง"), T::Date, 0, false,
         normalised({u"วันสิ้นสุด", u"วันสิ้นสุดค่าส่วนกลาง", u"ชำระถึง", u"ชำระถึงวันที่", u"จ่ายถึง", u"หมดอายุ", u"วันหมดอายุ",
                     u"paid until", u"paid to", u"fee cover", u"cover until", u"date end", u"valid until", u"expiry"})},
        {QStringLiteral("arrears_year"), QStringLiteral("ปีที่ค้างชำระ (พ.ศ.)"), T::Year, 0, false,
         normalised({u"ปีที่ค้าง", u"ปีที่ค้างชำระ", u"ค้างปี", u"ปีค้าง", u"arrears year", u"year owed"})},
        {QStringLiteral("arrears_count"), QStringLiteral("จำนวนเดือนที่ค้าง"), T::Number, 0, false,
         normalised({u"จำนวนเดือนที่ค้าง", u"ค้าง (เดือน)", u"ค้างกี่เดือน", u"เดือนค้าง", u"ค้างชำระ (เดือน)", u"months owed",
                     u"arrears months"})},
        {QStringLiteral("arrears_months"), QStringLiteral("เดือนที่ค้าง"), T::Months, 0, false,
         normalised({u"เดือนที่ค้าง", u"เดือนที่ค้างชำระ", u"ค้างเดือน", u"owed months", u"months in arrears"})},
        {QStringLiteral("arrears_amount"), QStringLiteral("ยอดค้างชำระ (บาท)"), T::Number, 0, false,
         normalised(
             {u"ยอดค้าง", u"ยอดค้างชำระ", u"ค้างชำระ", u"ยอดค้างยกมา", u"arrears", u"amount owed", u"balance owed"})},
    };
}

// Headings such as "name", "code" and "id" are also in the supplier list, so a sheet's headings
// alone may not tell the two kinds apart; the kind is settled before the columns are matched. The
// number fields carry fixed limits here and do not ask the schema.
QList<ImportField> staffFields()
{
    const QString s = QStringLiteral("sale");
    using T = FieldType;
    return {
        {QStringLiteral("sale_no"), QStringLiteral("รหัสพนักงาน"), T::Text, limitOf(s, QStringLiteral("sale_no"), 5),
         true, normalised({u"รหัสพนักงาน", u"รหัส", u"staff code", u"code", u"id"})},
        {QStringLiteral("sale_name"), QStringLiteral("ชื่อพนักงาน"), T::Text, limitOf(s, QStringLiteral("sale_name"), 80),
         false, normalised({u"ชื่อพนักงาน", u"ชื่อ", u"ชื่อ-สกุล", u"name", u"staff name"})},
        {QStringLiteral("sale_add1"), QStringLiteral("ที่อยู่"), T::Text, limitOf(s, QStringLiteral("sale_add1"), 80),
         false, normalised({u"ที่อยู่", u"ที่อยู่ 1", u"address", u"address 1"})},
        {QStringLiteral("sale_add2"), QStringLiteral("ที่อยู่ (บรรทัดที่ 2)"), T::Text,
         limitOf(s, QStringLiteral("sale_add2"), 80), false, normalised({u"ที่อยู่ 2", u"address 2"})},
        {QStringLiteral("sale_add4"), QStringLiteral("จังหวัด"), T::Text, limitOf(s, QStringLiteral("sale_add4"), 80),
         false, normalised({u"จังหวัด", u"province"})},
        {QStringLiteral("sale_zip"), QStringLiteral("รหัสไปรษณีย์"), T::Text, limitOf(s, QStringLiteral("sale_zip"), 5),
         false, normalised({u"รหัสไปรษณีย์", u"ไปรษณีย์", u"zip", u"postcode"})},
        {QStringLiteral("sale_tel"), QStringLiteral("โทร."), T::Text, limitOf(s, QStringLiteral("sale_tel"), 25), false,
         normalised({u"โทร.", u"โทรศัพท์", u"เบอร์โทร", u"มือถือ", u"telephone", u"phone", u"tel"})},
        {QStringLiteral("salary"), QStringLiteral("เงินเดือน"), T::Number, 15, false,
         normalised({u"เงินเดือน", u"salary"})},
        {QStringLiteral("sale_com"), QStringLiteral("อัตราคอมมิสชั่น %"), T::Number, 5, false,
         normalised({u"อัตราคอมมิสชั่น %", u"คอมมิสชั่น", u"ค่าคอม", u"commission"})},
    };
}

// Some ids, cust_name among them, also occur in the house list. An id therefore has a meaning just
// together with its kind, which is why field() and settingsKey() take both.
QList<ImportField> supplierFields()
{
    const QString s = QStringLiteral("supply");
    using T = FieldType;
    return {
        {QStringLiteral("cust_no"), QStringLiteral("รหัสผู้ขาย"), T::Text, limitOf(s, QStringLiteral("cust_no"), 5), true,
         normalised({u"รหัสผู้ขาย", u"รหัส", u"supplier code", u"code", u"id"})},
        {QStringLiteral("cust_name"), QStringLiteral("ชื่อผู้ขาย"), T::Text, limitOf(s, QStringLiteral("cust_name"), 80),
         false, normalised({u"ชื่อผู้ขาย", u"ชื่อ", u"ชื่อบริษัท", u"name", u"supplier", u"supplier name"})},
        {QStringLiteral("cust_add1"), QStringLiteral("ที่อยู่"), T::Text, limitOf(s, QStringLiteral("cust_add1"), 80),
         false, normalised({u"ที่อยู่", u"ที่อยู่ 1", u"address", u"address 1"})},
        {QStringLiteral("cust_add2"), QStringLiteral("ที่อยู่ (บรรทัดที่ 2)"), T::Text,
         limitOf(s, QStringLiteral("cust_add2"), 80), false, normalised({u"ที่อยู่ 2", u"address 2"})},
        {QStringLiteral("cust_add4"), QStringLiteral("จังหวัด"), T::Text, limitOf(s, QStringLiteral("cust_add4"), 80),
         false, normalised({u"จังหวัด", u"province"})},
        {QStringLiteral("cust_zip"), QStringLiteral("รหัสไปรษณีย์"), T::Text, limitOf(s, QStringLiteral("cust_zip"), 5),
         false, normalised({u"รหัสไปรษณีย์", u"ไปรษณีย์", u"zip", u"postcode"})},
        {QStringLiteral("cust_tel"), QStringLiteral("โทร."), T::Text, limitOf(s, QStringLiteral("cust_tel"), 25), false,
         normalised({u"โทร.", u"โทรศัพท์", u"เบอร์โทร", u"telephone", u"phone", u"tel"})},
        {QStringLiteral("cust_fax"), QStringLiteral("FAX"), T::Text, limitOf(s, QStringLiteral("cust_fax"), 25), false,
         normalised({u"fax", u"แฟกซ์", u"โทรสาร"})},
        {QStringLiteral("cust_cre"), QStringLiteral("เครดิต"), T::Credit, limitOf(s, QStringLiteral("cust_cre")), false,
         normalised({u"เครดิต", u"credit", u"credit term"})},
        {QStringLiteral("cust_group"), QStringLiteral("เกรด"), T::Text, limitOf(s, QStringLiteral("cust_group"), 1),
         false, normalised({u"เกรด", u"grade"})},
    };
}

// How well a heading names a field: an exact heading scores above one the heading only contains (the
// longer the better); 0 when it does not name it. Headings of one or two letters count only when exact.
int score(const QString& heading, const ImportField& f)
{
    // Both sides must already be normalised. "housenumber" is an exact heading and gives 1000 + 11
    // = 1011, while "totalarea" merely contains "area" and gives 4. guessMapping() relies on 1000
    // as the mark of an exact match.
    int best = 0;
    for (const QString& h : f.headings) {
        // The length test keeps short headings from turning up inside other words: "id" would
        // otherwise be found in "paidto".
        if (heading == h)
            best = std::max(best, 1000 + static_cast<int>(h.size()));
        else if (h.size() >= 3 && heading.contains(h))
            best = std::max(best, static_cast<int>(h.size()));
    }
    return best;
}

// The heading has to be normalised by the caller, the same way for reading and writing. For
// houses, "tel" becomes import/houses/74656c. Hex also keeps out the slash, which QSettings takes
// as a group separator. A change to normalise() or kindKey() would leave choices already stored
// out of reach.
QString settingsKey(ImportKind kind, const QString& heading)
{
    // Headings are Thai: the key is the heading's UTF-8 in hex, which every settings format keeps.
    return QStringLiteral("import/%1/%2")
        .arg(ImportFields::kindKey(kind), QString::fromLatin1(heading.toUtf8().toHex()));
}

} // namespace

namespace ImportFields {

// kindOfKey() searches this list, so a new kind has to be added here as well as in kindName(),
// kindKey() and fields().
QList<ImportKind> kinds()
{
    return {ImportKind::Houses, ImportKind::Staff, ImportKind::Suppliers};
}

// The name for people to read. It can be reworded freely as far as the settings go, since they are
// stored under kindKey().
QString kindName(ImportKind kind)
{
    switch (kind) {
    case ImportKind::Houses:
        return QStringLiteral("ทะเบียนลูกบ้าน (บ้าน พาหนะ บัตร ยอดค้าง)");
    case ImportKind::Staff:
        return QStringLiteral("ทะเบียนพนักงาน");
    case ImportKind::Suppliers:
        return QStringLiteral("ทะเบียนผู้ขาย");
    }
    return {};
}

// These texts are part of the stored settings keys and are read back by kindOfKey(), so they have
// to stay as they are.
QString kindKey(ImportKind kind)
{
    switch (kind) {
    case ImportKind::Houses:
        return QStringLiteral("houses");
    case ImportKind::Staff:
        return QStringLiteral("staff");
    case ImportKind::Suppliers:
        return QStringLiteral("suppliers");
    }
    return {};
}

// Houses are not recognised by name: an empty result means that the sheet's name told nothing, and
// the caller decides. Staff is tested first, so a name with both words counts as staff.
std::optional<ImportKind> kindOfSheet(const QString& name)
{
    if (name.contains(QStringLiteral("พนักงาน")) || name.contains(QLatin1String("staff"), Qt::CaseInsensitive))
        return ImportKind::Staff;
    if (name.contains(QStringLiteral("ผู้ขาย")) || name.contains(QLatin1String("supplier"), Qt::CaseInsensitive))
        return ImportKind::Suppliers;
    return std::nullopt;
}

// The way back from kindKey(). The comparison is exact, capitals included, and an unknown key
// gives an empty result.
std::optional<ImportKind> kindOfKey(const QString& key)
{
    for (const ImportKind kind : kinds())
        if (kindKey(kind) == key)
            return kind;
    return std::nullopt;
}

// The lists are built at the first call, all three together, and live until the program ends.
// References and the pointers from field() can therefore be kept without being owned.
const QList<ImportField>& fields(ImportKind kind)
{
    static const QList<ImportField> houses = houseFields();
    static const QList<ImportField> staff = staffFields();
    static const QList<ImportField> suppliers = supplierFields();
    switch (kind) {
    case ImportKind::Houses:
        return houses;
    case ImportKind::Staff:
        return staff;
    case ImportKind::Suppliers:
        // Suppliers leave the switch and share the final return, which also gives a value outside
        // the enum a list to refer to.
        break;
    }
    return suppliers;
}

// Returns a pointer into the static list, not to be deleted, or null when the kind has no such
// field: house_no is null for staff.
const ImportField* field(ImportKind kind, const QString& id)
{
    for (const ImportField& f : fields(kind))
        if (f.id == id)
            return &f;
    return nullptr;
}

QString normalise(const QString& heading)
{
    // "House No." and "house_no" both become "houseno". A heading made up of nothing but spaces
    // and these marks becomes empty, and the callers treat that as no heading.
    QString out;
    out.reserve(heading.size());
    for (const QChar c : heading.toLower())
        if (!c.isSpace() && !QStringLiteral(".()[]-_:/#*\"'").contains(c))
            out += c;
    return out;
}

// Adds up how well the cells of each row name the fields of this kind and takes the row with the
// highest sum. An empty sheet gives a default Header; a sheet where nothing is recognised falls
// back to its first row.
Header findHeader(const Sheet& sheet, ImportKind kind)
{
    Header header;
    if (sheet.rows.isEmpty())
        return header;
    int bestRow = 0;
    int bestCount = 0;
    // The headings are looked for in the first ten rows at most; a sheet of four rows is searched
    // to its end.
    const int last = std::min(static_cast<int>(sheet.rows.size()), 10);
    for (int r = 0; r < last; ++r) {
        int count = 0;
        QSet<QString> seen; // a heading merged over several columns counts once
        for (const SheetCell& c : sheet.rows.at(r).cells) {
            const QString h = normalise(c.text);
            if (h.isEmpty() || seen.contains(h))
                continue;
            seen.insert(h);
            // Each cell counts by its best field: exact headings outweigh a title that only contains words.
            int best = 0;
            for (const ImportField& f : fields(kind))
                best = std::max(best, score(h, f));
            // A title "House list" gives 5 for the contained "house", while a row with "House no"
            // and "Phone" gives 1007 + 1005 = 2012. The title above a table therefore loses to the
            // real headings.
            count += best;
        }
        // Of two rows that name as much, the lower one: group headings stand above the columns' own.
        if (count > 0 && count >= bestCount) {
            bestCount = count;
            bestRow = r;
        }
    }
    // This is a position in sheet.rows. The line in the sheet is a separate number, held by the
    // row itself.
    header.row = bestRow;
    const SheetRow& row = sheet.rows.at(bestRow);
    const SheetRow* above = bestRow > 0 ? &sheet.rows.at(bestRow - 1) : nullptr;
    // Runs over the sheet's full width and adds a text for each column, even an empty one, so that
    // a position in headings is also the column number. Mapping stores these numbers, and skipping
    // a blank column would shift those after it.
    for (int c = 0; c < sheet.columnCount; ++c) {
        QString text = c < row.cells.size() ? row.cells.at(c).text.simplified() : QString();
        // A group heading merged over this column (the row just above) goes in front of the column's own.
        const QString group = above && above->line == row.line - 1 && c < above->cells.size()
                                  ? above->cells.at(c).text.simplified()
                                  : QString();
        // "Arrears" above "Amount" gives "Arrears Amount", and above an empty cell just "Arrears".
        // The same text in both rows, as from a cell merged downwards, is kept once.
        if (!group.isEmpty() && group != text)
            text = text.isEmpty() ? group : group + QLatin1Char(' ') + text;
        header.headings << text;
    }
    return header;
}

// Scores each column against each field, then deals out the pairs from the best down. Fields and
// columns without a match are left out of the result, so the caller has to expect missing ids.
Mapping guessMapping(const Header& header, ImportKind kind)
{
    Mapping mapping;
    // The default constructor uses the application's organisation and name, which must be the same
    // when the choices are stored and when they are read.
    QSettings settings;
    const QList<ImportField>& all = fields(kind);
    struct Candidate {
        int score;
        int column;
        qsizetype field;
    };
    QList<Candidate> candidates;
    for (int c = 0; c < header.headings.size(); ++c) {
        const QString full = normalise(header.headings.at(c));
        if (full.isEmpty())
            continue;
        // Empty when nothing has been stored for this heading; no field has an empty id, so no
        // bonus is given then.
        const QString remembered = settings.value(settingsKey(kind, full)).toString();
        // The column's own heading is the last word group; a group heading above it counts less.
        const QStringList parts = header.headings.at(c).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (qsizetype i = 0; i < all.size(); ++i) {
            const ImportField& f = all.at(i);
            // A stored choice has to win over each guess: an exact full heading comes to about
            // 4000, far below 100000.
            int s = f.id == remembered ? 100000 : 0;
            s = std::max(s, score(full, f) * 4);
            // The heading without its group heading, when the row above added one.
            for (int take = 1; take < parts.size(); ++take) {
                // Tries the last word, then the last two, and so on. In "Vehicle Card No" the tail
                // "cardno" is exact and gives 1006 * 3 = 3018, while the full text merely contains
                // it and gives 6 * 4 = 24.
                const QString tail = normalise(parts.mid(parts.size() - take).join(QString()));
                s = std::max(s, score(tail, f) * 3);
                // The front words count just when exact, because a group heading stands over
                // several columns and a partial match would pull them all to one field. "Phone
                // (home)" gets 1005 this way from "phone".
                const QString head = normalise(parts.mid(0, parts.size() - take).join(QString()));
                if (score(head, f) >= 1000)
                    s = std::max(s, score(head, f));
            }
            if (s > 0)
                candidates.append({s, c, i});
        }
    }
    // The stable sort keeps equal scores in the order they were added: the column further left
    // first, then the field earlier in the list. The same sheet thus gives the same mapping each
    // time.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.score > b.score; });
    QList<bool> columnUsed(header.headings.size(), false);
    // Each field gets at most one column and each column at most one field. With "Phone" and
    // "Mobile" side by side, "Mobile" scores 1006 * 4 = 4024 against 4020 and takes cust_tel, even
    // if it stands to the right; "Phone" is left to its next candidate, if it has one.
    for (const Candidate& cand : candidates) {
        const QString& id = all.at(cand.field).id;
        if (mapping.contains(id) || columnUsed.at(cand.column))
            continue;
        mapping.insert(id, cand.column);
        columnUsed[cand.column] = true;
    }
    return mapping;
}

// Adds or replaces one setting for each mapped column. A heading that is not in the mapping keeps
// what was stored for it before.
void rememberMapping(const Header& header, ImportKind kind, const Mapping& mapping)
{
    QSettings settings;
    for (auto it = mapping.cbegin(); it != mapping.cend(); ++it) {
        // A column number outside the header, such as -1, has no heading to store the choice
        // under.
        if (it.value() < 0 || it.value() >= header.headings.size())
            continue;
        // The full heading is used, group heading included, just as guessMapping() looks it up.
        // The same column under another group heading is therefore a new heading. If two columns
        // have equal headings, the pair written last stays.
        const QString h = normalise(header.headings.at(it.value()));
        if (!h.isEmpty())
            settings.setValue(settingsKey(kind, h), it.key());
    }
}

} // namespace ImportFields
