/*
 * Builds real .xlsx input for the import tests and turns a sheet that was read back into plain
 * texts for comparison. The constructor opens a book, sheet() adds a worksheet, and the cell
 * methods write to the sheet added last, so sheet() has to come before any of them. The file
 * exists on disk once the book is closed, so a test closes it before reading.
 */
#pragma once

#include "import/ImportFields.h"
#include "import/RegisterImport.h"
#include "import/SheetReader.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <xlsxwriter.h>

// A workbook written by the tests through libxlsxwriter: cells by row and column from 0.
class TestWorkbook final {
public:
    explicit TestWorkbook(const QString& path) : m_path(path.toUtf8())
    {
        m_book = workbook_new(m_path.constData());
        m_dateFormat = workbook_add_format(m_book);
        format_set_num_format(m_dateFormat, "dd/mm/yyyy");
    }
    // Closes the book when close() was not reached, as after an early return. The result is
    // dropped here, so a test that needs the file calls close() itself.
    ~TestWorkbook()
    {
        if (m_book)
            workbook_close(m_book);
    }
    TestWorkbook(const TestWorkbook&) = delete;
    TestWorkbook& operator=(const TestWorkbook&) = delete;

    lxw_worksheet* sheet(const QString& name)
    {
        m_sheet = workbook_add_worksheet(m_book, name.toUtf8().constData());
        return m_sheet;
    }
    void text(int row, int col, const QString& value)
    {
        worksheet_write_string(m_sheet, lxw_row_t(row), lxw_col_t(col), value.toUtf8().constData(), nullptr);
    }
    void number(int row, int col, double value)
    {
        worksheet_write_number(m_sheet, lxw_row_t(row), lxw_col_t(col), value, nullptr);
    }
    // An Excel date: its serial number in a date style.
    void date(int row, int col, int y, int m, int d)
    {
        lxw_datetime dt{y, m, d, 0, 0, 0};
        worksheet_write_datetime(m_sheet, lxw_row_t(row), lxw_col_t(col), &dt, m_dateFormat);
    }
    void merge(int r1, int c1, int r2, int c2, const QString& value)
    {
        worksheet_merge_range(m_sheet, lxw_row_t(r1), lxw_col_t(c1), lxw_row_t(r2), lxw_col_t(c2),
                              value.toUtf8().constData(), nullptr);
    }
    // Writes the file; true when libxlsxwriter wrote it.
    bool close()
    {
        const lxw_error e = workbook_close(m_book);
        // workbook_close frees the book even when it fails, so the pointer is cleared in both
        // cases; otherwise the destructor would free it twice.
        m_book = nullptr;
        return e == LXW_NO_ERROR;
    }

private:
    QByteArray m_path;
    lxw_workbook* m_book = nullptr;
    lxw_worksheet* m_sheet = nullptr;
    lxw_format* m_dateFormat = nullptr;
};

// The sheet's rows as texts, for comparing.
inline QList<QStringList> texts(const Sheet& sheet)
{
    QList<QStringList> out;
    for (const SheetRow& r : sheet.rows) {
        QStringList line;
        for (const SheetCell& c : r.cells)
            line << c.text;
        out << line;
    }
    return out;
}
