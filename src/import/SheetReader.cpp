/*
 * Turns .xlsx, .xls and CSV files into one common form, a Sheet whose rows keep their spreadsheet
 * line number and whose cells carry text plus marks for numbers and date formats. readFile picks
 * the reader by the file's extension. An .xlsx is unpacked member by member: the workbook's sheet
 * list first, then the shared strings and styles, then the sheet's XML, whose cells point into
 * both by index. An .xls goes through libfreexl where the build has it, and a CSV is decoded to
 * text and then split. The readers leave out blank rows without renumbering the others, and
 * failures come back as nullopt or an empty list with a Thai message in *error.
 */
#include "import/SheetReader.h"

#include "common/Cp874.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QXmlStreamReader>

#ifdef KORVANE_HAVE_FREEXL
#include <freexl.h>
#endif
#include <zip.h>

#include <memory>

namespace {

const QString kMsgNotWorkbook = QStringLiteral("ไม่สามารถอ่านแฟ้ม Excel นี้ได้ (แฟ้มเสียหายหรือไม่ใช่ .xlsx)");
const QString kMsgNoSheet = QStringLiteral("ไม่พบแผ่นงานที่เลือกในแฟ้มนี้");
// Ends in a separator because the callers append the system's error text or the path.
const QString kMsgCannotOpen = QStringLiteral("ไม่สามารถเปิดแฟ้มได้ : ");
const QString kMsgNotXls = QStringLiteral("ไม่สามารถอ่านแฟ้ม Excel นี้ได้ (แฟ้มเสียหายหรือไม่ใช่ .xls)");
const QString kMsgXlsProtected = QStringLiteral("แฟ้ม Excel นี้ตั้งรหัสผ่านไว้ กรุณาเอารหัสผ่านออกหรือบันทึกเป็น .xlsx ก่อน");

#ifdef KORVANE_HAVE_FREEXL
// An open .xls workbook, closed when it goes.
class XlsFile final {
public:
    // A failed open throws nothing: the handle stays null, the destructor then skips the close,
    // and usable() turns it into a message.
    explicit XlsFile(const QString& path)
    {
        if (freexl_open(QFile::encodeName(path).constData(), &m_handle) != FREEXL_OK)
            m_handle = nullptr;
    }
    ~XlsFile()
    {
        if (m_handle)
            freexl_close(m_handle);
    }
    // Not copyable, because two objects with one handle would both close it.
    XlsFile(const XlsFile&) = delete;
    XlsFile& operator=(const XlsFile&) = delete;
    const void* handle() const { return m_handle; }

    // False with the Thai reason when the file is not open or is protected by a password.
    bool usable(QString* error) const
    {
        // Must be asked before names() or any cell is read, since those pass the handle on without
        // checking it.
        unsigned int info = 0;
        if (!m_handle) {
            *error = kMsgNotXls;
            return false;
        }
        if (freexl_get_info(m_handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED) {
            *error = kMsgXlsProtected;
            return false;
        }
        return true;
    }

    // The sheet names in workbook order, so that a position in the list is the sheet number
    // libfreexl expects. A name that cannot be read empties the whole list instead of being
    // skipped, which would shift the sheets after it.
    QStringList names() const
    {
        QStringList out;
        unsigned int count = 0;
        if (freexl_get_info(m_handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK)
            return out;
        for (unsigned int i = 0; i < count; ++i) {
            const char* name = nullptr;
            if (freexl_get_worksheet_name(m_handle, static_cast<unsigned short>(i), &name) != FREEXL_OK)
                return {};
            // A null name still takes its place in the list, as an empty text.
            out << QString::fromUtf8(name ? name : "");
        }
        return out;
    }

private:
    const void* m_handle = nullptr;
};

// Excel's day numbers count from 30/12/1899 (its false 29/02/1900 included, as every reader has it).
const QDate kExcelEpoch(1899, 12, 30);

// A cell of an .xls sheet in the form the .xlsx reader gives: numbers plain, dates as serial numbers.
SheetCell xlsCell(const FreeXL_CellValue& v)
{
    // Starts as a blank text cell; a type without a case below, such as an empty cell, is returned
    // that way.
    SheetCell c;
    switch (v.type) {
    case FREEXL_CELL_INT:
        c.number = true;
        c.text = QString::number(v.value.int_value);
        break;
    case FREEXL_CELL_DOUBLE:
        c.number = true;
        c.text = QString::number(v.value.double_value, 'g', QLocale::FloatingPointShortest);
        break;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        c.text = QString::fromUtf8(v.value.text_value ? v.value.text_value : "");
        break;
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME: {
        // libfreexl gives these as text ("2024-01-31", "2024-01-31 08:30:00", "08:30:00"); back to the
        // serial number the sheet holds.
        const QString t = QString::fromUtf8(v.value.text_value ? v.value.text_value : "");
        double serial = 0;
        bool ok = false;
        if (v.type == FREEXL_CELL_TIME) {
            // A time alone is a fraction of a day: "08:30:00" is 30,600,000 ms of 86,400,000,
            // about 0.354.
            const QTime time = QTime::fromString(t, QStringLiteral("HH:mm:ss"));
            ok = time.isValid();
            serial = time.msecsSinceStartOfDay() / 86400000.0;
        } else {
            // "2024-01-31" is 45322 days after the epoch. With "08:30:00" behind it, the time
            // starts at character 11, after the space, and the serial becomes about 45322.354.
            const QDate date = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
            const QTime time =
                v.type == FREEXL_CELL_DATETIME ? QTime::fromString(t.mid(11), QStringLiteral("HH:mm:ss")) : QTime(0, 0);
            ok = date.isValid() && time.isValid();
            serial = double(kExcelEpoch.daysTo(date)) + time.msecsSinceStartOfDay() / 86400000.0;
        }
        if (ok) {
            // Marked as a number and as a date, so that later code meets the same kind of cell as
            // from an .xlsx with a date style.
            c.number = true;
            c.dateStyle = true;
            c.text = QString::number(serial, 'g', QLocale::FloatingPointShortest);
        } else {
            // Text that does not parse as a date or time is kept as it came, without the marks, so
            // the cell's content is not lost.
            c.text = t;
        }
        break;
    }
    default:
        break;
    }
    return c;
}
#else
const QString kMsgNoXlsReader =
    QStringLiteral("เครื่องนี้อ่านแฟ้ม Excel 97-2003 (.xls) ไม่ได้ กรุณาบันทึกแฟ้มเป็น .xlsx หรือ CSV แล้วนำเข้าใหม่");
#endif

// An open zip archive, closed when it goes.
struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
using Zip = std::unique_ptr<zip_t, ZipCloser>;

// Opened read-only. The result is null when the file cannot be opened or is no zip archive, and
// callers must test it before use.
Zip openZip(const QString& path)
{
    int err = 0;
#ifdef Q_OS_WIN
    // libzip takes UTF-8 names on Windows, not the ANSI code page.
    return Zip(zip_open(path.toUtf8().constData(), ZIP_RDONLY, &err));
#else
    return Zip(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err));
#endif
}

// A member of the archive read whole; nullopt when it is not there or cannot be read.
std::optional<QByteArray> member(zip_t* z, const QString& name)
{
    // Archive names are looked up as UTF-8, with forward slashes, such as "xl/workbook.xml".
    const QByteArray n = name.toUtf8();
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(z, n.constData(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        return std::nullopt;
    // A sheet of a few hundred thousand cells is tens of megabytes; refuse what no register needs.
    if (st.size > 512ULL * 1024 * 1024)
        return std::nullopt;
    zip_file_t* f = zip_fopen(z, n.constData(), 0);
    if (!f)
        return std::nullopt;
    // The buffer may start uninitialized because it is returned only when the read below has
    // filled it to the last byte.
    QByteArray data(static_cast<qsizetype>(st.size), Qt::Uninitialized);
    const zip_int64_t got = zip_fread(f, data.data(), st.size);
    zip_fclose(f);
    // A short read counts as failure; otherwise the tail of the buffer would be garbage handed to
    // the XML reader.
    if (got < 0 || static_cast<zip_uint64_t>(got) != st.size)
        return std::nullopt;
    return data;
}

// The text of a string item (<si> or <is>): its <t> elements, rich-text runs included, phonetic runs
// (<rPh>) left out.
QString itemText(QXmlStreamReader& x, QStringView end)
{
    // Expects the reader to stand on the item's start element and leaves it on the matching end
    // element, so the caller's loop goes on with the next item. Runs are joined without a gap:
    // <t>ab</t> and <t>c</t> give "abc".
    QString text;
    int phonetic = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            if (x.name() == QLatin1String("rPh"))
                ++phonetic;
            else if (x.name() == QLatin1String("t") && phonetic == 0)
                text += x.readElementText();
        } else if (x.isEndElement()) {
            if (x.name() == QLatin1String("rPh"))
                --phonetic;
            else if (x.name() == end)
                break;
        }
    }
    return text;
}

// Column (from 0) and row (from 1) of a reference such as "AB12"; false when it is not one.
bool parseRef(QStringView ref, int* column, int* row)
{
    // Letters are read as a base-26 number with digits 1 to 26. For "AB12", A gives 1, B gives 1 *
    // 26 + 2 = 28, so the column is 27 counted from 0, and the row is 12. The outputs are written
    // only on success.
    int c = 0;
    qsizetype i = 0;
    while (i < ref.size() && ref[i].isLetter() && ref[i].unicode() < 0x80) {
        c = c * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        // 16384 columns (XFD) is the width limit of an .xlsx sheet. Checking inside the loop also
        // keeps a long run of letters from overflowing c, and bounds how far setCell can widen a
        // row.
        if (c > 16384)
            return false;
        ++i;
    }
    // Both parts are required: "12" has no letters and "AB" has no row.
    if (i == 0 || i == ref.size())
        return false;
    bool ok = false;
    const int r = ref.mid(i).toInt(&ok);
    if (!ok || r < 1)
        return false;
    *column = c - 1;
    *row = r;
    return true;
}

// Whether an Excel number format shows a date: the built-in date formats, or a format with day,
// month or year letters outside quotes and brackets.
bool isDateFormat(int id, const QString& code)
{
    // Built-in formats are known by id alone, as a workbook need not write out their codes, so
    // this test comes before the code is looked at.
    if ((id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58))
        return true;
    // Quoted text and bracketed parts are skipped because their letters are not format letters:
    // the d in "[Red]0" must not make a plain number a date. "yyyy-mm-dd" is one at its first y.
    // An m for minutes counts too, so "h:mm" is also taken as a date.
    bool quoted = false;
    bool bracket = false;
    for (const QChar c : code) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && c == QLatin1Char('['))
            bracket = true;
        else if (c == QLatin1Char(']'))
            bracket = false;
        else if (!quoted && !bracket && QStringLiteral("dDyYmM").contains(c))
            return true;
    }
    return false;
}

// For each cell style (the s="" index), whether its number format is a date.
QList<bool> dateStyles(const QByteArray& xml)
{
    // The format codes stand before cellXfs in the styles part, so one pass is enough: each code
    // is known by the time a style refers to it.
    QHash<int, QString> codes;
    QList<bool> styles;
    QXmlStreamReader x(xml);
    // Other style lists hold <xf> elements as well, but a cell's s index counts only those inside
    // cellXfs. Taking the others in would shift every index.
    bool inCellXfs = false;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            if (x.name() == QLatin1String("numFmt"))
                codes.insert(x.attributes().value(QLatin1String("numFmtId")).toInt(),
                             x.attributes().value(QLatin1String("formatCode")).toString());
            else if (x.name() == QLatin1String("cellXfs"))
                inCellXfs = true;
            else if (inCellXfs && x.name() == QLatin1String("xf")) {
                const int id = x.attributes().value(QLatin1String("numFmtId")).toInt();
                styles << isDateFormat(id, codes.value(id));
            }
        } else if (x.isEndElement() && x.name() == QLatin1String("cellXfs")) {
            inCellXfs = false;
        }
    }
    return styles;
}

// One entry for each <si>, empty ones included, because cells refer to the strings by position.
QList<QString> sharedStrings(const QByteArray& xml)
{
    QList<QString> shared;
    QXmlStreamReader x(xml);
    while (!x.atEnd())
        if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("si"))
            shared << itemText(x, u"si");
    return shared;
}

struct SheetEntry {
    QString name;
    QString target; // the member's name in the archive
};

// The worksheets of a workbook in order, with their members (from the workbook's relationships).
QList<SheetEntry> sheetEntries(zip_t* z)
{
    QList<SheetEntry> out;
    const std::optional<QByteArray> book = member(z, QStringLiteral("xl/workbook.xml"));
    if (!book)
        return out;
    // Relationship id to archive member. The sheet list gives only names and ids; the member a
    // sheet is stored in is found through this table.
    QHash<QString, QString> targets;
    if (const std::optional<QByteArray> rels = member(z, QStringLiteral("xl/_rels/workbook.xml.rels"))) {
        QXmlStreamReader x(*rels);
        while (!x.atEnd())
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("Relationship")) {
                // A target with a leading slash counts from the archive's root, others from xl/:
                // "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml".
                QString target = x.attributes().value(QLatin1String("Target")).toString();
                if (target.startsWith(QLatin1Char('/')))
                    target = target.mid(1);
                else
                    target = QStringLiteral("xl/") + target;
                targets.insert(x.attributes().value(QLatin1String("Id")).toString(), target);
            }
    }
    QXmlStreamReader x(*book);
    int n = 0;
    while (!x.atEnd())
        if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("sheet")) {
            ++n;
            // The relationship id is the attribute r:id. It is matched by its local name, so the
            // prefix the file chose does not matter, and sheetId is not mistaken for it.
            QString rid;
            for (const QXmlStreamAttribute& a : x.attributes())
                if (a.name() == QLatin1String("id"))
                    rid = a.value().toString();
            SheetEntry e{x.attributes().value(QLatin1String("name")).toString(), targets.value(rid)};
            // Without a usable relationship the member is guessed from the sheet's position: the
            // second sheet is looked for as sheet2.xml.
            if (e.target.isEmpty())
                e.target = QStringLiteral("xl/worksheets/sheet%1.xml").arg(n);
            out << e;
        }
    return out;
}

// A number as the file writes it, in its plain form: "45292", "1250.5" (never an exponent for the
// whole numbers a register holds).
QString plainNumberText(const QString& raw)
{
    bool ok = false;
    const double v = raw.toDouble(&ok);
    // Text that is no number is passed through unchanged.
    if (!ok)
        return raw;
    if (v == static_cast<double>(static_cast<long long>(v)) && qAbs(v) < 1e15)
        return QString::number(static_cast<long long>(v));
    // Fifteen significant digits drop the noise of binary fractions: "0.30000000000000004" becomes
    // "0.3".
    return QString::number(v, 'g', 15);
}

// Puts a cell in its place, creating the row on first use and filling skipped columns with blank
// cells; a cell already there is replaced. rowIndex maps a line number to a position in rows, so
// it holds only while rows is neither sorted nor thinned out.
void setCell(QList<SheetRow>& rows, QHash<int, qsizetype>& rowIndex, int line, int column, const SheetCell& cell)
{
    qsizetype i = rowIndex.value(line, -1);
    if (i < 0) {
        i = rows.size();
        rows.append(SheetRow{line, {}});
        rowIndex.insert(line, i);
    }
    QList<SheetCell>& cells = rows[i].cells;
    if (cells.size() <= column)
        cells.resize(column + 1);
    cells[column] = cell;
}

// Cells holding only spaces count as blank, and so does a row without cells.
bool rowIsEmpty(const SheetRow& row)
{
    for (const SheetCell& c : row.cells)
        if (!c.text.trimmed().isEmpty())
            return false;
    return true;
}

} // namespace

namespace SheetReader {

// The inverse of the letters in parseRef. There is no zero digit, hence the minus one at each
// step: column 27 starts as c = 28, gives B, then c = 1 gives A, so "AB". Column 25 gives "Z" and
// 26 "AA".
QString columnLetters(int column)
{
    QString s;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        s.prepend(QChar(u'A' + (c - 1) % 26));
    return s;
}

// An archive that opens but lists no sheets is reported like a damaged file, so an empty result
// comes with a message.
QStringList xlsxSheetNames(const QString& path, QString* error)
{
    const Zip z = openZip(path);
    QStringList names;
    if (!z) {
        *error = kMsgNotWorkbook;
        return names;
    }
    for (const SheetEntry& e : sheetEntries(z.get()))
        names << e.name;
    if (names.isEmpty())
        *error = kMsgNotWorkbook;
    return names;
}

std::optional<Sheet> readXlsx(const QString& path, int sheetIndex, QString* error)
{
    const Zip z = openZip(path);
    if (!z) {
        *error = kMsgNotWorkbook;
        return std::nullopt;
    }
    const QList<SheetEntry> entries = sheetEntries(z.get());
    if (entries.isEmpty()) {
        *error = kMsgNotWorkbook;
        return std::nullopt;
    }
    // sheetIndex counts from 0 in the order xlsxSheetNames returns, as both take the list from
    // sheetEntries.
    if (sheetIndex < 0 || sheetIndex >= entries.size()) {
        *error = kMsgNoSheet;
        return std::nullopt;
    }
    const std::optional<QByteArray> xml = member(z.get(), entries.at(sheetIndex).target);
    if (!xml) {
        *error = kMsgNotWorkbook;
        return std::nullopt;
    }
    // Read before the sheet, since its cells hold only positions in these two lists.
    const QList<QString> shared = sharedStrings(member(z.get(), QStringLiteral("xl/sharedStrings.xml")).value_or(""));
    const QList<bool> dates = dateStyles(member(z.get(), QStringLiteral("xl/styles.xml")).value_or(""));

    Sheet sheet;
    sheet.name = entries.at(sheetIndex).name;
    // Lets setCell find a row by line number while the rows are still in the order of arrival.
    QHash<int, qsizetype> rowIndex;
    struct Merge {
        int c1, r1, c2, r2;
    };
    QList<Merge> merges;
    QXmlStreamReader x(*xml);
    int currentRow = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        if (x.name() == QLatin1String("row")) {
            const int r = x.attributes().value(QLatin1String("r")).toInt();
            // The row number is optional in the file; a row without one follows the row before it.
            currentRow = r > 0 ? r : currentRow + 1;
        } else if (x.name() == QLatin1String("c")) {
            const QXmlStreamAttributes a = x.attributes();
            int column = 0;
            int line = currentRow;
            if (!parseRef(a.value(QLatin1String("r")), &column, &line)) {
                column = 0;
                line = currentRow;
            }
            const QString type = a.value(QLatin1String("t")).toString();
            const int style = a.value(QLatin1String("s")).toInt();
            QString value;
            bool haveValue = false;
            // Reads on to the cell's end element. Other children, such as a formula, are passed
            // over, so a formula cell gives the result stored in its <v>.
            while (!x.atEnd()) {
                x.readNext();
                if (x.isStartElement() && x.name() == QLatin1String("v")) {
                    value = x.readElementText();
                    haveValue = true;
                } else if (x.isStartElement() && x.name() == QLatin1String("is")) {
                    value = itemText(x, u"is");
                    haveValue = true;
                } else if (x.isEndElement() && x.name() == QLatin1String("c")) {
                    break;
                }
            }
            // A cell with formatting but no value is not stored, so styled blank cells do not
            // widen the sheet.
            if (!haveValue)
                continue;
            SheetCell cell;
            if (type == QLatin1String("s")) {
                bool ok = false;
                // The value of a shared-string cell is an index into the list, not text; one that
                // is malformed or out of range gives an empty cell.
                const int i = value.toInt(&ok);
                cell.text = ok && i >= 0 && i < shared.size() ? shared.at(i) : QString();
            } else if (type == QLatin1String("str") || type == QLatin1String("inlineStr") ||
                       type == QLatin1String("e")) {
                // Formula strings, inline strings and error values such as "#N/A" are kept as
                // text.
                cell.text = value;
            } else if (type == QLatin1String("b")) {
                cell.text = value == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
            } else {
                cell.text = plainNumberText(value);
                cell.number = true;
                // The date mark comes from the cell's style, because a date is stored as a bare
                // serial number. The text stays the serial, such as "45292".
                cell.dateStyle = style >= 0 && style < dates.size() && dates.at(style);
            }
            setCell(sheet.rows, rowIndex, line, column, cell);
        } else if (x.name() == QLatin1String("mergeCell")) {
            // Ranges are only gathered here, as they stand after the rows in the sheet, and are
            // applied once all cells are in. The area is limited to 100000 cells: "A1:C2" covers 3
            // * 2 = 6, while "A1:XFD7" would cover 114688 and is left out, keeping just its
            // top-left value.
            const QStringList parts = x.attributes().value(QLatin1String("ref")).toString().split(QLatin1Char(':'));
            Merge m{};
            if (parts.size() == 2 && parseRef(parts.at(0), &m.c1, &m.r1) && parseRef(parts.at(1), &m.c2, &m.r2) &&
                m.c2 >= m.c1 && m.r2 >= m.r1 && (m.c2 - m.c1 + 1) * qint64(m.r2 - m.r1 + 1) <= 100000)
                merges << m;
        }
    }
    // Broken or cut-off XML refuses the whole sheet, so an import never runs on just the rows
    // before the break.
    if (x.hasError()) {
        *error = kMsgNotWorkbook;
        return std::nullopt;
    }
    // Every cell of a merged range shows the top-left cell's value.
    for (const Merge& m : merges) {
        // A range whose top-left cell was never stored has nothing to spread.
        const qsizetype i = rowIndex.value(m.r1, -1);
        if (i < 0 || m.c1 >= sheet.rows.at(i).cells.size())
            continue;
        // A copy, not a reference: setCell may append rows or widen this one, which can move the
        // cells in memory.
        const SheetCell top = sheet.rows.at(i).cells.at(m.c1);
        for (int r = m.r1; r <= m.r2; ++r)
            for (int c = m.c1; c <= m.c2; ++c)
                if (r != m.r1 || c != m.c1)
                    setCell(sheet.rows, rowIndex, r, c, top);
    }
    // Filling the merged ranges can append rows out of order, and the file's own rows need not be
    // sorted. From here on rowIndex no longer matches.
    std::sort(sheet.rows.begin(), sheet.rows.end(),
              [](const SheetRow& a, const SheetRow& b) { return a.line < b.line; });
    // Blank rows go only after the merges, when a row may have received its only values. The
    // remaining rows keep their line numbers, so gaps in them are normal.
    sheet.rows.removeIf(rowIsEmpty);
    for (const SheetRow& r : sheet.rows)
        sheet.columnCount = std::max(sheet.columnCount, static_cast<int>(r.cells.size()));
    return sheet;
}

// Settles on UTF-8 or CP874, never Automatic. CP874 Thai normally fails the validity test: "สว" is
// the bytes CA C7, and C7 cannot follow CA in UTF-8.
CsvEncoding detectEncoding(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return CsvEncoding::Utf8;
    if (!QByteArrayView(bytes).isValidUtf8())
        return CsvEncoding::Cp874;
    // Valid UTF-8: Thai letters in it (E0 B8 .. / E0 B9 ..) say it is UTF-8; CP874 Thai text is almost
    // never valid UTF-8, and plain ASCII reads the same either way.
    return bytes.contains("\xE0\xB8") || bytes.contains("\xE0\xB9") ? CsvEncoding::Utf8 : CsvEncoding::Cp874;
}

QString decodeCsv(const QByteArray& bytes, CsvEncoding encoding)
{
    if (encoding == CsvEncoding::Automatic)
        encoding = detectEncoding(bytes);
    if (encoding == CsvEncoding::Utf8) {
        QByteArrayView view(bytes);
        // The byte order mark is cut off so that it does not end up in the text of the first
        // heading.
        if (view.startsWith("\xEF\xBB\xBF"))
            view = view.sliced(3);
        return QString::fromUtf8(view);
    }
    return FromCp874(bytes);
}

Sheet parseCsv(const QString& text)
{
    Sheet sheet;
    // The separator: the one of comma, semicolon and tab that the first line has most of.
    const QStringView first =
        QStringView(text).left(text.indexOf(QLatin1Char('\n')) < 0 ? text.size() : text.indexOf(QLatin1Char('\n')));
    // A tie keeps the earlier candidate, comma first. The count takes in separators inside quotes,
    // and a first line with none of the three leaves the comma.
    QChar sep = QLatin1Char(',');
    qsizetype most = first.count(QLatin1Char(','));
    for (const QChar c : {QChar(u';'), QChar(u'\t')})
        if (first.count(c) > most) {
            most = first.count(c);
            sep = c;
        }
    SheetRow row;
    row.line = 1;
    int line = 1;
    QString field;
    bool quoted = false;
    // Remembers that the current field has had its quotes, so that a later quote in it is taken as
    // an ordinary character.
    bool wasQuoted = false;
    const auto endField = [&]() {
        row.cells.append(SheetCell{field, false, false});
        field.clear();
        wasQuoted = false;
    };
    // The newline branch raises line before calling this, so the new row gets the number of the
    // line it starts on. Blank rows are dropped but still counted.
    const auto endRow = [&]() {
        endField();
        if (!rowIsEmpty(row)) {
            sheet.columnCount = std::max(sheet.columnCount, static_cast<int>(row.cells.size()));
            sheet.rows.append(row);
        }
        row = SheetRow{};
        row.line = line;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // A doubled quote inside a quoted field stands for one quote: "a ""b""" reads as a
                // "b". Skipping the second one keeps it from closing the field.
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (c == QLatin1Char('\n'))
                    ++line;
                field += c;
            }
        } else if (c == QLatin1Char('"') && field.trimmed().isEmpty() && !wasQuoted) {
            // Only blanks came before the opening quote, and they are dropped. A quote after other
            // text does not open anything: 5" stays as written.
            field.clear();
            quoted = true;
            wasQuoted = true;
        } else if (c == sep) {
            endField();
        } else if (c == QLatin1Char('\r')) {
            // the CR of a CR LF ends nothing by itself
        } else if (c == QLatin1Char('\n')) {
            ++line;
            endRow();
        } else {
            field += c;
        }
    }
    // Ends the last row of a text without a final line break. After a final break nothing is
    // pending, so no extra row appears. A quote left open takes in the rest of the text, and that
    // row is closed here as well.
    if (!field.isEmpty() || !row.cells.isEmpty())
        endRow();
    return sheet;
}

std::optional<Sheet> readCsv(const QString& path, CsvEncoding encoding, QString* error, CsvEncoding* used)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = kMsgCannotOpen + f.errorString();
        return std::nullopt;
    }
    const QByteArray bytes = f.readAll();
    // Resolved here and not left to decodeCsv, so that *used reports the encoding really applied.
    // used may be null.
    if (encoding == CsvEncoding::Automatic)
        encoding = detectEncoding(bytes);
    if (used)
        *used = encoding;
    Sheet sheet = parseCsv(decodeCsv(bytes, encoding));
    // A CSV has no sheet name, so the file name without its last extension serves:
    // "houses.2024.csv" gives "houses.2024".
    sheet.name = QFileInfo(path).completeBaseName();
    return sheet;
}

#ifdef KORVANE_HAVE_FREEXL
QStringList xlsSheetNames(const QString& path, QString* error)
{
    const XlsFile xls(path);
    if (!xls.usable(error))
        return {};
    const QStringList names = xls.names();
    if (names.isEmpty())
        *error = kMsgNotXls;
    return names;
}

std::optional<Sheet> readXls(const QString& path, int sheetIndex, QString* error)
{
    // Tested first so that a missing file gets the cannot-open message and not the one for a
    // damaged workbook.
    if (!QFileInfo(path).isFile()) {
        *error = kMsgCannotOpen + path;
        return std::nullopt;
    }
    const XlsFile xls(path);
    if (!xls.usable(error))
        return std::nullopt;
    const QStringList names = xls.names();
    if (sheetIndex < 0 || sheetIndex >= names.size()) {
        *error = names.isEmpty() ? kMsgNotXls : kMsgNoSheet;
        return std::nullopt;
    }
    unsigned int rows = 0;
    unsigned short columns = 0;
    // libfreexl reads dimensions and cells from the active worksheet, so the selection has to come
    // first.
    if (freexl_select_active_worksheet(xls.handle(), static_cast<unsigned short>(sheetIndex)) != FREEXL_OK ||
        freexl_worksheet_dimensions(xls.handle(), &rows, &columns) != FREEXL_OK) {
        *error = kMsgNotXls;
        return std::nullopt;
    }
    Sheet sheet;
    sheet.name = names.at(sheetIndex);
    for (unsigned int r = 0; r < rows; ++r) {
        SheetRow row;
        // libfreexl counts rows from 0, the spreadsheet from 1.
        row.line = static_cast<int>(r) + 1;
        // The last column with visible text. Blank cells before it stay, to keep the columns
        // aligned; those after it are cut off below. -1 means the whole row is blank.
        int last = -1;
        for (unsigned short col = 0; col < columns; ++col) {
            FreeXL_CellValue v;
            // One unreadable cell fails the whole sheet, so no value goes missing silently.
            if (freexl_get_cell_value(xls.handle(), r, col, &v) != FREEXL_OK) {
                *error = kMsgNotXls;
                return std::nullopt;
            }
            row.cells << xlsCell(v);
            if (!row.cells.constLast().text.trimmed().isEmpty())
                last = col;
        }
        if (last < 0)
            continue; // an empty row
        row.cells.resize(last + 1);
        sheet.columnCount = std::max(sheet.columnCount, last + 1);
        sheet.rows << row;
    }
    return sheet;
}

#else
// Built without libfreexl (the Windows build): an .xls file gets its own message.
QStringList xlsSheetNames(const QString&, QString* error)
{
    *error = kMsgNoXlsReader;
    return {};
}

// Has the same signature as the reader above, so sheetNames and readFile need no build switch of
// their own.
std::optional<Sheet> readXls(const QString&, int, QString* error)
{
    *error = kMsgNoXlsReader;
    return std::nullopt;
}
#endif

// Judged by the extension alone, in either case; the content is not opened.
bool isWorkbook(const QString& path)
{
    return path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive) ||
           path.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive);
}

// Any path not ending in .xls is tried as .xlsx, so a CSV gets the not-a-workbook message here.
QStringList sheetNames(const QString& path, QString* error)
{
    if (path.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive))
        return xlsSheetNames(path, error);
    return xlsxSheetNames(path, error);
}

// sheetIndex matters only for workbooks and encoding only for CSV. The two extension tests cannot
// both match, since ".xlsx" does not end in ".xls"; any other extension is read as CSV.
std::optional<Sheet> readFile(const QString& path, int sheetIndex, CsvEncoding encoding, QString* error)
{
    if (path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        return readXlsx(path, sheetIndex, error);
    if (path.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive))
        return readXls(path, sheetIndex, error);
    return readCsv(path, encoding, error);
}

} // namespace SheetReader
