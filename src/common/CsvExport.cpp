#include "common/CsvExport.h"

#include "common/Cp874.h"
#include "common/Seams.h"
#include "common/ThaiDate.h"

#include <QLocale>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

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
        line += u'\'';
        // A line break inside a text is written as a blank, so that a text can never end its line.
        for (const QChar c : fields[i])
            line += (c == u'\r' || c == u'\n') ? QChar(u' ') : c;
        line += u'\'';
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

} // namespace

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
    else if (query.exec())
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
    appendLine(line, buffer, fields, &counts.replaced, &converted);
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
    written = written && file.write(buffer) == buffer.size();

    // next() also ends on an error of the database (a lock, a broken file): then the file is not written.
    if (!converted || !written || query.lastError().isValid() || !file.commit()) {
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
