/*
 * Holds the fixed-width layouts that say where each field of a report line stands. One layout is
 * built in; others come from INI files, where a key gives a field as start and length. available()
 * lists the built-in layout first and then runs fromFile() on the INI files of the bank folder.
 * fromFile() fills a layout through readField() and hands it out only when the needed fields and
 * three distinct record codes are there. BankField::cut() takes a field's text out of a line.
 */
#include "payments/BankLayout.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

QString BankField::cut(const QString& line) const
{
    if (!isSet())
        return {};
    // Positions count from 1 and mid() from 0, so {11, 10} takes indexes 10 to 19. A line that
    // ends inside the field gives what is left, and one that ends before it gives an empty string.
    return line.mid(start - 1, length).trimmed();
}

BankLayout BankLayout::standard()
{
    // Record type, codes, formats and the 256-character length are not set here and come from the
    // struct's defaults, so changing those changes this layout too.
    BankLayout l;
    l.name = QStringLiteral("มาตรฐาน 256 ตัวอักษร");
    l.headerAccount = {11, 10};
    l.headerDate = {61, 8};
    l.account = {11, 10};
    l.date = {21, 8};
    l.time = {29, 6};
    l.payer = {35, 50};
    l.ref1 = {85, 20};
    l.ref2 = {105, 20};
    l.branch = {145, 4};
    l.channel = {154, 3};
    l.amount = {164, 13};
    l.txn = {177, 20};
    l.trailerAmount = {21, 13};
    l.trailerCount = {34, 6};
    return l;
}

namespace {

// "start,length" of one key; a missing key leaves the field as it was.
bool readField(QSettings& s, const QString& key, BankField* field, QString* why)
{
    if (!s.contains(key))
        return true;
    // QSettings itself splits an unquoted 11,10 into a list of two, while a quoted "11,10" arrives
    // as one string and is split here. Three numbers end up with another count of parts and are
    // refused below.
    const QStringList parts = s.value(key).toStringList().size() == 2 ? s.value(key).toStringList()
                                                                      : s.value(key).toString().split(QLatin1Char(','));
    bool okStart = false;
    bool okLength = false;
    const int start = parts.size() == 2 ? parts.at(0).trimmed().toInt(&okStart) : 0;
    const int length = parts.size() == 2 ? parts.at(1).trimmed().toInt(&okLength) : 0;
    if (!okStart || !okLength || start < 1 || length < 1 || start > 4096 || length > 4096) {
        *why = QStringLiteral("ค่า %1 ต้องเป็น ตำแหน่งเริ่ม,ความยาว เช่น 11,10").arg(key);
        return false;
    }
    *field = {start, length};
    return true;
}

} // namespace

std::optional<BankLayout> BankLayout::fromFile(const QString& path, QString* error)
{
    const QString fileName = QFileInfo(path).fileName();
    QSettings s(path, QSettings::IniFormat);
    if (s.status() != QSettings::NoError) {
        if (error)
            *error = QStringLiteral("อ่านแฟ้มรูปแบบธนาคาร %1 ไม่ได้").arg(fileName);
        return std::nullopt;
    }
    BankLayout l; // nothing built in: every field the file names
    l.name = s.value(QStringLiteral("layout/name"), QFileInfo(path).completeBaseName()).toString().trimmed();
    // Without this key the length is 0, any length, and not the struct's 256; text that is no
    // number also gives 0.
    l.recordLength = s.value(QStringLiteral("layout/record_length"), 0).toInt();
    l.headerCode = s.value(QStringLiteral("layout/header_code"), l.headerCode).toString();
    l.detailCode = s.value(QStringLiteral("layout/detail_code"), l.detailCode).toString();
    l.trailerCode = s.value(QStringLiteral("layout/trailer_code"), l.trailerCode).toString();
    l.dateFormat = s.value(QStringLiteral("layout/date_format"), l.dateFormat).toString();
    l.timeFormat = s.value(QStringLiteral("layout/time_format"), l.timeFormat).toString();
    QString why;
    const struct {
        const char* key;
        BankField* field;
    } fields[] = {
        {"layout/record_type", &l.recordType},
        {"header/account", &l.headerAccount},
        {"header/date", &l.headerDate},
        {"detail/account", &l.account},
        {"detail/date", &l.date},
        {"detail/time", &l.time},
        {"detail/ref1", &l.ref1},
        {"detail/ref2", &l.ref2},
        {"detail/payer", &l.payer},
        {"detail/amount", &l.amount},
        {"detail/txn", &l.txn},
        {"detail/branch", &l.branch},
        {"detail/channel", &l.channel},
        {"trailer/count", &l.trailerCount},
        {"trailer/amount", &l.trailerAmount},
    };
    // Stops at the first bad key, so the message names that key and the checks below do not
    // overwrite it.
    for (const auto& f : fields)
        if (!readField(s, QString::fromLatin1(f.key), f.field, &why))
            break;
    if (why.isEmpty()) {
        for (const BankField* required :
             {&l.recordType, &l.date, &l.ref1, &l.amount, &l.trailerCount, &l.trailerAmount})
            if (!required->isSet())
                why = QStringLiteral("ต้องมี layout/record_type, detail/date, detail/ref1, detail/amount, "
                                     "trailer/count และ trailer/amount");
        // The codes are what tell the three kinds of record apart, so no two may be equal. This
        // message replaces the one above when both apply.
        if (l.headerCode.isEmpty() || l.detailCode.isEmpty() || l.trailerCode.isEmpty() ||
            l.headerCode == l.detailCode || l.detailCode == l.trailerCode || l.headerCode == l.trailerCode)
            why = QStringLiteral("รหัสประเภทระเบียน header_code, detail_code, trailer_code ต้องไม่ว่างและไม่ซ้ำกัน");
    }
    if (!why.isEmpty()) {
        if (error)
            *error = QStringLiteral("แฟ้มรูปแบบธนาคาร %1 : %2").arg(fileName, why);
        return std::nullopt;
    }
    return l;
}

namespace BankLayouts {

QString folder(const QString& appPath)
{
    return appPath + QStringLiteral("bank/");
}

QList<BankLayout> available(const QString& appPath, QStringList* errors)
{
    QList<BankLayout> out{BankLayout::standard()};
    const QDir dir(folder(appPath));
    for (const QString& name : dir.entryList({QStringLiteral("*.ini")}, QDir::Files, QDir::Name)) {
        QString error;
        if (const std::optional<BankLayout> l = BankLayout::fromFile(dir.filePath(name), &error))
            out << *l;
        else if (errors)
            *errors << error;
    }
    return out;
}

} // namespace BankLayouts
