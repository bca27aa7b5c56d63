#pragma once

#include <QHash>
#include <QMap>
#include <QString>

// Reading back the first sheet of an .xlsx file for tests: the parts are taken out with `unzip` and their
// XML read as it is (shared or inline strings, number formats, bold header cells, column widths).
struct XlsxCell {
    QString value; // the text, or the number as the file holds it ("1250.5")
    bool number = false;
    QString format; // the number format ("#,##0.00"); "General" when none
    bool bold = false;
};

struct XlsxSheet {
    bool ok = false;
    QHash<QString, XlsxCell> cells; // by reference ("A1")
    QMap<int, double> widths;       // column (from 1) -> width in characters
    QString frozen;                 // the top-left cell of the scrolling part ("A2"), empty when none

    XlsxCell at(const QString& ref) const { return cells.value(ref); }
    bool has(const QString& ref) const { return cells.contains(ref); }
};

XlsxSheet readXlsx(const QString& path);
