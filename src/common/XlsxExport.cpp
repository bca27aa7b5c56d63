#include "common/XlsxExport.h"

#include "common/NumberFormat.h"
#include "common/Seams.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <xlsxwriter.h>

#ifdef Q_OS_WIN
#include <QCoreApplication>
#include <string>
#include <windows.h>
#endif

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

Q_LOGGING_CATEGORY(lcXlsx, "korvane.export")

namespace {

constexpr qint64 kProgressEvery = 5000;
constexpr qint64 kMaxRows = 1048576;       // an Excel sheet's rows, the header row included
constexpr qsizetype kMaxCellChars = 32767; // an Excel cell's text
constexpr double kMaxWidth = 80;           // characters; a longer text wraps out of view as in Excel

// How wide a text shows, in characters: Thai vowels and tone marks above and below take no room.
qsizetype shownWidth(const QString& text)
{
    qsizetype n = 0;
    for (const QChar c : text)
        if (c.category() != QChar::Mark_NonSpacing && c.category() != QChar::Mark_Enclosing)
            ++n;
    return n;
}

bool isNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

#ifdef Q_OS_WIN
// A path in the ANSI code page, or empty when a character of it is not in that page.
QByteArray ansiPath(const QString& path)
{
    const std::wstring w = QDir::toNativeSeparators(path).toStdWString();
    BOOL lost = FALSE;
    const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, w.c_str(), -1, nullptr, 0, nullptr, &lost);
    if (n <= 1 || lost)
        return {};
    QByteArray out(n - 1, Qt::Uninitialized);
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, w.c_str(), -1, out.data(), n, nullptr, nullptr);
    return out;
}

// The MinGW build of libxlsxwriter opens its file with the narrow fopen, i.e. in the ANSI code page, so
// a Thai name comes out garbled on a Windows that is not set to Thai. The file is written under an ASCII
// name in the target's folder, and a folder outside the code page is named by its short name; empty
// when neither works.
QByteArray workbookPath(const QString& folder, const QString& asciiName)
{
    QByteArray dir = ansiPath(folder);
    if (dir.isEmpty()) {
        const std::wstring w = QDir::toNativeSeparators(folder).toStdWString();
        std::wstring shortName(MAX_PATH, L'\0');
        const DWORD n = GetShortPathNameW(w.c_str(), shortName.data(), MAX_PATH);
        if (n == 0 || n >= MAX_PATH)
            return {};
        shortName.resize(n);
        dir = ansiPath(QString::fromStdWString(shortName));
    }
    return dir.isEmpty() ? dir : dir + '\\' + asciiName.toLatin1();
}
#endif

// One workbook being written; closed (and freed) whatever happens.
class Workbook final {
public:
    explicit Workbook(const QByteArray& file)
    {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        options.use_zip64 = LXW_TRUE;
        m_book = workbook_new_opt(file.constData(), &options);
        if (m_book)
            m_sheet = workbook_add_worksheet(m_book, nullptr);
    }
    ~Workbook()
    {
        if (m_book)
            workbook_close(m_book);
    }
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    bool isValid() const { return m_book && m_sheet; }
    lxw_workbook* book() const { return m_book; }
    lxw_worksheet* sheet() const { return m_sheet; }
    // Writes the file; false when it could not.
    bool close()
    {
        const lxw_error e = workbook_close(m_book);
        m_book = nullptr;
        if (e != LXW_NO_ERROR)
            qCWarning(lcXlsx) << "workbook not written:" << lxw_strerror(e);
        return e == LXW_NO_ERROR;
    }

private:
    lxw_workbook* m_book = nullptr;
    lxw_worksheet* m_sheet = nullptr;
};

} // namespace

QString xlsxNumberFormat(const QString& mask)
{
    const qsizetype dot = mask.indexOf(u'.');
    const QString decimals = dot < 0 ? QString() : mask.mid(dot + 1);
    QString out = mask.left(dot < 0 ? mask.size() : dot).contains(u',') ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (!decimals.isEmpty())
        out += u'.' + QString(decimals.size(), u'0');
    return out;
}

bool ExportQueryXlsx(QSqlQuery& query, const QString& path, Dialogs& dialogs, const XlsxNumberMasks& masks,
                     CsvExportStats* stats, const std::function<void(qint64)>& progress, const XlsxTextFormats& texts,
                     const XlsxHeadings& headings)
{
    CsvExportStats counts;
    if (stats)
        *stats = counts;
    if (!moveToFirstExportRow(query, dialogs))
        return false;

    // Written beside the target under a temporary name, then put in its place whole.
    const QFileInfo target(path);
#ifdef Q_OS_WIN
    const QString partialName = QStringLiteral("~korvane-") + QString::number(QCoreApplication::applicationPid()) +
                                QStringLiteral(".xlsx.part");
    const QString partial = target.absolutePath() + u'/' + partialName;
#else
    const QString partial = target.absoluteFilePath() + QStringLiteral(".part");
#endif
    QFile::remove(partial);
    const auto fail = [&](const char* why) {
        qCWarning(lcXlsx) << "xlsx export failed:" << why;
        QFile::remove(partial);
        dialogs.error(kMsgCsvNotSaved);
        return false;
    };
    if (!target.absoluteDir().exists())
        return fail("no folder");

    bool written = true;
    {
#ifdef Q_OS_WIN
        const QByteArray bookPath = workbookPath(target.absolutePath(), partialName);
        if (bookPath.isEmpty())
            return fail("folder name not usable");
        Workbook wb(bookPath);
#else
        Workbook wb(QFile::encodeName(partial));
#endif
        if (!wb.isValid())
            return fail("workbook not made");
        lxw_format* header = workbook_add_format(wb.book());
        format_set_bold(header);

        const QSqlRecord record = query.record();
        const int columns = record.count();
        std::vector<lxw_format*> formats(static_cast<size_t>(columns), nullptr);
        std::vector<qsizetype> widths(static_cast<size_t>(columns), 0);
        std::vector<const std::function<QString(const QVariant&)>*> formatters(static_cast<size_t>(columns), nullptr);
        QHash<QString, lxw_format*> byFormat;
        for (int i = 0; i < columns; ++i) {
            const QString name = record.fieldName(i);
            if (const auto t = texts.constFind(name); t != texts.cend() && *t)
                formatters[static_cast<size_t>(i)] = &*t;
            const QString mask = masks.value(name);
            if (!mask.isEmpty()) {
                const QString code = xlsxNumberFormat(mask);
                lxw_format*& f = byFormat[code];
                if (!f) {
                    f = workbook_add_format(wb.book());
                    format_set_num_format(f, code.toUtf8().constData());
                }
                formats[static_cast<size_t>(i)] = f;
            }
            const QString heading = headings.value(name, name);
            widths[static_cast<size_t>(i)] = shownWidth(heading);
            written = written && worksheet_write_string(wb.sheet(), 0, static_cast<lxw_col_t>(i),
                                                        heading.toUtf8().constData(), header) == LXW_NO_ERROR;
        }
        worksheet_freeze_panes(wb.sheet(), 1, 0);

        lxw_row_t row = 1;
        do {
            if (row >= kMaxRows) {
                written = false;
                break;
            }
            for (int i = 0; i < columns && written; ++i) {
                const QVariant v = query.value(i);
                if (v.isNull())
                    continue;
                const auto col = static_cast<lxw_col_t>(i);
                lxw_error e = LXW_NO_ERROR;
                QString shown;
                if (const auto* text = formatters[static_cast<size_t>(i)]) {
                    shown = (*text)(v).left(kMaxCellChars);
                    if (!shown.isEmpty())
                        e = worksheet_write_string(wb.sheet(), row, col, shown.toUtf8().constData(), nullptr);
                } else if (isNumber(v)) {
                    lxw_format* f = formats[static_cast<size_t>(i)];
                    e = worksheet_write_number(wb.sheet(), row, col, v.toDouble(), f);
                    shown = f ? FormatMask(v.toDouble(), masks.value(record.fieldName(i))) : csvFieldText(v);
                } else {
                    shown = csvFieldText(v).left(kMaxCellChars);
                    e = worksheet_write_string(wb.sheet(), row, col, shown.toUtf8().constData(), nullptr);
                }
                written = e == LXW_NO_ERROR;
                widths[static_cast<size_t>(i)] = std::max(widths[static_cast<size_t>(i)], shownWidth(shown));
            }
            ++counts.rows;
            ++row;
            if (progress && counts.rows % kProgressEvery == 0)
                progress(counts.rows);
        } while (written && query.next());
        // The bar shows every row done before the saved message, not the last multiple of its step.
        if (progress && counts.rows % kProgressEvery != 0)
            progress(counts.rows);

        for (int i = 0; i < columns; ++i) {
            const double w = std::min(kMaxWidth, static_cast<double>(widths[static_cast<size_t>(i)]) + 2);
            worksheet_set_column(wb.sheet(), static_cast<lxw_col_t>(i), static_cast<lxw_col_t>(i), w, nullptr);
        }
        // next() also ends on an error of the database: then the file is not written.
        if (!written || query.lastError().isValid()) {
            wb.close();
            return fail("rows not written");
        }
        if (!wb.close())
            return fail("file not written");
    }

    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(partial.toStdU16String()),
                            std::filesystem::path(target.absoluteFilePath().toStdU16String()), ec);
    if (ec)
        return fail("not put in place");
    if (stats)
        *stats = counts;
    dialogs.info(csvSavedMessage(path));
    return true;
}
