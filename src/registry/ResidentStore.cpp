#include "registry/ResidentStore.h"

#include "common/ThaiDate.h"
#include "data/Sql.h"
#include "data/StoredDate.h"
#include "data/Transaction.h"

#include <QSqlError>
#include <QSqlQuery>

#include <cmath>

namespace {
using K = RegistryColumn::Kind;

// The eight columns a vehicle save writes, as ":p" + column.
void bindVehicle(QSqlQuery& q, const QString& cardNo, const Vehicle& v)
{
    q.bindValue(QStringLiteral(":pcard_no"), cardNo);
    q.bindValue(QStringLiteral(":pcar_no"), nonNull(v.carNo));
    q.bindValue(QStringLiteral(":pcar_type"), nonNull(v.carType));
    q.bindValue(QStringLiteral(":phouse_no"), nonNull(v.houseNo));
    q.bindValue(QStringLiteral(":pbrand"), nonNull(v.brand));
    q.bindValue(QStringLiteral(":pmodel"), nonNull(v.model));
    q.bindValue(QStringLiteral(":pcolor"), nonNull(v.color));
    q.bindValue(QStringLiteral(":pstatus"), nonNull(v.status));
}

} // namespace

VehicleListModel::VehicleListModel(QSqlDatabase& db, QObject* parent) : QSqlQueryModel(parent), m_db(db)
{
    setHouse(QString());
}

bool VehicleListModel::setHouse(const QString& houseNo)
{
    m_house = houseNo;
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT card_no, car_no, car_type, house_no, brand, model, color, date_end, status "
                             "FROM vehicle WHERE house_no = :phouse_no ORDER BY card_no"));
    // An empty house matches no vehicle: the list is emptied, as when adding a house.
    q.bindValue(QStringLiteral(":phouse_no"), houseNo.isEmpty() ? QVariant() : QVariant(houseNo));
    const bool ok = Sql::exec(q, nullptr, "vehicles of a house");
    setQuery(std::move(q));
    // Read to its end now, however many vehicles: an open statement would hold the shared file's lock.
    while (canFetchMore())
        fetchMore();
    const QStringList headers{QStringLiteral("เลขที่บัตร"), QStringLiteral("เลขทะเบียน"), QStringLiteral("ประเภท"),
                              QStringLiteral("บ้านเลขที่"), QStringLiteral("ยี่ห้อ"),       QStringLiteral("รุ่น"),
                              QStringLiteral("สี"),       QStringLiteral("วันสิ้นสุด"),    QStringLiteral("สถานะ")};
    for (int i = 0; i < headers.size(); ++i)
        setHeaderData(i, Qt::Horizontal, headers.at(i));
    return ok;
}

QString VehicleListModel::cardAt(int row) const
{
    if (row < 0 || row >= rowCount())
        return {};
    return record(row).value(0).toString();
}

int VehicleListModel::rowOfCard(const QString& cardNo) const
{
    for (int r = 0; r < rowCount(); ++r)
        if (record(r).value(0).toString() == cardNo)
            return r;
    return -1;
}

QVariant VehicleListModel::data(const QModelIndex& index, int role) const
{
    if (index.isValid() && index.column() == 7 && role == Qt::DisplayRole) {
        const QDate d = storedDate(QSqlQueryModel::data(index, Qt::EditRole));
        return d.isValid() ? FormatThaiDate(d) : QString();
    }
    return QSqlQueryModel::data(index, role);
}

RegistryTable ResidentStore::definition()
{
    return {QStringLiteral("customer"),
            QStringLiteral("house_no"),
            QStringLiteral("cust_name"),
            {{QStringLiteral("house_no"), K::Text},
             {QStringLiteral("cust_name"), K::Text},
             {QStringLiteral("cust_add1"), K::Text},
             {QStringLiteral("cust_add2"), K::Text},
             {QStringLiteral("cust_add4"), K::Text},
             {QStringLiteral("cust_zip"), K::Text},
             {QStringLiteral("cust_tel"), K::Text},
             {QStringLiteral("cust_fax"), K::Text},
             {QStringLiteral("cust_cre"), K::Text},
             {QStringLiteral("cust_disc"), K::NumberOrZero},
             {QStringLiteral("cust_group"), K::Text},
             {QStringLiteral("cust_land"), K::Number},
             {QStringLiteral("cust_rem"), K::Text}}};
}

ResidentStore::ResidentStore(QSqlDatabase& db) : RegistryStore(db, definition())
{
}

bool ResidentStore::isValidCreditCode(const QString& code)
{
    return CreditTermCodes().contains(code);
}

std::optional<qint64> ResidentStore::shares(const QString& houseNo)
{
    QSqlQuery q(db());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT invoice1.pro_qty FROM invoice, invoice1 WHERE invoice1.inv_no = invoice.inv_no "
                             "AND invoice.house_no = :phouse_no AND invoice1.pro_no = :mpro_no"));
    q.bindValue(QStringLiteral(":phouse_no"), houseNo.trimmed());
    q.bindValue(QStringLiteral(":mpro_no"), QStringLiteral("888"));
    if (!run(q))
        return std::nullopt;
    qint64 total = 0;
    while (q.next())
        total += std::llround(q.value(0).toDouble());
    return total;
}

std::optional<bool> ResidentStore::hasPayment(const QString& houseNo)
{
    QSqlQuery q(db());
    q.prepare(QStringLiteral("SELECT invoice.house_no, invoice1.date_end FROM invoice, invoice1 "
                             "WHERE invoice1.inv_no = invoice.inv_no AND invoice.house_no = :phouse_no LIMIT 1"));
    q.bindValue(QStringLiteral(":phouse_no"), houseNo);
    if (!run(q))
        return std::nullopt;
    return q.next();
}

std::optional<bool> ResidentStore::hasVehicles(const QString& houseNo)
{
    QSqlQuery q(db());
    q.prepare(QStringLiteral("SELECT card_no FROM vehicle WHERE house_no = :phouse_no LIMIT 1"));
    q.bindValue(QStringLiteral(":phouse_no"), houseNo);
    if (!run(q))
        return std::nullopt;
    return q.next();
}

std::optional<QString> ResidentStore::nextCardNumber()
{
    QSqlQuery q(db());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT card_no FROM vehicle ORDER BY card_no DESC"));
    if (!run(q))
        return std::nullopt;
    // The highest card in text order is the highest number while every card has six digits; a card
    // that is not a number (typed by hand long ago) is passed over rather than read as 0.
    while (q.next()) {
        bool ok = false;
        const qulonglong n = q.value(0).toString().trimmed().toULongLong(&ok);
        if (ok)
            return ZeroPad(QString::number(n + 1), 6);
    }
    return ZeroPad(QStringLiteral("1"), 6);
}

bool ResidentStore::insertVehicle(const Vehicle& v, const QString& cardNo)
{
    QSqlQuery q(db());
    q.prepare(
        QStringLiteral("INSERT INTO vehicle (card_no, car_no, car_type, house_no, brand, model, color, status) "
                       "VALUES (:pcard_no, :pcar_no, :pcar_type, :phouse_no, :pbrand, :pmodel, :pcolor, :pstatus)"));
    bindVehicle(q, cardNo, v);
    return run(q);
}

std::optional<QString> ResidentStore::addVehicle(const Vehicle& vehicle)
{
    Transaction tx(db());
    if (!tx.isActive()) {
        m_error = tx.lastError();
        return std::nullopt;
    }
    const std::optional<QString> card = nextCardNumber();
    if (!card || !insertVehicle(vehicle, *card))
        return std::nullopt;
    if (!tx.commit()) {
        m_error = tx.lastError();
        return std::nullopt;
    }
    return card;
}

bool ResidentStore::updateVehicle(const QString& cardNo, const Vehicle& v)
{
    QSqlQuery q(db());
    q.prepare(QStringLiteral("UPDATE vehicle SET card_no = :pcard_no, car_no = :pcar_no, car_type = :pcar_type, "
                             "house_no = :phouse_no, brand = :pbrand, model = :pmodel, color = :pcolor, "
                             "status = :pstatus WHERE card_no = :pocard_no"));
    bindVehicle(q, cardNo, v);
    q.bindValue(QStringLiteral(":pocard_no"), cardNo);
    if (!run(q))
        return false;
    if (q.numRowsAffected() == 0) {
        m_error = QStringLiteral("no vehicle with card %1").arg(cardNo);
        return false;
    }
    return true;
}

bool ResidentStore::removeVehicle(const QString& cardNo)
{
    QSqlQuery q(db());
    q.prepare(QStringLiteral("DELETE FROM vehicle WHERE card_no = :pcard_no"));
    q.bindValue(QStringLiteral(":pcard_no"), cardNo);
    return run(q);
}

std::optional<Vehicle> ResidentStore::vehicle(const QString& cardNo)
{
    QSqlQuery q(db());
    q.prepare(QStringLiteral("SELECT * FROM vehicle WHERE card_no = :mcard_no"));
    q.bindValue(QStringLiteral(":mcard_no"), cardNo);
    if (!run(q) || !q.next())
        return std::nullopt;
    const auto text = [&q](const char* column) { return q.value(QString::fromLatin1(column)).toString(); };
    Vehicle v;
    v.cardNo = text("card_no");
    v.carNo = text("car_no");
    v.carType = text("car_type");
    v.houseNo = text("house_no");
    v.brand = text("brand");
    v.model = text("model");
    v.color = text("color");
    v.status = text("status");
    v.dateEnd = storedDate(q.value(QStringLiteral("date_end")));
    return v;
}

std::optional<Party> ResidentStore::party(const QString& houseNo)
{
    const QSqlRecord r = row(houseNo);
    if (r.isEmpty())
        return std::nullopt;
    return Party::fromRecord(r, true);
}
