#include "XlsxRead.h"

#include <QList>
#include <QProcess>
#include <QXmlStreamReader>

namespace {

QByteArray part(const QString& path, const QString& name, bool* ok)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, name});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        *ok = false;
        return {};
    }
    *ok = true;
    return p.readAllStandardOutput();
}

// The text of a string item (<si> or <is>): its <t> elements, rich-text runs included.
QString itemText(QXmlStreamReader& x, const QString& end)
{
    QString text;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("t"))
            text += x.readElementText();
        else if (x.isEndElement() && x.name() == end)
            break;
    }
    return text;
}

} // namespace

XlsxSheet readXlsx(const QString& path)
{
    XlsxSheet sheet;
    bool ok = false;
    const QByteArray sheetXml = part(path, QStringLiteral("xl/worksheets/sheet1.xml"), &ok);
    if (!ok)
        return sheet;
    bool haveShared = false;
    const QByteArray sharedXml = part(path, QStringLiteral("xl/sharedStrings.xml"), &haveShared);
    const QByteArray stylesXml = part(path, QStringLiteral("xl/styles.xml"), &ok);

    QList<QString> shared;
    if (haveShared) {
        QXmlStreamReader x(sharedXml);
        while (!x.atEnd())
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("si"))
                shared << itemText(x, QStringLiteral("si"));
    }

    // Number formats: the built-in ones a writer refers to by number, then the file's own.
    QHash<int, QString> numFmts{{0, QStringLiteral("General")},
                                {1, QStringLiteral("0")},
                                {2, QStringLiteral("0.00")},
                                {3, QStringLiteral("#,##0")},
                                {4, QStringLiteral("#,##0.00")}};
    QList<bool> fontBold;
    QList<QPair<int, int>> xfs; // numFmtId, fontId
    {
        QXmlStreamReader x(stylesXml);
        bool inFonts = false, inCellXfs = false;
        while (!x.atEnd()) {
            x.readNext();
            const auto n = x.name();
            if (x.isStartElement()) {
                if (n == QLatin1String("numFmt"))
                    numFmts.insert(x.attributes().value(QLatin1String("numFmtId")).toInt(),
                                   x.attributes().value(QLatin1String("formatCode")).toString());
                else if (n == QLatin1String("fonts"))
                    inFonts = true;
                else if (n == QLatin1String("cellXfs"))
                    inCellXfs = true;
                else if (inFonts && n == QLatin1String("font"))
                    fontBold << false;
                else if (inFonts && n == QLatin1String("b") && !fontBold.isEmpty())
                    fontBold.last() = true;
                else if (inCellXfs && n == QLatin1String("xf"))
                    xfs << qMakePair(x.attributes().value(QLatin1String("numFmtId")).toInt(),
                                     x.attributes().value(QLatin1String("fontId")).toInt());
            } else if (x.isEndElement()) {
                if (n == QLatin1String("fonts"))
                    inFonts = false;
                else if (n == QLatin1String("cellXfs"))
                    inCellXfs = false;
            }
        }
    }

    QXmlStreamReader x(sheetXml);
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        const auto n = x.name();
        if (n == QLatin1String("col")) {
            const int min = x.attributes().value(QLatin1String("min")).toInt();
            const int max = x.attributes().value(QLatin1String("max")).toInt();
            for (int c = min; c <= max; ++c)
                sheet.widths.insert(c, x.attributes().value(QLatin1String("width")).toDouble());
        } else if (n == QLatin1String("pane")) {
            if (x.attributes().value(QLatin1String("state")) == QLatin1String("frozen"))
                sheet.frozen = x.attributes().value(QLatin1String("topLeftCell")).toString();
        } else if (n == QLatin1String("c")) {
            const QString ref = x.attributes().value(QLatin1String("r")).toString();
            const QString type = x.attributes().value(QLatin1String("t")).toString();
            const int style = x.attributes().value(QLatin1String("s")).toInt();
            XlsxCell cell;
            if (style >= 0 && style < xfs.size()) {
                cell.format = numFmts.value(xfs.at(style).first, QStringLiteral("General"));
                const int font = xfs.at(style).second;
                cell.bold = font >= 0 && font < fontBold.size() && fontBold.at(font);
            } else {
                cell.format = QStringLiteral("General");
            }
            if (type == QLatin1String("inlineStr")) {
                cell.value = itemText(x, QStringLiteral("c"));
            } else {
                QString v;
                while (!x.atEnd()) {
                    x.readNext();
                    if (x.isStartElement() && x.name() == QLatin1String("v"))
                        v = x.readElementText();
                    else if (x.isEndElement() && x.name() == QLatin1String("c"))
                        break;
                }
                if (type == QLatin1String("s"))
                    cell.value = shared.value(v.toInt());
                else if (type == QLatin1String("str"))
                    cell.value = v;
                else {
                    cell.value = v;
                    cell.number = true;
                }
            }
            sheet.cells.insert(ref, cell);
        }
    }
    sheet.ok = !x.hasError();
    return sheet;
}
