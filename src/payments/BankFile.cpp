/*
 * Turns the bytes of a bank's payment file into a BankFile, with a BankLayout saying where each
 * field lies and which codes mark the records. parse walks the lines once and insists on a header,
 * then details, then one trailer, whose count and total must agree with the details read. The
 * first fault ends the parse with a message and no file, so a caller never gets part of one.
 * duplicateKey builds a text by which two payments can be compared.
 */
#include "payments/BankFile.h"

#include "common/Cp874.h"

#include <QCryptographicHash>
#include <QStringDecoder>

// Reference A1, 7 with 125000 satang on 5 March 2024 at 09:30:00 gives
// "A1|7|125000|20240305|093000". An invalid time leaves its part empty.
QString BankPayment::duplicateKey() const
{
    QStringList key{ref1, ref2, QString::number(satang), date.toString(QStringLiteral("yyyyMMdd")),
                    time.toString(QStringLiteral("HHmmss"))};
    // A transfer without references (a statement's row) is told apart from another of the same amount and
    // minute by who paid.
    if (ref1.isEmpty())
        key << payer.left(100);
    return key.join(QLatin1Char('|'));
}

namespace BankFiles {

// Tries UTF-8 first and takes the bytes as CP874 only when that fails; plain ASCII is therefore
// reported as UTF-8. encoding is written on both paths and must not be null.
QString decode(QByteArray bytes, QString* encoding)
{
    // In the CP874 fallback these three bytes would become characters ahead of the first record.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8);
    // hasError has a meaning only once decode has run.
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError()) {
        *encoding = QStringLiteral("UTF-8");
        return text;
    }
    *encoding = QStringLiteral("TIS-620");
    return FromCp874(bytes);
}

namespace {

QString lineError(int line, const QString& what)
{
    return QStringLiteral("บรรทัดที่ %1 ไม่ถูกต้อง : %2").arg(line).arg(what);
}

// Accepts 0 to 9 only: Thai digits, signs, points, blanks and an empty text all fail.
bool digitsOnly(const QString& s)
{
    if (s.isEmpty())
        return false;
    for (const QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Fifteen digits, leading zeros included, stay far below the qint64 limit, so the conversion
// cannot overflow.
std::optional<qint64> number(const QString& s)
{
    if (!digitsOnly(s) || s.size() > 15)
        return std::nullopt;
    return s.toLongLong();
}

// Accepts Christian and Buddhist-era years, taking a year above 2400 as Buddhist: with ddMMyyyy,
// 05032567 becomes 5 March 2024. An invalid date means the text could not be read.
QDate dateOf(const QString& text, const QString& format)
{
    if (!digitsOnly(text))
        return {};
    QDate d = QDate::fromString(text, format);
    if (!d.isValid() && format.contains(QLatin1String("yyyy"))) {
        // A Buddhist-era year is past the calendar's 29 February check: read the year apart.
        const qsizetype at = format.indexOf(QLatin1String("yyyy"));
        // 29022567 fails at first because 2567 is no leap year; rewritten as 29022024 it is valid.
        const int year = text.mid(at, 4).toInt();
        if (year > 2400) {
            QString christian = text;
            christian.replace(at, 4, QString::number(year - 543));
            d = QDate::fromString(christian, format);
        }
    } else if (d.isValid() && d.year() > 2400) {
        d = d.addYears(-543);
    }
    return d;
}

} // namespace

Parsed parse(const QByteArray& bytes, const BankLayout& layout)
{
    Parsed out;
    BankFile f;
    // Taken over the raw bytes, so it does not depend on the encoding found.
    f.hash = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    const QString text = decode(bytes, &f.encoding);
    const QStringList lines = text.split(QLatin1Char('\n'));
    const auto fail = [&out](int line, const QString& message) {
        out.error = line > 0 ? lineError(line, message) : message;
        out.errorLine = line;
        return out;
    };
    bool header = false;
    bool trailer = false;
    int trailerLine = 0;
    qint64 trailerCount = 0;
    qint64 trailerSum = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const int no = i + 1;
        QString line = lines.at(i);
        // A CRLF file leaves this character behind, and it would count towards the record length.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Blank lines are skipped, even after the trailer, but still counted in the line numbers.
        if (line.trimmed().isEmpty())
            continue;
        // A length of 0 turns the test off, and a shorter line passes.
        if (layout.recordLength > 0 && line.size() > layout.recordLength)
            return fail(no, QStringLiteral("ยาว %1 ตัวอักษร เกิน %2").arg(line.size()).arg(layout.recordLength));
        const QString type = layout.recordType.cut(line);
        // Tested before the record type, so a second trailer is refused as well.
        if (trailer)
            return fail(no, QStringLiteral("มีข้อมูลต่อจากระเบียนท้ายแฟ้ม (trailer)"));
        if (type == layout.headerCode) {
            if (header)
                return fail(no, QStringLiteral("มีระเบียนหัวแฟ้ม (header) ซ้ำ"));
            header = true;
            f.account = layout.headerAccount.cut(line);
            if (layout.headerDate.isSet())
                f.date = dateOf(layout.headerDate.cut(line), layout.dateFormat);
            continue;
        }
        if (!header)
            return fail(no, QStringLiteral("ระเบียนแรกต้องเป็นหัวแฟ้ม (header) รหัส %1").arg(layout.headerCode));
        if (type == layout.trailerCode) {
            const std::optional<qint64> count = number(layout.trailerCount.cut(line));
            const std::optional<qint64> sum = number(layout.trailerAmount.cut(line));
            if (!count)
                return fail(no, QStringLiteral("จำนวนรายการในระเบียนท้ายแฟ้มไม่ใช่ตัวเลข"));
            if (!sum)
                return fail(no, QStringLiteral("ยอดเงินรวมในระเบียนท้ายแฟ้มไม่ใช่ตัวเลข"));
            // The figures are only noted here and compared after the loop.
            trailer = true;
            trailerLine = no;
            trailerCount = *count;
            trailerSum = *sum;
            continue;
        }
        if (type != layout.detailCode)
            return fail(no, QStringLiteral("ประเภทระเบียน \"%1\" ไม่รู้จัก").arg(type));
        BankPayment p;
        p.line = no;
        p.account = layout.account.cut(line);
        p.date = dateOf(layout.date.cut(line), layout.dateFormat);
        if (!p.date.isValid())
            return fail(no, QStringLiteral("วันที่ชำระ \"%1\" ไม่ถูกต้อง").arg(layout.date.cut(line)));
        if (layout.time.isSet()) {
            const QString t = layout.time.cut(line);
            p.time = digitsOnly(t) ? QTime::fromString(t, layout.timeFormat) : QTime();
            if (!p.time.isValid())
                return fail(no, QStringLiteral("เวลาชำระ \"%1\" ไม่ถูกต้อง").arg(t));
        }
        // Upper case makes references compare equal however the letters were typed.
        p.ref1 = layout.ref1.cut(line).toUpper();
        p.ref2 = layout.ref2.cut(line).toUpper();
        if (p.ref1.isEmpty())
            return fail(no, QStringLiteral("ไม่มีเลขอ้างอิง 1"));
        p.payer = layout.payer.cut(line);
        const std::optional<qint64> amount = number(layout.amount.cut(line));
        // Amounts are whole satang: 0000125050 is 1250.50 baht. Zero is refused.
        if (!amount || *amount <= 0)
            return fail(no, QStringLiteral("จำนวนเงิน \"%1\" ไม่ถูกต้อง").arg(layout.amount.cut(line)));
        p.satang = *amount;
        p.txn = layout.txn.cut(line);
        p.branch = layout.branch.cut(line);
        p.channel = layout.channel.cut(line);
        // Compared only when both the header and the payment give an account.
        if (!f.account.isEmpty() && !p.account.isEmpty() && p.account != f.account)
            return fail(no, QStringLiteral("เลขที่บัญชี %1 ไม่ตรงกับหัวแฟ้ม %2").arg(p.account, f.account));
        f.satang += p.satang;
        f.payments << p;
    }
    // Any other first record has already failed above, so only blank lines can lead here.
    if (!header)
        return fail(0, QStringLiteral("แฟ้มนี้ไม่มีข้อมูลการชำระเงิน (แฟ้มว่าง) ..."));
    if (!trailer)
        return fail(0, QStringLiteral("แฟ้มไม่มีระเบียนท้ายแฟ้ม (trailer) แฟ้มอาจไม่ครบ ..."));
    if (trailerCount != f.payments.size())
        return fail(trailerLine, QStringLiteral("ระเบียนท้ายแฟ้มบอกจำนวน %1 รายการ แต่ในแฟ้มมี %2 รายการ")
                                     .arg(trailerCount)
                                     .arg(f.payments.size()));
    // Compared as integers, so exactly; the division by 100 serves only the message.
    if (trailerSum != f.satang)
        return fail(trailerLine, QStringLiteral("ระเบียนท้ายแฟ้มบอกยอดรวม %1 บาท แต่รายการในแฟ้มรวมได้ %2 บาท")
                                     .arg(QString::number(double(trailerSum) / 100.0, 'f', 2),
                                          QString::number(double(f.satang) / 100.0, 'f', 2)));
    // The one place the file is handed over, after the checks have passed.
    out.file = f;
    return out;
}

} // namespace BankFiles
