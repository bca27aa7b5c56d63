#include "PdfText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace PdfText {

namespace {

// The TLWG fonts' private-use code points and the Thai character each glyph stands for.
char16_t mapPrivateUse(char16_t c)
{
    if (c == 0xF700)
        return 0x0E10;
    if (c >= 0xF701 && c <= 0xF704)
        return static_cast<char16_t>(0x0E34 + (c - 0xF701));
    if (c >= 0xF705 && c <= 0xF709)
        return static_cast<char16_t>(0x0E48 + (c - 0xF705));
    if (c >= 0xF70A && c <= 0xF70E)
        return static_cast<char16_t>(0x0E48 + (c - 0xF70A));
    if (c == 0xF70F)
        return 0x0E0D;
    if (c == 0xF710)
        return 0x0E31;
    if (c == 0xF711)
        return 0x0E4D;
    if (c == 0xF712)
        return 0x0E47;
    if (c >= 0xF713 && c <= 0xF717)
        return static_cast<char16_t>(0x0E48 + (c - 0xF713));
    if (c >= 0xF718 && c <= 0xF71A)
        return static_cast<char16_t>(0x0E38 + (c - 0xF718));
    if (c == 0xF71B)
        return 0x0E0E;
    if (c == 0xF71C)
        return 0x0E0F;
    if (c == 0xF71D)
        return 0x0E2C;
    if (c == 0xF71E)
        return 0x0E4D;
    if (c == 0xF71F)
        return 0x0E47;
    return c;
}

bool isToneMark(char16_t c)
{
    return c >= 0x0E48 && c <= 0x0E4B;
}

QByteArray runTool(const QString& program, const QStringList& args, bool* ok)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *ok = false;
        return p.readAllStandardOutput();
    }
    *ok = true;
    return p.readAllStandardOutput();
}

} // namespace

QString normalize(const QString& text)
{
    QString mapped;
    mapped.reserve(text.size());
    for (QChar ch : text) {
        const char16_t c = mapPrivateUse(ch.unicode());
        if (QChar(c).isSpace())
            continue;
        mapped.append(QChar(c));
    }
    // Nikhahit with tone marks (in either order) followed by sara aa: the marks, then sara am.
    QString out;
    out.reserve(mapped.size());
    for (qsizetype i = 0; i < mapped.size(); ++i) {
        const char16_t c = mapped.at(i).unicode();
        if (c == 0x0E4D || isToneMark(c)) {
            qsizetype j = i;
            bool nikhahit = false;
            QString tones;
            while (j < mapped.size() && (mapped.at(j).unicode() == 0x0E4D || isToneMark(mapped.at(j).unicode()))) {
                if (mapped.at(j).unicode() == 0x0E4D)
                    nikhahit = true;
                else
                    tones.append(mapped.at(j));
                ++j;
            }
            if (nikhahit && j < mapped.size() && mapped.at(j).unicode() == 0x0E32) {
                out += tones;
                out.append(QChar(0x0E33));
                i = j;
                continue;
            }
        }
        out.append(QChar(c));
    }
    // Marks above and below come out in glyph order (tone mark before the vowel below); canonical order
    // puts them back.
    return out.normalized(QString::NormalizationForm_C);
}

QString read(const QString& pdfPath, int page)
{
    QStringList args{QStringLiteral("-raw"), QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    args << pdfPath << QStringLiteral("-");
    bool ok = false;
    const QByteArray out = runTool(QStringLiteral("pdftotext"), args, &ok);
    if (!ok)
        return {};
    return normalize(QString::fromUtf8(out));
}

bool contains(const QString& pdfPath, const QString& expected, int page)
{
    return read(pdfPath, page).contains(normalize(expected));
}

QStringList fonts(const QString& pdfPath)
{
    bool ok = false;
    const QString out = QString::fromUtf8(runTool(QStringLiteral("pdffonts"), {pdfPath}, &ok));
    QStringList names;
    if (!ok)
        return names;
    const QStringList lines = out.split(QLatin1Char('\n'));
    for (qsizetype i = 2; i < lines.size(); ++i) { // two heading lines
        const QString first = lines.at(i).section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
        if (first.isEmpty())
            continue;
        const qsizetype plus = first.indexOf(QLatin1Char('+'));
        names << (plus == 6 ? first.mid(7) : first);
    }
    return names;
}

bool toPng(const QString& pdfPath, const QString& pngPath, int page, int dpi)
{
    const QString base = pngPath.endsWith(QStringLiteral(".png")) ? pngPath.chopped(4) : pngPath;
    bool ok = false;
    runTool(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), QString::number(page),
             QStringLiteral("-l"), QString::number(page), QStringLiteral("-png"), QStringLiteral("-singlefile"),
             pdfPath, base},
            &ok);
    return ok && QFileInfo::exists(base + QStringLiteral(".png"));
}

QStringList barcodes(const QString& pdfPath, int page, int dpi)
{
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("page.png"));
    if (!toPng(pdfPath, png, page, dpi))
        return {};
    bool ok = false;
    const QString out = QString::fromUtf8(runTool(QStringLiteral("zbarimg"), {QStringLiteral("-q"), png}, &ok));
    QStringList found;
    for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        found << line.trimmed();
    return found;
}

QStringList qrCodes(const QString& pdfPath, int page)
{
    QStringList out;
    for (const QString& s : barcodes(pdfPath, page))
        if (s.startsWith(QStringLiteral("QR-Code:")))
            out << s.mid(8);
    return out;
}

} // namespace PdfText
