// Text on its way into a CSV file: the code-page conversion, and a whole export of one row holding the
// text (as text and as raw bytes), which must give exactly the header line and one row line.
#include "FuzzSupport.h"
#include "common/Cp874.h"
#include "common/CsvExport.h"
#include "common/Seams.h"

#include <QSqlDatabase>
#include <QSqlQuery>

namespace {
class Quiet final : public Dialogs {
public:
    void info(const QString&) override {}
    void error(const QString&) override {}
    bool confirm(const QString&) override { return false; }
    std::optional<QString> input(const QString&, const QString&, const QString&) override { return std::nullopt; }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::application();
    const QByteArray in = FuzzSupport::bytes(data, size);
    const QString text = QString::fromUtf8(in);
    qsizetype replaced = 0;
    const QByteArray cp = ToCp874(text, &replaced);
    if (replaced > text.size())
        __builtin_trap();

    static QSqlDatabase db = [] {
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fuzz"));
        d.setDatabaseName(QStringLiteral(":memory:"));
        d.open();
        QSqlQuery(d).exec(QStringLiteral("CREATE TABLE t (a TEXT, b BLOB)"));
        return d;
    }();
    QSqlQuery(db).exec(QStringLiteral("DELETE FROM t"));
    QSqlQuery ins(db);
    ins.prepare(QStringLiteral("INSERT INTO t VALUES (?, ?)"));
    ins.addBindValue(text);
    ins.addBindValue(in);
    ins.exec();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.exec(QStringLiteral("SELECT a, b FROM t"));
    Quiet dialogs;
    const QString path = FuzzSupport::folder() + QStringLiteral("out.csv");
    if (!ExportQueryCsv(q, path, dialogs))
        __builtin_trap();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.readAll().count("\r\n") != 2)
        __builtin_trap();
    return 0;
}
