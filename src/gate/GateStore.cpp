#include "gate/GateStore.h"

#include "data/Connection.h"
#include "data/Engine.h"
#include "data/LiveUpdates.h"
#include "data/Sql.h"
#include "data/StoredDate.h"
#include "data/Transaction.h"
#include "gate/GateTime.h"

#include <QSqlQuery>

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
        *error = GateStore::readFailedMessage();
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
    const QByteArray identity = Connection::identityOf(m_file);
    if (m_conn && !Sql::inWrite(m_conn->db()))
        m_stale.clear();
    if (m_conn && m_conn->isOpen() && !identity.isEmpty() && identity == m_identity)
        return m_conn.get();
    drop();
    auto conn = std::make_unique<Connection>();
    if (!conn->open(m_file)) {
        if (error)
            *error = conn->lastError();
        return nullptr;
    }
    m_identity = Connection::identityOf(m_file);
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
    QSqlQuery& q =
        statement(QStringLiteral(" select house_no, car_no, date_end from vehicle where %1 limit 1 ").arg(m.condition));
    if (!readAnyCase(q, m, error, "gate card lookup"))
        return false;
    if (q.next())
        *found = VehicleCard{text(q, "house_no"), text(q, "car_no"), storedDate(q.value(QStringLiteral("date_end")))};
    return true;
}

bool GateStore::insideOn(const QString& cardNo, bool* inside, QString* error)
{
    const AnyCase m = anyCase(QStringLiteral("card_no"), cardNo.trimmed());
    QSqlQuery& q =
        statement(QStringLiteral(" select auto_no from in_out where %1 and fg_in_out = '1' limit 1 ").arg(m.condition));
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
    if (card != plateMarker()) {
        bool inside = false;
        if (!insideOn(card, &inside, error))
            return failed(saveFailedMessage());
        if (inside)
            return Insert::AlreadyInside;
    }
    QSqlQuery& q = statement(
        QStringLiteral(
            " insert into in_out (gate_id, access_no, card_no, card_type, car_no, house_no, time_in, cust_name, "
            " cust_card, house_for, fg_in_out, status) values ('1', '', :pcard_no, :pcard_type, :pcar_no, :phouse_no, "
            " :ptime_in, :pcust_name, :pcust_card, :phouse_for, '1', :pstatus) ") +
        Engine::returning(conn.db(), QStringLiteral("auto_no")));
    const QString type = entry.resident ? QStringLiteral("1") : QStringLiteral("0");
    const auto bind = [&q](const char* name, const QString& value) {
        q.bindValue(QString::fromLatin1(name), value.isNull() ? QStringLiteral("") : value);
    };
    bind(":pcard_no", card);
    bind(":pcard_type", type);
    bind(":pcar_no", entry.carNo.trimmed());
    bind(":phouse_no", entry.houseNo);
    bind(":ptime_in", GateTime::stored(entry.timeIn));
    bind(":pcust_name", entry.custName);
    bind(":pcust_card", entry.custCard);
    bind(":phouse_for", entry.houseFor);
    bind(":pstatus", type);
    if (!Sql::exec(q, nullptr, "gate pass in"))
        return failed(saveFailedMessage());
    const qint64 id = Engine::insertedId(q, conn.db());
    if (!Live::notify(conn.db(), Live::passChannel()) || !tx.commit())
        return failed(saveFailedMessage());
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
