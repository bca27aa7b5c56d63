/*
 * Turns a bank statement in CSV form into a BankFile with its payments, and keeps the column
 * choice per account in an INI file. parse() decodes the bytes with lines(), splits a row with
 * cells(), reads date, amount and time through the helpers, and takes the references out of the
 * memo with findReferences(). Its columns come from the caller; columnsOf() and saveColumns() read
 * and write them under a key made from the account number. The first bad row ends the reading, and
 * no partial file is returned.
 */
#include "payments/BankStatement.h"

#include "common/ThaiQr.h"
#include "payments/BankLayout.h"

#include <QCryptographicHash>
#include <QDir>
#include <QRegularExpression>
#include <QSettings>

namespace BankStatements {
namespace {

QString lineError(int line, const QString& what)
{
    return QStringLiteral("บรรทัดที่ %1 ไม่ถูกต้อง : %2").arg(line).arg(what);
}

// A column of -1 and a row too short for the column both read as an empty cell, so callers need no
// bounds check of their own.
QString cellAt(const QStringList& cells, int column)
{
    return column >= 0 && column < cells.size() ? cells.at(column) : QString();
}

// "1,234.50", "-500", "(500.00)", "฿ 1,000": satang, negative for money out; nullopt when it is no amount.
std::optional<qint64> amountOf(QString text)
{
    text.remove(QLatin1Char(',')).remove(QLatin1Char(' ')).remove(QChar(0x0E3F)).remove(QStringLiteral("THB"));
    bool negative = false;
    // Brackets come off before the sign, and both set the same flag, so "(-500)" is -50000 satang
    // and not turned positive again.
    if (text.startsWith(QLatin1Char('(')) && text.endsWith(QLatin1Char(')'))) {
        negative = true;
        text = text.mid(1, text.size() - 2);
    }
    if (text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+'))) {
        negative = negative || text.startsWith(QLatin1Char('-'));
        text.remove(0, 1);
    }
    static const QRegularExpression money(QStringLiteral("^([0-9]{1,13})(?:\\.([0-9]{1,2}))?$"));
    const QRegularExpressionMatch m = money.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // The decimals are padded to two digits before they are read: "1234.5" gives 123400 + 50 =
    // 123450 and "1234" gives 123400 + 0. Thirteen digits times 100 stay well inside qint64.
    const qint64 satang = m.captured(1).toLongLong() * 100 + m.captured(2).leftJustified(2, QLatin1Char('0')).toInt();
    return negative ? -satang : satang;
}

// dd/mm/yyyy (a year above 2400 is Buddhist era) or yyyy-mm-dd, with the time after a blank or a T.
bool dateTimeOf(const QString& text, QDate* date, QTime* time)
{
    static const QRegularExpression thai(
        QStringLiteral("^([0-9]{1,2})[/.-]([0-9]{1,2})[/.-]([0-9]{4})(?:[ T]+([0-9]{1,2}:[0-9]{2}(?::[0-9]{2})?))?$"));
    static const QRegularExpression iso(
        QStringLiteral("^([0-9]{4})-([0-9]{1,2})-([0-9]{1,2})(?:[ T]+([0-9]{1,2}:[0-9]{2}(?::[0-9]{2})?))?$"));
    QRegularExpressionMatch m = thai.match(text);
    int day = 0, month = 0, year = 0;
    if (m.hasMatch()) {
        day = m.captured(1).toInt();
        month = m.captured(2).toInt();
        year = m.captured(3).toInt();
    } else if ((m = iso.match(text)).hasMatch()) {
        year = m.captured(1).toInt();
        month = m.captured(2).toInt();
        day = m.captured(3).toInt();
    } else {
        return false;
    }
    if (year > 2400)
        year -= 543;
    *date = QDate(year, month, day);
    // Group 4 is the time in both patterns. Without it *time is left as the caller had it, so a
    // date alone still succeeds.
    if (!m.captured(4).isEmpty()) {
        const QString t = m.captured(4);
        *time =
            QTime::fromString(t, t.count(QLatin1Char(':')) == 2 ? QStringLiteral("H:mm:ss") : QStringLiteral("H:mm"));
        if (!time->isValid())
            return false;
    }
    // 31/02/2567 fits the pattern but makes no valid QDate, and is refused here.
    return date->isValid();
}

std::optional<QTime> timeOf(const QString& text)
{
    for (const char* format : {"H:mm:ss", "H:mm", "HHmmss"}) {
        const QTime t = QTime::fromString(text, QString::fromLatin1(format));
        if (t.isValid())
            return t;
    }
    return std::nullopt;
}

// Reference 1 of a billing note's reference: its house ("IV" + year + month + house).
QString houseReferenceOf(const QString& noteRef)
{
    // "IV", four digits of year and two of month are eight characters, so IV25670312 leaves house
    // "12". A reference that does not decode, or has nothing after the eighth character, gives an
    // empty string.
    const std::optional<QString> note = ThaiQr::fromReference(noteRef);
    if (!note || note->size() <= 8 || !note->startsWith(QLatin1String("IV")))
        return {};
    return ThaiQr::toReference(note->mid(8)).value_or(QString());
}

// Reduces an account number to its ASCII letters and digits, so that 123-4 and 1234 share one INI
// group; columnsOf() and saveColumns() must both go through it.
QString accountKey(const QString& account)
{
    QString key;
    for (const QChar c : account)
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
            (c >= QLatin1Char('a') && c <= QLatin1Char('z')))
            key += c;
    return key;
}

const struct {
    const char* key;
    int StatementColumns::*field;
} kColumns[] = {
    {"date", &StatementColumns::date},
    {"time", &StatementColumns::time},
    {"credit", &StatementColumns::credit},
    {"debit", &StatementColumns::debit},
    {"description", &StatementColumns::description},
    {"payer", &StatementColumns::payer},
    {"txn", &StatementColumns::txn},
};

} // namespace

QStringList cells(const QString& line, QChar delimiter)
{
    QStringList out;
    QString cell;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            // The doubled quote must be tested before the closing one: "a ""b""" gives a "b", and
            // the second quote of a pair is stepped over with ++i.
            if (c == QLatin1Char('"') && i + 1 < line.size() && line.at(i + 1) == QLatin1Char('"')) {
                cell += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == delimiter) {
            out << cell.trimmed();
            cell.clear();
        } else {
            cell += c;
        }
    }
    out << cell.trimmed();
    return out;
}

QStringList lines(const QByteArray& bytes, QString* encoding)
{
    QStringList out = BankFiles::decode(bytes, encoding).split(QLatin1Char('\n'));
    for (QString& l : out)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    return out;
}

References findReferences(const QString& memo)
{
    References r;
    const QString text = memo.toUpper();
    // The memo was put in capitals, so the pattern needs only those. The digit after the label
    // must not be followed by another, or "REF 12345" would be read as reference 1 with the value
    // 2345.
    static const QRegularExpression labelled(
        QStringLiteral("(?:REF(?:ERENCE)?|อ้างอิง)\\s*(?:NO)?\\.?\\s*([12])(?![0-9])\\s*[:=.#-]?\\s*([A-Z0-9]{1,20})"));
    for (QRegularExpressionMatchIterator it = labelled.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QString& into = m.captured(1) == QLatin1String("1") ? r.ref1 : r.ref2;
        if (into.isEmpty())
            into = m.captured(2);
    }
    if (r.ref2.isEmpty()) {
        static const QRegularExpression note(QStringLiteral("(?<![A-Z0-9])(IV[0-9]{6}[A-Z0-9]{1,12})(?![A-Z0-9])"));
        const QRegularExpressionMatch m = note.match(text);
        if (m.hasMatch() && m.captured(1) != r.ref1)
            r.ref2 = m.captured(1);
    }
    if (r.ref1.isEmpty() && !r.ref2.isEmpty())
        r.ref1 = houseReferenceOf(r.ref2);
    // Reference 2 is never returned without reference 1.
    if (r.ref1.isEmpty())
        r.ref2.clear();
    return r;
}

BankFiles::Parsed parse(const QByteArray& bytes, const StatementColumns& columns, const QString& account)
{
    BankFiles::Parsed out;
    const auto fail = [&out](int line, const QString& message) {
        out.error = line > 0 ? lineError(line, message) : message;
        out.errorLine = line;
        return out;
    };
    if (!columns.isComplete())
        return fail(0, QStringLiteral("ยังไม่ได้กำหนดคอลัมน์วันที่และคอลัมน์เงินเข้าของบัญชีนี้"));
    BankFile f;
    f.hash = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    f.account = account;
    const QStringList text = lines(bytes, &f.encoding);
    int dated = 0;
    for (int i = std::max(0, columns.skipLines); i < text.size(); ++i) {
        const int no = i + 1;
        if (text.at(i).trimmed().isEmpty())
            continue;
        const QStringList row = cells(text.at(i));
        const QString dateText = cellAt(row, columns.date);
        if (dateText.isEmpty())
            continue; // a summary or a blank row
        // Debit rows count as well: a statement with dates but no money in succeeds with an empty
        // list, while one with no date at all is taken for wrong columns and fails at the end.
        ++dated;
        BankPayment p;
        p.line = no;
        p.account = account;
        if (!dateTimeOf(dateText, &p.date, &p.time))
            return fail(no, QStringLiteral("วันที่ \"%1\" ไม่ถูกต้อง").arg(dateText));
        const QString creditText = cellAt(row, columns.credit);
        // An empty credit cell is 0 and the row is skipped below; a cell with text that is no
        // amount fails the file.
        std::optional<qint64> credit = creditText.isEmpty() ? std::optional<qint64>(0) : amountOf(creditText);
        if (!credit)
            return fail(no, QStringLiteral("จำนวนเงินเข้า \"%1\" ไม่ถูกต้อง").arg(creditText));
        if (*credit <= 0) {
            ++f.skipped; // money out, or nothing in
            continue;
        }
        // A time column overrides a time found in the date cell, and an empty cell there keeps the
        // latter.
        if (columns.time >= 0 && !cellAt(row, columns.time).isEmpty()) {
            const std::optional<QTime> t = timeOf(cellAt(row, columns.time));
            if (!t)
                return fail(no, QStringLiteral("เวลา \"%1\" ไม่ถูกต้อง").arg(cellAt(row, columns.time)));
            p.time = *t;
        }
        p.satang = *credit;
        const QString memo = cellAt(row, columns.description);
        p.payer = columns.payer >= 0 ? cellAt(row, columns.payer) : memo;
        p.txn = cellAt(row, columns.txn);
        // The payer cell is searched too; the blank keeps its first word from running into the
        // memo's last.
        const References refs = findReferences(memo + QLatin1Char(' ') + cellAt(row, columns.payer));
        p.ref1 = refs.ref1;
        p.ref2 = refs.ref2;
        f.satang += p.satang;
        // The statement is read without a header date, so the latest payment's date stands in.
        // With no payments it stays invalid.
        if (!f.date.isValid() || p.date > f.date)
            f.date = p.date;
        f.payments << p;
    }
    if (dated == 0)
        return fail(0, QStringLiteral("ไม่พบรายการในคอลัมน์ที่กำหนด ตรวจการกำหนดคอลัมน์ของบัญชีนี้ ..."));
    out.file = f;
    return out;
}

QString settingsFile(const QString& appPath)
{
    return BankLayouts::folder(appPath) + QStringLiteral("statements.ini");
}

std::optional<StatementColumns> columnsOf(const QString& appPath, const QString& account)
{
    const QString key = accountKey(account);
    QSettings ini(settingsFile(appPath), QSettings::IniFormat);
    if (key.isEmpty() || !ini.childGroups().contains(key))
        return std::nullopt;
    ini.beginGroup(key);
    StatementColumns c;
    c.skipLines = ini.value(QStringLiteral("skip_lines"), 1).toInt();
    for (const auto& e : kColumns)
        c.*e.field = ini.value(QString::fromLatin1(e.key), -1).toInt();
    return c;
}

QStringList accounts(const QString& appPath)
{
    return QSettings(settingsFile(appPath), QSettings::IniFormat).childGroups();
}

// error must point to a string, as it is written without a test.
bool saveColumns(const QString& appPath, const QString& account, const StatementColumns& columns, QString* error)
{
    const QString key = accountKey(account);
    if (key.isEmpty() || !columns.isComplete()) {
        *error = key.isEmpty() ? QStringLiteral("กรุณาใส่เลขที่บัญชี") : QStringLiteral("กรุณาเลือกคอลัมน์วันที่และคอลัมน์เงินเข้า");
        return false;
    }
    QDir().mkpath(BankLayouts::folder(appPath));
    QSettings ini(settingsFile(appPath), QSettings::IniFormat);
    ini.beginGroup(key);
    ini.setValue(QStringLiteral("skip_lines"), std::max(0, columns.skipLines));
    for (const auto& e : kColumns)
        ini.setValue(QString::fromLatin1(e.key), columns.*e.field);
    ini.endGroup();
    // The write is forced here so that status() can report it; otherwise it could come as late as
    // the destruction of ini, after true was returned.
    ini.sync();
    if (ini.status() != QSettings::NoError) {
        *error = QStringLiteral("บันทึกการกำหนดคอลัมน์ไม่ได้ : %1").arg(settingsFile(appPath));
        return false;
    }
    return true;
}

} // namespace BankStatements
