#include "gate/GateReport.h"

#include "common/Cp874.h"
#include "common/CsvExport.h"
#include "data/Sql.h"
#include "gate/GateTime.h"
#include "printing/PrintoutSupport.h"

#include <QLocale>
#include <QSaveFile>
#include <QSqlQuery>
#include <QSqlRecord>

namespace GateReport {

namespace {

const QString kColumns = QStringLiteral(
    " auto_no, card_no, card_type, car_no, house_no, time_in, time_out, cust_name, cust_card, fg_in_out ");
// The columns of the export files, in their order.
const QString kExportColumns =
    QStringLiteral(" card_no, car_no, house_no, time_in, time_out, cust_name, cust_card, fg_in_out ");

QString kindValue(Kind kind)
{
    return kind == Kind::Resident ? QStringLiteral("1") : QStringLiteral("0");
}

QString listWhere(const Choice& c)
{
    QString w;
    switch (c.state) {
    case State::Inside:
        w = QStringLiteral(" fg_in_out = '1' ");
        break;
    case State::Left:
        w = QStringLiteral(" time_out >= :mfrom and time_out < :mto and fg_in_out = '2' ");
        break;
    case State::All:
        w = QStringLiteral(" time_in >= :mfrom and time_in < :mto and fg_in_out <> '3' ");
        break;
    }
    if (c.kind != Kind::Any)
        w += QStringLiteral(" and card_type = :mcard_type ");
    return w;
}

QVariantMap whereBinds(const Choice& c)
{
    QVariantMap out;
    if (c.state != State::Inside) {
        out.insert(QStringLiteral(":mfrom"), GateTime::dayStart(c.from));
        out.insert(QStringLiteral(":mto"), GateTime::dayEnd(c.to));
    }
    if (c.kind != Kind::Any)
        out.insert(QStringLiteral(":mcard_type"), kindValue(c.kind));
    return out;
}

void bindWhere(QSqlQuery& q, const Choice& c)
{
    const QVariantMap binds = whereBinds(c);
    for (auto it = binds.cbegin(); it != binds.cend(); ++it)
        q.bindValue(it.key(), it.value());
}

// The rows of the choice with the given columns, in the list's time order.
bool prepareRows(QSqlQuery& q, const Choice& choice, const QString& columns)
{
    if (!q.prepare(QStringLiteral(" select ") + columns + QStringLiteral(" from in_out where ") + listWhere(choice) +
                   QStringLiteral(" order by ") + listOrderSql(choice) + QLatin1Char(' ')))
        return false;
    bindWhere(q, choice);
    return true;
}

void appendQuoted(QByteArray& out, const QString& value)
{
    AppendCsvQuoted(out, value, '"');
}

} // namespace

QString title(State state)
{
    switch (state) {
    case State::Inside:
        return QStringLiteral("รายงานพาหนะยังอยู่");
    case State::Left:
        return QStringLiteral("รายงานพาหนะที่ออกไปแล้ว");
    case State::All:
        break;
    }
    return QStringLiteral("รายงานพาหนะที่เข้าทั้งหมด");
}

QString fileName(State state)
{
    switch (state) {
    case State::Inside:
        return QStringLiteral("Report_In.csv");
    case State::Left:
        return QStringLiteral("Report_Out.csv");
    case State::All:
        break;
    }
    return QStringLiteral("Report_In_Out.csv");
}

QString exportedMessage(State state)
{
    return QStringLiteral("Export ข้อมูล TO : %1 เรียบร้อยแล้ว...").arg(fileName(state));
}

QString countText(qint64 n)
{
    QLocale c(QLocale::C);
    c.setNumberOptions(QLocale::DefaultNumberOptions);
    return c.toString(n);
}

QString listSelectSql(const Choice& choice)
{
    return QStringLiteral(" select ") + kColumns + QStringLiteral(" from in_out where ") + listWhere(choice);
}

QString listOrderSql(const Choice& choice)
{
    // In time order: by exit time for the vehicles that left, by entry time otherwise.
    return choice.state == State::Left ? QStringLiteral("time_out, auto_no") : QStringLiteral("time_in, auto_no");
}

QVariantMap listBinds(const Choice& choice)
{
    return whereBinds(choice);
}

bool prepareList(QSqlQuery& q, const Choice& choice)
{
    return prepareRows(q, choice, kColumns);
}

bool prepareExport(QSqlQuery& q, const Choice& choice)
{
    return prepareRows(q, choice, kExportColumns);
}

QString excelFileName(State state)
{
    QString name = fileName(state);
    name.chop(4); // ".csv"
    return name + QStringLiteral(".xlsx");
}

bool counts(QSqlDatabase& db, const Choice& choice, Counts* out)
{
    *out = {};
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral(" select sum(case when fg_in_out = '1' then 1 else 0 end) as n_in, "
                             " sum(case when fg_in_out = '2' then 1 else 0 end) as n_out from in_out where ") +
              listWhere(choice));
    bindWhere(q, choice);
    if (!Sql::exec(q, nullptr, "gate report counts") || !q.next())
        return false;
    out->inside = q.value(QStringLiteral("n_in")).toLongLong();
    out->left = q.value(QStringLiteral("n_out")).toLongLong();

    QSqlQuery e(db);
    e.setForwardOnly(true);
    QString sql = QStringLiteral(" select count(*) from in_out where time_in >= :mfrom and time_in < :mto ");
    if (choice.kind != Kind::Any)
        sql += QStringLiteral(" and status = :mstatus ");
    e.prepare(sql);
    e.bindValue(QStringLiteral(":mfrom"), GateTime::dayStart(choice.from));
    e.bindValue(QStringLiteral(":mto"), GateTime::dayEnd(choice.to));
    if (choice.kind != Kind::Any)
        e.bindValue(QStringLiteral(":mstatus"), kindValue(choice.kind));
    if (!Sql::exec(e, nullptr, "gate report entries") || !e.next())
        return false;
    out->entries = e.value(0).toLongLong();
    return true;
}

bool writeCsv(QSqlQuery& query, State state, const QString& path, qint64* rows)
{
    if (!query.isActive() && !Sql::exec(query, nullptr, "gate report export"))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray crlf = QByteArrayLiteral("\r\n");
    QByteArray out;
    out += "<Zentoro Korvane>" + crlf;
    switch (state) {
    case State::Inside:
        out += "Report_In .." + crlf;
        break;
    case State::Left:
        out += "Report_Out .." + crlf;
        break;
    case State::All:
        out += "Report_In_Out .." + crlf;
        break;
    }
    out += crlf;
    AppendCp874(out, u"เลขที่บัตร , เลขพาหนะ , เลขที่บ้าน , เวลาเข้า , เวลาออก , ชื่อผู้มาติดต่อ , เลขบัตรประชาชน , # ");
    out += crlf;
    qint64 n = 0;
    const QStringList textColumns{QStringLiteral("card_no"), QStringLiteral("car_no"), QStringLiteral("house_no")};
    while (query.next()) {
        for (const QString& c : textColumns) {
            appendQuoted(out, query.value(c).toString());
            out += ',';
        }
        appendQuoted(out, GateTime::exportText(query.value(QStringLiteral("time_in"))));
        out += ',';
        appendQuoted(out, GateTime::exportText(query.value(QStringLiteral("time_out"))));
        out += ',';
        appendQuoted(out, query.value(QStringLiteral("cust_name")).toString());
        out += ',';
        appendQuoted(out, query.value(QStringLiteral("cust_card")).toString());
        out += ',';
        appendQuoted(out, query.value(QStringLiteral("fg_in_out")).toString());
        out += ' ';
        out += crlf;
        ++n;
        if (out.size() > (1 << 16)) {
            if (file.write(out) != out.size())
                return false;
            out.clear();
        }
    }
    if (query.lastError().isValid()) {
        Sql::logFailure(query, "gate report export");
        return false;
    }
    out += " " + crlf + " " + crlf;
    if (file.write(out) != out.size() || !file.commit())
        return false;
    if (rows)
        *rows = n;
    return true;
}

std::shared_ptr<Report> layOut(QSqlQuery& query, State state, const Counts& counts, const QDateTime& printed,
                               QString* error)
{
    using namespace PrintoutSupport;
    ReportDefinition def;
    def.title = title(state);
    def.page.paperMm = PageSetup::letter();
    def.page.marginsMm = QMarginsF(10, 10, 10, 10);
    def.printDate = printed.date();
    const double width = def.page.bandArea().width();
    const ReportFont body = formFont(13), head = formFont(13, true);

    // Card, plate, house, time in, time out, name, citizen ID, state.
    const QList<double> lefts{0, 18, 38, 58, 92, 126, 170, 190};
    const auto col = [&](int i, double top, double h) {
        const double right = i + 1 < lefts.size() ? lefts.at(i + 1) - 1 : width;
        return QRectF(lefts.at(i), top, right - lefts.at(i), h);
    };
    const QStringList captions{QStringLiteral("เลขที่บัตร"),       QStringLiteral("เลขพาหนะ"), QStringLiteral("เลขที่บ้าน"),
                               QStringLiteral("เวลาเข้า"),       QStringLiteral("เวลาออก"),  QStringLiteral("ชื่อผู้มาติดต่อ"),
                               QStringLiteral("เลขบัตรประชาชน"), QStringLiteral("#")};
    const QStringList fields{QStringLiteral("card_no"),   QStringLiteral("car_no"),   QStringLiteral("house_no"),
                             QStringLiteral("time_in"),   QStringLiteral("time_out"), QStringLiteral("cust_name"),
                             QStringLiteral("cust_card"), QStringLiteral("fg_in_out")};

    ReportBand& header = def.addBand(BandKind::PageHeader, 24, QStringLiteral("PageHeader"));
    header.items << ReportItem::label(QStringLiteral("Title"), QRectF(0, 0, width, 9), def.title, formFont(18, true),
                                      Qt::AlignHCenter | Qt::AlignTop);
    header.items << ReportItem::systemValue(QStringLiteral("PageNo"), QRectF(0, 9, 40, 6), SystemValue::PageNumber,
                                            body, QStringLiteral("หน้า "));
    header.items << ReportItem::label(QStringLiteral("Printed"), QRectF(width - 60, 9, 60, 6),
                                      GateTime::text(GateTime::stored(printed)), body, Qt::AlignRight | Qt::AlignTop);
    header.items << ReportItem::rule(QStringLiteral("RuleTop"), 0, 16, width, 0, 0.3);
    for (int i = 0; i < captions.size(); ++i)
        header.items << fitted(ReportItem::label(QStringLiteral("Head%1").arg(i), col(i, 17, 6), captions.at(i), head));
    header.items << ReportItem::rule(QStringLiteral("RuleHead"), 0, 23.5, width, 0, 0.3);

    ReportBand& detail = def.addBand(BandKind::Detail, 6, QStringLiteral("Detail"));
    for (int i = 0; i < fields.size(); ++i)
        detail.items << fitted(
            ReportItem::data(QStringLiteral("F_%1").arg(fields.at(i)), col(i, 0, 6), fields.at(i), body));

    ReportBand& footer = def.addBand(BandKind::PageFooter, 9, QStringLiteral("PageFooter"));
    footer.items << ReportItem::rule(QStringLiteral("RuleFoot"), 0, 0.5, width, 0, 0.3);
    const auto count = [&](const QString& name, const QString& caption, qint64 n, double left) {
        footer.items << ReportItem::label(name + QStringLiteral("Caption"), QRectF(left, 1.5, 38, 6), caption, head);
        footer.items << ReportItem::label(name, QRectF(left + 38, 1.5, 22, 6), countText(n), body,
                                          Qt::AlignRight | Qt::AlignTop);
    };
    if (state == State::Inside || state == State::All)
        count(QStringLiteral("CountInside"), QStringLiteral("จำนวนที่ยังอยู่"), counts.inside, 0);
    if (state == State::Left || state == State::All)
        count(QStringLiteral("CountLeft"), QStringLiteral("จำนวนที่ออกไปแล้ว"), counts.left, 65);
    if (state == State::All)
        count(QStringLiteral("CountAll"), QStringLiteral("จำนวนที่เข้าทั้งหมด"), counts.entries, 130);
    footer.items << ReportItem::rule(QStringLiteral("RuleFootBottom"), 0, 8, width, 0, 0.3);

    if (!query.isActive() && !Sql::exec(query, nullptr, "gate report print")) {
        if (error)
            *error = readFailedMessage();
        return nullptr;
    }
    ReportRowList rows;
    while (query.next()) {
        QVariantHash r;
        for (const QString& f : fields)
            r.insert(f, query.value(f).toString());
        r.insert(QStringLiteral("time_in"), GateTime::text(query.value(QStringLiteral("time_in"))));
        r.insert(QStringLiteral("time_out"), query.value(QStringLiteral("fg_in_out")).toString() == QLatin1String("2")
                                                 ? GateTime::text(query.value(QStringLiteral("time_out")))
                                                 : QString());
        rows.append(std::move(r));
    }
    return def.layOut(rows, error);
}

QVariant ListModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return PagedQueryModel::data(index, role);
    const QString column = record().fieldName(index.column());
    if (column == QLatin1String("time_in"))
        return GateTime::text(rawData(index));
    if (column == QLatin1String("time_out")) {
        if (value(index.row(), QStringLiteral("fg_in_out")).toString() != QLatin1String("2"))
            return QString();
        return GateTime::text(rawData(index));
    }
    return PagedQueryModel::data(index, role);
}

QHash<QString, QString> columnHeadings()
{
    return {{QStringLiteral("auto_no"), QStringLiteral("Ref.")},
            {QStringLiteral("card_no"), QStringLiteral("เลขที่บัตร")},
            {QStringLiteral("card_type"), QStringLiteral("ประเภท")},
            {QStringLiteral("car_no"), QStringLiteral("เลขพาหนะ")},
            {QStringLiteral("house_no"), QStringLiteral("เลขที่บ้าน")},
            {QStringLiteral("time_in"), QStringLiteral("เวลาเข้า")},
            {QStringLiteral("time_out"), QStringLiteral("เวลาออก")},
            {QStringLiteral("cust_name"), QStringLiteral("ชื่อผู้มาติดต่อ")},
            {QStringLiteral("cust_card"), QStringLiteral("เลขบัตรประชาชน")},
            {QStringLiteral("fg_in_out"), QStringLiteral("สถานะ")}};
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const QHash<QString, QString> captions = columnHeadings();
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < record().count())
        if (const auto c = captions.constFind(record().fieldName(section)); c != captions.cend())
            return *c;
    return PagedQueryModel::headerData(section, orientation, role);
}

} // namespace GateReport
