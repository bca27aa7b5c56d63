#include "ServerImport.h"

#include "data/Connection.h"
#include "data/Engine.h"
#include "data/ReadOnlyFile.h"
#include "data/Schema.h"
#include "data/Sql.h"
#include "data/Transaction.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <cmath>
#include <optional>

namespace ServerImport {
namespace {

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// A value of the file as the server's column takes it; the file stores any value in any column.
struct Converted {
    QVariant value;
    bool blank = false; // a blank text in a number column
    QString problem;    // why it cannot be stored (empty when it can)
};

Converted convert(const QVariant& v, Schema::Type type)
{
    Converted c;
    using T = Schema::Type;
    switch (type) {
    case T::Text:
    case T::Memo:
    case T::Date:
    case T::DateTime:
        if (v.isNull())
            c.value = QVariant(QMetaType::fromType<QString>());
        else if (v.typeId() == QMetaType::QByteArray)
            c.value = QString::fromUtf8(v.toByteArray());
        else
            c.value = v.toString();
        if (c.value.toString().contains(QChar(0)))
            c.problem = QStringLiteral("มีอักขระ NUL ในข้อความ");
        return c;
    case T::Blob:
        if (v.isNull())
            c.value = QVariant(QMetaType::fromType<QByteArray>());
        else if (v.typeId() == QMetaType::QString)
            c.value = v.toString().toUtf8();
        else
            c.value = v.toByteArray();
        return c;
    case T::Real:
    case T::Integer:
    case T::AutoInc:
        break;
    }
    const bool real = type == T::Real;
    const QMetaType nullType = real ? QMetaType::fromType<double>() : QMetaType::fromType<qlonglong>();
    if (v.isNull()) {
        c.value = QVariant(nullType);
        return c;
    }
    double d = 0;
    if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray) {
        const QString text = v.toString().trimmed();
        if (text.isEmpty()) {
            c.value = QVariant(nullType);
            c.blank = true;
            return c;
        }
        bool ok = false;
        d = text.toDouble(&ok);
        if (!ok) {
            c.problem = QStringLiteral("มีค่าที่ไม่ใช่ตัวเลข \"%1\"").arg(text.left(40));
            return c;
        }
        if (!real) {
            bool isInt = false;
            const qlonglong n = text.toLongLong(&isInt);
            if (isInt) {
                c.value = n;
                return c;
            }
        }
    } else if (!real && (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)) {
        c.value = v.toLongLong();
        return c;
    } else {
        d = v.toDouble();
    }
    if (real) {
        c.value = d;
        return c;
    }
    if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) > 9.0e15) {
        c.problem = QStringLiteral("มีค่าที่ไม่ใช่จำนวนเต็ม (%1)").arg(d);
        return c;
    }
    c.value = static_cast<qlonglong>(d);
    return c;
}

// A statement that inserts `rows` rows of a table at once.
QString insertSql(const Schema::Table& t, int rows)
{
    QStringList names;
    for (const Schema::Column& c : t.columns)
        names << c.name;
    QStringList marks;
    marks.fill(QStringLiteral("?"), t.columns.size());
    const QString row = QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    QStringList all;
    all.fill(row, rows);
    return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
        .arg(t.name, names.join(QStringLiteral(", ")), all.join(QLatin1Char(',')));
}

const QString kAbandoned = QStringLiteral(" ยกเลิกการนำเข้าทั้งหมด ฐานข้อมูลบนเครื่องแม่ข่ายไม่ถูกเปลี่ยนแปลง");

bool copyTable(QSqlDatabase& source, QSqlDatabase& target, const Schema::Table& t, qint64* rows, int* blanks,
               QString* error)
{
    QStringList names;
    for (const Schema::Column& c : t.columns)
        names << c.name;
    QSqlQuery in(source);
    in.setForwardOnly(true);
    if (!Sql::exec(in, QStringLiteral("SELECT %1 FROM %2").arg(names.join(QStringLiteral(", ")), t.name), nullptr,
                   "reading a table to import"))
        return fail(error, QStringLiteral("อ่านตาราง %1 จากแฟ้มไม่ได้").arg(t.name) + kAbandoned);

    // Many rows to a statement: one round trip to the server carries a batch.
    const int columns = static_cast<int>(t.columns.size());
    const int batch = std::max(1, std::min(200, 4000 / std::max(1, columns)));
    QSqlQuery full(target);
    if (!full.prepare(insertSql(t, batch))) {
        Sql::logFailure(full, "preparing the import's insert");
        return fail(error, QStringLiteral("เตรียมคำสั่งเพิ่มข้อมูลตาราง %1 บนเครื่องแม่ข่ายไม่ได้").arg(t.name) + kAbandoned);
    }
    QList<QVariant> pending;
    int pendingRows = 0;
    const auto flush = [&] {
        if (pendingRows == 0)
            return true;
        QSqlQuery part(target);
        const bool whole = pendingRows == batch;
        if (!whole && !part.prepare(insertSql(t, pendingRows))) {
            Sql::logFailure(part, "preparing the import's last insert");
            return false;
        }
        QSqlQuery& q = whole ? full : part;
        for (int i = 0; i < pending.size(); ++i)
            q.bindValue(i, pending.at(i));
        const bool ok = Sql::exec(q, nullptr, "importing rows");
        *rows += pendingRows;
        pending.clear();
        pendingRows = 0;
        return ok;
    };
    while (in.next()) {
        for (int i = 0; i < columns; ++i) {
            const Converted c = convert(in.value(i), t.columns.at(i).type);
            if (!c.problem.isEmpty())
                return fail(error, QStringLiteral("ตาราง %1 คอลัมน์ %2 แถวที่ %3 %4 เก็บบนเครื่องแม่ข่ายไม่ได้")
                                           .arg(t.name, t.columns.at(i).name)
                                           .arg(*rows + pendingRows + 1)
                                           .arg(c.problem) +
                                       kAbandoned);
            if (c.blank)
                ++*blanks;
            pending.append(c.value);
        }
        ++pendingRows;
        if (pendingRows == batch && !flush())
            return fail(error, QStringLiteral("เพิ่มข้อมูลตาราง %1 บนเครื่องแม่ข่ายไม่ได้").arg(t.name) + kAbandoned);
    }
    if (in.lastError().isValid())
        return fail(error, QStringLiteral("อ่านตาราง %1 จากแฟ้มไม่ได้").arg(t.name) + kAbandoned);
    if (!flush())
        return fail(error, QStringLiteral("เพิ่มข้อมูลตาราง %1 บนเครื่องแม่ข่ายไม่ได้").arg(t.name) + kAbandoned);
    return true;
}

// New lines on the server take keys past the largest copied one.
bool moveIdentities(QSqlDatabase& target, const Schema::Table& t, QString* error)
{
    QSqlQuery q(target);
    for (const Schema::Column& c : t.columns) {
        if (c.type != Schema::Type::AutoInc)
            continue;
        q.prepare(QStringLiteral("SELECT setval(pg_get_serial_sequence(?, ?), coalesce((SELECT max(%1) FROM %2), 0) "
                                 "+ 1, false)")
                      .arg(c.name, t.name));
        q.bindValue(0, t.name);
        q.bindValue(1, c.name);
        if (!Sql::exec(q, nullptr, "moving an identity past the imported keys"))
            return fail(error, QStringLiteral("ตั้งเลขลำดับถัดไปของตาราง %1 บนเครื่องแม่ข่ายไม่ได้").arg(t.name) + kAbandoned);
    }
    return true;
}

// One number of a table on either side: its row count, or a column's sum.
std::optional<double> number(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    if (!Sql::exec(q, sql, nullptr, "checking an imported table") || !q.next())
        return std::nullopt;
    return q.value(0).isNull() ? 0.0 : q.value(0).toDouble();
}

bool check(QSqlDatabase& source, QSqlDatabase& target, const Schema::Table& t, qint64 copied, QString* error)
{
    const QString countSql = QStringLiteral("SELECT count(*) FROM %1").arg(t.name);
    const std::optional<double> a = number(source, countSql);
    const std::optional<double> b = number(target, countSql);
    if (!a || !b)
        return fail(error, QStringLiteral("นับแถวของตาราง %1 เพื่อตรวจสอบไม่ได้").arg(t.name) + kAbandoned);
    if (*a != *b || *b != double(copied))
        return fail(error, QStringLiteral("ตรวจสอบตาราง %1 ไม่ผ่าน: จำนวนแถวไม่ตรงกัน (ในแฟ้ม %2 แถว บนเครื่องแม่ข่าย "
                                          "%3 แถว)")
                                   .arg(t.name)
                                   .arg(qint64(*a))
                                   .arg(qint64(*b)) +
                               kAbandoned);
    for (const Schema::Column& c : t.columns) {
        if (c.type != Schema::Type::Real)
            continue;
        // The file sums a blank text as 0 and the server its NULL not at all: the same total.
        const QString sumSql = QStringLiteral("SELECT sum(%1) FROM %2").arg(c.name, t.name);
        const std::optional<double> x = number(source, sumSql);
        const std::optional<double> y = number(target, sumSql);
        if (!x || !y)
            return fail(error,
                        QStringLiteral("รวมยอดคอลัมน์ %1 ของตาราง %2 เพื่อตรวจสอบไม่ได้").arg(c.name, t.name) + kAbandoned);
        if (!(std::fabs(*x - *y) <= 0.005))
            return fail(error, QStringLiteral("ตรวจสอบตาราง %1 ไม่ผ่าน: ยอดรวมคอลัมน์ %2 ไม่ตรงกัน (ในแฟ้ม %3 บนเครื่อง"
                                              "แม่ข่าย %4)")
                                       .arg(t.name, c.name, QString::number(*x, 'f', 2), QString::number(*y, 'f', 2)) +
                                   kAbandoned);
    }
    return true;
}

} // namespace

bool run(const QString& databaseFile, const QString& conninfo, QString* error,
         const std::function<void(const TableDone&)>& progress)
{
    const QString shown = QDir::toNativeSeparators(databaseFile);
    if (!QFileInfo(databaseFile).isFile())
        return fail(error, QStringLiteral("ไม่พบแฟ้มฐานข้อมูล %1").arg(shown));
    // Straight on the file: a connection file beside it (the folder being moved to the server) must not
    // send this connection to the server.
    ReadOnlyFile source(databaseFile);
    if (!source.isOpen())
        return fail(error, QStringLiteral("เปิดแฟ้มฐานข้อมูล %1 ไม่ได้").arg(shown));
    // One read transaction for the whole copy: what is copied and what is checked is the same file state.
    if (!source.db().transaction())
        return fail(error, QStringLiteral("เปิดแฟ้มฐานข้อมูล %1 ไม่ได้").arg(shown));
    // A workstation that holds the file's lock longer than the wait is not a sign of another file.
    QSqlQuery probe(source.db());
    if (!probe.exec(QStringLiteral("select count(*) from sqlite_master")) && Engine::isBusy(probe.lastError()))
        return fail(error, Connection::fileInUseMessage(databaseFile));
    probe = QSqlQuery();
    if (!Schema::isProgramDatabase(source.db()))
        return fail(error, Connection::notProgramDatabaseMessage(databaseFile));

    Connection server;
    if (!server.openServer(conninfo))
        return fail(error, server.lastError());
    QSqlDatabase& target = server.db();
    const QString where = server.serverName();

    // The check of the target's content and the copy are one transaction, under the writers' lock.
    Transaction tx(target);
    if (!tx.isActive())
        return fail(error, QStringLiteral("เริ่มการนำเข้าบนเครื่องแม่ข่าย %1 ไม่ได้").arg(where));
    const std::optional<Schema::Content> content = Schema::contentOf(target);
    if (!content)
        return fail(error, QStringLiteral("อ่านรายการตารางของฐานข้อมูล %1 ไม่ได้").arg(where));
    switch (*content) {
    case Schema::Content::Empty: {
        QSqlQuery q(target);
        for (const QString& sql : Schema::createStatements(target))
            if (!Sql::exec(q, sql, nullptr, "creating the schema for an import"))
                return fail(error, QStringLiteral("สร้างตารางบนเครื่องแม่ข่าย %1 ไม่ได้").arg(where) + kAbandoned);
        break;
    }
    case Schema::Content::EmptyProgram:
        break;
    case Schema::Content::Program:
        return fail(error, QStringLiteral("ฐานข้อมูล %1 มีข้อมูลของโปรแกรมอยู่แล้ว ไม่ได้นำเข้าและไม่ได้เปลี่ยนแปลงสิ่งใด "
                                          "(นำเข้าได้เฉพาะฐานข้อมูลว่าง)")
                               .arg(where));
    case Schema::Content::Other:
        return fail(error, QStringLiteral("ฐานข้อมูล %1 มีตารางอื่นอยู่แล้ว ไม่ได้นำเข้าและไม่ได้เปลี่ยนแปลงสิ่งใด "
                                          "(นำเข้าได้เฉพาะฐานข้อมูลว่าง)")
                               .arg(where));
    }

    // The tables of later versions: made where missing, and copied when the file has them.
    QList<Schema::Table> copied = Schema::tables();
    {
        QSqlQuery q(target);
        for (const QString& sql : Schema::upgradeStatements(target))
            if (!Sql::exec(q, sql, nullptr, "adding the newer tables for an import"))
                return fail(error, QStringLiteral("สร้างตารางบนเครื่องแม่ข่าย %1 ไม่ได้").arg(where) + kAbandoned);
        for (const QString& name : Schema::addedTableNames(Schema::latestVersion()))
            if (Schema::hasTable(source.db(), name).value_or(false))
                copied << *Schema::addedTable(name);
    }
    QList<TableDone> done;
    for (const Schema::Table& t : copied) {
        TableDone d;
        d.table = t.name;
        if (!copyTable(source.db(), target, t, &d.rows, &d.blankNumbers, error) || !moveIdentities(target, t, error) ||
            !check(source.db(), target, t, d.rows, error))
            return false;
        if (progress)
            progress(d);
    }
    if (!tx.commit())
        return fail(error, QStringLiteral("บันทึกการนำเข้าบนเครื่องแม่ข่าย %1 ไม่สำเร็จ").arg(where) + kAbandoned);
    return true;
}

} // namespace ServerImport
