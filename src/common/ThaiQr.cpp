#include "common/ThaiQr.h"

#include "common/NumberFormat.h"
#include "common/Paths.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>

#include <array>
#include <cmath>

namespace ThaiQr {
namespace {

const QString kPromptPayAid = QStringLiteral("A000000677010111");
const QString kBillPaymentAid = QStringLiteral("A000000677010112");

bool allDigits(const QString& s)
{
    for (const QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return !s.isEmpty();
}

constexpr std::array<quint16, 256> makeCrcTable()
{
    std::array<quint16, 256> t{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned c = i << 8;
        for (int b = 0; b < 8; ++b)
            c = (c & 0x8000U) ? ((c << 1) ^ 0x1021U) : (c << 1);
        t[i] = static_cast<quint16>(c & 0xFFFFU);
    }
    return t;
}
constexpr std::array<quint16, 256> kCrcTable = makeCrcTable();

// The value of the PromptPay account field (sub-tag, value) for a checked target id.
std::pair<QString, QString> promptPayAccount(const QString& id)
{
    if (id.size() == 10) // mobile: country code 66 in place of the leading 0, zero-filled to 13
        return {QStringLiteral("01"), QStringLiteral("0066") + id.mid(1)};
    if (id.size() == 13)
        return {QStringLiteral("02"), id};
    return {QStringLiteral("03"), id};
}

} // namespace

QString referenceRefused(const QString& what, const QString& text)
{
    if (text.isEmpty())
        return QStringLiteral("ไม่มี%1 จึงใช้เป็นเลขอ้างอิงของ QR ชำระเงินไม่ได้ ...").arg(what);
    return QStringLiteral("%1 \"%2\" ใช้เป็นเลขอ้างอิงของ QR ชำระเงินไม่ได้ "
                          "(เมื่อแปลงเป็นเลขอ้างอิงแล้วยาวเกิน 20 ตัว) ...")
        .arg(what, text);
}

QString digitsOnly(const QString& typed)
{
    QString out;
    out.reserve(typed.size());
    for (const QChar c : typed)
        if (c != u' ' && c != u'-')
            out += c;
    return out;
}

bool isValidThirteenDigitId(const QString& id)
{
    if (id.size() != 13 || !allDigits(id))
        return false;
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += id.at(i).digitValue() * (13 - i);
    return (11 - sum % 11) % 10 == id.at(12).digitValue();
}

QString check(const Target& t)
{
    if (!t.isOn())
        return {};
    if (!allDigits(t.id) || (t.kind == TargetKind::BillPayment && !t.suffix.isEmpty() && !allDigits(t.suffix)))
        return QStringLiteral("หมายเลขสำหรับ QR ชำระเงิน ต้องเป็นตัวเลขเท่านั้น ...");
    if (t.kind == TargetKind::PromptPay) {
        if (t.id.size() == 10) {
            if (!t.id.startsWith(u'0'))
                return QStringLiteral("เบอร์มือถือพร้อมเพย์ ต้องขึ้นต้นด้วย 0 ...");
            return {};
        }
        if (t.id.size() == 13)
            return isValidThirteenDigitId(t.id)
                       ? QString()
                       : QStringLiteral("เลขประจำตัวประชาชน / ผู้เสียภาษี 13 หลัก ไม่ถูกต้อง (เลขตรวจสอบหลักสุดท้ายไม่ตรง) ...");
        if (t.id.size() == 15)
            return {};
        return QStringLiteral("หมายเลขพร้อมเพย์ ต้องเป็นเบอร์มือถือ 10 หลัก เลขประจำตัว 13 หลัก หรือเลข e-Wallet 15 หลัก ...");
    }
    if (t.id.size() != 13)
        return QStringLiteral("Biller ID ต้องเป็นเลขประจำตัวผู้เสียภาษี 13 หลัก ตามด้วย Suffix 2 หลัก ...");
    if (!isValidThirteenDigitId(t.id))
        return QStringLiteral("เลขประจำตัวผู้เสียภาษีของ Biller ID ไม่ถูกต้อง (เลขตรวจสอบหลักสุดท้ายไม่ตรง) ...");
    if (t.suffix.size() != 2)
        return QStringLiteral("Suffix ของ Biller ID ต้องเป็นตัวเลข 2 หลัก ...");
    return {};
}

bool isValidReference(const QString& ref)
{
    if (ref.isEmpty() || ref.size() > 20)
        return false;
    for (const QChar c : ref)
        if (!((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')))
            return false;
    return true;
}

std::optional<QString> toReference(const QString& text)
{
    static const QString hex = QStringLiteral("0123456789ABCDEF");
    QString ref;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'X'))
            ref += c;
        else if (u == u'/')
            ref += u'Z';
        else if (u == u'Y' || u == u'Z')
            ref += QStringLiteral("Y") + c;
        else if (u == u'-')
            ref += QStringLiteral("YH");
        else if (u == u' ')
            ref += QStringLiteral("YB");
        else if (u == u'.')
            ref += QStringLiteral("YD");
        else if (u >= u'a' && u <= u'z')
            ref += QStringLiteral("YL") + QChar(char16_t(u - u'a' + u'A'));
        else if (u >= 0x0E00 && u <= 0x0E63)
            ref += QStringLiteral("Y%1").arg(u - 0x0E00, 2, 10, QLatin1Char('0'));
        else
            ref += QStringLiteral("YU") + hex.at((u >> 12) & 0xF) + hex.at((u >> 8) & 0xF) + hex.at((u >> 4) & 0xF) +
                   hex.at(u & 0xF);
        if (ref.size() > 20)
            return std::nullopt;
    }
    if (ref.isEmpty())
        return std::nullopt;
    return ref;
}

std::optional<QString> fromReference(const QString& ref)
{
    if (!isValidReference(ref))
        return std::nullopt;
    QString text;
    qsizetype i = 0;
    const auto digit = [&ref](qsizetype at) { return at < ref.size() && ref.at(at).isDigit(); };
    while (i < ref.size()) {
        const QChar c = ref.at(i);
        if (c == u'Z') {
            text += u'/';
            ++i;
            continue;
        }
        if (c != u'Y') {
            text += c;
            ++i;
            continue;
        }
        if (i + 1 >= ref.size())
            return std::nullopt;
        const QChar k = ref.at(i + 1);
        if (k == u'Y' || k == u'Z') {
            text += k;
            i += 2;
        } else if (k == u'H' || k == u'B' || k == u'D') {
            text += k == u'H' ? u'-' : k == u'B' ? u' ' : u'.';
            i += 2;
        } else if (k == u'L' && i + 2 < ref.size() && ref.at(i + 2).isUpper()) {
            text += QChar(char16_t(ref.at(i + 2).unicode() - u'A' + u'a'));
            i += 3;
        } else if (digit(i + 1) && digit(i + 2)) {
            text += QChar(char16_t(0x0E00 + ref.mid(i + 1, 2).toInt()));
            i += 3;
        } else if (k == u'U' && i + 6 <= ref.size()) {
            bool ok = false;
            const uint u = ref.mid(i + 2, 4).toUInt(&ok, 16);
            if (!ok)
                return std::nullopt;
            text += QChar(char16_t(u));
            i += 6;
        } else {
            return std::nullopt;
        }
    }
    // A piece written the long way ("YU0041" for "A") is not one toReference makes.
    if (toReference(text) != ref)
        return std::nullopt;
    return text;
}

quint16 crc16(const QByteArray& data)
{
    quint16 crc = 0xFFFF;
    for (const char ch : data) {
        const auto byte = static_cast<quint8>(ch);
        crc = static_cast<quint16>((crc << 8) ^ kCrcTable[((crc >> 8) ^ byte) & 0xFFU]);
    }
    return crc;
}

QString field(const QString& tag, const QString& value)
{
    return tag + QStringLiteral("%1").arg(value.size(), 2, 10, QLatin1Char('0')) + value;
}

QString amountText(double amount)
{
    // Rounded as the printed amount beside the symbol is, so that the two always agree.
    return FormatNumber(amount, NumberMask::Plain);
}

std::optional<QString> payload(const Target& target, std::optional<double> amount, const QString& houseNo,
                               const QString& docNo, QString* error)
{
    const auto fail = [error](const QString& message) -> std::optional<QString> {
        if (error)
            *error = message;
        return std::nullopt;
    };
    if (!target.isOn())
        return fail(QStringLiteral("ยังไม่ได้ตั้งค่า QR ชำระเงิน ..."));
    if (const QString problem = check(target); !problem.isEmpty())
        return fail(problem);
    QString amountField;
    if (amount) {
        const QString text = std::isfinite(*amount) ? amountText(*amount) : QString();
        if (text.isEmpty() || text.startsWith(u'-') || text == QLatin1String("0.00"))
            return fail(QStringLiteral("ยอดเงินสำหรับ QR ชำระเงิน ต้องมากกว่า 0 ..."));
        if (text.size() > 13)
            return fail(QStringLiteral("ยอดเงินสำหรับ QR ชำระเงิน มากเกินไป ..."));
        amountField = field(QStringLiteral("54"), text);
    }

    QString account;
    if (target.kind == TargetKind::PromptPay) {
        const auto [sub, value] = promptPayAccount(target.id);
        account = field(QStringLiteral("29"), field(QStringLiteral("00"), kPromptPayAid) + field(sub, value));
    } else {
        const std::optional<QString> ref1 = toReference(houseNo);
        if (!ref1)
            return fail(referenceRefused(QStringLiteral("บ้านเลขที่"), houseNo));
        std::optional<QString> ref2;
        if (!docNo.isEmpty() && !(ref2 = toReference(docNo)))
            return fail(referenceRefused(QStringLiteral("เลขที่เอกสาร"), docNo));
        QString inner = field(QStringLiteral("00"), kBillPaymentAid) +
                        field(QStringLiteral("01"), target.id + target.suffix) + field(QStringLiteral("02"), *ref1);
        if (ref2)
            inner += field(QStringLiteral("03"), *ref2);
        account = field(QStringLiteral("30"), inner);
    }

    const QString body = field(QStringLiteral("00"), QStringLiteral("01")) +
                         field(QStringLiteral("01"), amount ? QStringLiteral("12") : QStringLiteral("11")) + account +
                         field(QStringLiteral("53"), QStringLiteral("764")) + amountField +
                         field(QStringLiteral("58"), QStringLiteral("TH")) + QStringLiteral("6304");
    return body + QStringLiteral("%1").arg(crc16(body.toLatin1()), 4, 16, QLatin1Char('0')).toUpper();
}

QString settingsFile(const QString& appPath)
{
    return dataFile(appPath, QStringLiteral("thai_qr.ini"));
}

Target load(const QString& appPath)
{
    const QString path = settingsFile(appPath);
    if (!QFileInfo::exists(path))
        return {};
    QSettings ini(path, QSettings::IniFormat);
    Target t;
    t.kind = ini.value(QStringLiteral("ThaiQr/kind")).toString() == QLatin1String("billpayment")
                 ? TargetKind::BillPayment
                 : TargetKind::PromptPay;
    t.id = ini.value(QStringLiteral("ThaiQr/id")).toString().trimmed();
    t.suffix = ini.value(QStringLiteral("ThaiQr/suffix")).toString().trimmed();
    return t;
}

bool save(const QString& appPath, const Target& t, QString* error)
{
    // Written by hand rather than through QSettings so that the file is replaced whole (QSaveFile); the
    // values are checked digits, so nothing needs quoting.
    const QString text =
        QStringLiteral("[ThaiQr]\nkind=%1\nid=%2\nsuffix=%3\n")
            .arg(t.kind == TargetKind::BillPayment ? QStringLiteral("billpayment") : QStringLiteral("promptpay"), t.id,
                 t.suffix);
    if (!check(t).isEmpty() || (!t.suffix.isEmpty() && !allDigits(t.suffix))) {
        if (error)
            *error = check(t).isEmpty() ? QStringLiteral("Suffix ของ Biller ID ต้องเป็นตัวเลข 2 หลัก ...") : check(t);
        return false;
    }
    QSaveFile file(settingsFile(appPath));
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit()) {
        if (error)
            *error = QStringLiteral("บันทึกการตั้งค่า QR ชำระเงินไม่ได้ : %1").arg(settingsFile(appPath));
        return false;
    }
    return true;
}

} // namespace ThaiQr
