#include "gate/GateStore.h"

#include "common/ThaiDate.h"
#include "data/Connection.h"
#include "data/Engine.h"
#include "data/LiveUpdates.h"
#include "data/Prepared.h"
#include "data/Sql.h"
#include "data/StoredDate.h"
#include "data/Transaction.h"
#include "gate/GateTime.h"

#include <QSqlQuery>

#include <sqlite3.h>

namespace {

QString text(const QSqlQuery& q, const char* column)
{
    return q.value(QString::fromLatin1(column)).toString();
}

bool run(QSqlQuery& q, QString* error, const char* purpose)
{
    if (Sql::exec(q, nullptr, purpose))
        return true;
    if (error)
        *error = Sql::readFailure(q, GateStore::readFailedMessage());
    return false;
}

// Runs a forward-only read with one bound value; false with the message in *error.
bool read(QSqlQuery& q, const QString& name, const QVariant& value, QString* error, const char* purpose)
{
    q.bindValue(name, value);
    return run(q, error, purpose);
}

// Card numbers and plates match whatever the case of their letters, and stay stored as typed. The match
// names every spelling, "card_no in (:k0, :k1, ...)" with each upper/lower mix of the text's ASCII
// letters, so the column's own index serves it on every database file, old ones included (an index on
// upper(card_no) would exist in new files only). Thai letters have no case; a text of digits has one
// spelling, the plain equality. Past kMostLetters letters the spellings would be too many: the match
// compares upper() of the column then, which both engines fold for ASCII only, as here.
constexpr int kMostLetters = 8;

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

struct AnyCase {
    QString condition;  // the condition on the column, with the parameters :k0 ...
    QStringList values; // the value of each parameter, in order
};

AnyCase anyCase(const QString& column, const QString& text)
{
    QList<qsizetype> letters;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (isAsciiLetter(text.at(i)))
            letters.append(i);
    if (letters.size() > kMostLetters)
        return {QStringLiteral("upper(%1) = :k0").arg(column), {GateStore::caseKey(text)}};
    AnyCase m;
    const int count = 1 << letters.size();
    QStringList names;
    for (int mask = 0; mask < count; ++mask) {
        QString spelling = text;
        for (qsizetype b = 0; b < letters.size(); ++b) {
            const QChar c = spelling.at(letters.at(b));
            spelling[letters.at(b)] = (mask >> b) & 1 ? c.toLower() : c.toUpper();
        }
        m.values << spelling;
        names << QStringLiteral(":k%1").arg(mask);
    }
    m.condition = count == 1 ? QStringLiteral("%1 = :k0").arg(column)
                             : QStringLiteral("%1 in (%2)").arg(column, names.join(QStringLiteral(", ")));
    return m;
}

void bindAll(QSqlQuery& q, const AnyCase& m)
{
    for (qsizetype i = 0; i < m.values.size(); ++i)
        q.bindValue(QStringLiteral(":k%1").arg(i), m.values.at(i));
}

// Runs a forward-only read of the spellings of one text; false with the message in *error.
bool readAnyCase(QSqlQuery& q, const AnyCase& m, QString* error, const char* purpose)
{
    bindAll(q, m);
    return run(q, error, purpose);
}

// On the file the card lookup, the inside check and the pass in run on the engine's own kept statements
// (Sql::FileStatement): QtSql's naming of every bound value and a QVariant for every column cost more
// than the statements themselves. The server keeps the QtSql path. Texts are bound without NUL
// characters, as Sql::exec binds them; false when one could not be bound.
bool bindTexts(sqlite3_stmt* s, const QStringList& values)
{
    for (qsizetype i = 0; i < values.size(); ++i)
        if (Sql::bindFile(s, int(i) + 1, Sql::withoutNul(values.at(i))) != SQLITE_OK)
            return false;
    return true;
}

QString columnText(sqlite3_stmt* s, int column)
{
    return Sql::fileValue(s, column).toString();
}

// A read of the spellings on the file: the step's result, or SQLITE_ERROR when a value did not bind. A
// failure is then run again through QtSql, which reports and logs it as every other read's.
int stepAnyCase(sqlite3_stmt* s, const AnyCase& m)
{
    return bindTexts(s, m.values) ? sqlite3_step(s) : SQLITE_ERROR;
}

} // namespace

// One step's use of the connection: a step whose message is set (a failed statement, a refusal) lets
// the connection go, so the next step opens the file again.
class GateStore::Step final {
public:
    Step(GateStore& store, QString* error)
        : m_store(store), m_error(error ? error : &m_local), m_before(*m_error), m_conn(store.connection(m_error))
    {
    }
    ~Step()
    {
        // No statement stays open between steps: an open read would keep other workstations from saving.
        for (QSqlQuery& q : m_store.m_statements)
            q.finish();
        if (*m_error != m_before)
            m_store.drop();
    }
    Step(const Step&) = delete;
    Step& operator=(const Step&) = delete;

    explicit operator bool() const { return m_conn != nullptr; }
    QSqlDatabase& db() { return m_conn->db(); }
    QString* error() { return m_error; }

private:
    GateStore& m_store;
    QString m_local;
    QString* m_error;
    QString m_before;
    Connection* m_conn;
};

GateStore::GateStore(QString databaseFile) : m_file(std::move(databaseFile))
{
}

GateStore::~GateStore() = default;

void GateStore::drop()
{
    m_stale.clear();
    m_statements.clear(); // before the connection they were prepared on
    m_conn.reset();
}

QSqlQuery& GateStore::statement(const QString& sql)
{
    // The connection was reopened after its server session was lost: what was prepared went with it.
    // The old queries go later, outside a transaction (each sends a DEALLOCATE the new session refuses).
    if (const int session = Sql::sessionOf(m_conn->db()); session != m_session) {
        for (const QSqlQuery& q : std::as_const(m_statements))
            m_stale.append(q);
        m_statements.clear();
        m_session = session;
    }
    auto it = m_statements.find(sql);
    if (it == m_statements.end()) {
        QSqlQuery q(m_conn->db());
        q.setForwardOnly(true);
        q.prepare(sql);
        it = m_statements.insert(sql, q);
    }
    return *it;
}

Connection* GateStore::connection(QString* error)
{
    if (m_conn && !Sql::inWrite(m_conn->db()))
        m_stale.clear();
    if (m_conn && m_conn->stillSameDatabase())
        return m_conn.get();
    drop();
    auto conn = std::make_unique<Connection>();
    if (!conn->open(m_file)) {
        if (error)
            *error = conn->lastError();
        return nullptr;
    }
    m_conn = std::move(conn);
    return m_conn.get();
}

QString GateStore::caseKey(const QString& text)
{
    QString key = text;
    for (QChar& c : key)
        if (c >= u'a' && c <= u'z')
            c = c.toUpper();
    return key;
}

QString GateStore::readFailedMessage()
{
    return QStringLiteral("ขณะนี้ ไม่สามารถอ่านข้อมูลได้ กรุณาลองใหม่อีกครั้ง ...");
}

bool GateStore::covered(const QDate& dateEnd, const QDateTime& now)
{
    if (!dateEnd.isValid())
        return false;
    return now < QDateTime(dateEnd.addDays(1), QTime(0, 0));
}

bool GateStore::residentByPlate(const QString& plate, std::optional<Resident>* found, QString* error)
{
    found->reset();
    Step conn(*this, error);
    if (!conn)
        return false;
    error = conn.error();
    const AnyCase m = anyCase(QStringLiteral("car_no"), plate.trimmed());
    QSqlQuery& q = statement(QStringLiteral(" select house_no from vehicle where %1 limit 1 ").arg(m.condition));
    if (!readAnyCase(q, m, error, "gate plate lookup"))
        return false;
    if (!q.next())
        return true;
    Resident r;
    r.houseNo = text(q, "house_no");
    q.finish();
    QSqlQuery& c = statement(QStringLiteral(" select cust_name from customer where house_no = :m_house_no limit 1 "));
    if (!read(c, QStringLiteral(":m_house_no"), r.houseNo, error, "gate resident name"))
        return false;
    if (c.next())
        r.custName = text(c, "cust_name");
    *found = r;
    return true;
}

bool GateStore::vehicleByCard(const QString& cardNo, std::optional<VehicleCard>* found, QString* error)
{
    found->reset();
    Step conn(*this, error);
    if (!conn)
        return false;
    error = conn.error();
    const AnyCase m = anyCase(QStringLiteral("card_no"), cardNo.trimmed());
    const QString sql =
        QStringLiteral(" select house_no, car_no, date_end from vehicle where %1 limit 1 ").arg(m.condition);
    if (!Engine::isServer(conn.db())) {
        const Sql::FileStatement file(conn.db(), sql);
        if (sqlite3_stmt* s = file.get()) {
            const int rc = stepAnyCase(s, m);
            if (rc == SQLITE_ROW)
                *found = VehicleCard{columnText(s, 0), columnText(s, 1), storedDate(Sql::fileValue(s, 2))};
            if (rc == SQLITE_ROW || rc == SQLITE_DONE)
                return true;
        }
    }
    QSqlQuery& q = statement(sql);
    if (!readAnyCase(q, m, error, "gate card lookup"))
        return false;
    if (q.next())
        *found = VehicleCard{text(q, "house_no"), text(q, "car_no"), storedDate(q.value(QStringLiteral("date_end")))};
    return true;
}

bool GateStore::insideOn(const QString& cardNo, bool* inside, QString* error)
{
    const AnyCase m = anyCase(QStringLiteral("card_no"), cardNo.trimmed());
    const QString sql =
        QStringLiteral(" select auto_no from in_out where %1 and fg_in_out = '1' limit 1 ").arg(m.condition);
    if (!Engine::isServer(m_conn->db())) {
        const Sql::FileStatement file(m_conn->db(), sql);
        if (sqlite3_stmt* s = file.get()) {
            const int rc = stepAnyCase(s, m);
            *inside = rc == SQLITE_ROW;
            if (rc == SQLITE_ROW || rc == SQLITE_DONE)
                return true;
        }
    }
    QSqlQuery& q = statement(sql);
    if (!readAnyCase(q, m, error, "gate inside check"))
        return false;
    *inside = q.next();
    q.finish();
    return true;
}

bool GateStore::isInside(const QString& cardNo, bool* inside, QString* error)
{
    *inside = false;
    Step conn(*this, error);
    if (!conn)
        return false;
    error = conn.error();
    return insideOn(cardNo, inside, error);
}

bool GateStore::monthsOwed(const QString& houseNo, const QDate& today, int* months, QString* error)
{
    *months = 0;
    Step conn(*this, error);
    if (!conn)
        return false;
    error = conn.error();
    QSqlQuery& q = statement(QStringLiteral(
        " select period, m1_price, m2_price, m3_price, m4_price, m5_price, m6_price, m7_price, m8_price, m9_price, "
        "m10_price, m11_price, m12_price from pay where house_no = :house "));
    if (!read(q, QStringLiteral(":house"), houseNo, error, "gate months owed"))
        return false;
    while (q.next()) {
        bool ok = false;
        const int year = q.value(0).toString().trimmed().toInt(&ok);
        if (!ok || year < 2400 || year > 2800)
            continue; // no Buddhist-era year: no months to date
        for (int k = 1; k <= 12; ++k)
            if (q.value(k).toDouble() < 0 && MonthStart(k, year) <= today)
                ++*months;
    }
    return true;
}

bool GateStore::lastOpenByPlate(const QString& plate, std::optional<qint64>* autoNo, QString* error)
{
    autoNo->reset();
    Step conn(*this, error);
    if (!conn)
        return false;
    error = conn.error();
    const AnyCase m = anyCase(QStringLiteral("car_no"), plate.trimmed());
    QSqlQuery& q = statement(QStringLiteral(" select auto_no from in_out where %1 and fg_in_out = '1' "
                                            " order by auto_no desc limit 1 ")
                                 .arg(m.condition));
    if (!readAnyCase(q, m, error, "gate open rows of a plate"))
        return false;
    if (q.next())
        *autoNo = q.value(0).toLongLong();
    return true;
}

bool GateStore::firstOpenByCard(const QString& cardNo, std::optional<OpenEntry>* found, QString* error)
{
    found->reset();
    Step conn(*this, error);
    if (!conn)
        return false;
    error = conn.error();
    const AnyCase m = anyCase(QStringLiteral("card_no"), cardNo.trimmed());
    QSqlQuery& q =
        statement(QStringLiteral(" select auto_no, card_no, car_no, time_in, house_no, cust_card, cust_name, house_for "
                                 " from in_out where %1 and fg_in_out = '1' "
                                 " order by auto_no limit 1 ")
                      .arg(m.condition));
    if (!readAnyCase(q, m, error, "gate open rows of a card"))
        return false;
    if (!q.next())
        return true;
    OpenEntry e;
    e.autoNo = q.value(QStringLiteral("auto_no")).toLongLong();
    e.cardNo = text(q, "card_no");
    e.carNo = text(q, "car_no");
    e.houseNo = text(q, "house_no");
    e.custName = text(q, "cust_name");
    e.custCard = text(q, "cust_card");
    e.houseFor = text(q, "house_for");
    e.timeIn = q.value(QStringLiteral("time_in"));
    *found = e;
    return true;
}

GateStore::Insert GateStore::insert(const Entry& entry, qint64* autoNo, QString* error)
{
    Step conn(*this, error);
    if (!conn)
        return Insert::Failed;
    error = conn.error();
    const auto failed = [error](const QString& text) {
        *error = text;
        return Insert::Failed;
    };
    const QString card = entry.cardNo.trimmed();
    // A pass in writes the rows of its card only: on the server gates passing other cards need not wait.
    // The key folds the case, as the card's match does: "v303" and "V303" queue behind each other.
    Transaction tx(conn.db(), caseKey(card != plateMarker() ? card : entry.carNo.trimmed()));
    if (!tx.isActive())
        return failed(Sql::accountRefusalOr(conn.db(), saveFailedMessage()));
    const bool server = Engine::isServer(conn.db());
    const bool checked = card != plateMarker();
    if (checked && !server) {
        bool inside = false;
        if (!insideOn(card, &inside, error))
            return failed(saveFailedMessage());
        if (inside)
            return Insert::AlreadyInside;
    }
    const QString columns = QStringLiteral(
        " insert into in_out (gate_id, access_no, card_no, card_type, car_no, house_no, time_in, cust_name, "
        " cust_card, house_for, fg_in_out, status) ");
    const QString row = QStringLiteral(" '1', '', :pcard_no, :pcard_type, :pcar_no, :phouse_no, :ptime_in, "
                                       " :pcust_name, :pcust_card, :phouse_for, '1', :pstatus ");
    const QString type = entry.resident ? QStringLiteral("1") : QStringLiteral("0");
    // In the order of the statement's parameters; a missing value is written as an empty text.
    QStringList values{
        card,           type,           entry.carNo.trimmed(), entry.houseNo, GateTime::stored(entry.timeIn),
        entry.custName, entry.custCard, entry.houseFor,        type};
    for (QString& value : values)
        if (value.isNull())
            value = QStringLiteral("");
    qint64 id = 0;
    if (!server) {
        const QString sql = columns + QStringLiteral(" values (") + row + QStringLiteral(") ");
        const Sql::FileStatement file(conn.db(), sql);
        sqlite3_stmt* s = file.get();
        // Not run again through QtSql on a failure: the engine may have ended the transaction with it.
        if (!s || !bindTexts(s, values) || sqlite3_step(s) != SQLITE_DONE) {
            sqlite3* h = Connection::handleOf(conn.db());
            qCWarning(lcDb).noquote() << "gate pass in failed:"
                                      << (h ? QString::fromUtf8(sqlite3_errmsg(h)) : QStringLiteral("no connection"))
                                      << "|" << sql.simplified();
            return failed(saveFailedMessage());
        }
        id = sqlite3_last_insert_rowid(Connection::handleOf(conn.db()));
    } else {
        // The inside check, the insert and the live-update notification in one statement: two round trips
        // fewer under the card's lock. No row back means the card is inside already.
        const AnyCase m = anyCase(QStringLiteral("card_no"), card);
        const QString sql =
            QStringLiteral(" with ins as (%1 select %2 %3 returning auto_no) "
                           " select auto_no, pg_notify(:pchannel, '') from ins ")
                .arg(columns, row,
                     checked ? QStringLiteral(" where not exists (select 1 from in_out where %1 and fg_in_out = '1') ")
                                   .arg(m.condition)
                             : QString());
        QSqlQuery& q = statement(sql);
        static const char* const names[] = {":pcard_no",   ":pcard_type", ":pcar_no",    ":phouse_no", ":ptime_in",
                                            ":pcust_name", ":pcust_card", ":phouse_for", ":pstatus"};
        for (qsizetype i = 0; i < values.size(); ++i)
            q.bindValue(QString::fromLatin1(names[i]), values.at(i));
        if (checked)
            bindAll(q, m);
        q.bindValue(QStringLiteral(":pchannel"), Live::passChannel());
        // Live::notify below then has nothing more to send in this transaction.
        Sql::firstNotifyInWrite(conn.db(), Live::passChannel());
        if (!Sql::exec(q, nullptr, "gate pass in"))
            return failed(saveFailedMessage());
        if (!q.next()) {
            q.finish();
            if (checked)
                return Insert::AlreadyInside;
            return failed(saveFailedMessage());
        }
        id = q.value(0).toLongLong();
        q.finish();
    }
    if (!Live::notify(conn.db(), Live::passChannel()))
        return failed(saveFailedMessage());
    if (!tx.commit()) {
        if (!tx.outcomeUnknown())
            return failed(saveFailedMessage());
        // The server connection went during the COMMIT: the pass may be in the log. The new connection
        // is asked for its row; the guard is told which, or to check the card when nobody can tell.
        std::optional<bool> saved;
        const QString text = Connection::unknownCommitMessage(
            conn.db(), card,
            [&]() -> std::optional<bool> {
                QSqlQuery check(conn.db());
                if (!check.prepare(QStringLiteral(" select count(*) from in_out where auto_no = :mauto_no ")))
                    return std::nullopt;
                check.bindValue(QStringLiteral(":mauto_no"), id);
                if (!Sql::exec(check, nullptr, "gate pass in, asked again") || !check.next())
                    return std::nullopt;
                return check.value(0).toInt() == 1;
            },
            &saved);
        if (!saved.value_or(false))
            return failed(text);
    }
    if (autoNo)
        *autoNo = id;
    return Insert::Written;
}

GateStore::Close GateStore::close(qint64 autoNo, const QDateTime& timeOut, QString* error)
{
    Step conn(*this, error);
    if (!conn)
        return Close::Failed;
    error = conn.error();
    QSqlQuery& q = statement(QStringLiteral(" update in_out set time_out = :ptime_out, fg_in_out = '2' "
                                            " where auto_no = :mauto_no and fg_in_out = '1' "));
    q.bindValue(QStringLiteral(":ptime_out"), GateTime::stored(timeOut));
    q.bindValue(QStringLiteral(":mauto_no"), autoNo);
    if (!Sql::exec(q, nullptr, "gate pass out")) {
        if (error)
            *error = Sql::accountRefusalOr(conn.db(), saveFailedMessage());
        return Close::Failed;
    }
    if (q.numRowsAffected() >= 1) {
        // The row is closed already: the other screens are told, and a lost notification only
        // leaves them to refresh by hand.
        Live::notify(conn.db(), Live::passChannel());
        return Close::Closed;
    }
    if (error)
        *error = QStringLiteral("รายการนี้ออกไปแล้ว หรือถูกลบไปแล้ว ...");
    return Close::Gone;
}
