#include "common/CsvExport.h"

#include "common/Cp874.h"
#include "common/Seams.h"
#include "common/ThaiDate.h"

#include <QLocale>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QVariant>

#include <algorithm>
#include <charconv>
#include <sqlite3.h>
#include <vector>

namespace {

constexpr qsizetype kFlushBytes = 256 * 1024;
constexpr qint64 kProgressEvery = 5000;

// Appends one line: every text in single quotes, separated by commas, ended by CR LF.
void appendLine(QString& line, QByteArray& buffer, const QStringList& fields, qsizetype* replaced, bool* converted)
{
    line.clear();
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += u',';
        // A line break inside a text is written as a blank, so that a text can never end its line.
        QString text = fields[i];
        text.replace(u'\r', u' ').replace(u'\n', u' ');
        line += csvQuoted(text, u'\'');
    }
    line += QStringLiteral("\r\n");
    if (!AppendCp874(buffer, line, replaced))
        *converted = false;
}

// General notation with 15 significant digits, as QString::number(v, 'g', 15) writes it. The shortest
// round-trip digits give the same text whenever they are 15 or fewer and need no exponent, and they are
// many times faster to get than a fixed precision (which often falls back to big-number arithmetic).
QString generalNumber(double v)
{
    if (v == 0)
        return QStringLiteral("0");
    const QString e = QString::number(v, 'e', QLocale::FloatingPointShortest); // "-1.2505e+03"
    const qsizetype ePos = e.indexOf(u'e');
    const bool negative = e.startsWith(u'-');
    QString digits = e.mid(negative ? 1 : 0, ePos - (negative ? 1 : 0));
    digits.remove(u'.');
    const int exp = e.mid(ePos + 1).toInt();
    if (ePos < 0 || digits.size() > 15 || exp < -4 || exp >= 15)
        return QString::number(v, 'g', 15);
    QString out = negative ? QStringLiteral("-") : QString();
    if (exp < 0) {
        out += QStringLiteral("0.") + QString(-exp - 1, u'0') + digits;
    } else if (digits.size() <= exp + 1) {
        out += digits + QString(exp + 1 - digits.size(), u'0');
    } else {
        out += digits.left(exp + 1) + u'.' + digits.mid(exp + 1);
    }
    return out;
}

// QSqlQuery cannot be told that its rows were read to the end without stepping the statement once more,
// and a finished SQLite statement stepped again starts over; the result's own setAt marks it.
struct ResultPosition : QSqlResult {
    static void setAfterLast(const QSqlResult* result)
    {
        (const_cast<QSqlResult*>(result)->*&ResultPosition::setAt)(QSql::AfterLastRow);
    }
};

} // namespace

sqlite3_stmt* sqliteStatementOf(const QSqlQuery& query)
{
    const QSqlResult* result = query.result();
    if (!result || !query.isForwardOnly() || query.at() != 0)
        return nullptr;
    const QSql::NumericalPrecisionPolicy policy = query.numericalPrecisionPolicy();
    if (policy != QSql::LowPrecisionDouble && policy != QSql::HighPrecision)
        return nullptr;
    const QVariant handle = result->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0)
        return nullptr;
    return *static_cast<sqlite3_stmt* const*>(handle.constData());
}

void markStatementRowsRead(const QSqlQuery& query, sqlite3_stmt* statement)
{
    sqlite3_reset(statement);
    ResultPosition::setAfterLast(query.result());
}

namespace {

// Appends the field in column `i` of the statement's current row as csvFieldText and appendLine write it
// for the value QtSql would read: text and blobs as UTF-8 text, integers in decimal, reals in general
// notation, NULL as empty; a CR or LF as a blank.
bool appendStatementField(QByteArray& buffer, sqlite3_stmt* stmt, int i, qsizetype* replaced)
{
    const qsizetype start = buffer.size();
    bool ok = true;
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_NULL:
        break;
    case SQLITE_INTEGER: {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, qint64(sqlite3_column_int64(stmt, i))).ptr;
        buffer.append(digits, end - digits);
        break;
    }
    case SQLITE_FLOAT:
        ok = AppendCp874(buffer, generalNumber(sqlite3_column_double(stmt, i)), replaced);
        break;
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt, i));
        ok = AppendCp874(buffer, QString::fromUtf8(data, sqlite3_column_bytes(stmt, i)), replaced);
        break;
    }
    default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
        if (!AppendCp874Utf8(buffer, QByteArrayView(text, sqlite3_column_bytes(stmt, i)), replaced)) {
            // Not valid UTF-8 (or no converter): the text as QtSql reads it, through SQLite's UTF-16.
            const auto* text16 = static_cast<const QChar*>(sqlite3_column_text16(stmt, i));
            ok = AppendCp874(buffer, QStringView(text16, sqlite3_column_bytes16(stmt, i) / 2), replaced);
        }
        break;
    }
    }
    // In the single-byte code page CR and LF come only from CR and LF.
    for (char *p = buffer.data() + start, *end = buffer.data() + buffer.size(); p != end; ++p) {
        if (*p == '\r' || *p == '\n')
            *p = ' ';
    }
    return ok;
}

// Writes UTF-8 text made only of ASCII and the Thai block in CP874 at `dst` (room for 2 * n bytes) in one
// pass, with the quote doubled and CR and LF as blanks: the same bytes as appendStatementField and
// doubleCsvQuotes. Returns the end of what it wrote, or null for any other text.
char* plainField(char* dst, const unsigned char* s, qsizetype n, char quote)
{
    for (qsizetype i = 0; i < n;) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            if (c == static_cast<unsigned char>(quote))
                *dst++ = quote;
            *dst++ = c == '\r' || c == '\n' ? ' ' : static_cast<char>(c);
            ++i;
            continue;
        }
        if (c != 0xE0 || i + 2 >= n)
            return nullptr;
        const unsigned char c1 = s[i + 1];
        const unsigned char c2 = s[i + 2];
        if (c1 == 0xB8 && ((c2 >= 0x81 && c2 <= 0xBA) || c2 == 0xBF))
            *dst++ = static_cast<char>(c2 + 0x20);
        else if (c1 == 0xB9 && c2 >= 0x80 && c2 <= 0x9B)
            *dst++ = static_cast<char>(c2 + 0x60);
        else
            return nullptr;
        i += 3;
    }
    return dst;
}

} // namespace

QString csvQuoted(QStringView text, char16_t quote)
{
    QString out;
    out.reserve(text.size() + 2);
    out += quote;
    for (const QChar c : text) {
        if (c == quote)
            out += quote;
        out += c;
    }
    out += quote;
    return out;
}

void doubleCsvQuotes(QByteArray& out, qsizetype from, char quote)
{
    const qsizetype quotes = std::count(out.cbegin() + from, out.cend(), quote);
    if (quotes == 0)
        return;
    // From the end backwards, so that every byte moves once.
    qsizetype read = out.size();
    out.resize(out.size() + quotes);
    qsizetype write = out.size();
    while (read > from) {
        const char c = out[--read];
        out[--write] = c;
        if (c == quote)
            out[--write] = c;
    }
}

bool AppendCsvQuoted(QByteArray& out, QStringView text, char quote, qsizetype* replaced)
{
    const qsizetype start = out.size();
    out += quote;
    if (!AppendCp874(out, text, replaced)) {
        out.truncate(start);
        return false;
    }
    doubleCsvQuotes(out, start + 1, quote);
    out += quote;
    return true;
}

QString csvSavedMessage(const QString& path)
{
    return QStringLiteral("Save  ") + path + QStringLiteral(" OK...");
}

QString csvReplacedMessage(qsizetype count)
{
    return QStringLiteral(u"มีอักขระ %1 ตัวที่รหัสภาษาไทยของไฟล์ไม่มี จึงบันทึกเป็น \"?\" แทน ").arg(count);
}

QString csvFieldText(const QVariant& value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // General notation, 15 significant digits: 1250.5, 100, 0.3 (not 0.30000000000000004).
        return generalNumber(value.toDouble());
    case QMetaType::QDate:
        return FormatThaiDate(value.toDate());
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        return FormatThaiDate(dt.date()) + u' ' + dt.time().toString(QStringLiteral("HH:mm:ss"));
    }
    default:
        return value.toString();
    }
}

bool moveToFirstExportRow(QSqlQuery& query, Dialogs& dialogs)
{
    bool onFirst = false;
    if (query.at() == QSql::BeforeFirstRow)
        onFirst = query.next();
    else if (!query.isForwardOnly())
        onFirst = query.first();
    else if (query.exec() || (query.boundValues().isEmpty() && query.exec(query.lastQuery())))
        // Run again: the server's driver re-runs only a prepared statement, a plain one by its text.
        onFirst = query.next();
    if (onFirst)
        return true;
    if (!query.isActive() || query.lastError().isValid())
        dialogs.error(kMsgCsvNotSaved);
    else
        dialogs.info(kMsgCsvNoData);
    return false;
}

bool ExportQueryCsv(QSqlQuery& query, const QString& path, Dialogs& dialogs, CsvExportStats* stats,
                    const std::function<void(qint64)>& progress)
{
    CsvExportStats counts;
    if (stats)
        *stats = counts;
    if (!moveToFirstExportRow(query, dialogs))
        return false;

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        dialogs.error(kMsgCsvNotSaved);
        return false;
    }
    const QSqlRecord record = query.record();
    const int columns = record.count();
    QStringList fields;
    fields.reserve(columns);
    for (int i = 0; i < columns; ++i)
        fields << record.fieldName(i);

    QString line;
    QByteArray buffer;
    buffer.reserve(kFlushBytes + 4096);
    bool converted = true;
    bool written = true;
    bool failed = false;
    appendLine(line, buffer, fields, &counts.replaced, &converted);
    if (sqlite3_stmt* stmt = sqliteStatementOf(query)) {
        // SQLite: the current and the following rows are read from the engine's statement, UTF-8 straight
        // to the code page, without a QString and a QVariant for every field.
        std::vector<int> types(columns);
        std::vector<const unsigned char*> texts(columns);
        std::vector<qsizetype> sizes(columns);
        int step = SQLITE_ROW;
        while (step == SQLITE_ROW) {
            // Texts of ASCII and Thai and integers are written in place, in room made once a row.
            qsizetype room = 2;
            for (int i = 0; i < columns; ++i) {
                types[i] = sqlite3_column_type(stmt, i);
                texts[i] = types[i] == SQLITE_TEXT ? sqlite3_column_text(stmt, i) : nullptr;
                sizes[i] = texts[i] ? sqlite3_column_bytes(stmt, i) : 0;
                room += std::max<qsizetype>(2 * sizes[i], 24) + 3;
            }
            qsizetype start = buffer.size();
            buffer.resize(start + room);
            char* dst = buffer.data() + start;
            for (int i = 0; i < columns; ++i) {
                room -= std::max<qsizetype>(2 * sizes[i], 24) + 3;
                if (i > 0)
                    *dst++ = ',';
                *dst++ = '\'';
                char* end = nullptr;
                if (texts[i])
                    end = plainField(dst, texts[i], sizes[i], '\'');
                else if (types[i] == SQLITE_INTEGER)
                    end = std::to_chars(dst, dst + 24, qint64(sqlite3_column_int64(stmt, i))).ptr;
                if (end) {
                    *end++ = '\'';
                    dst = end;
                    continue;
                }
                // Any other value as appendStatementField writes it, then room again for the rest.
                buffer.truncate(dst - buffer.constData());
                const qsizetype at = buffer.size();
                if (!appendStatementField(buffer, stmt, i, &counts.replaced))
                    converted = false;
                doubleCsvQuotes(buffer, at, '\'');
                buffer += '\'';
                start = buffer.size();
                buffer.resize(start + room);
                dst = buffer.data() + start;
            }
            *dst++ = '\r';
            *dst++ = '\n';
            buffer.truncate(dst - buffer.constData());
            ++counts.rows;
            if (buffer.size() >= kFlushBytes) {
                written = written && file.write(buffer) == buffer.size();
                buffer.clear();
            }
            if (progress && counts.rows % kProgressEvery == 0)
                progress(counts.rows);
            if (!converted || !written)
                break;
            step = sqlite3_step(stmt);
        }
        failed = step != SQLITE_ROW && step != SQLITE_DONE;
        markStatementRowsRead(query, stmt);
    } else {
        do {
            for (int i = 0; i < columns; ++i)
                fields[i] = csvFieldText(query.value(i));
            appendLine(line, buffer, fields, &counts.replaced, &converted);
            ++counts.rows;
            if (buffer.size() >= kFlushBytes) {
                written = written && file.write(buffer) == buffer.size();
                buffer.clear();
            }
            if (progress && counts.rows % kProgressEvery == 0)
                progress(counts.rows);
        } while (converted && written && query.next());
    }
    written = written && file.write(buffer) == buffer.size();
    // The bar shows every row done before the saved message, not the last multiple of its step.
    if (progress && counts.rows % kProgressEvery != 0)
        progress(counts.rows);

    // next() also ends on an error of the database (a lock, a broken file): then the file is not written.
    if (failed || !converted || !written || query.lastError().isValid() || !file.commit()) {
        file.cancelWriting();
        dialogs.error(kMsgCsvNotSaved);
        return false;
    }
    if (stats)
        *stats = counts;
    dialogs.info(csvSavedMessage(path));
    if (counts.replaced > 0)
        dialogs.info(csvReplacedMessage(counts.replaced));
    return true;
}
