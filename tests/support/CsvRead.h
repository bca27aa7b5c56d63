#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A strict reader of CSV text as RFC 4180 has it, for tests: fields separated by commas, a field that
// begins with the quote character runs to the next single quote character and a doubled one inside it is
// one quote; blanks after a closing quote are allowed (the reports end their lines with one). Records end
// with CR LF or LF, also inside a quoted field. `ok` is false when a quote stands inside an unquoted field,
// anything but blanks, a comma or the end of the line follows a closing quote, or a quoted field is not closed.
struct CsvText {
    bool ok = true;
    QList<QStringList> rows;
};

inline CsvText readCsvText(const QString& text, QChar quote = u'"')
{
    CsvText out;
    QStringList row;
    QString field;
    qsizetype i = 0;
    const qsizetype n = text.size();
    const auto endRow = [&] {
        row << field;
        field.clear();
        out.rows << row;
        row.clear();
    };
    bool fieldStart = true;
    while (i < n) {
        const QChar c = text.at(i);
        if (fieldStart && c == quote) {
            ++i;
            bool closed = false;
            while (i < n) {
                if (text.at(i) == quote) {
                    if (i + 1 < n && text.at(i + 1) == quote) {
                        field += quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                field += text.at(i++);
            }
            if (!closed)
                out.ok = false;
            while (i < n && text.at(i) == u' ')
                ++i;
            if (i < n && text.at(i) != u',' && text.at(i) != u'\r' && text.at(i) != u'\n')
                out.ok = false;
            fieldStart = false;
            continue;
        }
        fieldStart = false;
        if (c == u',') {
            row << field;
            field.clear();
            fieldStart = true;
            ++i;
        } else if (c == u'\r' || c == u'\n') {
            endRow();
            i += (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n') ? 2 : 1;
            fieldStart = true;
        } else {
            if (c == quote)
                out.ok = false;
            field += c;
            ++i;
        }
    }
    if (!fieldStart || !field.isEmpty() || !row.isEmpty())
        endRow();
    return out;
}
